// The mark that makes a file executable is POSIX's; the tools that look for the player run there.
#include "package/player_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace tessora {
namespace {

using test::ScopedTempDir;
using test::WriteTestFile;

// Candidates are resolved relative to the tool's own folder, tried in the order given. The first
// one that is a regular file with the execute mark wins. The returned path keeps its '..'
// unresolved.
TEST(FindPlayer, TakesTheFirstCandidateThatIsAnExecutableFile) {
  ScopedTempDir dir;
  // One folder tree per case; each tool path below sits in one of them.
  for (const char* d : {"bin", "libexec", "libexec/tessora", "build", "build/tools", "nox",
                        "nox/bin", "asdir", "asdir/bin", "asdir/tessora"})
    mkdir(dir.File(d).c_str(), 0755);
  // Writes a four-byte ELF start and sets the mode; 0644 leaves the file without execute bits.
  auto executable = [&](const std::string& path, mode_t mode) {
    WriteTestFile(dir.File(path), {0x7F, 'E', 'L', 'F'});
    chmod(dir.File(path).c_str(), mode);
  };
  executable("libexec/tessora/tessora", 0755);
  executable("build/tessora", 0755);
  executable("nox/tessora", 0644);

  struct Case {
    const char* name;
    std::string tool;
    std::string expected;  // empty: none found
  };
  // installed: bin/../libexec/tessora/tessora is the first candidate and exists. build tree: the
  // first candidate is absent but build/tools/../tessora exists. not executable: nox/tessora
  // exists with mode 0644. a folder: asdir/tessora is a directory. A bare tool name has no folder
  // to search from.
  const Case cases[] = {
      {"installed", dir.File("bin/tessora-pack"), dir.File("bin/../libexec/tessora/tessora")},
      {"build tree", dir.File("build/tools/tessora-pack"), dir.File("build/tools/../tessora")},
      {"not executable", dir.File("nox/bin/tessora-pack"), ""},
      {"a folder", dir.File("asdir/bin/tessora-pack"), ""},
      {"no folder in the path", "tessora-pack", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same two candidates for every case, so only the layout decides the result.
    const auto found = FindPlayer(c.tool, {"../libexec/tessora/tessora", "../tessora"});
    EXPECT_EQ(found.value_or(""), c.expected);
  }
}

// The same search, but the Windows player is only copied, so any regular file counts. A directory
// with the candidate's name is still passed over.
TEST(FindWindowsPlayer, TakesTheFirstCandidateThatIsAFileExecutableOrNot) {
  ScopedTempDir dir;
  for (const char* d : {"bin", "libexec", "libexec/tessora", "tree", "tree/tools", "asdir",
                        "asdir/bin", "asdir/tessora.exe", "none", "none/bin"})
    mkdir(dir.File(d).c_str(), 0755);
  // Installed as data (mode 0644): it is copied here, never run.
  WriteTestFile(dir.File("libexec/tessora/tessora.exe"), {'M', 'Z'});
  chmod(dir.File("libexec/tessora/tessora.exe").c_str(), 0644);
  // This copy keeps whatever mode WriteTestFile gives it; neither Windows candidate is required to
  // be executable.
  WriteTestFile(dir.File("tree/tessora.exe"), {'M', 'Z'});
  struct Case {
    const char* name;
    std::string tool;
    std::string expected;  // empty: none found
  };
  // installed finds the 0644 file in libexec; build tree falls through to
  // tree/tools/../tessora.exe; missing finds neither candidate.
  const Case cases[] = {
      {"installed", dir.File("bin/tessora-pack"), dir.File("bin/../libexec/tessora/tessora.exe")},
      {"build tree", dir.File("tree/tools/tessora-pack"), dir.File("tree/tools/../tessora.exe")},
      {"a folder of that name", dir.File("asdir/bin/tessora-pack"), ""},
      {"missing", dir.File("none/bin/tessora-pack"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found =
        FindWindowsPlayer(c.tool, {"../libexec/tessora/tessora.exe", "../tessora.exe"});
    EXPECT_EQ(found.value_or(""), c.expected);
  }
}

}  // namespace
}  // namespace tessora
