#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hosts {
class JsonWriter;
}

// Groups a screen's flat field names into nested JSON: "touch_point.x" and "touch_point.y"
// become one object, "found[0]" … "found[9]" one array (gaps filled with null). Members keep
// the order in which they were first reported.
class FieldTree {
 public:
  FieldTree();
  ~FieldTree();
  FieldTree(FieldTree&&) noexcept;
  FieldTree& operator=(FieldTree&&) noexcept;

  // `json` is a ready JSON value. A name that does not parse as a path, or that clashes with
  // one already given, is kept whole as a key of the top level.
  void add(const std::string& name, std::string json);
  void write(hosts::JsonWriter& out) const;

 private:
  struct Member;
  enum class Shape { Empty, Value, Object, Array };

  FieldTree* child(const std::string& key);
  FieldTree* element(std::size_t index);

  Shape shape_ = Shape::Empty;
  std::string value_;
  std::vector<Member> members_;                    // Object
  std::vector<std::unique_ptr<FieldTree>> items_;  // Array; null entries are gaps
};
