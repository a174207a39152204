// Reading the puzzle package appended to the player's own executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "package/trailer.h"
#include "platform/sha256.h"

namespace tessora {

// The size class (1, largest pieces, .. 4) of a trailer size code; codes out of range count as
// class 3.
int32_t SizeClassOf(int32_t code);

// What a package held, its picture and music written out.
struct ExtractedPackage {
  PackageTrailer Trailer;
  std::string PictureFile;  // in the temp directory
  std::string MusicFile;    // empty when the package has no music
  Sha256Digest Package{};   // of the package bytes as they lie in the file: music, picture, trailer
};

// A package read into memory.
struct PackageData {
  PackageTrailer Trailer;
  // The package bytes as they lie at the end of the file: music, picture, trailer. A short read
  // leaves out what was not delivered.
  std::vector<uint8_t> Music;
  std::vector<uint8_t> Picture;
  std::array<uint8_t, kTrailerSize> TrailerBytes{};
};

// Reads the package at the end of the file at path. Nothing when the file holds no whole package
// (as far as the trailer's lengths tell), or when its music and picture together are larger than
// maxDataBytes.
std::optional<PackageData> ReadPackageData(const std::string& path,
                                           uint64_t maxDataBytes = UINT64_MAX);

// Reads the trailer at the end of the file at exePath and writes the picture (and the music,
// when there is some) into tempDir. Nothing when the file holds no whole package. A file that
// can not be created throws std::runtime_error.
std::optional<ExtractedPackage> ExtractPackage(const std::string& exePath,
                                               const std::string& tempDir);

}  // namespace tessora
