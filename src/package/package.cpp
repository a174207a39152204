#include "package/package.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "package/trailer.h"
#include "platform/sha256.h"
#include "platform/strings.h"
#include "platform/system.h"
#include "play/render.h"

namespace tessora {

void ApplySizeIndex(BoardState& b, int32_t code) {
  if (code >= 11 && code <= 14) code -= 10;
  if (code >= 5 && code <= 10) code = 3;
  if (code < 1 || code > 14) code = 3;
  static constexpr int32_t kCell[] = {96, 80, 64, 48};
  static constexpr int32_t kTab[] = {16, 14, 10, 8};
  b.SizeIndex = code;
  b.CellSize = kCell[code - 1];
  b.TabSize = kTab[code - 1];
}

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool Fail(BoardState& b) {
  b.Ui->ShowMessage(LoadString(str::kCannotExtract), MsgIcon::Error, MsgButtons::Ok);
  return false;
}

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

}  // namespace

bool ReadPackage(BoardState& b, const std::string& exePath) {
  File f(std::fopen(exePath.c_str(), "rb"));
  if (!f) return Fail(b);

  if (fseeko(f.get(), 0, SEEK_END) != 0) return Fail(b);
  int64_t length = ftello(f.get());
  if (length < int64_t(kTrailerSize)) return Fail(b);
  std::array<uint8_t, kTrailerSize> raw{};
  if (fseeko(f.get(), off_t(length - int64_t(kTrailerSize)), SEEK_SET) != 0 ||
      std::fread(raw.data(), 1, raw.size(), f.get()) != raw.size())
    return Fail(b);
  PackageTrailer t = ParseTrailer(raw);

  // The lengths come from the file: they must describe data that lies inside it, so no read
  // goes outside the file and no buffer is larger than the file.
  int64_t room = length - int64_t(kTrailerSize);
  if (t.PictureBytes < 0 || t.MusicBytes < 0 || int64_t(t.PictureBytes) > room ||
      int64_t(t.PictureBytes) + int64_t(t.MusicBytes) > room)
    return Fail(b);

  b.ArrangeMode = t.ArrangeMode;
  ApplySizeIndex(b, t.SizeCode);
  b.BackColor = t.BackColor;
  b.PictureScale = t.PictureScale;
  b.RotationOn = t.RotationAllowed != 0;
  b.GhostOn = false;
  b.Ui->SetMenuEnabled(MenuItem::ShoworiginalMenu, t.GhostAllowed != 0);
  b.Ui->SetMenuEnabled(MenuItem::ShowThumbnailMenu, t.ThumbnailAllowed != 0);
  SetBackColor(b, b.BackColor);
  SyncArrangeMenu(b);

  int64_t pictureAt = room - t.PictureBytes;
  auto picture = ReadAt(f.get(), pictureAt, t.PictureBytes);
  if (!picture) return Fail(b);
  b.PictureFile = JoinPath(b.TempDir, t.PictureIsBitmap != 0 ? "tessora.bmp" : "tessora.jpg");
  WriteFileBytes(b.PictureFile, picture->data(), picture->size());

  // The puzzle is named by its package bytes as they lie in the file: music, picture, trailer.
  Sha256 package;
  if (t.MusicBytes != 0) {
    auto music = ReadAt(f.get(), pictureAt - t.MusicBytes, t.MusicBytes);
    if (!music) return Fail(b);
    b.MusicFile = JoinPath(b.TempDir, "tessora.mid");
    WriteFileBytes(b.MusicFile, music->data(), music->size());
    b.Ui->SetMenuChecked(MenuItem::MusiconMenu, true);
    package.Update(*music);
  } else {
    b.Ui->SetMenuEnabled(MenuItem::MusiconMenu, false);
  }
  package.Update(*picture);
  package.Update(raw);
  b.Kept.Package = package.Finish();
  return true;
}

}  // namespace tessora
