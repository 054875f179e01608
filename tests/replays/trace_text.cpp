/*
 * Each trace line is parsed on its own: a dump is expanded into a block, any other object is
 * copied through. Dump blocks are built from small formatters that all print numbers through one
 * function, so equal values read the same everywhere. The ordered JSON type keeps members in the
 * order the trace printed them, which keeps the text stable between runs. Output is appended to
 * the caller's vector, and lines added before a bad one stay there.
 */
#include "tests/replays/trace_text.h"

#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Nine significant digits tell any two floats apart and drop trailing zeros: 100.0 becomes "100"
// and 0.9375 stays "0.9375".
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// Compact JSON again, with numbers in a fixed form.
std::string compact(const Json& v) {
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number()) return number(v.get<double>());
  // Quotes inside the string are not escaped, so the result is for reading and comparing, not for
  // parsing again.
  if (v.is_string()) return "\"" + v.get<std::string>() + "\"";
  if (v.is_array()) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + compact(v[i]);
    return out + "]";
  }
  if (v.is_object()) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, member] : v.items()) {
      out += (first ? "" : ",") + key + ":" + compact(member);
      first = false;
    }
    return out + "}";
  }
  return "null";
}

// A point such as [512.0, 384.0] becomes "512,384"; any other shape falls back to compact form, so
// a missing position prints as "null".
std::string pair(const Json& v) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return compact(v);
  return number(v[0].get<double>()) + "," + number(v[1].get<double>());
}

// One node: name, kind, image or text, centre and scale; the rest only when not the default.
std::string nodeLine(const Json& node) {
  std::string line(static_cast<std::size_t>(2 + 2 * node.value("depth", 0)), ' ');
  const std::string name = node.value("name", "");
  const std::string image = node.value("image", "");
  const std::string text = node.value("text", "");
  line += name.empty() ? "-" : name;
  line += " " + node.value("kind", "");
  if (!image.empty()) line += " " + image;
  if (!text.empty()) line += " \"" + text + "\"";
  line +=
      " at " + pair(node.value("position", Json())) + " scale " + pair(node.value("scale", Json()));
  // A missing "visible" counts as hidden.
  if (!node.value("visible", false)) line += " hidden";
  const double opacity = node.value("opacity", 0.0);
  const double z = node.value("z", 0.0);
  const double actions = node.value("actions", 0.0);
  if (opacity != 255) line += " opacity " + number(opacity);
  if (z != 0) line += " z " + number(z);
  if (actions != 0) line += " actions " + number(actions);
  return line;
}

// True for a field that only names its node or its array of nodes ("locks": ["locks[0]", ...]).
bool namesItsNodes(const std::string& name, const Json& value) {
  if (value.is_string()) return value == name;
  // An empty array has no node lines to stand for it, so it is still printed as a field.
  if (!value.is_array() || value.empty()) return false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != name + "[" + std::to_string(i) + "]") return false;
  }
  return true;
}

void dumpBlock(const Json& dump, std::vector<std::string>& out) {
  out.push_back("dump " + number(dump.value("t", 0.0)) + " " + dump.value("scene", ""));
  std::string globals = "  globals";
  // The copy must be a named local: items() only refers to its object, and a temporary would be
  // gone before the loop ran.
  const Json globals_object = dump.value("globals", Json::object());
  for (const auto& [name, value] : globals_object.items()) {
    globals += " " + name + "=" + compact(value);
  }
  out.push_back(globals);
  const Json fields = dump.value("fields", Json::object());
  for (const auto& [name, value] : fields.items()) {
    if (namesItsNodes(name, value)) continue;  // the node lines show them
    out.push_back("  " + name + " = " + compact(value));
  }
  for (const Json& node : dump.value("nodes", Json::array())) out.push_back(nodeLine(node));
}

}  // namespace

bool traceToText(const std::string& trace, std::vector<std::string>& out, std::string& error) {
  std::istringstream lines(trace);
  std::string line;
  int number_of_line = 0;
  while (std::getline(lines, line)) {
    ++number_of_line;
    // With exceptions off, malformed text gives a discarded value, which fails the object check
    // below just as a blank line does.
    const Json value = Json::parse(line, nullptr, false);
    if (!value.is_object()) {
      error = "trace line " + std::to_string(number_of_line) + " is not a JSON object: " + line;
      return false;
    }
    if (value.value("type", "") == "dump") {
      dumpBlock(value, out);
    } else {
      out.push_back(line);
    }
  }
  return true;
}
