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

std::string KeptGamesDir() {
  // Relative values are to be ignored.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return JoinPath(JoinPath(state, "tessora"), "");
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return JoinPath(JoinPath(home, ".local/state/tessora"), "");
  return {};
}

void MakePrivateDir(const std::string& dir) {
  std::string path = dir;
  while (path.size() > 1 && path.back() == kPathSeparator)
    path.pop_back();
  // Parents first; the ones made here are private too, as the base directories should be.
  for (size_t at = path.find(kPathSeparator, 1); at != std::string::npos;
       at = path.find(kPathSeparator, at + 1))
    mkdir(path.substr(0, at).c_str(), 0700);
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("Cannot create " + path + ". " + std::strerror(errno));
  struct stat st {};
  // Not through a link: the directory itself must be ours.
  if (lstat(path.c_str(), &st) != 0)
    throw std::runtime_error("Cannot create " + path + ". " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    throw std::runtime_error(path + " is not a directory of this user.");
  if ((st.st_mode & 07777) != 0700 && chmod(path.c_str(), 0700) != 0)
    throw std::runtime_error("Cannot make " + path + " private. " + std::strerror(errno));
}

std::string TempNamePrefix(const std::string& path) {
  const size_t slash = path.rfind(kPathSeparator);
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "." + name + ".tmp-";
}

void ReplaceFile(const std::string& path, const uint8_t* data, size_t size) {
  std::string templ = TempNamePrefix(path) + "XXXXXX";
  int fd = mkstemp(templ.data());  // mode 0600, never an existing file
  if (fd < 0) throw std::runtime_error("Cannot write " + path + ". " + std::strerror(errno));
  auto fail = [&](int err) {
    if (fd >= 0) close(fd);
    unlink(templ.c_str());
    return std::runtime_error("Cannot write " + path + ". " + std::strerror(err));
  };
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw fail(n < 0 ? errno : ENOSPC);
    done += size_t(n);
  }
  // On disk before the name points at it, so that a crash never leaves an empty file.
  if (fsync(fd) != 0) throw fail(errno);
  const int closed = close(fd);
  fd = -1;
  if (closed != 0) throw fail(errno);
  if (rename(templ.c_str(), path.c_str()) != 0) throw fail(errno);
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
