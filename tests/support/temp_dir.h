// A private temporary directory for one test, removed with everything in it afterwards, and
// small file helpers that do not go through the code under test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system.h"

namespace tessora::test {

class ScopedTempDir {
 public:
  ScopedTempDir() : path_(MakePrivateTempDir().value_or("")) {}
  ~ScopedTempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(PathFromUtf8(path_), ec);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // Ends with '/'; empty when the directory could not be made.
  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] std::string File(const std::string& name) const { return path_ + name; }

  // Names of the entries, sorted.
  [[nodiscard]] std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(PathFromUtf8(path_)))
      names.push_back(Utf8FromPath(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

inline void WriteTestFile(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

inline std::vector<uint8_t> ReadTestFile(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// n bytes: head first, then a pattern that differs with seed, so that data read from a wrong
// place or in a wrong length does not compare equal by accident.
inline std::vector<uint8_t> PatternBytes(size_t n, uint8_t seed,
                                         std::initializer_list<uint8_t> head = {}) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i)
    out[i] = uint8_t(i * 131 + (i >> 8) * 7 + seed);
  std::copy_n(head.begin(), std::min(head.size(), n), out.begin());
  return out;
}

}  // namespace tessora::test
