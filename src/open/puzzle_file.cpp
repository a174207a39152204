/*
 * Takes the package back out of a puzzle program so that it can be appended to another player.
 * ReadPuzzlePackage checks the music and picture the trailer describes against the trailer's
 * sizes, the caps and their leading bytes. It then writes the command-line overrides into the
 * trailer and lays out music, picture and trailer in that order. LooksLikeProgram tells such
 * programs from pictures by their first bytes.
 */
#include "open/puzzle_file.h"

#include <algorithm>
#include <initializer_list>

#include "package/package.h"
#include "package/trailer.h"
#include "platform/picture_limits.h"

namespace tessora {

namespace {

bool StartsWith(std::span<const uint8_t> data, std::initializer_list<uint8_t> magic) {
  return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

}  // namespace

bool LooksLikeProgram(std::span<const uint8_t> head) {
  // An ELF file starts with 0x7F "ELF" and a Windows executable with "MZ"; only those leading
  // bytes are compared.
  return StartsWith(head, {0x7F, 'E', 'L', 'F'}) || StartsWith(head, {'M', 'Z'});
}

std::vector<uint8_t> ReadPuzzlePackage(const std::string& path, const PackageOverrides& overrides) {
  std::vector<uint8_t> out;
  std::optional<PackageData> data =
      ReadPackageData(path, kMaxPictureFileBytes + kMaxOpenMusicBytes);
  if (!data) return out;
  PackageTrailer t = data->Trailer;
  // A file that changed while it was read, or data that are not what the trailer says (a
  // program with no package has bytes of its own where the trailer would be).
  if (data->Picture.size() != size_t(t.PictureBytes) ||
      data->Music.size() != size_t(t.MusicBytes) || data->Picture.size() > kMaxPictureFileBytes ||
      data->Music.size() > kMaxOpenMusicBytes)
    return out;
  const bool isBitmap = t.PictureIsBitmap != 0;
  // The trailer's bitmap flag decides which signature the picture must carry.
  if (!(isBitmap ? StartsWith(data->Picture, {'B', 'M'})
                 : StartsWith(data->Picture, {0xFF, 0xD8, 0xFF})))
    return out;
  if (!data->Music.empty() && !StartsWith(data->Music, {'M', 'T', 'h', 'd'})) return out;

  // Each override replaces its trailer field only when given. SizeIndex is narrowed to int8_t, as
  // the packer does with SizeCode.
  if (overrides.SizeIndex) t.SizeCode = int8_t(*overrides.SizeIndex);
  if (overrides.ArrangeMode) t.ArrangeMode = *overrides.ArrangeMode;
  if (overrides.RotationAllowed) t.RotationAllowed = *overrides.RotationAllowed ? 1 : 0;
  const auto trailer = SerializeTrailer(t);

  // This order matches what WritePuzzleExecutable appends after the player: music, then picture,
  // then trailer.
  out.reserve(data->Music.size() + data->Picture.size() + trailer.size());
  out.insert(out.end(), data->Music.begin(), data->Music.end());
  out.insert(out.end(), data->Picture.begin(), data->Picture.end());
  out.insert(out.end(), trailer.begin(), trailer.end());
  return out;
}

}  // namespace tessora
