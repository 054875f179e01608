#include "hosts/packcheck/check_pack_command.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "hosts/common/standard_output.h"
#include "hosts/packcheck/pack_check.h"
#include "hosts/packcheck/pack_report.h"

namespace {

constexpr const char* kUsage = "usage: hidden-objects check-pack DIR [--json]\n";

// The engine's own log lines (a plist's parse error, a refused path) are already in the
// report; they are kept off the terminal.
class QuietLog : public engine::LogSink {
 public:
  void write(const std::string& /*line*/) override {}
};

}  // namespace

int runCheckPack(int argc, char** argv) {
  std::string folder;
  bool json = false;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0) {
      json = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (argv[i][0] == '-' || !folder.empty()) {
      std::fprintf(stderr, "check-pack: unexpected argument '%s'\n%s", argv[i], kUsage);
      return 2;
    } else {
      folder = argv[i];
    }
  }
  if (folder.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::fprintf(stderr, "check-pack: '%s' is not a folder\n", folder.c_str());
    return 1;
  }

  QuietLog log;
  engine::Platform platform;
  platform.log = &log;
  engine::install(platform, {folder, ""});
  packcheck::Report report;
  {
    packcheck::Decoders decoders;
    report = packcheck::checkPack(folder);
  }
  engine::shutdown();

  const std::string text = json ? packcheck::reportJson(report) : packcheck::reportTable(report);
  std::fputs(text.c_str(), stdout);
  if (!hosts::standardOutputWritten("check-pack: the report")) return 1;
  return report.usable() ? 0 : 1;
}
