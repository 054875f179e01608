/*
 * Builds a tree from dotted and indexed names and writes it out as nested JSON. add splits a name
 * into steps and walks down from the root, with child and element creating nodes on the way; a
 * node takes its shape from its first use and then keeps it. That fixed shape is how clashes show
 * up: a step that needs another shape gets no node, and add falls back to the whole name as a
 * top-level key. write then recurses over the tree.
 */
#include "hosts/field_tree.h"

#include <cctype>
#include <variant>

#include "hosts/common/json_writer.h"

struct FieldTree::Member {
  std::string key;
  std::unique_ptr<FieldTree> tree;
};

// Defaulted here, where Member is complete: the header only declares it, and destroying the vector
// of members needs the full type.
FieldTree::FieldTree() = default;
FieldTree::~FieldTree() = default;
FieldTree::FieldTree(FieldTree&&) noexcept = default;
FieldTree& FieldTree::operator=(FieldTree&&) noexcept = default;

namespace {

// Arrays longer than this are not real screen fields; such a name is kept whole.
constexpr std::size_t kMaxIndex = 4096;

using Step = std::variant<std::string, std::size_t>;

bool isNameChar(char c) {
  // The cast matters: isalnum is undefined for negative values other than EOF, which a plain char
  // can hold for non-ASCII bytes.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// "a.b[2].c" → a, b, 2, c. False for anything else.
bool splitPath(const std::string& name, std::vector<Step>& out) {
  std::size_t i = 0;
  bool expect_name = true;
  while (i < name.size()) {
    if (expect_name) {
      const std::size_t start = i;
      while (i < name.size() && isNameChar(name[i])) ++i;
      if (i == start) return false;
      out.emplace_back(name.substr(start, i - start));
      expect_name = false;
    } else if (name[i] == '.') {
      ++i;
      expect_name = true;
    } else if (name[i] == '[') {
      const std::size_t start = ++i;
      while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) != 0) ++i;
      // At most four digits, so stoul cannot overflow and 4096 to 9999 are left to the limit
      // check. An empty [] and an unclosed [2 fail here too.
      if (i == start || i >= name.size() || name[i] != ']' || i - start > 4) return false;
      const std::size_t index = std::stoul(name.substr(start, i - start));
      if (index >= kMaxIndex) return false;
      out.emplace_back(index);
      ++i;
    } else {
      return false;
    }
  }
  // Still waiting for a name means that the text was empty or ended in a dot.
  return !expect_name;
}

}  // namespace

FieldTree* FieldTree::child(const std::string& key) {
  if (shape_ == Shape::Empty) shape_ = Shape::Object;
  if (shape_ != Shape::Object) return nullptr;
  for (Member& m : members_) {
    // Nodes are held by pointer, so this address stays good when members_ grows.
    if (m.key == key) return m.tree.get();
  }
  members_.push_back({key, std::make_unique<FieldTree>()});
  return members_.back().tree.get();
}

FieldTree* FieldTree::element(std::size_t index) {
  if (shape_ == Shape::Empty) shape_ = Shape::Array;
  if (shape_ != Shape::Array) return nullptr;
  // Reaching index 2 first leaves entries 0 and 1 null until they are asked for.
  if (items_.size() <= index) items_.resize(index + 1);
  if (!items_[index]) items_[index] = std::make_unique<FieldTree>();
  return items_[index].get();
}

void FieldTree::add(const std::string& name, std::string json) {
  std::vector<Step> path;
  FieldTree* node = this;
  if (splitPath(name, path)) {
    for (const Step& step : path) {
      if (node == nullptr) break;
      if (node->shape_ == Shape::Value) {
        node = nullptr;
        break;
      }
      node = std::holds_alternative<std::string>(step) ? node->child(std::get<std::string>(step))
                                                       : node->element(std::get<std::size_t>(step));
    }
    // Only a fresh node takes the value. If a.b is given twice, the second goes to a top-level key
    // "a.b"; a plain name given twice comes back to the same node below and replaces its value.
    if (node != nullptr && node->shape_ == Shape::Empty) {
      node->shape_ = Shape::Value;
      node->value_ = std::move(json);
      return;
    }
  }
  // Not a path, or it clashes with what is there: keep the name whole at the top level
  // (unless that key too is taken by a group).
  FieldTree* whole = child(name);
  if (whole == nullptr) return;
  if (whole->shape_ != Shape::Empty && whole->shape_ != Shape::Value) return;
  whole->shape_ = Shape::Value;
  whole->value_ = std::move(json);
}

void FieldTree::write(hosts::JsonWriter& out) const {
  switch (shape_) {
    case Shape::Empty:
      out.beginObject().endObject();
      return;
    case Shape::Value:
      // The caller of add has already encoded this as JSON, so it must not be quoted again.
      out.raw(value_);
      return;
    case Shape::Object:
      out.beginObject();
      for (const Member& m : members_) {
        out.key(m.key);
        m.tree->write(out);
      }
      out.endObject();
      return;
    case Shape::Array:
      out.beginArray();
      for (const auto& item : items_) {
        if (item) {
          item->write(out);
        } else {
          out.null();
        }
      }
      out.endArray();
      return;
  }
}
