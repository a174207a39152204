// Files for fuzz targets that hand the input to code reading from a path. Everything lives in
// private directories under TMPDIR (scripts/fuzz points it into the build directory).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/system.h"

namespace tessora::fuzz {

// A fresh private directory, removed with its contents when this goes out of scope.
class FreshDir {
 public:
  FreshDir() {
    std::optional<std::string> d = MakePrivateTempDir();
    if (!d) {
      std::fprintf(stderr, "fuzz: can not make a temporary directory\n");
      std::abort();
    }
    path_ = *d;
  }
  ~FreshDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  FreshDir(const FreshDir&) = delete;
  FreshDir& operator=(const FreshDir&) = delete;

  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] bool IsEmpty() const { return std::filesystem::is_empty(path_); }

 private:
  std::string path_;
};

// A private directory for the whole run, removed at exit.
inline const std::string& InputDir() {
  static const FreshDir dir;
  return dir.Path();
}

// Stops the run with a message: a property the code promises did not hold.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
  std::abort();
}

}  // namespace tessora::fuzz
