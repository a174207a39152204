// tessora-open's command line: PICTURE [--size N] [--arrange N] [--rotation on|off].
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tessora {

enum class OpenStatus { Ok, Help, Version, BadUsage };

struct OpenArguments {
  OpenStatus Status = OpenStatus::Ok;
  std::string Message;      // what is wrong, when BadUsage
  std::string PicturePath;
  std::optional<int32_t> SizeIndex;  // nothing: chosen for the picture
  int32_t ArrangeMode = 2;           // at random
  bool RotationAllowed = true;
};

OpenArguments ParseOpenArguments(std::span<const std::string> args);
std::string OpenUsage();

}  // namespace tessora
