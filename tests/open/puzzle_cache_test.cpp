/*
 * Tests the puzzle cache. GetCachedPuzzle and GetCachedPackage write a player followed by a
 * picture or a package into a named file in the cache folder, or reuse that file when its name
 * already exists; CachedPuzzleName and CachedPackageName derive those names. PruneCache trims the
 * folder, and OpenCacheFolder chooses and checks the folder itself. CacheSetup gives each test a
 * fresh temporary folder holding an executable player and a JPEG-headed picture. SetModified
 * backdates files so that reuse and pruning show up in their modification times.
 */
#include "open/puzzle_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "package/trailer.h"
#include "support/package_files.h"
#include "support/temp_dir.h"

namespace tessora {
namespace {

using test::kElfHead;
using test::PatternBytes;
using test::ReadTestFile;
using test::ScopedTempDir;
using test::TrailerAtEnd;
using test::WriteTestFile;

// A folder with a player and a cache folder in it.
struct CacheSetup {
  // Every path below lies inside dir.
  ScopedTempDir dir;
  std::string cache;
  PuzzleChoice choice;
  PreparedPicture picture;
  // 5000 pattern bytes starting with kElfHead, so the player looks like a Linux program.
  std::vector<uint8_t> player = PatternBytes(5000, 3, kElfHead);

