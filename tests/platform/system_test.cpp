// What the platform layer does the same on every system. The ways of one system (modes and
// links, access lists) are tested in system_posix_test.cpp and system_win32_test.cpp.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "support/temp_dir.h"

namespace tessora {
namespace {

namespace fs = std::filesystem;
using test::PatternBytes;
using test::ReadTestFile;
using test::ScopedTempDir;
using test::WriteTestFile;

// The error_code overload gives false on a missing path or an error instead of throwing.
bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(PathFromUtf8(path), ec);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(PathFromUtf8(path), ec);
}

// The platform's separator as a one-character string.
std::string Sep() {
  return std::string(1, kPathSeparator);
}

TEST(MakePrivateTempDir, MakesFreshDirectoriesThatRemoveDirIfEmptyTakesAway) {
  auto first = MakePrivateTempDir();
  auto second = MakePrivateTempDir();
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  for (const std::string& d : {*first, *second}) {
    // Ends in a separator so file names can be appended to it directly.
    EXPECT_EQ(d.back(), kPathSeparator) << d;
    EXPECT_TRUE(IsDirectory(d)) << d;
    EXPECT_TRUE(fs::is_empty(PathFromUtf8(d))) << d;
  }
  // As the player leaves it at quit: its files deleted, then the directory itself.
  WriteFileBytes(JoinPath(*first, "tessora.jpg"), nullptr, 0);
  DeleteFileQuietly(JoinPath(*first, "tessora.jpg"));
  RemoveDirIfEmpty(*first);
  RemoveDirIfEmpty(*second);
  EXPECT_FALSE(Exists(*first));
  EXPECT_FALSE(Exists(*second));
}

TEST(RemoveDirIfEmpty, KeepsADirectoryThatStillHoldsFiles) {
  ScopedTempDir base;
  // Ends in a separator, as the directories MakePrivateTempDir returns do.
  const std::string d = base.File("sub" + Sep());
  ASSERT_TRUE(fs::create_directory(PathFromUtf8(d)));
  WriteTestFile(d + "keep", {1, 2, 3});
  // A directory that still holds a file is kept, with its contents untouched.
  RemoveDirIfEmpty(d);
  EXPECT_TRUE(IsDirectory(d));
  EXPECT_EQ(ReadTestFile(d + "keep"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(JoinPath, PutsInOneSeparatorOnlyWhenNeeded) {
  const std::string s = Sep();
  struct Case {
    std::string dir;
    std::string name;
    std::string expected;
  };
  // A separator is added only when the directory does not end in one. A trailing '/' counts as an
  // ending even where kPathSeparator is something else, as in "/tmp/x/".
  const Case cases[] = {
      {"/tmp/x", "tessora.jpg", "/tmp/x" + s + "tessora.jpg"},
      {"/tmp/x/", "tessora.jpg", "/tmp/x/tessora.jpg"},
      {"/", "a", "/a"},
      {"rel", "a", "rel" + s + "a"},
      {"x" + s, "a", "x" + s + "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir + " + " + c.name);
    EXPECT_EQ(JoinPath(c.dir, c.name), c.expected);
  }
}

TEST(TempNamePrefix, IsAHiddenNameBesideTheFile) {
  const std::string s = Sep();
  // The directory part is kept, and the name gains a leading dot and a ".tmp-" ending that callers
  // extend with a unique part.
  EXPECT_EQ(TempNamePrefix("/x/state/game.kept"), "/x/state/.game.kept.tmp-");
  EXPECT_EQ(TempNamePrefix("dir" + s + "game.kept"), "dir" + s + ".game.kept.tmp-");
  EXPECT_EQ(TempNamePrefix("game.kept"), ".game.kept.tmp-");
}

TEST(WriteFileBytes, ReplacesALongerFile) {
  ScopedTempDir dir;
  // The 10 bytes must truncate the 9000-byte file, leaving no stale tail behind them.
  const std::string path = dir.File("tessora.mid");
  WriteTestFile(path, PatternBytes(9000, 1));
  const auto data = PatternBytes(10, 2);
  WriteFileBytes(path, data.data(), data.size());
  EXPECT_EQ(ReadTestFile(path), data);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tessora.mid"});
}

TEST(WriteFileBytes, WritesAnEmptyFile) {
  ScopedTempDir dir;
  const std::string path = dir.File("empty");
  WriteFileBytes(path, nullptr, 0);
  EXPECT_TRUE(Exists(path));
  EXPECT_TRUE(ReadTestFile(path).empty());
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"empty"});
}

TEST(WriteFileBytes, ThrowsWithThePathWhenTheFileCanNotBeCreated) {
  ScopedTempDir dir;
  // The parent directory does not exist, and the exception text must name the full path.
  const std::string path = dir.File("no-such-dir" + Sep() + "tessora.jpg");
  const uint8_t byte = 1;
  try {
    WriteFileBytes(path, &byte, 1);
    // Reached only if no exception was thrown.
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

TEST(ReplaceFile, ReplacesTheContentAndLeavesNoTemporaryFile) {
  ScopedTempDir dir;
  const std::string path = dir.File("game.kept");
  // The same path is shrunk, emptied and then grown, so each write replaces the one before.
  for (size_t bytes : {size_t(5000), size_t(300), size_t(0), size_t(70000)}) {
    SCOPED_TRACE(bytes);
    // Seeding with the size makes each round's content differ from the previous one.
    const std::vector<uint8_t> data = PatternBytes(bytes, uint8_t(bytes));
    ReplaceFile(path, data.data(), data.size());
    EXPECT_EQ(ReadTestFile(path), data);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.kept"});
  }
}

TEST(ReplaceFile, FailureThrowsAndLeavesTheOldContentAndNoTemporaryFile) {
  ScopedTempDir dir;
  // The name is taken by a directory that is not empty: the rename fails.
  ASSERT_TRUE(fs::create_directory(PathFromUtf8(dir.File("game.kept"))));
  const std::string inside = dir.File("game.kept" + Sep() + "inside");
  WriteTestFile(inside, {7});
  const std::vector<uint8_t> bytes = PatternBytes(100, 3);
  EXPECT_THROW(ReplaceFile(dir.File("game.kept"), bytes.data(), bytes.size()), std::runtime_error);
  // The temporary is gone and the directory's contents are untouched.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.kept"});
  EXPECT_EQ(ReadTestFile(inside), std::vector<uint8_t>{7});
  // A folder that does not exist: nothing to make the temporary file in.
  EXPECT_THROW(ReplaceFile(dir.File("gone" + Sep() + "game.kept"), bytes.data(), bytes.size()),
               std::runtime_error);
}

// User and folder names outside ASCII: every call takes the same UTF-8 text.
TEST(SystemPaths, NamesOutsideAsciiWork) {
  // The names are given as UTF-8 byte escapes, so the encoding of the source file does not matter.
  const char* names[] = {"J\xC3\xBCrgen M\xC3\xB8ller", "\xE6\xBC\xA2\xE5\xAD\x97",
                         "\xD0\x9F\xD0\xB0\xD0\xB7\xD0\xBB", "caf\xC3\xA9 \xF0\x9F\xA7\xA9"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ScopedTempDir base;
    // Two new levels, the name and Tessora, are both made by one MakePrivateDir call.
    const std::string folder = base.File(std::string(name) + Sep() + "Tessora" + Sep());
    MakePrivateDir(folder);
    EXPECT_TRUE(IsDirectory(folder));

    const std::string file = JoinPath(folder, std::string(name) + ".kept");
    const std::vector<uint8_t> first = PatternBytes(1000, 1), second = PatternBytes(500, 2);
    WriteFileBytes(file, first.data(), first.size());
    // The 1 MiB limit is far above the 1000 bytes written.
    EXPECT_EQ(ReadFileBytes(file, 1 << 20), first);
    ReplaceFile(file, second.data(), second.size());
    EXPECT_EQ(ReadFileBytes(file, 1 << 20), second);
    EXPECT_EQ(ReadTestFile(file), second);  // the name the standard library sees is the same

    {
      InputFile in;
      ASSERT_TRUE(in.Open(file)) << in.Error();
      EXPECT_EQ(in.Size(), second.size());
      // The identity found by path matches the one taken from the open handle.
      EXPECT_EQ(IdentityOfFile(file), in.Identity());
    }  // closed: Windows deletes an open file only when its last handle closes

    std::vector<std::string> entries;
    // Names read back from the directory must come out as the same UTF-8.
    for (const auto& e : fs::directory_iterator(PathFromUtf8(folder)))
      entries.push_back(Utf8FromPath(e.path().filename()));
    EXPECT_EQ(entries, std::vector<std::string>{std::string(name) + ".kept"});

    DeleteFileQuietly(file);
    EXPECT_FALSE(Exists(file));
    RemoveDirIfEmpty(folder);
    EXPECT_FALSE(Exists(folder));
  }
}

TEST(ReadFileBytes, ReadsWholeFilesUpToTheLimit) {
  ScopedTempDir dir;
  const std::vector<uint8_t> data = PatternBytes(3000, 4);
  WriteTestFile(dir.File("f"), data);
  WriteTestFile(dir.File("empty"), {});
  ASSERT_TRUE(fs::create_directory(PathFromUtf8(dir.File("folder"))));
  EXPECT_EQ(ReadFileBytes(dir.File("f"), 3000), data);
  // The limit is inclusive: 3000 bytes fit a limit of 3000, and a limit of 2999 gives nothing.
  EXPECT_FALSE(ReadFileBytes(dir.File("f"), 2999));
  // An empty file under a limit of 0 gives an empty vector, not nothing.
  EXPECT_EQ(ReadFileBytes(dir.File("empty"), 0), std::vector<uint8_t>{});
  EXPECT_FALSE(ReadFileBytes(dir.File("missing"), 3000));
  EXPECT_FALSE(ReadFileBytes(dir.File("folder"), 3000));
}

TEST(InputFile, ReadsAtOffsetsAndStopsAtTheEnd) {
  ScopedTempDir dir;
  const std::vector<uint8_t> data = PatternBytes(100000, 5);
  WriteTestFile(dir.File("f"), data);
  InputFile in;
  ASSERT_TRUE(in.Open(dir.File("f"))) << in.Error();
  EXPECT_EQ(in.Size(), data.size());
  struct Case {
    uint64_t offset;
    size_t want;
    size_t got;
  } cases[] = {
      {0, 100000, 100000}, {99990, 100, 10}, {100000, 5, 0}, {200000, 5, 0}, {70000, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    // Filled with 0xEE so that only the first got bytes are compared against the file.
    std::vector<uint8_t> buf(c.want, 0xEE);
    EXPECT_EQ(in.ReadAt(c.offset, buf.data(), buf.size()), std::optional<size_t>(c.got));
    for (size_t i = 0; i < c.got; ++i)
      ASSERT_EQ(buf[i], data[c.offset + i]) << i;
  }
  // Moved, the file stays open in its new owner.
  InputFile moved = std::move(in);
  uint8_t byte = 0;
  EXPECT_EQ(moved.ReadAt(1, &byte, 1), std::optional<size_t>(1));
  EXPECT_EQ(byte, data[1]);
}

TEST(InputFile, RefusesWhatIsMissingOrNoRegularFile) {
  ScopedTempDir dir;
  ASSERT_TRUE(fs::create_directory(PathFromUtf8(dir.File("folder"))));
  for (const char* name : {"missing", "folder"}) {
    SCOPED_TRACE(name);
    InputFile in;
    EXPECT_FALSE(in.Open(dir.File(name)));
    EXPECT_FALSE(in.IsOpen());
    EXPECT_FALSE(in.Error().empty());
  }
}

TEST(IdentityOfFile, TellsFilesApart) {
  ScopedTempDir dir;
  WriteTestFile(dir.File("a"), {1});
  WriteTestFile(dir.File("b"), {1});
  ASSERT_TRUE(IdentityOfFile(dir.File("a")) && IdentityOfFile(dir.File("b")));
  // Reaching the same file through "./" gives the same identity, while two files with equal
  // content differ.
  EXPECT_EQ(IdentityOfFile(dir.File("a")), IdentityOfFile(dir.Path() + "." + Sep() + "a"));
  EXPECT_NE(IdentityOfFile(dir.File("a")), IdentityOfFile(dir.File("b")));
  EXPECT_FALSE(IdentityOfFile(dir.File("missing")));
}

TEST(PendingFile, ComesIntoPlaceOnlyWhenCommitted) {
  ScopedTempDir dir;
  const std::string target = dir.File("puzzle.exe");
  WriteTestFile(target, {9, 9});
  const std::vector<uint8_t> data = PatternBytes(4000, 6);
  {
    // The temporary is made beside the target with the given prefix. Destroying the object without
    // Commit removes it and leaves the target as it was.
    PendingFile dropped(target, target + ".");
    ASSERT_TRUE(dropped.IsOpen()) << dropped.Error();
    EXPECT_EQ(dropped.TempPath().rfind(target + ".", 0), 0u) << dropped.TempPath();
    EXPECT_TRUE(dropped.Write(data.data(), data.size()));
    // The target plus the open temporary.
    EXPECT_EQ(dir.Entries().size(), 2u);
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"puzzle.exe"});
  EXPECT_EQ(ReadTestFile(target), (std::vector<uint8_t>{9, 9}));

  for (bool durable : {false, true}) {
    SCOPED_TRACE(durable);
    PendingFile kept(target, target + ".");
    ASSERT_TRUE(kept.IsOpen()) << kept.Error();
    EXPECT_TRUE(kept.Write(data.data(), 1000));
    EXPECT_TRUE(kept.Write(data.data() + 1000, data.size() - 1000));
    // After Commit the target holds everything written across both Write calls, and no temporary
    // remains.
    ASSERT_TRUE(kept.Commit(durable, true)) << kept.Error();
    EXPECT_EQ(ReadTestFile(target), data);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"puzzle.exe"});
  }
}

}  // namespace
}  // namespace tessora
