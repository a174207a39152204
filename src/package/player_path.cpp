#include "package/player_path.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tessora {

std::optional<std::string> FindPlayer(const std::string& toolPath,
                                      std::initializer_list<std::string_view> candidates) {
  const size_t slash = toolPath.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::string dir = toolPath.substr(0, slash + 1);
  for (std::string_view relative : candidates) {
    std::string path = dir + std::string(relative);
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0)
      return path;
  }
  return std::nullopt;
}

}  // namespace tessora
