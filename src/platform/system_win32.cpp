// system.h on Windows: UTF-8 paths inside, UTF-16 at every call of the system, so that user
// and folder names outside ASCII work.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef ReplaceFile  // the ANSI/wide macro would rename ours
// After windows.h:
#include <sddl.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/system.h"
#include "platform/utf16.h"

namespace tessora {

// The conversions of utf16.h under the names the front end knows.
std::wstring Wide(const std::string& utf8) {
  return Utf16(utf8);
}

std::string Narrow(const wchar_t* wide, size_t length) {
  return Utf8(std::wstring_view(wide, length));
}

std::string Narrow(const std::wstring& wide) {
  return Narrow(wide.data(), wide.size());
}

namespace {

// The system's sentence for an error code, without the full stop and line break it ends with.
std::string ErrorText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = n > 0 ? Utf8(std::wstring_view(text, n)) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!out.empty() &&
         (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
    out.pop_back();
  return out;
}

std::string LastErrorText() {
  return ErrorText(GetLastError());
}

// An environment variable as UTF-8; empty when unset.
std::string Environment(const wchar_t* name) {
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD n = GetEnvironmentVariableW(name, value.data(), DWORD(value.size()));
    if (n == 0) return {};
    if (n < value.size()) return Utf8(std::wstring_view(value.data(), n));
    value.resize(n);
  }
}

// A security descriptor that lets the current user alone in, passed on to everything made
// inside a folder that carries it. Nothing when the user's identity can not be read.
class PrivateSecurity {
 public:
  PrivateSecurity() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<uint8_t> buffer(size);
    wchar_t* sid = nullptr;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
      // Protected (P): nothing inherited from the parent; full access for the user, for this
      // folder and everything made in it (OICI).
      const std::wstring sddl = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")";
      ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                           &descriptor_, nullptr);
      LocalFree(sid);
    }
    CloseHandle(token);
  }
  ~PrivateSecurity() {
    if (descriptor_) LocalFree(descriptor_);
  }
  PrivateSecurity(const PrivateSecurity&) = delete;
  PrivateSecurity& operator=(const PrivateSecurity&) = delete;

  // For CreateDirectoryW and CreateFileW; nullptr (the defaults) when there is no descriptor.
  SECURITY_ATTRIBUTES* Attributes() {
    if (!descriptor_) return nullptr;
    attributes_ = SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), descriptor_, FALSE};
    return &attributes_;
  }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

// A name no other call of this process has used, nor likely any other process.
std::wstring UniqueSuffix() {
  static std::atomic<uint32_t> counter{0};
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const uint64_t mixed = (uint64_t(now.QuadPart) * 0x9E3779B97F4A7C15ull) ^
                         (uint64_t(GetCurrentProcessId()) << 32) ^
                         uint64_t(counter++) * 2654435761u;
  static constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
  std::wstring out;
  for (uint64_t v = mixed; out.size() < 8; v /= 36)
    out += kDigits[v % 36];
  return out;
}

