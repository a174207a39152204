// A puzzle program that tessora-open plays: made by tessora-pack for Linux or for Windows, its
// package (music, picture, trailer) is appended again, unchanged but for the options given on
// the command line, to the bare Linux player.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessora {

// The most music tessora-open takes from a puzzle program.
inline constexpr uint64_t kMaxOpenMusicBytes = uint64_t(16) << 20;

// Whether a file beginning with head is a program (a Linux ELF or a Windows executable) rather
// than a picture.
bool LooksLikeProgram(std::span<const uint8_t> head);

// Options of the command line that replace the puzzle program's own.
struct PackageOverrides {
  std::optional<int32_t> SizeIndex;
  std::optional<int32_t> ArrangeMode;
  std::optional<bool> RotationAllowed;
};

// The package at the end of the file at path (its music, picture and trailer, ready to be
// appended), with the overrides written into its trailer. Empty when the file carries no whole
// package whose picture is the JPEG or BMP file the trailer says and whose music (if any) is a
// standard MIDI file, or when picture or music is larger than tessora-open takes.
std::vector<uint8_t> ReadPuzzlePackage(const std::string& path, const PackageOverrides& overrides);

}  // namespace tessora
