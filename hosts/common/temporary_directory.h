#pragma once

#include <string>

namespace hosts {

// A fresh, empty directory under the system's temporary folder, removed with everything in
// it when this object is destroyed.
class TemporaryDirectory {
 public:
  TemporaryDirectory() = default;
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  // Creates the directory, its name starting with `prefix`; false when that fails.
  bool create(const std::string& prefix);
  // Empty until create succeeded.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace hosts
