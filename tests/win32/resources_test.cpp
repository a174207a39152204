// The Windows resources the player carries (this test program carries the same): the manifest
// that asks for the current common controls, declares Windows 10 and 11 and per-monitor DPI
// awareness (version 2, with the older per-monitor awareness for older systems); the
// icon in the sizes Windows shows; the version of the project, in the version resource and in
// the manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "win32/resource_ids.h"

namespace {

// Loads a resource of this executable (null module) as raw bytes. Resource data has no terminator,
// so its length comes from SizeofResource. Returns an empty string when the resource is not found
// or cannot be locked.
std::string ResourceText(LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(nullptr, name, type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  const char* data = static_cast<const char*>(LockResource(loaded));
  return data ? std::string(data, SizeofResource(nullptr, found)) : std::string();
}

TEST(Win32ResourcesTest, TheManifestAsksForWhatThePlayerNeeds) {
  const std::string manifest = ResourceText(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_FALSE(manifest.empty()) << "no manifest of id 1";
  for (std::string_view part :
       {std::string_view(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"),
        std::string_view(R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"),
        std::string_view("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/"
                         "WindowsSettings\">true/pm</dpiAware>"),
        std::string_view("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                         "WindowsSettings\">PerMonitorV2, PerMonitor</dpiAwareness>"),
        std::string_view(R"(<requestedExecutionLevel level="asInvoker")")}) {
    std::string flat;
    // Attributes may be spread over lines: compare with runs of blanks made one space.
    for (char c : manifest) {
      // Only space, line feed and carriage return count as blanks; a tab is kept as it is. Leading
      // blanks are dropped and each run becomes one space, so name="A", a line break, four spaces,
      // then version= reads name="A" version=.
      const bool blank = c == ' ' || c == '\n' || c == '\r';
      if (blank && (flat.empty() || flat.back() == ' ')) continue;
      flat += blank ? ' ' : c;
    }
    EXPECT_NE(flat.find(part), std::string::npos) << "missing: " << part;
  }
}

// The manifest names the program with the project's version, as its version resource does.
TEST(Win32ResourcesTest, TheManifestCarriesTheProjectsVersion) {
  const std::string manifest = ResourceText(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  const size_t identity = manifest.find(R"(name="Tessora.Player")");
  ASSERT_NE(identity, std::string::npos) << manifest;
  // The first /> after the name ends that element, so the version must follow the name inside the
  // same element; a version attribute of another element does not count.
  const size_t end = manifest.find("/>", identity);
  ASSERT_NE(end, std::string::npos);
  const std::string attributes = manifest.substr(identity, end - identity);
  // The fourth field is always 0, which matches the zero low half of dwFileVersionLS checked in
  // the fixed version info below.
  const std::string version = "version=\"" + std::to_string(TESSORA_VERSION_MAJOR) + "." +
                              std::to_string(TESSORA_VERSION_MINOR) + "." +
                              std::to_string(TESSORA_VERSION_PATCH) + ".0\"";
  EXPECT_NE(attributes.find(version), std::string::npos)
      << "wanted " << version << " in " << attributes;
}

TEST(Win32ResourcesTest, TheIconLoadsInTheSizesWindowsShows) {
  for (int size : {16, 32, 48, 256}) {
    SCOPED_TRACE(size);
    HICON icon =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(TESSORA_IDI_APP),
                                      IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    // A monochrome icon has no colour bitmap, only the mask, whose width is still the icon's.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    // GetIconInfo hands back bitmaps that the caller must delete, separately from the icon.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

TEST(Win32ResourcesTest, TheVersionIsTheProjects) {
  wchar_t path[MAX_PATH];
  // GetModuleFileNameW returns 0 on failure; the version resource is read back from the file of
  // this running program.
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  ASSERT_GT(size, 0u) << "no version resource";
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Major goes in the high 16 bits of the most significant word and minor in the low 16. Patch
  // goes in the high half of the least significant word, whose low half is the zero fourth field.
  EXPECT_EQ(fixed->dwFileVersionMS, DWORD(TESSORA_VERSION_MAJOR << 16 | TESSORA_VERSION_MINOR));
  EXPECT_EQ(fixed->dwFileVersionLS, DWORD(TESSORA_VERSION_PATCH << 16));
  EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));

  // Both strings are looked up under the same string table block, 040904B0, and must equal the
  // wide version text exactly.
  for (const wchar_t* name : {L"\\StringFileInfo\\040904B0\\ProductVersion",
                              L"\\StringFileInfo\\040904B0\\FileVersion"}) {
    wchar_t* text = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), name, reinterpret_cast<void**>(&text), &length));
    EXPECT_EQ(std::wstring(text), std::wstring(TESSORA_VERSION_WIDE));
  }
  wchar_t* product = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductName",
                             reinterpret_cast<void**>(&product), &length));
  EXPECT_EQ(std::wstring(product), L"Tessora");
}

}  // namespace
