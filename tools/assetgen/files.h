/*
 * Keeps the outcome of a series of writes, so a caller may ignore single results and ask ok() at
 * the end.
 */
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// Writes into the pack folder; each returns false after printing why.
class PackWriter {
 public:
  explicit PackWriter(std::string root) : root_(std::move(root)) {}
  const std::string& root() const { return root_; }
  bool png(const std::string& name, const Canvas& canvas);
  bool bytes(const std::string& name, const std::vector<std::uint8_t>& data);
  bool text(const std::string& name, const std::string& data);
  int written() const { return written_; }
  bool wrote(const std::string& name) const { return names_.count(name) > 0; }
  bool ok() const { return ok_; }

 private:
  std::string path(const std::string& name) const { return root_ + "/" + name; }
  std::string root_;
  // A name written twice counts twice here but once in names_.
  int written_ = 0;
  std::set<std::string> names_;
  // Turns false on the first failure and stays so.
  bool ok_ = true;
};

}  // namespace assetgen
