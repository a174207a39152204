// Writes the seed corpora of the fuzz targets: small valid files of every kind each target
// reads, one directory per target under the directory given.
//
//   make_seeds OUT_DIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/kept_game.h"
#include "game/new_game.h"
#include "kept_game_puzzle.h"
#include "package/trailer.h"
#include "platform/system.h"
#include "support/bmp_fixtures.h"
#include "support/exif_fixtures.h"
#include "support/jpeg_fixtures.h"
#include "support/picture_files.h"

namespace tessora {
namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Creates dir and any missing parents, then overwrites any file of that name. The stream is
// checked once after the write, so a failed open and a failed write both throw, and main turns the
// throw into exit code 1.
void Write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("can not write " + (dir / name).string());
}

// Sixteen colours, all different, none a plain black or white.
std::vector<Pixel> Palette(size_t n) {
  // Each channel is a linear function of i cut to a byte, so it wraps rather than clamps. i = 0
  // gives 17, 5, 255 and i = 1 gives 70, 102, 226; at i = 9 the third byte, 255 - 261, wraps to
  // 250.
  std::vector<Pixel> p;
  for (size_t i = 0; i < n; ++i)
    p.push_back(PixelFromBgr(uint8_t(i * 53 + 17), uint8_t(i * 97 + 5), uint8_t(255 - i * 29)));
  return p;
}

// width x height with runs long enough for RLE, single pixels and every index below colours;
// banded: only long runs (a larger picture that still makes a small RLE file).
test::IndexedPicture Indexed(int32_t width, int32_t height, uint32_t colours, bool banded = false) {
  test::IndexedPicture p;
  p.width = width;
  p.height = height;
  p.palette = Palette(colours);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // Banded pictures change index only every 80 columns and 60 rows, so 150 x 100 holds indices
      // 0 to 2 in four blocks. Otherwise the left half repeats y / 2 along the row, giving runs,
      // and the right half steps by 3 per pixel. For 13 x 9, row 5 starts with six pixels of index
      // 2; v % colours keeps every index inside the palette.
      uint32_t v = banded          ? uint32_t(x / 80 + y / 60)
                   : x < width / 2 ? uint32_t(y / 2)
                                   : uint32_t(x * 3 + y);
      p.indices.push_back(uint8_t(v % colours));
    }
  return p;
}

