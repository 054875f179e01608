#include "fuzz/fuzz_support.h"

#include "engine/engine.h"
#include "engine/platform.h"

namespace fuzzing {

namespace {

class DropLines : public engine::LogSink {
 public:
  void write(const std::string&) override {}
};

}  // namespace

void quietEngine() {
  if (engine::installed()) return;
  static DropLines sink;
  engine::Platform platform;
  platform.log = &sink;
  engine::install(platform, {"", ""});
}

}  // namespace fuzzing
