#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_world {

// Objects keep their members in document order, so the key order of a line can be checked.
using Json = nlohmann::ordered_json;

// A replay trace read as data: one JSON object per line.
struct TraceLines {
  std::vector<Json> lines;  // a line that is not one JSON object stands as an empty object
  bool parsed = true;       // every line was one JSON object

  // The lines of one type (and op, when given), in order.
  std::vector<const Json*> of(const std::string& type, const std::string& op = "") const;
};

TraceLines readTrace(const std::string& trace);

// The first node of a dump line named `name`, or null.
const Json* findDumpNode(const Json& dump, const std::string& name);

}  // namespace testing_world
