/*
 * Builds puzzle package bytes for tests: an example trailer with every field set, a copy of it
 * with other part sizes, a file put together from its parts and trailer, and the trailer parsed
 * back from a file's end. Files built with AssemblePackage and TrailerFor carry counts that match
 * their parts.
 */
#include "support/package_files.h"

#include <span>
#include <stdexcept>

namespace tessora::test {

PackageTrailer ExampleTrailer() {
  PackageTrailer t;
  // The bytes differ at every index, so a text field read from a wrong offset does not compare
  // equal.
  for (size_t i = 0; i < t.Text1.size(); ++i) {
    t.Text1[i] = uint8_t(0xA0 ^ i);
    t.Text2[i] = uint8_t(0x5F + 3 * i);
  }
  t.SizeCode = 1;
  t.Unused = {0xCC, 0x01, 0xFE};
  t.PictureBytes = 113825;
  t.MusicBytes = 33807;
  t.PictureIsBitmap = 0;
  t.ArrangeMode = 2;
  t.PictureScale = 100;
  t.Reserved = 0x5A;
  t.RotationAllowed = 1;
  t.GhostAllowed = 1;
  t.ThumbnailAllowed = 1;
  t.BackColor = 0x00A56E3A;
  return t;
}

// Only the two byte counts change; every option stays as in the example.
PackageTrailer TrailerFor(size_t pictureBytes, size_t musicBytes) {
  PackageTrailer t = ExampleTrailer();
  t.PictureBytes = int32_t(pictureBytes);
  t.MusicBytes = int32_t(musicBytes);
  return t;
}

std::vector<uint8_t> AssemblePackage(const std::vector<uint8_t>& program,
                                     const std::vector<uint8_t>& music,
                                     const std::vector<uint8_t>& picture,
                                     const PackageTrailer& trailer) {
  // The order is program, music, picture, trailer. The trailer's counts should be those of music
  // and picture, as TrailerFor makes them.
  std::vector<uint8_t> file = program;
  file.insert(file.end(), music.begin(), music.end());
  file.insert(file.end(), picture.begin(), picture.end());
  const auto tail = SerializeTrailer(trailer);
  file.insert(file.end(), tail.begin(), tail.end());
  return file;
}

PackageTrailer TrailerAtEnd(const std::vector<uint8_t>& file) {
  if (file.size() < kTrailerSize) throw std::length_error("the file is shorter than a trailer");
  // The last kTrailerSize bytes, as the fixed-size span ParseTrailer takes.
  return ParseTrailer(
      std::span<const uint8_t, kTrailerSize>(file.end() - kTrailerSize, kTrailerSize));
}

}  // namespace tessora::test
