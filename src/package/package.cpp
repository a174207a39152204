#include "package/package.h"

#include <optional>
#include <vector>

#include "package/trailer.h"
#include "platform/sha256.h"
#include "platform/strings.h"
#include "platform/system.h"

namespace tessora {

int32_t SizeClassOf(int32_t code) {
  if (code >= 11 && code <= 14) code -= 10;
  if (code >= 5 && code <= 10) code = 3;
  if (code < 1 || code > 14) code = 3;
  return code;
}

namespace {

// Reads up to size bytes at offset from the start; nothing on a read error. A short read is
// not an error: the bytes delivered are returned.
std::optional<std::vector<uint8_t>> ReadAt(InputFile& f, int64_t offset, int32_t size) {
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  const std::optional<size_t> got = f.ReadAt(uint64_t(offset), buf.data(), buf.size());
  if (!got) return std::nullopt;
  buf.resize(*got);
  return buf;
}

}  // namespace

std::optional<ExtractedPackage> ExtractPackage(const std::string& exePath,
                                               const std::string& tempDir) {
  InputFile f;
  if (!f.Open(exePath)) return std::nullopt;

  const int64_t length = int64_t(f.Size());
  if (length < int64_t(kTrailerSize)) return std::nullopt;
  std::array<uint8_t, kTrailerSize> raw{};
  if (f.ReadAt(uint64_t(length) - kTrailerSize, raw.data(), raw.size()) != raw.size())
    return std::nullopt;
  PackageTrailer t = ParseTrailer(raw);

  // The lengths come from the file: they must describe data that lies inside it, so no read
  // goes outside the file and no buffer is larger than the file.
  int64_t room = length - int64_t(kTrailerSize);
  if (t.PictureBytes < 0 || t.MusicBytes < 0 || int64_t(t.PictureBytes) > room ||
      int64_t(t.PictureBytes) + int64_t(t.MusicBytes) > room)
    return std::nullopt;

  ExtractedPackage out;
  out.Trailer = t;

  int64_t pictureAt = room - t.PictureBytes;
  auto picture = ReadAt(f, pictureAt, t.PictureBytes);
  if (!picture) return std::nullopt;
  out.PictureFile = JoinPath(tempDir, t.PictureIsBitmap != 0 ? "tessora.bmp" : "tessora.jpg");
  WriteFileBytes(out.PictureFile, picture->data(), picture->size());

  // The puzzle is named by its package bytes as they lie in the file: music, picture, trailer.
  Sha256 package;
  if (t.MusicBytes != 0) {
    auto music = ReadAt(f, pictureAt - t.MusicBytes, t.MusicBytes);
    if (!music) return std::nullopt;
    out.MusicFile = JoinPath(tempDir, "tessora.mid");
    WriteFileBytes(out.MusicFile, music->data(), music->size());
    package.Update(*music);
  }
  package.Update(*picture);
  package.Update(raw);
  out.Package = package.Finish();
  return out;
}

}  // namespace tessora
