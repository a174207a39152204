// The puzzles tessora-open makes, kept in the user's cache folder so that the same picture
// opened again is the same puzzle. Each is named by a hash of what went into it (the picture's
// bytes, the options and the player); the least recently used beyond kMaxCachedPuzzles are
// removed. A puzzle appears complete under its name or not at all.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "open/picture_prep.h"

namespace tessora {

inline constexpr size_t kMaxCachedPuzzles = 12;
// Files left behind by a run that was killed while writing are removed after this long.
inline constexpr int64_t kStaleTempSeconds = 3600;

struct CacheFolder {
  std::optional<std::string> Path;  // ends without '/'
  std::string Error;
};

// $XDG_CACHE_HOME/tessora (when xdgCacheHome is an absolute path), else $HOME/.cache/tessora;
// made with mode 0700 (and missing parents with 0700) when it does not exist. The puzzles in it
// are run, so a folder that belongs to another user or may be written by others is refused.
CacheFolder OpenCacheFolder(const char* xdgCacheHome, const char* home);

struct PuzzleChoice {
  std::string PlayerPath;
  int32_t SizeIndex = 3;
  int32_t ArrangeMode = 2;
  bool RotationAllowed = true;
};

struct CachedPuzzle {
  std::string Path;  // the puzzle executable; empty on failure
  bool Reused = false;
  std::string Error;
};

// The cache file name for this picture and these options: "puzzle-" and 32 hex digits.
// playerIdentity tells players apart (a new player makes new puzzles).
std::string CachedPuzzleName(const PreparedPicture& picture, const PuzzleChoice& choice,
                             const std::string& playerIdentity);

// Size and change time of the player file, or nothing when it can not be read.
std::optional<std::string> PlayerIdentity(const std::string& playerPath);

// Finds the puzzle in folder, or packs it there; then removes the oldest puzzles beyond
// kMaxCachedPuzzles. A failure leaves the folder as it was.
CachedPuzzle GetCachedPuzzle(const std::string& folder, const PreparedPicture& picture,
                             const PuzzleChoice& choice);

// The cache file name for a puzzle program's package (its music, picture and trailer, as they
// are to be appended) on the player.
std::string CachedPackageName(std::span<const uint8_t> package, const std::string& playerIdentity);

// Finds the puzzle made of this package in folder, or writes it there (the player at playerPath
// with the package appended unchanged); then prunes the folder as GetCachedPuzzle does.
CachedPuzzle GetCachedPackage(const std::string& folder, const std::string& playerPath,
                              std::span<const uint8_t> package);

// Removes all but the keep most recently used puzzles (never the one named keepName) and the
// leftovers of killed runs older than kStaleTempSeconds. Other files are left alone.
void PruneCache(const std::string& folder, size_t keep, const std::string& keepName);

}  // namespace tessora
