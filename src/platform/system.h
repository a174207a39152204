// What the game needs from the operating system: ticks, the clock for seeding, the program's
// own path, a private temporary directory, and small file helpers.
//
// Paths are UTF-8 strings everywhere; the system_posix.cpp and system_win32.cpp files turn
// them into what the system takes (on Windows, UTF-16), so that no other file needs to know
// which system it runs on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessora {

// Milliseconds since an arbitrary start; wraps modulo 2^32.
uint32_t SystemTickCount();
// Current time in whole seconds (for seeding the random generator).
uint32_t SystemSeconds();
// Full path of the running executable, or empty when it can not be found.
std::string OwnExecutablePath();
// The program's arguments after its name, in UTF-8 (on Windows read from the wide command line:
// argv there is in the local code page).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Makes a new directory only the current user can enter, inside the system's temporary
// directory (POSIX: TMPDIR when set, else /tmp; Windows: the folder GetTempPathW names).
// Returns its path ending with a separator, or nothing.
std::optional<std::string> MakePrivateTempDir();
// Removes a directory made by MakePrivateTempDir when it is empty; ignores failures.
void RemoveDirIfEmpty(const std::string& dir);

#ifdef _WIN32
// UTF-8 to the UTF-16 the system's wide calls take, and back (Windows only).
std::wstring Wide(const std::string& utf8);
std::string Narrow(const wchar_t* wide, size_t length);
std::string Narrow(const std::wstring& wide);
// The system's own sentence, in the user's language, for an error code (GetLastError).
std::string SystemErrorText(uint32_t code);
#endif

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif
// Whether c separates the folders of a path ('/' everywhere, '\' on Windows too).
bool IsPathSeparator(char c);
// dir followed by name, with a separator put in only when dir does not end with one.
std::string JoinPath(const std::string& dir, const std::string& name);
// The same path for the standard library (which would read a plain string on Windows in the
// local code page, not UTF-8), and back.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// Writes bytes to path, replacing the file. Throws std::runtime_error with a readable text on
// failure. The file is new and private to the user; a link planted at path is replaced, never
// followed.
void WriteFileBytes(const std::string& path, const uint8_t* data, size_t size);
// Deletes a file, ignoring every failure.
void DeleteFileQuietly(const std::string& path);
// Where unfinished games are kept, ending with a separator; empty when the system names no
// such folder (then KeptGamesDirMissing() says why). POSIX: $XDG_STATE_HOME/tessora/ when
// XDG_STATE_HOME is an absolute path, else $HOME/.local/state/tessora/. Windows:
// %LOCALAPPDATA%\Tessora\.
std::string KeptGamesDir();
// Why KeptGamesDir() is empty, as a sentence that names the system's own variables.
std::string KeptGamesDirMissing();
// Makes dir (and its missing parents) and makes sure it is a directory of the current user
// that only that user can enter (POSIX: mode 0700; Windows: an access list of that user
// alone). Throws std::runtime_error with a readable text when it can not.
void MakePrivateDir(const std::string& dir);
// Writes bytes to path through a temporary file in the same directory (private, flushed to
// disk) renamed over path, so that path holds either its old or its new content whatever
// happens during the write. Throws std::runtime_error with a readable text on failure; the
// temporary file is removed then.
void ReplaceFile(const std::string& path, const uint8_t* data, size_t size);
// The names ReplaceFile gives its temporary files for path start with this.
std::string TempNamePrefix(const std::string& path);

// Reads a whole file, up to maxBytes; nothing when it can not be read or is larger.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t maxBytes);

// Whether path names a regular file the user may run.
bool IsExecutableFile(const std::string& path);

// What tells two names of one file apart from names of two files.
struct FileIdentity {
  uint64_t Device = 0;
  uint64_t Index = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The identity of the file at path (following links); nothing when there is none.
std::optional<FileIdentity> IdentityOfFile(const std::string& path);

// A regular file open for reading, closed with the object.
class InputFile {
 public:
  InputFile() = default;
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Opens path; false when it can not be opened or is no regular file (Error() says why).
  bool Open(const std::string& path);
  [[nodiscard]] bool IsOpen() const { return handle_ != kNone; }
  // The size when it was opened.
  [[nodiscard]] uint64_t Size() const { return size_; }
  [[nodiscard]] FileIdentity Identity() const { return identity_; }
  // Reads up to n bytes at offset into out; the number read (fewer only at the end of the
  // file), or nothing on a read error (Error() says why).
  std::optional<size_t> ReadAt(uint64_t offset, uint8_t* out, size_t n);
  // The system's text for the last failure.
  [[nodiscard]] const std::string& Error() const { return error_; }
  // Whether the last Open failed because the path is there but is no regular file.
  [[nodiscard]] bool NotRegular() const { return notRegular_; }

 private:
  static constexpr intptr_t kNone = -1;
  void Close() noexcept;
  intptr_t handle_ = kNone;
  uint64_t size_ = 0;
  FileIdentity identity_;
  std::string error_;
  bool notRegular_ = false;
};

// A new file written under a temporary name beside its final path, private to the user, and
// moved over the final path only by Commit; removed with the object otherwise.
class PendingFile {
 public:
  // The temporary name is tempPrefix followed by a few random characters.
  PendingFile(std::string finalPath, const std::string& tempPrefix);
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();

  // False when the temporary file could not be made (Error() says why).
  [[nodiscard]] bool IsOpen() const { return handle_ != kNone; }
  [[nodiscard]] const std::string& TempPath() const { return tempPath_; }
  // Appends bytes; false on failure.
  bool Write(const uint8_t* data, size_t size);
  // Flushes the content to disk when durable, marks the file executable when asked (where the
  // system has such a mark), closes it and puts it in place of the final path at once.
  // False on failure, and the temporary file is removed.
  bool Commit(bool durable, bool executable);
  // The system's text for the last failure.
  [[nodiscard]] const std::string& Error() const { return error_; }

 private:
  static constexpr intptr_t kNone = -1;
  void Fail();
  std::string finalPath_;
  std::string tempPath_;
  intptr_t handle_ = kNone;
  std::string error_;
};

}  // namespace tessora
