#include "package/package.h"

#include <cstdio>
#include <memory>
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

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads up to size bytes at offset from the start; nothing on a read error. A short read is
// not an error: the bytes delivered are returned.
std::optional<std::vector<uint8_t>> ReadAt(std::FILE* f, int64_t offset, int32_t size) {
  if (fseeko(f, off_t(offset), SEEK_SET) != 0) return std::nullopt;
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  size_t got = std::fread(buf.data(), 1, buf.size(), f);
  if (got < buf.size() && std::ferror(f)) return std::nullopt;
  buf.resize(got);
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

std::optional<ExtractedPackage> ExtractPackage(const std::string& exePath,
                                               const std::string& tempDir) {
  File f(std::fopen(exePath.c_str(), "rb"));
  if (!f) return std::nullopt;

  if (fseeko(f.get(), 0, SEEK_END) != 0) return std::nullopt;
  int64_t length = ftello(f.get());
  if (length < int64_t(kTrailerSize)) return std::nullopt;
  std::array<uint8_t, kTrailerSize> raw{};
  if (fseeko(f.get(), off_t(length - int64_t(kTrailerSize)), SEEK_SET) != 0 ||
      std::fread(raw.data(), 1, raw.size(), f.get()) != raw.size())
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
  WrittenFiles written;

  int64_t pictureAt = room - t.PictureBytes;
  auto picture = ReadAt(f.get(), pictureAt, t.PictureBytes);
  if (!picture) return std::nullopt;
  out.PictureFile = JoinPath(tempDir, t.PictureIsBitmap != 0 ? "tessora.bmp" : "tessora.jpg");
  written.Write(out.PictureFile, *picture);

  // The puzzle is named by its package bytes as they lie in the file: music, picture, trailer.
  Sha256 package;
  if (t.MusicBytes != 0) {
    auto music = ReadAt(f.get(), pictureAt - t.MusicBytes, t.MusicBytes);
    if (!music) return std::nullopt;
    out.MusicFile = JoinPath(tempDir, "tessora.mid");
    written.Write(out.MusicFile, *music);
    package.Update(*music);
  }
  package.Update(*picture);
  package.Update(raw);
  out.Package = package.Finish();
  written.Keep();
  return out;
}

}  // namespace tessora
