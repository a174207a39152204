// system.h on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/system.h"

namespace tessora {

namespace {

std::string ErrorText(int err) {
  return std::strerror(err);
}

// write() until all is written; false with errno set on failure.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    // A write interrupted by a signal is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A write of zero bytes would loop forever; it is reported as ENOSPC so callers still find a
    // reason in errno.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

std::string OwnExecutablePath() {
  std::vector<char> buf(4096);
  // readlink does not add a terminator, so the result is built from the returned length n.
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  return std::string(buf.data(), size_t(n));
}

std::optional<std::string> MakePrivateTempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string root = (base && *base) ? base : "/tmp";
  std::string templ = JoinPath(root, "tessora-XXXXXX");
  // mkdtemp replaces the XXXXXX in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return std::nullopt;  // mkdtemp makes it 0700
  return std::string(buf.data()) + kPathSeparator;
}

void RemoveDirIfEmpty(const std::string& dir) {
  if (!dir.empty()) rmdir(dir.c_str());
}

void WriteFileBytes(const std::string& path, const uint8_t* data, size_t size) {
  // Replace rather than write through: a link planted at the name is removed, not followed.
  unlink(path.c_str());
  // With O_EXCL and O_NOFOLLOW, anything that appears at the name between the unlink and this open
  // makes the open fail rather than be written through.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("Cannot create file " + path + ". " + ErrorText(errno));
  if (!WriteAll(fd, data, size)) {
    // errno is saved before close, which may change it.
    int err = errno;
    close(fd);
    throw std::runtime_error("Cannot write file " + path + ". " + ErrorText(err));
  }
  if (close(fd) != 0) throw std::runtime_error("Cannot write file " + path + ".");
}

void DeleteFileQuietly(const std::string& path) {
  if (!path.empty()) unlink(path.c_str());
}

std::string KeptGamesDir() {
  // Relative values are to be ignored.
  const char* state = std::getenv("XDG_STATE_HOME");
  // The outer JoinPath with "" adds the trailing separator: HOME=/home/u gives
  // "/home/u/.local/state/tessora/".
  if (state && state[0] == '/') return JoinPath(JoinPath(state, "tessora"), "");
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return JoinPath(JoinPath(home, ".local/state/tessora"), "");
  return {};
}

std::string KeptGamesDirMissing() {
  return "neither XDG_STATE_HOME nor HOME names a directory.";
}

void MakePrivateDir(const std::string& dir) {
  std::string path = dir;
  // Trailing separators are dropped, but a lone "/" is kept.
  while (path.size() > 1 && path.back() == kPathSeparator)
    path.pop_back();
  // Parents first; the ones made here are private too, as the base directories should be.
  for (size_t at = path.find(kPathSeparator, 1); at != std::string::npos;
       at = path.find(kPathSeparator, at + 1))
    mkdir(path.substr(0, at).c_str(), 0700);
  // An existing path is accepted here; the lstat checks below decide whether it may be used.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("Cannot create " + path + ". " + ErrorText(errno));
  struct stat st {};
  // Not through a link: the directory itself must be ours.
  if (lstat(path.c_str(), &st) != 0)
    throw std::runtime_error("Cannot create " + path + ". " + ErrorText(errno));
  // The directory must belong to the effective user, not just exist.
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    throw std::runtime_error(path + " is not a directory of this user.");
  // The mask 07777 also covers setuid, setgid and sticky bits, so any of them set leads to chmod
  // as well.
  if ((st.st_mode & 07777) != 0700 && chmod(path.c_str(), 0700) != 0)
    throw std::runtime_error("Cannot make " + path + " private. " + ErrorText(errno));
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  // access checks execute permission for the real user.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::optional<FileIdentity> IdentityOfFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{uint64_t(info.st_dev), uint64_t(info.st_ino)};
}

void InputFile::Close() noexcept {
  if (handle_ != kNone) close(int(handle_));
  handle_ = kNone;
}

bool InputFile::Open(const std::string& path) {
  Close();
  notRegular_ = false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = ErrorText(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    error_ = ErrorText(errno);
    close(fd);
    return false;
  }
  // Directories, pipes and devices are refused, and notRegular_ tells callers that this was the
  // cause.
  if (!S_ISREG(info.st_mode)) {
    error_ = "not a regular file";
    notRegular_ = true;
    close(fd);
    return false;
  }
  handle_ = fd;
  // Size and identity are taken from the open descriptor, so they describe the file actually read.
  size_ = uint64_t(info.st_size);
  identity_ = FileIdentity{uint64_t(info.st_dev), uint64_t(info.st_ino)};
  return true;
}

std::optional<size_t> InputFile::ReadAt(uint64_t offset, uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    // pread does not move a shared file position; the loop goes on after partial reads.
    ssize_t got = pread(int(handle_), out + done, n - done, off_t(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_ = ErrorText(errno);
      return std::nullopt;
    }
    // Zero bytes means end of file, so fewer than n bytes are returned.
    if (got == 0) break;
    done += size_t(got);
  }
  return done;
}

PendingFile::PendingFile(std::string finalPath, const std::string& tempPrefix)
    : finalPath_(std::move(finalPath)) {
  std::string templ = tempPrefix + "XXXXXX";
  // mkstemp writes the random characters into templ itself, which then holds the real name.
  const int fd = mkstemp(templ.data());  // mode 0600, never an existing file
  if (fd < 0) {
    error_ = ErrorText(errno);
    return;
  }
  handle_ = fd;
  // tempPath_ is set only on success, so the destructor removes only a file made here.
  tempPath_ = templ;
}

PendingFile::~PendingFile() {
  if (handle_ != kNone) close(int(handle_));
  if (!tempPath_.empty()) unlink(tempPath_.c_str());
}

void PendingFile::Fail() {
  error_ = ErrorText(errno);
}

bool PendingFile::Write(const uint8_t* data, size_t size) {
  if (handle_ == kNone) return false;
  if (WriteAll(int(handle_), data, size)) return true;
  Fail();
  return false;
}

bool PendingFile::Commit(bool durable, bool executable) {
  if (handle_ == kNone) return false;
  // handle_ becomes kNone whatever follows, so the destructor never closes this descriptor a
  // second time.
  const int fd = int(std::exchange(handle_, kNone));
  // fchmod is skipped once fsync has failed, so error_ holds the first failure.
  bool ok = (!durable || fsync(fd) == 0) && (!executable || fchmod(fd, 0755) == 0);
  if (!ok) Fail();
  // A close failure is recorded only when nothing failed before, keeping the earlier error text.
  if (close(fd) != 0 && ok) {
    Fail();
    ok = false;
  }
  // rename replaces finalPath_ in one step; this works because the temporary file sits in the same
  // directory.
  if (ok && rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
    Fail();
    ok = false;
  }
  if (ok) tempPath_.clear();  // the destructor removes it otherwise
  return ok;
}

}  // namespace tessora
