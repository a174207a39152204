// What the platform layer does the POSIX way: modes, TMPDIR and XDG_STATE_HOME, links, a
// write cut off half way.
#include "platform/system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tessora {
namespace {

using test::PatternBytes;
using test::ReadTestFile;
using test::ScopedEnv;
using test::ScopedTempDir;
using test::WriteTestFile;

// umask returns the previous mask, which the initializer keeps so the destructor can put it back.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t m) : old_(umask(m)) {}
  ~ScopedUmask() { umask(old_); }

 private:
  mode_t old_;
};

// stat follows links, so a link to a directory counts as one.
bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat reports the link itself rather than its target. The mask drops the file-type bits and
// keeps the permission, setuid, setgid and sticky bits.
mode_t PermissionsOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(MakePrivateTempDir, MakesFreshOwnerOnlyDirectoriesInsideTmpdir) {
  ScopedTempDir base;
  ASSERT_FALSE(base.Path().empty());
  // Drops the trailing slash, so TMPDIR is tried both bare and with the slash.
  const std::string root = base.Path().substr(0, base.Path().size() - 1);
  for (const std::string& tmpdir : {root, root + "/"}) {
    SCOPED_TRACE("TMPDIR=" + tmpdir);
    ScopedEnv env("TMPDIR", tmpdir.c_str());
    ScopedUmask wide(0);  // the directory must be private whatever the umask

    auto first = MakePrivateTempDir();
    auto second = MakePrivateTempDir();
    ASSERT_TRUE(first && second);

    for (const std::string& d : {*first, *second}) {
      // rfind(prefix, 0) == 0 tests that d starts with prefix.
      EXPECT_EQ(d.rfind(root + "/", 0), 0u) << d;
      EXPECT_EQ(d.back(), '/') << d;
      // A TMPDIR ending in a slash must not produce a doubled one.
      EXPECT_EQ(d.find("//"), std::string::npos) << d;
      EXPECT_TRUE(IsDirectory(d)) << d;
      EXPECT_EQ(PermissionsOf(d), mode_t(0700)) << d;
      struct stat st {};
      ASSERT_EQ(stat(d.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, getuid());
    }
    EXPECT_NE(*first, *second);
    RemoveDirIfEmpty(*first);
    RemoveDirIfEmpty(*second);
    // Both directories were empty, so RemoveDirIfEmpty takes them away.
    EXPECT_FALSE(IsDirectory(*first));
    EXPECT_FALSE(IsDirectory(*second));
  }
}

TEST(MakePrivateTempDir, FallsBackToTmpWhenTmpdirIsUnsetOrEmpty) {
  // nullptr unsets the variable for the scope; the empty string sets it to nothing.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(value ? "empty TMPDIR" : "no TMPDIR");
    ScopedEnv env("TMPDIR", value);
    auto d = MakePrivateTempDir();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->rfind("/tmp/", 0), 0u) << *d;
    EXPECT_TRUE(IsDirectory(*d));
    RemoveDirIfEmpty(*d);
  }
}

TEST(MakePrivateTempDir, GivesNothingWhenTmpdirDoesNotExist) {
  ScopedTempDir base;
  // A missing TMPDIR gives nothing rather than being created.
  ScopedEnv env("TMPDIR", base.File("gone").c_str());
  EXPECT_FALSE(MakePrivateTempDir().has_value());
}

TEST(WriteFileBytes, ReplacesALinkPlantedAtTheNameAndLeavesItsTargetAlone) {
  enum Target { kExistingFile, kMissingFile };
  for (Target target : {kExistingFile, kMissingFile}) {
    SCOPED_TRACE(target == kExistingFile ? "link to a file" : "dangling link");
    ScopedTempDir dir;
    ScopedTempDir elsewhere;
    ASSERT_FALSE(dir.Path().empty() || elsewhere.Path().empty());
    const std::string victim = elsewhere.File("victim");
    const std::vector<uint8_t> original{'k', 'e', 'e', 'p'};
    if (target == kExistingFile) WriteTestFile(victim, original);
    const std::string name = dir.File("tessora.jpg");
    // The target name is a link to a file in another directory, existing or not.
    ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);

    const auto data = PatternBytes(3000, 9, {0xFF, 0xD8});
    WriteFileBytes(name, data.data(), data.size());

    struct stat st {};
    ASSERT_EQ(lstat(name.c_str(), &st), 0);
    // lstat finding a regular file shows the link was replaced, not written through.
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link is still there";
    EXPECT_EQ(ReadTestFile(name), data);
    if (target == kExistingFile) {
      EXPECT_EQ(ReadTestFile(victim), original);
    } else {
      // Writing through a dangling link would have created the target.
      EXPECT_NE(access(victim.c_str(), F_OK), 0) << "the link's target was created";
    }
    // elsewhere holds the victim only when the test wrote it, so nothing else may appear there.
    EXPECT_EQ(elsewhere.Entries().size(), target == kExistingFile ? 1u : 0u);
  }
}