void MakeBmpSeeds(const fs::path& dir) {
  using test::BmpHeader;
  using test::BmpOptions;
  // The palette size is handed to Indexed; the 1-bit seeds use two colours, since one bit indexes
  // only two entries.
  struct Seed {
    const char* name;
    BmpOptions options;
    uint32_t colours;
  };
  // Masks for the bitfields seeds, red then green then blue: 5-6-5 and 5-5-5 bits for 16-bit
  // pixels, and one of the top three bytes each for 32-bit pixels.
  const std::array<uint32_t, 3> k565 = {0xF800, 0x07E0, 0x001F};
  const std::array<uint32_t, 3> k555 = {0x7C00, 0x03E0, 0x001F};
  const std::array<uint32_t, 3> kRgba = {0xFF000000, 0x00FF0000, 0x0000FF00};
  // Options are given positionally as header, bits per pixel, compression, top-down flag and
  // masks. The short-palette row names only the fields it sets and leaves the rest at their
  // defaults.
  const Seed seeds[] = {
      {"info_1bit.bmp", {BmpHeader::Info, 1}, 2},
      {"info_4bit.bmp", {BmpHeader::Info, 4}, 16},
      {"info_8bit.bmp", {BmpHeader::Info, 8}, 16},
      {"info_8bit_short_palette.bmp", {.bitsPerPixel = 8, .paletteEntries = 5}, 16},
      {"info_16bit.bmp", {BmpHeader::Info, 16}, 16},
      {"info_24bit.bmp", {BmpHeader::Info, 24}, 16},
      {"info_32bit.bmp", {BmpHeader::Info, 32}, 16},
      {"info_rle8.bmp", {BmpHeader::Info, 8, test::kBmpRle8}, 16},
      {"info_rle4.bmp", {BmpHeader::Info, 4, test::kBmpRle4}, 16},
      {"info_bitfields16_565.bmp", {BmpHeader::Info, 16, test::kBmpBitfields, false, k565}, 16},
      {"info_bitfields32.bmp", {BmpHeader::Info, 32, test::kBmpBitfields, false, kRgba}, 16},
      {"core_1bit.bmp", {BmpHeader::Core, 1}, 2},
      {"core_4bit.bmp", {BmpHeader::Core, 4}, 16},
      {"core_8bit.bmp", {BmpHeader::Core, 8}, 16},
      {"core_24bit.bmp", {BmpHeader::Core, 24}, 16},
      {"v4_24bit.bmp", {BmpHeader::V4, 24}, 16},
      {"v4_bitfields16_555.bmp", {BmpHeader::V4, 16, test::kBmpBitfields, false, k555}, 16},
      {"v4_rle8.bmp", {BmpHeader::V4, 8, test::kBmpRle8}, 16},
      {"v5_8bit.bmp", {BmpHeader::V5, 8}, 16},
      {"v5_bitfields32.bmp", {BmpHeader::V5, 32, test::kBmpBitfields, false, kRgba}, 16},
      {"v5_rle4.bmp", {BmpHeader::V5, 4, test::kBmpRle4}, 16},
      {"topdown_1bit.bmp", {BmpHeader::Info, 1, test::kBmpRgb, true}, 2},
      {"topdown_8bit.bmp", {BmpHeader::Info, 8, test::kBmpRgb, true}, 16},
      {"topdown_24bit.bmp", {BmpHeader::Info, 24, test::kBmpRgb, true}, 16},
      {"topdown_rle8.bmp", {BmpHeader::Info, 8, test::kBmpRle8, true}, 16},
      {"topdown_bitfields16.bmp", {BmpHeader::V4, 16, test::kBmpBitfields, true, k565}, 16},
  };
  // Every seed is 13 pixels wide, so at 1, 4, 8, 16 and 24 bits a row does not fill whole
  // four-byte words and row padding is exercised.
  for (const Seed& s : seeds)
    Write(dir, s.name, test::EncodeBmp(Indexed(13, 9, s.colours), s.options));

  // RLE with deltas and an early end of bitmap, which encoders also write.
  const Bytes rle = {3, 1, 0, 2, 2, 1, 0, 3, 4, 5, 6, 0, 0, 0, 0, 2, 1, 1, 2, 7, 0, 0, 0, 1};
  // The stream goes in as it stands, not through the encoder, for a 9 x 5 picture with an 8-entry
  // palette.
  Write(dir, "rle8_delta_early_end.bmp",
        test::MakeBmpFile({BmpHeader::Info, 8, test::kBmpRle8}, 9, 5, Palette(8), rle));
}

void MakeJpegSeeds(const fs::path& dir) {
  using test::JpegKind;
  // Neither 21 nor 13 is a multiple of 8, so the picture ends in blocks lying partly outside it.
  const Image24 picture = test::GradientPicture(21, 13);
  Write(dir, "baseline.jpg", test::EncodeJpeg(picture, JpegKind::Baseline, 75));
  Write(dir, "progressive.jpg", test::EncodeJpeg(picture, JpegKind::Progressive, 75));
  Write(dir, "greyscale.jpg", test::EncodeJpeg(picture, JpegKind::Greyscale, 75));
  Write(dir, "greyscale_progressive.jpg",
        test::EncodeJpeg(test::GradientPicture(9, 17), JpegKind::Progressive, 50));
  Bytes cmyk;
  // Four bytes per pixel, each wrapped to a byte: pixel 0 gives 0, 60, 120, 180 and pixel 1 gives
  // 3, 64, 125, 186.
  for (int32_t i = 0; i < 19 * 11; ++i)
    for (int k = 0; k < 4; ++k)
      cmyk.push_back(uint8_t(i * (k + 3) + k * 60));
  // The first flag is set only for the ycck file and the second only for the two adobe files.
  Write(dir, "cmyk_adobe.jpg", test::EncodeCmykJpeg(19, 11, cmyk, false, true, 75));
  Write(dir, "cmyk_plain.jpg", test::EncodeCmykJpeg(19, 11, cmyk, false, false, 75));
  Write(dir, "ycck_adobe.jpg", test::EncodeCmykJpeg(19, 11, cmyk, true, true, 75));
}

