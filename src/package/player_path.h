// Where the tools (tessora-pack, tessora-open) find the bare player they copy: beside them as
// installed, or in the build tree they were built in.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tessora {

// The first of the candidates, each a path relative to the folder of toolPath, that is a
// regular executable file; nothing when none is (or toolPath has no folder).
std::optional<std::string> FindPlayer(const std::string& toolPath,
                                      std::initializer_list<std::string_view> candidates);
// The same for the Windows player, which is only copied here, never run: the first candidate
// that is a regular file.
std::optional<std::string> FindWindowsPlayer(const std::string& toolPath,
                                             std::initializer_list<std::string_view> candidates);

}  // namespace tessora