// Both ways of writing a file leave it to its user alone, whatever the umask and the mode of the
// file they replace.
TEST(SystemWrites, LeaveAPrivateFile) {
  struct Case {
    const char* name;
    void (*write)(const std::string&, const uint8_t*, size_t);
    mode_t umask;
    mode_t oldMode;
  } cases[] = {
      {"WriteFileBytes", WriteFileBytes, 0, 0666},
      {"ReplaceFile", ReplaceFile, 022, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    ScopedUmask mask(c.umask);
    const std::string path = dir.File("game.kept");
    WriteTestFile(path, PatternBytes(5000, 1));
    ASSERT_EQ(chmod(path.c_str(), c.oldMode), 0);
    const std::vector<uint8_t> bytes = PatternBytes(300, 2);
    c.write(path, bytes.data(), bytes.size());
    EXPECT_EQ(ReadTestFile(path), bytes);
    EXPECT_EQ(PermissionsOf(path), mode_t(0600));
    // Only the file itself remains, with no temporary beside it.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.kept"});
  }
}

TEST(KeptGamesDir, FollowsXdgStateHomeElseHome) {
  struct Case {
    const char* name;
    const char* state;
    const char* home;
    const char* want;
  } cases[] = {
      {"state home", "/x/state", "/home/u", "/x/state/tessora/"},
      {"state home with a slash", "/x/state/", "/home/u", "/x/state/tessora/"},
      {"relative state home is ignored", "state", "/home/u", "/home/u/.local/state/tessora/"},
      {"empty state home", "", "/home/u", "/home/u/.local/state/tessora/"},
      {"no state home", nullptr, "/home/u", "/home/u/.local/state/tessora/"},
      {"nothing at all", nullptr, nullptr, ""},
      {"relative home", nullptr, "home", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv state("XDG_STATE_HOME", c.state), home("HOME", c.home);
    EXPECT_EQ(KeptGamesDir(), c.want);
  }
}

TEST(MakePrivateDir, MakesMissingParentsAndLeavesTheDirectoryOwnerOnly) {
  ScopedTempDir dir;
  ScopedUmask mask(022);
  const std::string target = dir.File("state/deeper/tessora/");
  // Every missing parent is created too.
  MakePrivateDir(target);
  EXPECT_TRUE(IsDirectory(target));
  EXPECT_EQ(PermissionsOf(dir.File("state/deeper/tessora")), 0700u);
  // Under umask 022 a plain mkdir would give 0755, so 0700 on the parent shows it was set
  // explicitly.
  EXPECT_EQ(PermissionsOf(dir.File("state")), 0700u);
  // An existing directory that others may enter is closed.
  ASSERT_EQ(chmod(dir.File("state/deeper/tessora").c_str(), 0755), 0);
  // A second call on an existing directory tightens its mode.
  MakePrivateDir(target);
  EXPECT_EQ(PermissionsOf(dir.File("state/deeper/tessora")), 0700u);
}

TEST(MakePrivateDir, RefusesWhatIsNotADirectoryOfItsOwn) {
  ScopedTempDir dir;
  WriteTestFile(dir.File("file"), {1});
  ASSERT_EQ(mkdir(dir.File("real").c_str(), 0700), 0);
  ASSERT_EQ(symlink(dir.File("real").c_str(), dir.File("link").c_str()), 0);
  // A regular file, a path through a file, and a link to a real directory all throw.
  for (const char* name : {"file", "file/tessora", "link"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(MakePrivateDir(dir.File(name)), std::runtime_error);
  }
}

// Runs ReplaceFile in a child process whose files may not grow beyond 4096 bytes, so that the
// write stops half way; returns the child's wait status.
int ReplaceInLimitedChild(const std::string& path, const std::vector<uint8_t>& bytes,
                          bool signalKills) {
  const pid_t child = fork();
  if (child == 0) {
    // Core dumps are turned off for the child, and its files may grow to no more than 4096 bytes.
    const rlimit noCore{0, 0}, small{4096, 4096};
    setrlimit(RLIMIT_CORE, &noCore);
    // With SIG_DFL, crossing the limit kills the child with SIGXFSZ. With SIG_IGN the write
    // instead fails with EFBIG, and ReplaceFile should throw.
    signal(SIGXFSZ, signalKills ? SIG_DFL : SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    try {
      ReplaceFile(path, bytes.data(), bytes.size());
    } catch (const std::runtime_error&) {
      // _exit skips the exit handlers and test teardown the forked copy inherited. Status 3 means
      // ReplaceFile threw and 0 means it returned.
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  // The raw wait status is returned and decoded with WIFSIGNALED or WIFEXITED by the caller.
  waitpid(child, &status, 0);
  return status;
}

TEST(ReplaceFile, AWriteThatDiesHalfWayKeepsTheOldFile) {
  ScopedTempDir dir;
  const std::string path = dir.File("game.kept");
  const std::vector<uint8_t> old = PatternBytes(2000, 4), bigger = PatternBytes(100000, 5);
  WriteTestFile(path, old);

  // Killed in the middle of the write, as by a crash: the old file stays whole.
  int status = ReplaceInLimitedChild(path, bigger, true);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(ReadTestFile(path), old);
  // The half-written temporary file is what the process left behind.
  std::vector<std::string> entries = dir.Entries();
  // The old file plus one leftover temporary.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(dir.File(entries[0]).rfind(TempNamePrefix(path), 0), 0u) << entries[0];
  // The temporary stopped exactly at the 4096-byte limit.
  EXPECT_EQ(ReadTestFile(dir.File(entries[0])).size(), 4096u);
  // Removed so the second run starts with only the old file present.
  std::remove(dir.File(entries[0]).c_str());

  // A write that fails (a full disk) reports it, keeps the old file and cleans up after itself.
  status = ReplaceInLimitedChild(path, bigger, false);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(ReadTestFile(path), old);
  // After a reported failure the temporary is removed, leaving just the old file.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.kept"});
}

}  // namespace
}  // namespace tessora
