// What the game needs from the operating system: ticks, the clock for seeding, the program's
// own path, a private temporary directory, and small file helpers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessora {

// Milliseconds since an arbitrary start; wraps modulo 2^32.
uint32_t SystemTickCount();
// Current time in whole seconds (for seeding the random generator).
uint32_t SystemSeconds();
// Full path of the running executable, or empty when it can not be found.
std::string OwnExecutablePath();

// Makes a new directory only the current user can enter, inside the system's temporary
// directory (TMPDIR when set, else /tmp). Returns its path ending with '/', or nothing.
std::optional<std::string> MakePrivateTempDir();
// Removes a directory made by MakePrivateTempDir when it is empty; ignores failures.
void RemoveDirIfEmpty(const std::string& dir);

inline constexpr char kPathSeparator = '/';
// dir followed by name, with a separator put in only when dir does not end with one.
std::string JoinPath(const std::string& dir, const std::string& name);

// Writes bytes to path, replacing the file. Throws std::runtime_error with a readable text on
// failure. The file is created with mode 0600 and never follows a symbolic link at path.
void WriteFileBytes(const std::string& path, const uint8_t* data, size_t size);
// Deletes a file, ignoring every failure.
void DeleteFileQuietly(const std::string& path);
// Where unfinished games are kept: $XDG_STATE_HOME/tessora/ when XDG_STATE_HOME is an absolute
// path, else $HOME/.local/state/tessora/; ends with '/'. Empty when neither is set.
std::string KeptGamesDir();
// Makes dir (and its missing parents) and makes sure it is a directory of the current user
// that only that user can enter (mode 0700). Throws std::runtime_error with a readable text
// when it can not.
void MakePrivateDir(const std::string& dir);
// Writes bytes to path through a temporary file in the same directory (mode 0600, flushed to
// disk) renamed over path, so that path holds either its old or its new content whatever
// happens during the write. Throws std::runtime_error with a readable text on failure; the
// temporary file is removed then.
void ReplaceFile(const std::string& path, const uint8_t* data, size_t size);
// The names ReplaceFile gives its temporary files for path start with this.
std::string TempNamePrefix(const std::string& path);

// Reads a whole file, up to maxBytes; nothing when it can not be read or is larger.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t maxBytes);

}  // namespace tessora
