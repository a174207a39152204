#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tessora {

uint32_t SystemTickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return uint32_t(uint64_t(ms.count()));
}

uint32_t SystemSeconds() {
  auto s = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return uint32_t(uint64_t(s.count()));
}

std::string OwnExecutablePath() {
  std::vector<char> buf(4096);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  return std::string(buf.data(), size_t(n));
}

std::optional<std::string> MakePrivateTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string root = (base && *base) ? base : "/tmp";
  std::string templ = JoinPath(root, "tessora-XXXXXX");
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return std::nullopt;  // mkdtemp makes it 0700
  return std::string(buf.data()) + kPathSeparator;
}

void RemoveDirIfEmpty(const std::string& dir) {
  if (!dir.empty()) rmdir(dir.c_str());
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == kPathSeparator) return dir + name;
  return dir + kPathSeparator + name;
}

void WriteFileBytes(const std::string& path, const uint8_t* data, size_t size) {
  // Replace rather than write through: a link planted at the name is removed, not followed.
  unlink(path.c_str());
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("Cannot create file " + path + ". " + std::strerror(errno));
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = errno;
      close(fd);
      throw std::runtime_error("Cannot write file " + path + ". " + std::strerror(err));
    }
    done += size_t(n);
  }
  if (close(fd) != 0) throw std::runtime_error("Cannot write file " + path + ".");
}

void DeleteFileQuietly(const std::string& path) {
  if (!path.empty()) unlink(path.c_str());
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  std::streamoff len = in.tellg();
  if (len < 0 || uint64_t(len) > maxBytes) return std::nullopt;
  in.seekg(0);
  std::vector<uint8_t> data(static_cast<size_t>(len));
  if (len > 0 && !in.read(reinterpret_cast<char*>(data.data()), len)) return std::nullopt;
  return data;
}

}  // namespace tessora
