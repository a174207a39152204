/*
 * Finds a bare player relative to the running tool. FindBeside takes the folder part of the tool's
 * path and returns the first candidate under it that passes a test. The two public finders differ
 * only in that test.
 */
#include "package/player_path.h"

#include <filesystem>
#include <system_error>

#include "platform/system.h"

namespace tessora {

namespace {

template <typename Fits>
std::optional<std::string> FindBeside(const std::string& toolPath,
                                      std::initializer_list<std::string_view> candidates,
                                      Fits fits) {
  // The folder keeps its trailing separator, so candidates are appended as they stand. With '/' as
  // a separator, "bin/tessora-pack" gives "bin/", while a bare "tessora-pack" has no folder and
  // yields nothing.
  size_t slash = toolPath.size();
  while (slash > 0 && !IsPathSeparator(toolPath[slash - 1]))
    --slash;
  if (slash == 0) return std::nullopt;
  const std::string dir = toolPath.substr(0, slash);
  for (std::string_view relative : candidates) {
    std::string path = dir + std::string(relative);
    if (fits(path)) return path;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindPlayer(const std::string& toolPath,
                                      std::initializer_list<std::string_view> candidates) {
  return FindBeside(toolPath, candidates, IsExecutableFile);
}

std::optional<std::string> FindWindowsPlayer(const std::string& toolPath,
                                             std::initializer_list<std::string_view> candidates) {
  return FindBeside(toolPath, candidates, [](const std::string& path) {
    // The error_code overload makes a path that cannot be examined count as absent instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(PathFromUtf8(path), error);
  });
}

}  // namespace tessora
