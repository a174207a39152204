// Making a puzzle executable: a copy of the player with the music, the picture and the trailer
// appended. Used by tessora-pack; the player itself only reads packages and never links this.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/color.h"

namespace tessora {

// Ranges the packer accepts. The size code is any signed byte: codes other than 1 to 4 are
// stored as given and the player maps them to a size class.
inline constexpr int32_t kPackMinArrange = 1;
inline constexpr int32_t kPackMaxArrange = 3;
inline constexpr int32_t kPackMinScale = 1;
inline constexpr int32_t kPackMaxScale = 1000;
// Text fields keep at least one terminating zero byte.
inline constexpr size_t kPackMaxTextBytes = 255;
inline constexpr ColorRef kPackDefaultColor = 0x00A56E3A;

struct PackOptions {
  std::string PlayerPath;
  std::string PicturePath;
  std::string MusicPath;  // empty: no music
  std::string OutputPath;
  int8_t SizeCode = 1;
  int32_t ArrangeMode = 3;
  int32_t PictureScale = 100;
  bool RotationAllowed = true;
  bool GhostAllowed = true;
  bool ThumbnailAllowed = true;
  ColorRef BackColor = kPackDefaultColor;
  std::string Text1;
  std::string Text2;
  // --windows: the puzzle is for Windows (the Windows player is copied, unless --player names
  // one, and the output's name ends in ".exe").
  bool ForWindows = false;
};

enum class PackStatus {
  Ok,
  Help,      // --help was asked for
  Version,   // --version was asked for
  BadUsage,  // bad arguments or unsuitable input: exit code 2
  IoFailure  // a file could not be read or written: exit code 1
};

struct PackResult {
  PackStatus Status = PackStatus::Ok;
  std::string Message;  // what went wrong, for the user; empty when Ok
};

struct PackArguments {
  PackResult Result;
  PackOptions Options;
};

// Parses tessora-pack's arguments (without the program name). --player may be left out: the
// caller then looks for the player itself (FindPlayer) and checks the options again.
PackArguments ParsePackArguments(std::span<const std::string> args);
// path with ".exe" added unless it ends so already (in any case): Windows runs nothing else.
std::string WithExeSuffix(std::string path);
// The text printed by --help.
std::string PackUsage();
// The process exit code for a status.
int PackExitCode(PackStatus s);

// What is wrong with the options (a path missing, a value out of range), or nothing.
std::optional<std::string> CheckPackOptions(const PackOptions& o);
// What is wrong with the option values other than the paths, or nothing.
std::optional<std::string> CheckPackValues(const PackOptions& o);
// What is wrong with these data lengths, or nothing. The trailer holds each length as a signed
// 32-bit number and a reader finds the music at picture + music + trailer bytes before the end,
// so that sum must fit too.
std::optional<std::string> CheckPackSizes(uint64_t pictureBytes, uint64_t musicBytes);

// Writes the puzzle executable described by o. The output appears complete, mode 0755, or not
// at all: it is written under a temporary name beside it and renamed at the end, so a failure
// leaves an existing output untouched.
PackResult WritePuzzleExecutable(const PackOptions& o);

// Writes a copy of the player at playerPath with package appended unchanged (the music, the
// picture and the trailer of another puzzle), the same way: complete, mode 0755, or not at all.
PackResult WritePackageOnPlayer(const std::string& playerPath, std::span<const uint8_t> package,
                                const std::string& outputPath);

}  // namespace tessora
