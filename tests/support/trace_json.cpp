/*
 * Turns a replay trace into JSON objects, one per text line, then finds lines by type and op, or a
 * dump's nodes by name.
 */
#include "tests/support/trace_json.h"

#include <sstream>

namespace testing_world {

// The pointers refer into `lines`, so they hold only while that vector is alive and unchanged.
std::vector<const Json*> TraceLines::of(const std::string& type, const std::string& op) const {
  std::vector<const Json*> found;
  for (const Json& line : lines) {
    if (line.value("type", "") == type && (op.empty() || line.value("op", "") == op)) {
      found.push_back(&line);
    }
  }
  return found;
}

TraceLines readTrace(const std::string& trace) {
  TraceLines read;
  std::istringstream text(trace);
  std::string line;
  while (std::getline(text, line)) {
    // With exceptions off, bad text gives a discarded value, which is no object and becomes the
    // empty placeholder below.
    Json value = Json::parse(line, nullptr, false);
    if (!value.is_object()) {
      read.parsed = false;
      value = Json::object();
    }
    read.lines.push_back(std::move(value));
  }
  return read;
}

const Json* findDumpNode(const Json& dump, const std::string& name) {
  if (!dump.contains("nodes")) return nullptr;
  for (const Json& node : dump.at("nodes")) {
    if (node.value("name", "") == name) return &node;
  }
  return nullptr;
}

}  // namespace testing_world
