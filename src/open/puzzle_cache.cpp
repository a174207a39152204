/*
 * Keeps built puzzle programs in a private per-user folder and returns the path of one, reusing a
 * file already there or building it. OpenCacheFolder picks the folder and checks it.
 * CachedPuzzleName or CachedPackageName hashes the inputs, together with the player's size and
 * modification time, into a "puzzle-" name. InCache then either touches an existing regular file
 * of that name or has a writer callback build it, and afterwards calls PruneCache. Each puzzle's
 * modification time serves as its last-use time, so pruning keeps the most recently used ones.
 * TempPicture gives the packer a path for picture bytes held in memory and deletes that file when
 * the build ends.
 */
#include "open/puzzle_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "package/pack_writer.h"
#include "platform/sha256.h"
#include "platform/strings.h"
#include "platform/system.h"

namespace tessora {

namespace {

constexpr char kPuzzlePrefix[] = "puzzle-";
// Only the first 32 hex digits (128 bits) of the SHA-256 digest are used, so every puzzle name is
// 7 + 32 = 39 characters.
constexpr size_t kHashDigits = 32;
constexpr char kPictureTempPrefix[] = ".picture-";

// Only lowercase digits count, so a name with uppercase hex letters is neither a puzzle nor a
// leftover, and pruning never touches it.
bool IsHex(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// "puzzle-" and the hash digits: a finished puzzle.
bool IsPuzzleName(std::string_view name) {
  const std::string_view prefix = kPuzzlePrefix;
  // The length test comes first: "puzzle-" with 31 digits fails before any character is scanned.
  return name.size() == prefix.size() + kHashDigits && name.starts_with(prefix) &&
         IsHex(name.substr(prefix.size()));
}

// What a killed run leaves: the packer's "puzzle-<hash>.XXXXXX" or our ".picture-XXXXXX".
bool IsTempName(std::string_view name) {
  // A packer leftover is a 39-character puzzle name, a '.', and six more characters, 46 in all;
  // the six characters themselves are not checked.
  const size_t puzzleLength = std::strlen(kPuzzlePrefix) + kHashDigits;
  if (name.size() == puzzleLength + 7 && name[puzzleLength] == '.' &&
      IsPuzzleName(name.substr(0, puzzleLength)))
    return true;
  const std::string_view prefix = kPictureTempPrefix;
  // Exactly six characters after ".picture-", matching the six X's that mkstemp fills in for
  // TempPicture.
  return name.size() == prefix.size() + 6 && name.starts_with(prefix);
}

int64_t ModifiedNanoseconds(const struct stat& info) {
  // Seconds and nanoseconds are folded into one count, so files touched within the same second
  // still sort apart; 5 s and 300 ns give 5000000300.
  return int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// Makes dir with mode 0700 unless it exists as a directory; the parents likewise.
bool MakeFolders(const std::string& dir, std::string& error) {
  // Tries mkdir at every '/' and at the end. For "/a/b" it tries "/a" and then "/a/b"; starting at
  // 1 skips the root. EEXIST is ignored at every level, and only dir itself is then checked to be
  // a directory.
  for (size_t at = 1; at <= dir.size(); ++at) {
    if (at < dir.size() && dir[at] != '/') continue;
    const std::string part = dir.substr(0, at);
    // The 0700 mode is still narrowed by the process umask.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = Text(str::kCacheCannotMakeFolder, {part, std::strerror(errno)});
      return false;
    }
  }
  struct stat info {};
  // stat follows links, so a link to a directory is accepted, and the checks below apply to the
  // target.
  if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = Text(str::kCacheNotAFolder, {dir});
    return false;
  }
  // The puzzles in it are run: nobody else may put files there.
  if (info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    error = Text(str::kCacheNotPrivate, {dir});
    return false;
  }
  return true;
}

// A private file in folder holding bytes; removed again when this goes out of scope.
class TempPicture {
 public:
  // On any failure Error is set and Ok stays false. path_ is set as soon as mkstemp has made the
  // file, so the destructor removes even a partly written one.
  TempPicture(const std::string& folder, const std::vector<uint8_t>& bytes, std::string& error) {
    std::string templ = folder + "/" + kPictureTempPrefix + "XXXXXX";
    // mkstemp rewrites the X's in place, so it needs a writable, null-terminated buffer rather
    // than the string's data.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    // mkstemp creates the file exclusively, readable and writable only by its owner.
    const int fd = mkstemp(buf.data());
    if (fd < 0) {
      error = Text(str::kCacheCannotWrite, {folder, std::strerror(errno)});
      return;
    }
    path_ = buf.data();
    size_t done = 0;
    // write may take fewer bytes than asked, so this loops. EINTR retries, while a zero or failed
    // write stops the loop with done short.
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += size_t(n);
    }
    // After a short write the descriptor is still open, so it is closed on the next line. When
    // only close failed, it is not closed again.
    if (done < bytes.size() || close(fd) != 0) {
      error = Text(str::kCacheCannotWrite, {folder, std::strerror(errno)});
      if (done < bytes.size()) close(fd);
      return;
    }
    ok_ = true;
  }
  // The file is removed whether or not writing worked, so the packer has to finish reading it
  // while this object is alive. GetCachedPuzzle keeps it inside the writer lambda for that reason.
  ~TempPicture() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  // With copying deleted, only one object ever unlinks the path.
  TempPicture(const TempPicture&) = delete;
  TempPicture& operator=(const TempPicture&) = delete;