  CacheSetup() {
    cache = dir.File("cache");
    mkdir(cache.c_str(), 0700);
    choice.PlayerPath = dir.File("player");
    WriteTestFile(choice.PlayerPath, player);
    // The player is made executable with 0755; the first test expects the written puzzle to carry
    // the same mode.
    chmod(choice.PlayerPath.c_str(), 0755);
    // Width and Height are set by hand rather than read from Bytes.
    picture.Bytes = PatternBytes(3000, 9, {0xFF, 0xD8, 0xFF, 0xE0});
    picture.Width = 300;
    picture.Height = 200;
  }
  // Names in the cache folder, sorted, so tests can compare the folder with an exact list whatever
  // order the directory gives.
  [[nodiscard]] std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(cache))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Sets both access and modification time to the given seconds; an ASSERT in a void helper ends
// only this helper, not the calling test.
void SetModified(const std::string& path, time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(GetCachedPuzzle, PacksThePictureOnceAndReusesItAfterwards) {
  CacheSetup s;
  s.choice.SizeIndex = 4;
  s.choice.ArrangeMode = 1;
  s.choice.RotationAllowed = false;
  const CachedPuzzle first = GetCachedPuzzle(s.cache, s.picture, s.choice);
  ASSERT_FALSE(first.Path.empty()) << first.Error;
  EXPECT_FALSE(first.Reused);
  // The name is whatever follows the cache path and its slash.
  const std::string name = first.Path.substr(s.cache.size() + 1);
  EXPECT_EQ(first.Path, s.cache + "/" + name);
  // "puzzle-" is 7 characters and 32 more follow, so every puzzle name is 39 long.
  EXPECT_TRUE(name.starts_with("puzzle-") && name.size() == 7 + 32) << name;
  // Nothing else is left in the folder: no picture or half-written puzzle.
  EXPECT_EQ(s.Entries(), std::vector<std::string>{name});

  // The puzzle: the player, the picture and a trailer with the choices.
  const std::vector<uint8_t> file = ReadTestFile(first.Path);
  // The size is checked first, as an ASSERT, so the std::equal reads below stay within file.
  ASSERT_EQ(file.size(), s.player.size() + s.picture.Bytes.size() + kTrailerSize);
  EXPECT_TRUE(std::equal(s.player.begin(), s.player.end(), file.begin()));
  EXPECT_TRUE(std::equal(s.picture.Bytes.begin(), s.picture.Bytes.end(),
                         file.begin() + std::ptrdiff_t(s.player.size())));
  // The trailer carries the choices: SizeCode 4 from SizeIndex, ArrangeMode 1, rotation off as 0,
  // not a bitmap, no music and PictureScale 100.
  const PackageTrailer t = TrailerAtEnd(file);
  EXPECT_EQ(t.SizeCode, 4);
  EXPECT_EQ(t.ArrangeMode, 1);
  EXPECT_EQ(t.RotationAllowed, 0);
  EXPECT_EQ(t.PictureIsBitmap, 0);
  EXPECT_EQ(t.MusicBytes, 0);
  EXPECT_EQ(t.PictureScale, 100);
  struct stat info {};
  ASSERT_EQ(stat(first.Path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);

  // Again: the same file, not written anew, and marked as used now.
  SetModified(first.Path, 1'000'000'000);
  // After backdating to 1,000,000,000 s, reuse must keep the inode but move the modification time
  // forward, so the file is touched, not rewritten.
  const ino_t inode = info.st_ino;
  const CachedPuzzle second = GetCachedPuzzle(s.cache, s.picture, s.choice);
  EXPECT_EQ(second.Path, first.Path);
  EXPECT_TRUE(second.Reused);
  ASSERT_EQ(stat(second.Path.c_str(), &info), 0);
  EXPECT_EQ(info.st_ino, inode);
  EXPECT_GT(info.st_mtime, 1'000'000'000);
  EXPECT_EQ(s.Entries(), std::vector<std::string>{name});
}

TEST(GetCachedPackage, AppendsThePackageToThePlayerOnceAndReusesItAfterwards) {
  CacheSetup s;
  // The package is an 800-byte MIDI-headed block, then the picture bytes, then a trailer-sized
  // block; it must be appended to the player byte for byte.
  std::vector<uint8_t> package = PatternBytes(800, 2, {'M', 'T', 'h', 'd'});
  package.insert(package.end(), s.picture.Bytes.begin(), s.picture.Bytes.end());
  const std::vector<uint8_t> trailer = PatternBytes(kTrailerSize, 7, {});
  package.insert(package.end(), trailer.begin(), trailer.end());

  const CachedPuzzle first = GetCachedPackage(s.cache, s.choice.PlayerPath, package);
  ASSERT_FALSE(first.Path.empty()) << first.Error;
  EXPECT_FALSE(first.Reused);
  const std::string name = first.Path.substr(s.cache.size() + 1);
  EXPECT_TRUE(name.starts_with("puzzle-") && name.size() == 7 + 32) << name;
  EXPECT_EQ(s.Entries(), std::vector<std::string>{name});
  std::vector<uint8_t> expected = s.player;
  expected.insert(expected.end(), package.begin(), package.end());
  EXPECT_EQ(ReadTestFile(first.Path), expected);
  struct stat info {};
  ASSERT_EQ(stat(first.Path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);

  const CachedPuzzle second = GetCachedPackage(s.cache, s.choice.PlayerPath, package);
  EXPECT_EQ(second.Path, first.Path);
  EXPECT_TRUE(second.Reused);

  // Another package, or the same on another player, is another puzzle; a picture's puzzle never
  // shares a name with a package's.
  std::vector<uint8_t> other = package;
  // Byte 900 lies in the picture part, after the 800 music bytes.
  other[900] ^= 1;
  // The name depends on both the package bytes and the player string given.
  EXPECT_NE(CachedPackageName(other, "1/2"), CachedPackageName(package, "1/2"));
  EXPECT_NE(CachedPackageName(package, "1/3"), CachedPackageName(package, "1/2"));
  const CachedPuzzle third = GetCachedPackage(s.cache, s.choice.PlayerPath, other);
  ASSERT_FALSE(third.Path.empty()) << third.Error;
  EXPECT_NE(third.Path, first.Path);
  EXPECT_EQ(s.Entries().size(), 2u);

  // No player: a message, nothing written.
  const CachedPuzzle missing = GetCachedPackage(s.cache, s.dir.File("no-player"), package);
  EXPECT_TRUE(missing.Path.empty());
  EXPECT_NE(missing.Error.find("no-player"), std::string::npos) << missing.Error;
  EXPECT_EQ(s.Entries().size(), 2u);
}

TEST(CachedPuzzleName, DiffersWithEverythingThatMakesThePuzzle) {
  CacheSetup s;
  const std::string base = CachedPuzzleName(s.picture, s.choice, "1/2");
  EXPECT_EQ(CachedPuzzleName(s.picture, s.choice, "1/2"), base);
  struct Case {
    const char* change;
    PreparedPicture picture;
    PuzzleChoice choice;
    std::string player;
  };
  std::vector<Case> cases;
  // add copies the base inputs and returns a pointer to the new row, so each change applies to
  // that copy alone; each pointer is used before the next push_back, so reallocation cannot leave
  // it dangling.
  auto add = [&](const char* what) {
    cases.push_back({what, s.picture, s.choice, "1/2"});
    return &cases.back();
  };
  add("one byte of the picture")->picture.Bytes[1500] ^= 1;
  add("picture as a bitmap")->picture.IsBitmap = true;
  add("size")->choice.SizeIndex = 2;
  add("arrangement")->choice.ArrangeMode = 3;
  add("rotation")->choice.RotationAllowed = false;
  add("player")->player = "1/3";
  add("device pixel ratio 2")->picture.Ratio = 2.0;
  // Both 2 and 1.5 must change the name, so the ratio itself goes into the name, not just whether
  // it differs from 1.
  add("device pixel ratio 1.5")->picture.Ratio = 1.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    EXPECT_NE(CachedPuzzleName(c.picture, c.choice, c.player), base);
  }
}

TEST(GetCachedPuzzle, TheSamePictureOnScreensOfTwoRatiosMakesTwoPuzzles) {
  CacheSetup s;
  s.picture.Ratio = 1.0;
  const CachedPuzzle one = GetCachedPuzzle(s.cache, s.picture, s.choice);
  ASSERT_FALSE(one.Path.empty()) << one.Error;
  s.picture.Ratio = 2.0;
  const CachedPuzzle two = GetCachedPuzzle(s.cache, s.picture, s.choice);
  ASSERT_FALSE(two.Path.empty()) << two.Error;
  EXPECT_FALSE(two.Reused);
  EXPECT_NE(one.Path, two.Path);
  EXPECT_EQ(s.Entries().size(), 2U);
  // Each is found again on its own screen.
  EXPECT_TRUE(GetCachedPuzzle(s.cache, s.picture, s.choice).Reused);
  s.picture.Ratio = 1.0;
  const CachedPuzzle again = GetCachedPuzzle(s.cache, s.picture, s.choice);
  EXPECT_TRUE(again.Reused);
  EXPECT_EQ(again.Path, one.Path);
}

TEST(GetCachedPuzzle, ANewPlayerMakesANewPuzzle) {
  CacheSetup s;
  const CachedPuzzle first = GetCachedPuzzle(s.cache, s.picture, s.choice);
  ASSERT_FALSE(first.Path.empty()) << first.Error;
  // The player path stays the same, so what must change the name is the player file itself: 5001
  // bytes with another pattern.
  WriteTestFile(s.choice.PlayerPath, PatternBytes(5001, 4, kElfHead));
  const CachedPuzzle second = GetCachedPuzzle(s.cache, s.picture, s.choice);
  ASSERT_FALSE(second.Path.empty()) << second.Error;
  EXPECT_NE(second.Path, first.Path);
  EXPECT_FALSE(second.Reused);
}

TEST(GetCachedPuzzle, AFailureLeavesTheFolderAsItWas) {
  CacheSetup s;
  // keep.txt must survive the failure, and no partly written puzzle may be left beside it.
  WriteTestFile(s.cache + "/keep.txt", {1, 2, 3});
  s.choice.PlayerPath = s.dir.File("no-player");
  const CachedPuzzle r = GetCachedPuzzle(s.cache, s.picture, s.choice);
  EXPECT_TRUE(r.Path.empty());
  EXPECT_NE(r.Error.find("no-player"), std::string::npos) << r.Error;
  EXPECT_EQ(s.Entries(), std::vector<std::string>{"keep.txt"});
}

TEST(PruneCache, KeepsTheMostRecentlyUsedAndRemovesOnlyItsOwnFiles) {
  CacheSetup s;
  const time_t now = time(nullptr);
  // Builds a 39-character puzzle name: the number padded on the left with 'a' up to 32 characters.
  auto puzzle = [](int i) {
    std::string hex = std::to_string(i);
    return "puzzle-" + std::string(32 - hex.size(), 'a') + hex;
  };
  // Fourteen puzzles, used at 100 s apart; puzzle 0 is the oldest.
  for (int i = 0; i < 14; ++i) {
    WriteTestFile(s.cache + "/" + puzzle(i), {1});
    // Times run from now - 10000 to now - 8700, so puzzle 13 is the newest and puzzle 0 the
    // oldest.
    SetModified(s.cache + "/" + puzzle(i), now - 10000 + i * 100);
  }
  // The one just opened is old by its time but stays; leftovers of killed runs go when old.
  const std::string oldTemp = puzzle(3) + ".Ab12Cd";
  const std::string newTemp = puzzle(4) + ".Xy34Zw";
  const std::string oldPicture = ".picture-Qw12Er";
  for (const std::string& f : {oldTemp, newTemp, oldPicture, std::string("notes.txt"),
                               std::string("puzzle-not-ours"), puzzle(99) + ".bak"})
    WriteTestFile(s.cache + "/" + f, {2});
  // oldTemp and oldPicture are pushed past kStaleTempSeconds so they count as stale; newTemp keeps
  // its fresh time and must stay.
  SetModified(s.cache + "/" + oldTemp, now - kStaleTempSeconds - 60);
  SetModified(s.cache + "/" + oldPicture, now - kStaleTempSeconds - 60);
  // notes.txt is very old yet must stay, since its name is not one of the cache's own.
  SetModified(s.cache + "/notes.txt", 1000);
  mkdir((s.cache + "/" + puzzle(50)).c_str(), 0700);  // not a file: left alone

  // Keeping 12 with puzzle(0) always kept means puzzle 0 plus the eleven newest, 3 to 13, so
  // puzzles 1 and 2 are removed.
  PruneCache(s.cache, 12, puzzle(0));

  std::vector<std::string> expected = {puzzle(0)};
  for (int i = 3; i < 14; ++i)  // the eleven newest besides the kept one
    expected.push_back(puzzle(i));
  // The other survivors are the fresh temp file, files not named like the cache's own, and the
  // folder puzzle(50).
  for (const std::string& f : {newTemp, std::string("notes.txt"), std::string("puzzle-not-ours"),
                               puzzle(99) + ".bak", puzzle(50)})
    expected.push_back(f);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(s.Entries(), expected);
}

TEST(OpenCacheFolder, FollowsTheXdgRulesAndMakesAPrivateFolder) {
  ScopedTempDir dir;
  const std::string xdg = dir.File("xdg");
  const std::string home = dir.File("home");
  const std::string xdgSlash = xdg + "/";
  struct Case {
    const char* name;
    const char* xdgCacheHome;
    const char* home;
    std::string expected;  // empty: no folder
  };
  // XDG_CACHE_HOME is used only when it is absolute, with a trailing slash dropped; otherwise
  // HOME/.cache is used, and with neither base absolute there is no folder but an Error.
  const Case cases[] = {
      {"XDG_CACHE_HOME", xdg.c_str(), home.c_str(), xdg + "/tessora"},
      {"XDG_CACHE_HOME with a slash at its end", xdgSlash.c_str(), nullptr, xdg + "/tessora"},
      {"relative XDG_CACHE_HOME is ignored", "relative/cache", home.c_str(),
       home + "/.cache/tessora"},
      {"empty XDG_CACHE_HOME", "", home.c_str(), home + "/.cache/tessora"},
      {"no XDG_CACHE_HOME", nullptr, home.c_str(), home + "/.cache/tessora"},
      {"neither", nullptr, nullptr, ""},
      {"relative HOME", nullptr, "home", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each folder found must exist afterwards as a directory with mode 0700.
    const CacheFolder f = OpenCacheFolder(c.xdgCacheHome, c.home);
    if (c.expected.empty()) {
      EXPECT_FALSE(f.Path);
      EXPECT_FALSE(f.Error.empty());
      continue;
    }
    ASSERT_TRUE(f.Path) << f.Error;
    EXPECT_EQ(*f.Path, c.expected);
    struct stat info {};
    ASSERT_EQ(stat(f.Path->c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
  // A file where the folder belongs.
  const std::string blocked = dir.File("blocked");
  mkdir(blocked.c_str(), 0700);
  WriteTestFile(blocked + "/tessora", {1});
  // With a file at blocked/tessora, no folder can be made there and the Error says so.
  const CacheFolder f = OpenCacheFolder(blocked.c_str(), nullptr);
  EXPECT_FALSE(f.Path);
  EXPECT_NE(f.Error.find("is not a folder"), std::string::npos) << f.Error;
}

TEST(OpenCacheFolder, RefusesAFolderOthersMayWriteIn) {
  ScopedTempDir dir;
  const std::string open = dir.File("open");
  mkdir(open.c_str(), 0700);
  mkdir((open + "/tessora").c_str(), 0700);
  // chmod after mkdir, because the umask could strip bits from mode 0777 given to mkdir.
  chmod((open + "/tessora").c_str(), 0777);
  CacheFolder f = OpenCacheFolder(open.c_str(), nullptr);
  EXPECT_FALSE(f.Path);
  EXPECT_NE(f.Error.find("may be changed by other users"), std::string::npos) << f.Error;
  // Through a link to such a folder too; a link to a private one is fine.
  const std::string linked = dir.File("linked");
  mkdir(linked.c_str(), 0700);
  // The link points to the world-writable folder, so the permission check must look at the link's
  // target.
  ASSERT_EQ(symlink((open + "/tessora").c_str(), (linked + "/tessora").c_str()), 0);
  EXPECT_FALSE(OpenCacheFolder(linked.c_str(), nullptr).Path);
  chmod((open + "/tessora").c_str(), 0700);
  EXPECT_TRUE(OpenCacheFolder(linked.c_str(), nullptr).Path);
}

}  // namespace
}  // namespace tessora
