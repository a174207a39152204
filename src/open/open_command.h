// tessora-open's command line: PICTURE [--size N] [--arrange N] [--rotation on|off], where the
// picture may also be a puzzle program.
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
  std::string PicturePath;  // a picture or a puzzle program
  // Nothing: chosen for a picture, a puzzle program's own for a puzzle program.
  std::optional<int32_t> SizeIndex;
  // Nothing: at random (2) for a picture, a puzzle program's own for a puzzle program.
  std::optional<int32_t> ArrangeMode;
  // Nothing: on for a picture, a puzzle program's own for a puzzle program.
  std::optional<bool> RotationAllowed;
};

OpenArguments ParseOpenArguments(std::span<const std::string> args);
std::string OpenUsage();

}  // namespace tessora
