/*
 * Renders a finished report either as an aligned text table with summary lines or as one JSON
 * object. The table needs two passes, one to measure the columns and one to print, and it puts the
 * rows in an order of its own. The JSON keeps the report's order and hands the writer the row
 * texts as they are, without the terminal escaping.
 */
#include "hosts/packcheck/pack_report.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "hosts/common/json_writer.h"
#include "hosts/common/terminal_text.h"

namespace packcheck {

std::string reportTable(const Report& report) {
  const char* const headings[] = {"FILE", "KIND", "SCREEN", "STATUS", "DETAIL"};
  // The starting widths are the lengths of the first four headings, so a column is never narrower
  // than its title. DETAIL comes last and needs no padding.
  std::size_t widths[4] = {4, 4, 6, 6};
  // Names may hold any byte: the table shows them escaped.
  std::vector<std::string> files;
  // Same indexes as report.rows. Widths are measured on the escaped text because that is what gets
  // printed, and it can be longer than the name.
  for (const Row& row : report.rows) files.push_back(hosts::escapedText(row.file));
  for (const std::string& file : files) widths[0] = std::max(widths[0], file.size());
  for (const Row& row : report.rows) {
    widths[1] = std::max(widths[1], row.kind.size());
    widths[2] = std::max(widths[2], row.screen.size());
    widths[3] = std::max(widths[3], std::string(statusName(row.status)).size());
  }
  std::string out;
  // Pads each cell to its column plus two spaces: a 5-byte name in a 9-wide column gets 6. The
  // widths must be final before the first call, since a cell wider than its column would make the
  // unsigned subtraction wrap around.
  auto line = [&](const std::string& file, const std::string& kind, const std::string& screen,
                  const std::string& status, const std::string& detail) {
    const std::string* cells[] = {&file, &kind, &screen, &status};
    for (int i = 0; i < 4; ++i) {
      out += *cells[i];
      out.append(widths[i] - cells[i]->size() + 2, ' ');
    }
    out += detail;
    out += '\n';
  };
  line(headings[0], headings[1], headings[2], headings[3], headings[4]);
  // Problems first, then the usable files, then the ones the game never uses.
  auto rank = [](const Row& row) {
    return row.status == Status::Unused || row.status == Status::Skipped ? 2
           : row.status == Status::Ok                                    ? 1
                                                                         : 0;
  };
  std::vector<std::size_t> ordered;
  for (std::size_t i = 0; i < report.rows.size(); ++i) ordered.push_back(i);
  // Sorts indexes rather than rows, which leaves the report untouched and keeps `files` matched to
  // its rows. The sort is stable, so rows of equal rank stay in the report's order.
  std::stable_sort(ordered.begin(), ordered.end(), [&](std::size_t a, std::size_t b) {
    return rank(report.rows[a]) < rank(report.rows[b]);
  });
  for (std::size_t i : ordered) {
    const Row& row = report.rows[i];
    // A row that concerns one build only says so in front of its detail, such as "web build: ".
    const std::string where = row.target.empty() ? "" : row.target + " build: ";
    line(files[i], row.kind, row.screen, statusName(row.status),
         where + hosts::escapedText(row.detail));
  }
  const int problems = report.problems(), unused = report.unused(), skipped = report.skipped();
  char summary[200];
  // Unused and skipped rows are not counted as checked: 12 rows with 2 unused and 1 skipped give
  // "9 checked".
  std::snprintf(summary, sizeof summary, "%d checked for %s, %d %s; %d %s the game never uses\n",
                static_cast<int>(report.rows.size()) - unused - skipped,
                report.target == Target::All ? "desktop and web" : targetName(report.target),
                problems, problems == 1 ? "problem" : "problems", unused,
                unused == 1 ? "file" : "files");
  out += summary;
  if (skipped > 0) {
    std::snprintf(summary, sizeof summary, "%d %s not looked into (see the rows above)\n", skipped,
                  skipped == 1 ? "folder" : "folders");
    out += summary;
  }
  out += report.usable() ? "the game can use this folder\n"
                         : "the game cannot use this folder as it is\n";
  return out;
}

std::string reportJson(const Report& report) {
  hosts::JsonWriter json;
  json.beginObject();
  json.key("folder").value(report.folder);
  json.key("target").value(targetName(report.target));
  json.key("usable").value(report.usable());
  json.key("problems").value(report.problems());
  json.key("unused").value(report.unused());
  json.key("skipped").value(report.skipped());
  json.key("files").beginArray();
  for (const Row& row : report.rows) {
    json.beginObject();
    json.key("file").value(row.file);
    json.key("kind").value(row.kind);
    json.key("screen").value(row.screen);
    json.key("status").value(statusName(row.status));
    json.key("detail").value(row.detail);
    json.key("role").value(row.role);
    json.key("target").value(row.target.empty() ? targetName(report.target) : row.target);
    json.endObject();
  }
  json.endArray();
  json.endObject();
  return json.text() + "\n";
}

}  // namespace packcheck
