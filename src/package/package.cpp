#include "package/package.h"

#include <optional>
#include <string>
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

// Deletes the files written so far unless the extraction finished: a write that fails half-way
// (a full disk) or a read that fails after it leaves nothing behind.
class WrittenFiles {
 public:
  WrittenFiles() = default;
  WrittenFiles(const WrittenFiles&) = delete;
  WrittenFiles& operator=(const WrittenFiles&) = delete;
  ~WrittenFiles() {
    for (const std::string& path : paths_)
      DeleteFileQuietly(path);
  }
  // Writes bytes to path, a file to delete until Keep.
  void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    paths_.push_back(path);
    WriteFileBytes(path, bytes.data(), bytes.size());
  }
  void Keep() { paths_.clear(); }

 private:
  std::vector<std::string> paths_;
};

}  // namespace

std::optional<PackageData> ReadPackageData(const std::string& path, uint64_t maxDataBytes) {
  InputFile f;
  if (!f.Open(path)) return std::nullopt;

  const int64_t length = int64_t(f.Size());
  if (length < int64_t(kTrailerSize)) return std::nullopt;
  PackageData out;
  if (f.ReadAt(uint64_t(length) - kTrailerSize, out.TrailerBytes.data(), kTrailerSize) !=
      kTrailerSize)
    return std::nullopt;
  const PackageTrailer t = out.Trailer = ParseTrailer(out.TrailerBytes);

  // The lengths come from the file: they must describe data that lies inside it, so no read
  // goes outside the file and no buffer is larger than the file.
  const int64_t room = length - int64_t(kTrailerSize);
  if (t.PictureBytes < 0 || t.MusicBytes < 0 || int64_t(t.PictureBytes) > room ||
      int64_t(t.PictureBytes) + int64_t(t.MusicBytes) > room ||
      uint64_t(t.PictureBytes) + uint64_t(t.MusicBytes) > maxDataBytes)
    return std::nullopt;

  const int64_t pictureAt = room - t.PictureBytes;
  auto picture = ReadAt(f, pictureAt, t.PictureBytes);
  if (!picture) return std::nullopt;
  out.Picture = std::move(*picture);
  if (t.MusicBytes != 0) {
    auto music = ReadAt(f, pictureAt - t.MusicBytes, t.MusicBytes);
    if (!music) return std::nullopt;
    out.Music = std::move(*music);
  }
  return out;
}

std::optional<ExtractedPackage> ExtractPackage(const std::string& exePath,
                                               const std::string& tempDir) {
  std::optional<PackageData> data = ReadPackageData(exePath);
  if (!data) return std::nullopt;
  const PackageTrailer& t = data->Trailer;

  ExtractedPackage out;
  out.Trailer = t;
  WrittenFiles written;
  out.PictureFile = JoinPath(tempDir, t.PictureIsBitmap != 0 ? "tessora.bmp" : "tessora.jpg");
  written.Write(out.PictureFile, data->Picture);
  if (t.MusicBytes != 0) {
    out.MusicFile = JoinPath(tempDir, "tessora.mid");
    written.Write(out.MusicFile, data->Music);
  }
  // The puzzle is named by its package bytes as they lie in the file: music, picture, trailer.
  Sha256 package;
  package.Update(data->Music);
  package.Update(data->Picture);
  package.Update(data->TrailerBytes);
  out.Package = package.Finish();
  written.Keep();
  return out;
}

}  // namespace tessora
