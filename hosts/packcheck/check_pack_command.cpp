/*
 * Runs the pack check as a command: it reads the arguments, installs an engine over the folder,
 * gets a report and prints it as a table or as JSON. The engine is up only around checkPack, and a
 * path that is not a folder gets its report without one. Bad arguments end in refuse; otherwise
 * the exit status depends on the report and on whether stdout took it.
 */
#include "hosts/packcheck/check_pack_command.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "hosts/common/json_writer.h"
#include "hosts/common/standard_output.h"
#include "hosts/common/terminal_text.h"
#include "hosts/packcheck/pack_check.h"
#include "hosts/packcheck/pack_report.h"

namespace {

constexpr const char* kUsage =
    "usage: hidden-objects check-pack DIR [--json] [--target desktop|web|all]\n";

// The engine's own log lines (a plist's parse error, a refused path) are already in the
// report; they are kept off the terminal.
class QuietLog : public engine::LogSink {
 public:
  void write(const std::string& /*line*/) override {}
};

// Bad arguments: the usage on stderr, and with --json an answer a tool can read on stdout.
int refuse(bool json, const std::string& error) {
  std::fprintf(stderr, "check-pack: %s\n%s", error.c_str(), kUsage);
  if (json) {
    hosts::JsonWriter out;
    out.beginObject().key("error").value(error).key("usage").value(kUsage).endObject();
    std::fputs((out.text() + "\n").c_str(), stdout);
  }
  return 2;
}

}  // namespace

int runCheckPack(int argc, char** argv) {
  std::string folder;
  bool json = false;
  // Looked for ahead of the real pass, so that a bad argument standing before --json is still
  // answered in JSON.
  for (int i = 0; i < argc; ++i) json = json || std::strcmp(argv[i], "--json") == 0;
  packcheck::Target target = packcheck::Target::All;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0) continue;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--target") == 0) {
      if (i + 1 >= argc || !packcheck::parseTarget(argv[i + 1], target))
        return refuse(json, i + 1 < argc ? "bad --target '" + hosts::escapedText(argv[i + 1]) +
                                               "' (want desktop, web or all)"
                                         : "--target needs a value (desktop, web or all)");
      // Steps over the value, which would otherwise be taken for the folder.
      ++i;
    } else if (argv[i][0] == '-' || !folder.empty()) {
      return refuse(json, "unexpected argument '" + hosts::escapedText(argv[i]) + "'");
    } else {
      folder = argv[i];
    }
  }
  if (folder.empty()) return refuse(json, "no folder given");
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();

  packcheck::Report report;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    report = packcheck::notAFolderReport(folder, target);
    // With --json this report goes on to the common printing below; otherwise one line on stderr
    // takes the place of the table.
    if (!json) {
      std::fprintf(stderr, "check-pack: '%s' %s\n", hosts::escapedText(folder).c_str(),
                   report.rows.front().detail.c_str());
      return 1;
    }
  } else {
    QuietLog log;
    engine::Platform platform;
    // The platform holds a pointer, so the log must live until after shutdown.
    platform.log = &log;
    engine::install(platform, {folder, ""});
    {
      // The inner braces end the decoders' life before shutdown, while the engine is still
      // installed.
      packcheck::Decoders decoders;
      report = packcheck::checkPack(folder, target);
    }
    engine::shutdown();
  }
  const std::string text = json ? packcheck::reportJson(report) : packcheck::reportTable(report);
  std::fputs(text.c_str(), stdout);
  // A report that did not reach its reader, as on a full disk, must not end in 0 even when the
  // folder is usable.
  if (!hosts::standardOutputWritten("check-pack: the report")) return 1;
  return report.usable() ? 0 : 1;
}