  [[nodiscard]] bool Ok() const { return ok_; }
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  std::string path_;
  bool ok_ = false;
};

}  // namespace

CacheFolder OpenCacheFolder(const char* xdgCacheHome, const char* home) {
  CacheFolder out;
  std::string base;
  // A relative XDG_CACHE_HOME is passed over for HOME. When neither is absolute, Path stays empty
  // and Error says why.
  if (xdgCacheHome && xdgCacheHome[0] == '/')
    base = xdgCacheHome;
  else if (home && home[0] == '/')
    base = JoinPath(home, ".cache");
  else {
    out.Error = Text(str::kCacheNoFolder);
    return out;
  }
  // Trailing slashes are trimmed, so "/home/u/.cache/" and "/home/u/.cache" give the same folder;
  // a lone "/" is kept.
  while (base.size() > 1 && base.back() == '/')
    base.pop_back();
  std::string dir = JoinPath(base, "tessora");
  if (MakeFolders(dir, out.Error)) out.Path = dir;
  return out;
}

// Built from size and nanosecond modification time, e.g. "812345/5000000300". Replacing the player
// normally changes one of them, and with it every cache name.
std::optional<std::string> PlayerIdentity(const std::string& playerPath) {
  struct stat info {};
  if (stat(playerPath.c_str(), &info) != 0) return std::nullopt;
  return std::to_string(info.st_size) + "/" + std::to_string(ModifiedNanoseconds(info));
}

std::string CachedPuzzleName(const PreparedPicture& picture, const PuzzleChoice& choice,
                             const std::string& playerIdentity) {
  Sha256 hash;
  // The ratio as the screen gives it (1.25, 1.5, 2 ...), the same text for the same ratio.
  char ratio[32];
  // "%.6g" writes 1.25 as "1.25" and 2 as "2". Ratios equal to six significant digits give the
  // same text and the same name.
  std::snprintf(ratio, sizeof ratio, "%.6g", picture.Ratio);
  // One option per line, then the picture bytes, so a change in any field gives a new name. The
  // first line differs from CachedPackageName's, so the two schemes never hash the same input.
  const std::string head = "tessora-open 1\nplayer " + playerIdentity + "\nratio " + ratio +
                           "\nsize " + std::to_string(choice.SizeIndex) + "\narrange " +
                           std::to_string(choice.ArrangeMode) + "\nrotation " +
                           (choice.RotationAllowed ? "on" : "off") + "\npicture " +
                           (picture.IsBitmap ? "bmp" : "jpeg") + "\n";
  hash.Update(std::span(reinterpret_cast<const uint8_t*>(head.data()), head.size()));
  hash.Update(picture.Bytes);
  return kPuzzlePrefix + HexDigest(hash.Finish()).substr(0, kHashDigits);
}

std::string CachedPackageName(std::span<const uint8_t> package, const std::string& playerIdentity) {
  Sha256 hash;
  // Options are not hashed separately: they are already inside the package's trailer, which
  // ReadPuzzlePackage rewrites with the overrides.
  const std::string head = "tessora-open package 1\nplayer " + playerIdentity + "\n";
  hash.Update(std::span(reinterpret_cast<const uint8_t*>(head.data()), head.size()));
  hash.Update(package);
  return kPuzzlePrefix + HexDigest(hash.Finish()).substr(0, kHashDigits);
}

