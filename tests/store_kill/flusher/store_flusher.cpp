// The process the kill test kills: it opens the store at PATH and flushes it in a loop, the
// key "counter" one higher each time from START, and reports on standard output "begin N"
// before each flush and "done N" once the flush has returned success. It runs until killed.
// Exit status 3: the store did not open cleanly (it must, after any kill).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/key_value_store.h"

namespace {

// Unbuffered, so that what was reported before a kill is all there.
void report(const char* what, long value) {
  char line[48];
  const int n = std::snprintf(line, sizeof line, "%s %ld\n", what, value);
  if (n > 0 && ::write(STDOUT_FILENO, line, static_cast<std::size_t>(n)) < 0) std::_Exit(4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: store_flusher PATH START\n");
    return 2;
  }
  engine::KeyValueStore store;
  if (store.open(argv[1]) != engine::StoreOpen::Ok) return 3;
  for (long value = std::strtol(argv[2], nullptr, 10);; ++value) {
    store.setInteger("counter", static_cast<int>(value));
    report("begin", value);
    if (!store.flush()) return 5;
    report("done", value);
  }
}
