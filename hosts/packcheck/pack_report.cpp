#include "hosts/packcheck/pack_report.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "hosts/common/json_writer.h"

namespace packcheck {

std::string reportTable(const Report& report) {
  const char* const headings[] = {"FILE", "KIND", "SCREEN", "STATUS", "DETAIL"};
  std::size_t widths[4] = {4, 4, 6, 6};
  for (const Row& row : report.rows) {
    widths[0] = std::max(widths[0], row.file.size());
    widths[1] = std::max(widths[1], row.kind.size());
    widths[2] = std::max(widths[2], row.screen.size());
    widths[3] = std::max(widths[3], std::string(statusName(row.status)).size());
  }
  std::string out;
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
    return row.status == Status::Unused ? 2 : row.status == Status::Ok ? 1 : 0;
  };
  std::vector<const Row*> ordered;
  for (const Row& row : report.rows) ordered.push_back(&row);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [&](const Row* a, const Row* b) { return rank(*a) < rank(*b); });
  for (const Row* row : ordered) {
    line(row->file, row->kind, row->screen, statusName(row->status), row->detail);
  }
  const int problems = report.problems(), unused = report.unused();
  char summary[160];
  std::snprintf(summary, sizeof summary, "%d checked, %d %s; %d %s the game never uses\n",
                static_cast<int>(report.rows.size()) - unused, problems,
                problems == 1 ? "problem" : "problems", unused, unused == 1 ? "file" : "files");
  out += summary;
  out += report.usable() ? "the game can use this folder\n"
                         : "the game cannot use this folder as it is\n";
  return out;
}

std::string reportJson(const Report& report) {
  hosts::JsonWriter json;
  json.beginObject();
  json.key("folder").value(report.folder);
  json.key("usable").value(report.usable());
  json.key("problems").value(report.problems());
  json.key("unused").value(report.unused());
  json.key("files").beginArray();
  for (const Row& row : report.rows) {
    json.beginObject();
    json.key("file").value(row.file);
    json.key("kind").value(row.kind);
    json.key("screen").value(row.screen);
    json.key("status").value(statusName(row.status));
    json.key("detail").value(row.detail);
    json.key("role").value(row.role);
    json.endObject();
  }
  json.endArray();
  json.endObject();
  return json.text() + "\n";
}

}  // namespace packcheck
