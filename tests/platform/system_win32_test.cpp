// What the platform layer does the Windows way: the temp folder GetTempPathW names,
// %LOCALAPPDATA%, access lists of one user, a replacement that fails as a whole, the program's
// own path.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef ReplaceFile  // the ANSI/wide macro would rename ours
// After windows.h:
#include <aclapi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/system.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tessora {
namespace {

namespace fs = std::filesystem;
using test::PatternBytes;
using test::ReadTestFile;
using test::ScopedEnv;
using test::ScopedTempDir;
using test::WriteTestFile;

// Converts through PathFromUtf8, the platform layer's own UTF-8 to path conversion, so every wide
// name passed to the Windows calls below is spelled the way the code under test spells it.
std::wstring Wide(const std::string& utf8) {
  return PathFromUtf8(utf8).wstring();
}

// Wine's ntdll exports wine_get_version and the ntdll of Windows does not, so finding that export
// is enough to tell them apart; only ExpectPrivate uses the answer.
bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Returns a copy of the SID bytes, because the SID pointer inside TOKEN_USER points into buffer,
// which is freed when this returns.
std::vector<uint8_t> CurrentUserSid() {
  HANDLE token = nullptr;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD size = 0;
  // The first call has no buffer and only reports the size needed; its failure is expected and so
  // not checked.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<uint8_t> buffer(size);
  EXPECT_TRUE(GetTokenInformation(token, TokenUser, buffer.data(), size, &size));
  CloseHandle(token);
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  const auto* bytes = static_cast<const uint8_t*>(sid);
  return std::vector<uint8_t>(bytes, bytes + GetLengthSid(sid));
}

// The file's access list, as text: "protected" when nothing comes from its parent, then the
// allowed entries as "user" (the current user) or "other".
std::string AccessOf(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL dacl = nullptr;
  // On success dacl points into descriptor, so descriptor is freed only after the loop; on failure
  // the returned word matches no expected value, so the caller's check fails with it in view.
  if (GetNamedSecurityInfoW(Wide(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return "unreadable";
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  // SE_DACL_PROTECTED means the list takes no entries from the parent folder.
  std::string out = (control & SE_DACL_PROTECTED) ? "protected" : "inherited";
  const std::vector<uint8_t> user = CurrentUserSid();
  // A null DACL has no entries, so then only the protected or inherited word is returned.
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    const auto* header = static_cast<ACE_HEADER*>(ace);
    // Deny entries and every other kind also show in the text, so any of them breaks an exact
    // match against "protected user".
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
      out += " other-kind";
      continue;
    }
    // An allowed entry holds its SID inside itself, starting at SidStart; it is compared with the
    // user's bytes by length first, then byte for byte.
    const PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
    const bool mine = GetLengthSid(sid) == user.size() &&
                      std::equal(user.begin(), user.end(), static_cast<const uint8_t*>(sid));
    out += mine ? " user" : " other";
  }
  LocalFree(descriptor);
  return out;
}

// Whether the folder at path lets the current user alone in, as an access list of its own.
void ExpectPrivate(const std::string& path) {
  const std::string access = AccessOf(path);
  // rfind from position 0 tests for a prefix. GTEST_SKIP here returns only from this helper, so a
  // caller asks IsSkipped before checking more.
  if (UnderWine() && access.rfind("protected", 0) != 0)
    GTEST_SKIP() << "wine keeps no access lists on this file system (" << access << ")";
  EXPECT_EQ(access, "protected user") << path;
}

TEST(MakePrivateTempDir, MakesAUserOnlyFolderInTheTempFolderOfTheSystem) {
  ScopedTempDir base;
  // GetTempPathW takes TMP first; a user name outside ASCII ends up in it.
  const std::string temp = base.File("J\xC3\xBCrgen \xE6\xBC\xA2");
  ASSERT_TRUE(fs::create_directory(PathFromUtf8(temp)));
  ScopedEnv tmp("TMP", temp.c_str());

  auto first = MakePrivateTempDir();
  auto second = MakePrivateTempDir();
  ASSERT_TRUE(first && second);
  // Two calls in a row must give two different folders, each under temp with the tessora- prefix
  // and ending in a separator.
  EXPECT_NE(*first, *second);
  for (const std::string& d : {*first, *second}) {
    EXPECT_EQ(d.rfind(temp + "\\tessora-", 0), 0u) << d;
    EXPECT_EQ(d.back(), '\\');
    EXPECT_TRUE(fs::is_directory(PathFromUtf8(d)));
  }
  // The files written inside take the folder's access list.
  const std::string file = JoinPath(*first, "tessora.jpg");
  // An empty file is enough, since only the access list it takes from the folder is checked.
  WriteFileBytes(file, nullptr, 0);
  ExpectPrivate(*first);
  if (!IsSkipped()) ExpectPrivate(file);

  // The file goes first so that RemoveDirIfEmpty can take the folder; the final check proves both
  // folders were removed.
  DeleteFileQuietly(file);
  RemoveDirIfEmpty(*first);
  RemoveDirIfEmpty(*second);
  EXPECT_TRUE(fs::is_empty(PathFromUtf8(temp)));
}

TEST(MakePrivateTempDir, GivesNothingWhenTheTempFolderDoesNotExist) {
  ScopedTempDir base;
  ScopedEnv tmp("TMP", base.File("gone").c_str());
  // A TMP naming a folder that does not exist gives an empty optional.
  EXPECT_FALSE(MakePrivateTempDir().has_value());
}

TEST(KeptGamesDir, IsTessoraInLocalAppData) {
  struct Case {
    const char* name;
    const char* local;
    const char* want;
  } cases[] = {
      {"local app data", "C:\\Users\\u\\AppData\\Local", "C:\\Users\\u\\AppData\\Local\\Tessora\\"},
      {"with a separator", "C:\\Users\\u\\AppData\\Local\\",
       "C:\\Users\\u\\AppData\\Local\\Tessora\\"},
      {"a share", "\\\\server\\home\\u", "\\\\server\\home\\u\\Tessora\\"},
      {"outside ASCII", "C:\\Users\\J\xC3\xBCrgen\\AppData\\Local",
       "C:\\Users\\J\xC3\xBCrgen\\AppData\\Local\\Tessora\\"},
      {"relative is ignored", "AppData\\Local", ""},
      {"unset", nullptr, ""},
  };
  // Each case sets LOCALAPPDATA in turn: a trailing separator is not doubled, a share keeps its
  // leading backslashes, and a relative or unset value gives an empty string.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv local("LOCALAPPDATA", c.local);
    EXPECT_EQ(KeptGamesDir(), c.want);
  }
  EXPECT_NE(KeptGamesDirMissing().find("LOCALAPPDATA"), std::string::npos);
}

TEST(MakePrivateDir, MakesMissingParentsAndTheFolderUserOnly) {
  ScopedTempDir dir;
  const std::string target = dir.File("Local\\Tessora\\");
  MakePrivateDir(target);
  EXPECT_TRUE(fs::is_directory(PathFromUtf8(target)));
  // A second call on a folder that already exists must not throw.
  MakePrivateDir(target);  // again: already there
  ExpectPrivate(dir.File("Local\\Tessora"));
}

TEST(MakePrivateDir, RefusesAFile) {
  ScopedTempDir dir;
  WriteTestFile(dir.File("file"), {1});
  // Both the file itself and a path that would need the file to be a folder must throw.
  for (const char* name : {"file", "file\\Tessora"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(MakePrivateDir(dir.File(name)), std::runtime_error);
  }
}

TEST(ReplaceFile, AFileHeldOpenWithoutSharingStaysAsItWas) {
  ScopedTempDir dir;
  const std::string path = dir.File("game.kept");
  const std::vector<uint8_t> old = PatternBytes(2000, 3), fresh = PatternBytes(3000, 4);
  WriteTestFile(path, old);
  // With FILE_SHARE_READ alone, others may only read while holder is open, so writing, deleting or
  // renaming the file fails until CloseHandle.
  HANDLE holder = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  try {
    ReplaceFile(path, fresh.data(), fresh.size());
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    // The message must name the path that could not be replaced.
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  CloseHandle(holder);
  EXPECT_EQ(ReadTestFile(path), old);
  // The old bytes stay, and no other entry is left behind in the folder.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.kept"});
}

TEST(OwnExecutablePath, IsThisProgram) {
  const std::string self = OwnExecutablePath();
  // Every Windows executable starts with the MZ header, so these two bytes show that the running
  // file was really read.
  EXPECT_TRUE(self.ends_with("tessora_platform_tests.exe")) << self;
  EXPECT_TRUE(IsExecutableFile(self));
  InputFile in;
  // The running program can be read, as the player reads its own package.
  ASSERT_TRUE(in.Open(self)) << in.Error();
  uint8_t head[2] = {};
  EXPECT_EQ(in.ReadAt(0, head, 2), std::optional<size_t>(2));
  EXPECT_EQ(head[0], 'M');
  EXPECT_EQ(head[1], 'Z');
}

TEST(SystemErrorText, IsTheSystemsSentenceWithoutItsEnding) {
  // The sentence must lose its trailing newline and full stop, and two different codes must give
  // different text.
  const std::string text = SystemErrorText(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  EXPECT_NE(text.back(), '.');
  EXPECT_NE(text, SystemErrorText(ERROR_ACCESS_DENIED));
}

TEST(WideAndNarrow, RoundTripTextOutsideAscii) {
  const std::string utf8 =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC \xF0\x9F\x8E\x84";
  const std::wstring wide = Wide(utf8);
  // The last character lies beyond U+FFFF, so in UTF-16 it takes a surrogate pair that Narrow must
  // join back together.
  EXPECT_EQ(wide, std::wstring(L"Gr\u00FC\u00DFe \u20AC \U0001F384"));
  EXPECT_EQ(Narrow(wide), utf8);
  EXPECT_EQ(Wide(""), L"");
}

}  // namespace
}  // namespace tessora