Bytes PackageFile(const Bytes& music, const Bytes& picture, bool bitmap, int8_t sizeCode,
                  int32_t arrange) {
  // The ELF magic followed by 0x90 filler up to 48 bytes puts the payload behind something shaped
  // like an executable.
  Bytes file = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
  file.resize(48, 0x90);
  // Music first, then the picture, then the trailer at the very end. The trailer records both
  // block sizes, so empty music gives MusicBytes 0.
  file.insert(file.end(), music.begin(), music.end());
  file.insert(file.end(), picture.begin(), picture.end());
  PackageTrailer t;
  const std::string text1 = "A puzzle", text2 = "https://example.org/";
  std::copy(text1.begin(), text1.end(), t.Text1.begin());
  std::copy(text2.begin(), text2.end(), t.Text2.begin());
  t.SizeCode = sizeCode;
  t.PictureBytes = int32_t(picture.size());
  t.MusicBytes = int32_t(music.size());
  t.PictureIsBitmap = bitmap ? 1 : 0;
  t.ArrangeMode = arrange;
  t.PictureScale = 100;
  t.RotationAllowed = t.GhostAllowed = t.ThumbnailAllowed = 1;
  t.BackColor = 0x00A56E3A;
  const auto tail = SerializeTrailer(t);
  file.insert(file.end(), tail.begin(), tail.end());
  return file;
}

void MakePackageSeeds(const fs::path& dir) {
  // A minimal standard MIDI file: one track, one note.
  const Bytes midi = {'M', 'T', 'h', 'd',  0,   0,   0, 6,    0,    0,  0, 1,
                      0,   96,  'M', 'T',  'r', 'k', 0, 0,    0,    12, 0, 0x90,
                      60,  100, 96,  0x80, 60,  0,   0, 0xFF, 0x2F, 0};
  const Bytes bmp = test::EncodeBmp24(test::GradientPicture(6, 5));
  const Bytes jpeg = test::EncodeJpeg(test::GradientPicture(16, 16), test::JpegKind::Baseline, 50);
  // BMP and JPEG pictures, each with and without music. The size codes 1, 12, 4 and 2 differ, and
  // the arrangement values 3, 1, 2, 3 cover each of 1, 2 and 3.
  Write(dir, "bmp_music.pkg", PackageFile(midi, bmp, true, 1, 3));
  Write(dir, "bmp_no_music.pkg", PackageFile({}, bmp, true, 12, 1));
  Write(dir, "jpeg_music.pkg", PackageFile(midi, jpeg, false, 4, 2));
  Write(dir, "jpeg_no_music.pkg", PackageFile({}, jpeg, false, 2, 3));
}

void MakeNewGameSeeds(const fs::path& dir) {
  // Selector bits: see fuzz_new_game.cpp.
  auto withSelector = [](uint8_t selector, Bytes file) {
    file.insert(file.begin(), selector);
    return file;
  };
  using test::BmpHeader;
  using test::JpegKind;
  // Large enough for a few pieces on the small board, still a few KB.
  const Bytes rle8 =
      test::EncodeBmp(Indexed(150, 100, 16, true), {BmpHeader::Info, 8, test::kBmpRle8});
  const Bytes rle4 = test::EncodeBmp(Indexed(400, 300, 16, true),
                                     {BmpHeader::Info, 4, test::kBmpRle4});  // scaled down
  const Bytes small24 = test::EncodeBmp24(test::GradientPicture(30, 20));    // too few pieces
  const Bytes jpeg = test::EncodeJpeg(test::GradientPicture(140, 100), JpegKind::Baseline, 30);
  const Bytes progressive =
      test::EncodeJpeg(test::GradientPicture(100, 90), JpegKind::Progressive, 30);
  // Shift binds tighter than |, so 0x01 | 3 << 1 | 1 << 3 is 0x01 | 0x06 | 0x08 = 0x0F. The next
  // seed's 0x01 | 2 << 1 | 3 << 3 | 0x20 is 0x3D.
  Write(dir, "bmp_rle8_size4_grid.seed", withSelector(0x01 | 3 << 1 | 1 << 3, rle8));
  Write(dir, "bmp_rle8_size3_edge_turn.seed", withSelector(0x01 | 2 << 1 | 3 << 3 | 0x20, rle8));
  Write(dir, "bmp_rle4_scaled_random.seed", withSelector(0x01 | 3 << 1 | 2 << 3, rle4));
  Write(dir, "bmp_rle8_scale_250.seed", withSelector(0x01 | 3 << 1 | 1 << 6, rle8));
  Write(dir, "bmp_too_small.seed", withSelector(0x01, small24));
  Write(dir, "jpeg_size4_random_turn.seed", withSelector(3 << 1 | 2 << 3 | 0x20, jpeg));
  Write(dir, "jpeg_progressive_size2.seed", withSelector(1 << 1 | 1 << 3, progressive));
}