namespace {

// The puzzle named name in folder, used again, or written there by write (given the path).
template <typename Write>
CachedPuzzle InCache(const std::string& folder, const std::string& name, Write write) {
  CachedPuzzle out;
  const std::string path = folder + "/" + name;
  struct stat info {};
  // lstat does not follow links, so only a regular file under the name counts as cached; anything
  // else goes to write.
  if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    // Used again: it moves to the back of the queue for removal.
    utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
    out.Reused = true;
  } else if (!write(path, out.Error)) {
    // On failure Path stays empty and no pruning is done.
    return out;
  }
  out.Path = path;
  // Pruning follows both reuse and a new write, and passes name so the puzzle being returned is
  // never removed.
  PruneCache(folder, kMaxCachedPuzzles, name);
  return out;
}

}  // namespace

CachedPuzzle GetCachedPuzzle(const std::string& folder, const PreparedPicture& picture,
                             const PuzzleChoice& choice) {
  const std::optional<std::string> identity = PlayerIdentity(choice.PlayerPath);
  if (!identity) {
    CachedPuzzle out;
    // errno still holds the failed stat's error, because PlayerIdentity returns right after it.
    out.Error = Text(str::kCacheCannotReadPlayer, {choice.PlayerPath, std::strerror(errno)});
    return out;
  }
  return InCache(folder, CachedPuzzleName(picture, choice, *identity),
                 [&](const std::string& path, std::string& error) {
                   // The packer reads the picture from a path, so the prepared bytes go to a
                   // temporary file in the cache folder first.
                   TempPicture temp(folder, picture.Bytes, error);
                   if (!temp.Ok()) return false;
                   PackOptions o;
                   o.PlayerPath = choice.PlayerPath;
                   o.PicturePath = temp.Path();
                   o.OutputPath = path;
                   o.SizeCode = int8_t(choice.SizeIndex);
                   o.ArrangeMode = choice.ArrangeMode;
                   o.RotationAllowed = choice.RotationAllowed;
                   const PackResult r = WritePuzzleExecutable(o);
                   error = r.Message;
                   return r.Status == PackStatus::Ok;
                 });
}

CachedPuzzle GetCachedPackage(const std::string& folder, const std::string& playerPath,
                              std::span<const uint8_t> package) {
  const std::optional<std::string> identity = PlayerIdentity(playerPath);
  if (!identity) {
    CachedPuzzle out;
    out.Error = Text(str::kCacheCannotReadPlayer, {playerPath, std::strerror(errno)});
    return out;
  }
  return InCache(folder, CachedPackageName(package, *identity),
                 [&](const std::string& path, std::string& error) {
                   const PackResult r = WritePackageOnPlayer(playerPath, package, path);
                   error = r.Message;
                   return r.Status == PackStatus::Ok;
                 });
}

void PruneCache(const std::string& folder, size_t keep, const std::string& keepName) {
  // An unreadable folder is left as it is.
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  struct Entry {
    std::string name;
    int64_t modified;
  };
  std::vector<Entry> puzzles;
  const int64_t now = int64_t(std::time(nullptr));
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    const bool puzzle = IsPuzzleName(name);
    if (!puzzle && !IsTempName(name)) continue;
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW means links and directories with matching names are neither counted nor
    // removed.
    if (fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
      continue;
    if (puzzle) {
      // keepName is left out of the list, so it survives whatever its age.
      if (name != keepName) puzzles.push_back({name, ModifiedNanoseconds(info)});
    } else if (now - int64_t(info.st_mtim.tv_sec) > kStaleTempSeconds) {
      unlinkat(dirfd(dir), name.c_str(), 0);
    }
  }
  // Newest first; the one kept by name counts against the bound.
  std::sort(puzzles.begin(), puzzles.end(),
            [](const Entry& a, const Entry& b) { return a.modified > b.modified; });
  // The kept puzzle uses one slot. With keep 12 and a keepName, the 11 newest others stay and
  // index 11 onward is removed; keep 0 removes all others.
  const size_t room = keep > 0 && !keepName.empty() ? keep - 1 : keep;
  for (size_t i = room; i < puzzles.size(); ++i)
    unlinkat(dirfd(dir), puzzles[i].name.c_str(), 0);
  closedir(dir);
}

}  // namespace tessora
