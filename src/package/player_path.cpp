#include "package/player_path.h"

#include "platform/system.h"

namespace tessora {

std::optional<std::string> FindPlayer(const std::string& toolPath,
                                      std::initializer_list<std::string_view> candidates) {
  size_t slash = toolPath.size();
  while (slash > 0 && !IsPathSeparator(toolPath[slash - 1]))
    --slash;
  if (slash == 0) return std::nullopt;
  const std::string dir = toolPath.substr(0, slash);
  for (std::string_view relative : candidates) {
    std::string path = dir + std::string(relative);
    if (IsExecutableFile(path)) return path;
  }
  return std::nullopt;
}

}  // namespace tessora