// Small JPEG files with an EXIF block: every orientation, in both byte orders, one with more
// tags before the orientation, one after a JFIF segment.
void MakeExifSeeds(const fs::path& dir) {
  const Bytes jpeg = test::EncodeJpeg(test::GradientPicture(16, 8), test::JpegKind::Baseline, 50);
  for (uint32_t o = 1; o <= 8; ++o)
    for (bool bigEndian : {false, true})
      Write(dir, "orientation" + std::to_string(o) + (bigEndian ? "_mm.jpg" : "_ii.jpg"),
            test::InsertAfterSoi(jpeg, test::ExifSegment(test::OrientationTiff(o, bigEndian))));
  // The orientation tag 0x0112 comes third, so a reader must step over two earlier entries to
  // reach it.
  const Bytes tags = test::TiffBlock(
      {{0x010F, 2, 4, 0x41424300}, {0x0110, 3, 1, 7}, {0x0112, 4, 1, 6}, {0x011A, 5, 1, 200}},
      true);
  Write(dir, "several_tags.jpg", test::InsertAfterSoi(jpeg, test::ExifSegment(tags)));
  Write(dir, "no_exif.jpg", jpeg);
}

// Kept games of the fuzz_kept_game puzzle, behind the target's selector byte.
void MakeKeptGameSeeds(const fs::path& dir) {
  // An empty optional means no directory was made; value_or turns that into the throw below.
  const std::string temp = MakePrivateTempDir().value_or("");
  if (temp.empty()) throw std::runtime_error("can not make a temporary directory");
  const std::string picture = temp + "picture.bmp";
  fuzz::WriteKeptGamePicture(picture);
  test::FakePlatform ui;
  BoardState b(ui);
  fuzz::SetUpKeptGameBoard(b, ui, picture);
  b.TempDir = temp;
  // Unlike the player, nothing reseeds the generator here, so the deal follows the fixed seed from
  // SetUpKeptGameBoard.
  if (!NewGame(b, picture)) throw std::runtime_error("the kept game puzzle does not build");
  // Two pieces joined, one partly off the board, one on top of another.
  auto it = b.Pieces->begin();
  TPuzzle& first = **it++;
  TPuzzle& second = **it++;
  TPuzzle& third = **it;
  second.Group = first.Group;
  // The left edge at -20 puts the piece's first 20 columns left of the board.
  first.Rect = Rect{-20, 5, -20 + b.CellSize, 5 + b.CellSize};
  third.Rect = second.Rect.Translated(10, 12);
  KeptGame game = GatherKeptGame(b);
  game.PlayedMs = 61'500;
  // The game is already gathered, so the board, its images and the directory holding the picture
  // can go. Removal errors land in ec and are ignored.
  b.ClearPieces();
  ReleaseImages(b);
  std::error_code ec;
  fs::remove_all(temp, ec);

  // The selector byte comes first. withoutCheck drops the file's last 32 bytes, the size of a
  // SHA-256 digest.
  auto seed = [](uint8_t selector, const Bytes& file, bool withoutCheck) {
    Bytes out{selector};
    out.insert(out.end(), file.begin(), file.end() - (withoutCheck ? 32 : 0));
    return out;
  };
  const Bytes whole = SerializeKeptGame(game);
  Write(dir, "restore.seed", seed(0x03, whole, true));
  Write(dir, "answer_no.seed", seed(0x07, whole, true));
  Write(dir, "whole_file.seed", seed(0x00, whole, false));
  Bytes damaged = whole;
  // Bit 0x20 of the middle byte is flipped, for example byte 500 of a 1000-byte file, and the last
  // 32 bytes are kept.
  damaged[damaged.size() / 2] ^= 0x20;
  Write(dir, "damaged_started.seed", seed(0x08, damaged, false));
  // 2000 differs from the 400-pixel board that SetUpKeptGameBoard sets, so this game claims a
  // different deal width.
  game.DealtWidth = 2000;
  Write(dir, "other_screen.seed", seed(0x03, SerializeKeptGame(game), true));
}

}  // namespace
}  // namespace tessora

// Exits with 2 on a wrong argument count, 1 when a maker throws (which skips the makers after it),
// and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  try {
    tessora::MakeBmpSeeds(out / "fuzz_bmp");
    tessora::MakeJpegSeeds(out / "fuzz_jpeg");
    tessora::MakePackageSeeds(out / "fuzz_package");
    tessora::MakeNewGameSeeds(out / "fuzz_new_game");
    tessora::MakeExifSeeds(out / "fuzz_exif");
    tessora::MakeKeptGameSeeds(out / "fuzz_kept_game");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
