#include "tests/replays/trace_text.h"

#include <cstdio>
#include <sstream>

#include "tests/hosts/json_value.h"

namespace {

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// Compact JSON again, with numbers in a fixed form.
std::string compact(const JsonValue& v) {
  switch (v.type) {
    case JsonValue::Type::Null:
      return "null";
    case JsonValue::Type::Bool:
      return v.boolean ? "true" : "false";
    case JsonValue::Type::Number:
      return number(v.number);
    case JsonValue::Type::String:
      return "\"" + v.string + "\"";
    case JsonValue::Type::Array: {
      std::string out = "[";
      for (std::size_t i = 0; i < v.items.size(); ++i) {
        out += (i ? "," : "") + compact(v.items[i]);
      }
      return out + "]";
    }
    case JsonValue::Type::Object: {
      std::string out = "{";
      for (std::size_t i = 0; i < v.members.size(); ++i) {
        out += (i ? "," : "") + v.members[i].first + ":" + compact(v.members[i].second);
      }
      return out + "}";
    }
  }
  return "";
}

std::string pair(const JsonValue& v) {
  if (v.items.size() != 2) return compact(v);
  return number(v[0].number) + "," + number(v[1].number);
}

// One node: name, kind, image or text, centre and scale; the rest only when not the default.
std::string nodeLine(const JsonValue& node) {
  std::string line(static_cast<std::size_t>(2 + 2 * node["depth"].number), ' ');
  line += node["name"].string.empty() ? "-" : node["name"].string;
  line += " " + node["kind"].string;
  if (!node["image"].string.empty()) line += " " + node["image"].string;
  if (!node["text"].string.empty()) line += " \"" + node["text"].string + "\"";
  line += " at " + pair(node["position"]) + " scale " + pair(node["scale"]);
  if (!node["visible"].boolean) line += " hidden";
  if (node["opacity"].number != 255) line += " opacity " + number(node["opacity"].number);
  if (node["z"].number != 0) line += " z " + number(node["z"].number);
  if (node["actions"].number != 0) line += " actions " + number(node["actions"].number);
  return line;
}

// True for a field that only names its node or its array of nodes ("locks": ["locks[0]", ...]).
bool namesItsNodes(const std::string& name, const JsonValue& value) {
  if (value.type == JsonValue::Type::String) return value.string == name;
  if (value.type != JsonValue::Type::Array || value.items.empty()) return false;
  for (std::size_t i = 0; i < value.items.size(); ++i) {
    if (value.items[i].string != name + "[" + std::to_string(i) + "]") return false;
  }
  return true;
}

void dumpBlock(const JsonValue& dump, std::vector<std::string>& out) {
  out.push_back("dump " + number(dump["t"].number) + " " + dump["scene"].string);
  std::string globals = "  globals";
  for (const auto& [name, value] : dump["globals"].members) {
    globals += " " + name + "=" + compact(value);
  }
  out.push_back(globals);
  for (const auto& [name, value] : dump["fields"].members) {
    if (namesItsNodes(name, value)) continue;  // the node lines show them
    out.push_back("  " + name + " = " + compact(value));
  }
  for (const JsonValue& node : dump["nodes"].items) out.push_back(nodeLine(node));
}

}  // namespace

bool traceToText(const std::string& trace, std::vector<std::string>& out, std::string& error) {
  std::istringstream lines(trace);
  std::string line;
  int number_of_line = 0;
  while (std::getline(lines, line)) {
    ++number_of_line;
    JsonValue value;
    if (!parseJson(line, value) || value.type != JsonValue::Type::Object) {
      error = "trace line " + std::to_string(number_of_line) + " is not a JSON object: " + line;
      return false;
    }
    if (value["type"].string == "dump") {
      dumpBlock(value, out);
    } else {
      out.push_back(line);
    }
  }
  return true;
}