bool WriteAll(HANDLE h, const uint8_t* data, size_t size) {
  while (size > 0) {
    const DWORD chunk = DWORD(std::min<size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(h, data, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

HANDLE AsHandle(intptr_t h) {
  return reinterpret_cast<HANDLE>(h);
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int n = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!wide)
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
  std::vector<std::string> out;
  for (int i = 1; i < n; ++i)
    out.push_back(Narrow(std::wstring(wide[i])));
  LocalFree(wide);
  return out;
}

std::string SystemErrorText(uint32_t code) {
  return ErrorText(DWORD(code));
}

std::string OwnExecutablePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return Utf8(std::wstring_view(buf.data(), n));
    if (buf.size() >= 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

std::optional<std::string> MakePrivateTempDir() {
  wchar_t root[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, root);
  if (n == 0 || n > MAX_PATH) return std::nullopt;
  std::wstring base(root, n);
  if (base.back() != L'\\' && base.back() != L'/') base += L'\\';
  PrivateSecurity security;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring dir = base + L"tessora-" + UniqueSuffix();
    if (CreateDirectoryW(dir.c_str(), security.Attributes())) return Utf8(dir) + kPathSeparator;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return std::nullopt;
  }
  return std::nullopt;
}

void RemoveDirIfEmpty(const std::string& dir) {
  if (!dir.empty()) RemoveDirectoryW(Utf16(dir).c_str());
}

void WriteFileBytes(const std::string& path, const uint8_t* data, size_t size) {
  const std::wstring wide = Utf16(path);
  // Replace rather than write through: whatever is at the name (also a link) is removed first.
  DeleteFileW(wide.c_str());
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE)
    throw std::runtime_error("Cannot create file " + path + ". " + LastErrorText());
  if (!WriteAll(h, data, size)) {
    const DWORD err = GetLastError();
    CloseHandle(h);
    throw std::runtime_error("Cannot write file " + path + ". " + ErrorText(err));
  }
  if (!CloseHandle(h)) throw std::runtime_error("Cannot write file " + path + ".");
}

void DeleteFileQuietly(const std::string& path) {
  if (!path.empty()) DeleteFileW(Utf16(path).c_str());
}

std::string KeptGamesDir() {
  std::string local = Environment(L"LOCALAPPDATA");
  // Only a full path: a drive and a separator, or a network share.
  const bool full = (local.size() >= 3 && local[1] == ':' && IsPathSeparator(local[2])) ||
                    (local.size() >= 2 && IsPathSeparator(local[0]) && IsPathSeparator(local[1]));
  if (!full) return {};
  return JoinPath(JoinPath(local, "Tessora"), "");
}

std::string KeptGamesDirMissing() {
  return "LOCALAPPDATA names no folder.";
}

void MakePrivateDir(const std::string& dir) {
  std::string path = dir;
  while (path.size() > 3 && IsPathSeparator(path.back()))
    path.pop_back();
  PrivateSecurity security;
  // Parents first, after the drive or the share's name; they exist in most cases.
  size_t start = 3;
  if (path.size() > 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    // \\server\share\: the first two parts are no folders to make.
    start = path.find_first_of("\\/", 2);
    if (start != std::string::npos) start = path.find_first_of("\\/", start + 1);
    if (start == std::string::npos) start = path.size();
  }
  for (size_t at = path.find_first_of("\\/", start); at != std::string::npos;
       at = path.find_first_of("\\/", at + 1))
    CreateDirectoryW(Utf16(path.substr(0, at)).c_str(), security.Attributes());
  const std::wstring wide = Utf16(path);
  if (!CreateDirectoryW(wide.c_str(), security.Attributes()) &&
      GetLastError() != ERROR_ALREADY_EXISTS)
    throw std::runtime_error("Cannot create " + path + ". " + LastErrorText());
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    throw std::runtime_error("Cannot create " + path + ". " + LastErrorText());
  // Not a file, nor a link to a folder elsewhere.
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    throw std::runtime_error(path + " is not a directory of this user.");
}

bool IsExecutableFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Utf16(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

std::optional<FileIdentity> IdentityOfHandle(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

HANDLE OpenForReading(const std::string& path) {
  // Others may go on reading, writing, renaming or deleting it meanwhile, as on POSIX.
  return CreateFileW(Utf16(path).c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::optional<FileIdentity> IdentityOfFile(const std::string& path) {
  HANDLE h = OpenForReading(path);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> id = IdentityOfHandle(h);
  CloseHandle(h);
  return id;
}

void InputFile::Close() noexcept {
  if (handle_ != kNone) CloseHandle(AsHandle(handle_));
  handle_ = kNone;
}

bool InputFile::Open(const std::string& path) {
  Close();
  notRegular_ = false;
  HANDLE h = OpenForReading(path);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    // A folder can not be opened so; say what it is rather than "Access is denied".
    const DWORD attributes = GetFileAttributesW(Utf16(path).c_str());
    const bool folder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    error_ = folder ? "not a regular file" : ErrorText(err);
    notRegular_ = folder;
    return false;
  }
  LARGE_INTEGER size{};
  const std::optional<FileIdentity> id = IdentityOfHandle(h);
  if (GetFileType(h) != FILE_TYPE_DISK) {
    error_ = "not a regular file";
    notRegular_ = true;
    CloseHandle(h);
    return false;
  }
  if (!id || !GetFileSizeEx(h, &size)) {
    error_ = LastErrorText();
    CloseHandle(h);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(h);
  size_ = uint64_t(size.QuadPart);
  identity_ = *id;
  return true;
}

std::optional<size_t> InputFile::ReadAt(uint64_t offset, uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    OVERLAPPED at{};
    const uint64_t where = offset + done;
    at.Offset = DWORD(where);
    at.OffsetHigh = DWORD(where >> 32);
    DWORD got = 0;
    const DWORD chunk = DWORD(std::min<size_t>(n - done, 1u << 30));
    if (!ReadFile(AsHandle(handle_), out + done, chunk, &got, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      error_ = LastErrorText();
      return std::nullopt;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

PendingFile::PendingFile(std::string finalPath, const std::string& tempPrefix)
    : finalPath_(std::move(finalPath)) {
  const std::wstring prefix = Utf16(tempPrefix);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = prefix + UniqueSuffix();
    // The file takes the access list of its folder, private where the folder is.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<intptr_t>(h);
      tempPath_ = Utf8(name);
      return;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  Fail();
}

PendingFile::~PendingFile() {
  if (handle_ != kNone) CloseHandle(AsHandle(handle_));
  if (!tempPath_.empty()) DeleteFileW(Utf16(tempPath_).c_str());
}

void PendingFile::Fail() {
  error_ = LastErrorText();
}

bool PendingFile::Write(const uint8_t* data, size_t size) {
  if (handle_ == kNone) return false;
  if (WriteAll(AsHandle(handle_), data, size)) return true;
  Fail();
  return false;
}

bool PendingFile::Commit(bool durable, bool /*executable: Windows runs any .exe*/) {
  if (handle_ == kNone) return false;
  HANDLE h = AsHandle(std::exchange(handle_, kNone));
  bool ok = !durable || FlushFileBuffers(h);
  if (!ok) Fail();
  if (!CloseHandle(h) && ok) {
    Fail();
    ok = false;
  }
  // One step on the same volume: the final name holds the old or the new file, never neither.
  if (ok && !MoveFileExW(Utf16(tempPath_).c_str(), Utf16(finalPath_).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Fail();
    ok = false;
  }
  if (ok) tempPath_.clear();  // the destructor removes it otherwise
  return ok;
}

}  // namespace tessora
