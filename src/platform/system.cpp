// The parts of system.h that are the same on every system, written on top of the rest.
#include "platform/system.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace tessora {

uint32_t SystemTickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // The count is cut to its low 32 bits, which gives the wrap modulo 2^32; steady_clock never goes
  // backwards.
  return uint32_t(uint64_t(ms.count()));
}

uint32_t SystemSeconds() {
  auto s = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // Seconds since the system clock's epoch, cut to 32 bits.
  return uint32_t(uint64_t(s.count()));
}

bool IsPathSeparator(char c) {
  // '/' is accepted on every system; on Windows kPathSeparator adds '\'.
  return c == '/' || c == kPathSeparator;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  // An empty dir still gets a separator, so JoinPath("", "a") is "/a" on POSIX; JoinPath(dir, "")
  // only adds a trailing separator when one is missing.
  if (!dir.empty() && IsPathSeparator(dir.back())) return dir + name;
  return dir + kPathSeparator + name;
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  // Copying the bytes into a u8string makes the path read them as UTF-8 rather than in a local
  // code page.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

std::string TempNamePrefix(const std::string& path) {
  size_t slash = path.size();
  while (slash > 0 && !IsPathSeparator(path[slash - 1]))
    --slash;
  // The temporary name sits in the same directory, behind a dot: "/d/save.bin" gives
  // "/d/.save.bin.tmp-", and "save" with no separator gives ".save.tmp-".
  return path.substr(0, slash) + "." + path.substr(slash) + ".tmp-";
}

void ReplaceFile(const std::string& path, const uint8_t* data, size_t size) {
  PendingFile file(path, TempNamePrefix(path));
  // On disk before the name points at it, so that a crash never leaves an empty file.
  if (!file.IsOpen() || !file.Write(data, size) || !file.Commit(true, false))
    throw std::runtime_error("Cannot write " + path + ". " + file.Error());
}

// The source's handle is swapped for kNone so that its destructor does not close the handle now
// owned here.
InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)),
      size_(other.size_),
      identity_(other.identity_),
      error_(std::move(other.error_)),
      notRegular_(other.notRegular_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    // The handle held so far is closed first so it is not lost when overwritten.
    Close();
    handle_ = std::exchange(other.handle_, kNone);
    size_ = other.size_;
    identity_ = other.identity_;
    error_ = std::move(other.error_);
    notRegular_ = other.notRegular_;
  }
  return *this;
}

InputFile::~InputFile() {
  Close();
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t maxBytes) {
  InputFile in;
  // An oversized file is rejected from its size at open, before any memory is allocated.
  if (!in.Open(path) || in.Size() > maxBytes) return std::nullopt;
  std::vector<uint8_t> data(static_cast<size_t>(in.Size()));
  const std::optional<size_t> got = in.ReadAt(0, data.data(), data.size());
  // A read shorter than the size at open (the file shrank meanwhile) counts as failure.
  if (!got || *got != data.size()) return std::nullopt;
  return data;
}

}  // namespace tessora
