/*
 * Keeps an unfinished game on disk between runs and restores it. A game is stored as a fixed head,
 * 16 bytes per piece and a SHA-256 of everything before it, with all integers little-endian.
 * Saving marks the game changed in FollowBoardChanges; KeepGame then gathers, serializes and
 * writes the file named after the package hash, and prunes old files. Restoring runs
 * ParseKeptGame, then CheckKeptGame against the current options, screen and picture, then
 * PlaceKeptPieces once the pieces are cut. A solved board deletes its file.
 */
#include "game/kept_game.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "platform/picture_file.h"
#include "platform/picture_limits.h"
#include "platform/strings.h"
#include "platform/system.h"
#include "puzzle/grid_layout.h"
#include "puzzle/quarter_turn.h"

namespace tessora {

namespace {

constexpr char kMagic[8] = {'T', 'S', 'K', 'E', 'P', 'T', 'G', 'M'};
// Two bytes each for column, row and group, four each for left and top, one for the turn and one
// for the side flags.
constexpr size_t kPieceBytes = 16;
constexpr char kFileSuffix[] = ".kept";
// Groups are 16-bit numbers from 1 to the number of pieces.
constexpr int64_t kMaxPieces = 32767;
constexpr int32_t kMaxGridSide = 4096;
// Far beyond any screen; keeps every coordinate sum well inside 32 bits.
constexpr int32_t kMaxCoordinate = 1 << 20;
// Bounds every picture and board side read from a file.
constexpr int32_t kMaxBoardSide = 1 << 16;

class Writer {
 public:
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  void U8(uint8_t v) { out.push_back(v); }
  // Multi-byte values go out least significant byte first.
  void U16(uint16_t v) {
    for (int i = 0; i < 2; ++i)
      out.push_back(uint8_t(v >> (8 * i)));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out.push_back(uint8_t(v >> (8 * i)));
  }
  // Negative values are stored as their two's-complement bit pattern and come back through
  // Reader::I32.
  void I32(int32_t v) { U32(uint32_t(v)); }
  std::vector<uint8_t> out;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Written as remaining >= n so that a large n can not overflow. The other reads do no bounds
  // checks and rely on the caller having checked the length first.
  bool Has(size_t n) const { return bytes_.size() - at_ >= n; }
  uint8_t U8() { return bytes_[at_++]; }
  uint16_t U16() {
    uint16_t v = uint16_t(bytes_[at_] | bytes_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= uint32_t(bytes_[at_ + size_t(i)]) << (8 * i);
    at_ += 4;
    return v;
  }
  int32_t I32() { return int32_t(U32()); }
  void Bytes(uint8_t* p, size_t n) {
    std::copy_n(bytes_.begin() + std::ptrdiff_t(at_), n, p);
    at_ += n;
  }
  size_t At() const { return at_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// Everything before the pieces.
constexpr size_t kHeadBytes = sizeof kMagic + 4 + 32 + 4 + 1 + 4 * 15;

bool InRange(int64_t v, int64_t lo, int64_t hi) {
  return lo <= v && v <= hi;
}

}  // namespace

std::vector<uint8_t> SerializeKeptGame(const KeptGame& g) {
  Writer w;
  w.Bytes(kMagic, sizeof kMagic);
  w.U32(kKeptGameVersion);
  w.Bytes(g.Package.data(), g.Package.size());
  w.I32(g.SizeIndex);
  w.U8(g.RotationOn ? 1 : 0);
  // The order here is the order ParseKeptGame reads them in; a change to one must be made in both.
  for (int32_t v : {g.LoadedWidth, g.LoadedHeight, g.PictureScale, g.Cols, g.Rows, g.RightTrim,
                    g.BottomTrim, g.PictureWidth, g.PictureHeight, g.DealtWidth, g.DealtHeight})
    w.I32(v);
  w.U32(g.PlayedMs);
  w.U32(uint32_t(g.Pieces.size()));
  // Two unused words keep the head at a round size for later versions.
  w.U32(0);
  w.U32(0);
  for (const KeptPiece& p : g.Pieces) {
    w.U16(uint16_t(p.Col));
    w.U16(uint16_t(p.Row));
    w.I32(p.Left);
    w.I32(p.Top);
    w.U16(uint16_t(p.Group));
    w.U8(p.Quarter);
    // Only the right and bottom profiles are stored, as bits 0 and 1.
    w.U8(uint8_t((p.RightEdge ? 1 : 0) | (p.BottomEdge ? 2 : 0)));
  }
  const Sha256Digest check = Sha256Of(w.out);
  w.Bytes(check.data(), check.size());
  return std::move(w.out);
}

std::optional<KeptGame> ParseKeptGame(std::span<const uint8_t> bytes) {
  // The head is 109 bytes (8 magic, 4 version, 32 hash, 4 size index, 1 rotation flag, 15 words).
  // Anything shorter than that plus the 32-byte trailer can not be read.
  if (bytes.size() < kHeadBytes + 32 || bytes.size() > kMaxKeptGameBytes) return std::nullopt;
  const std::span<const uint8_t> body = bytes.first(bytes.size() - 32);
  if (!std::equal(body.begin(), body.begin() + sizeof kMagic, kMagic)) return std::nullopt;
  // Damage anywhere shows here, before any value is believed.
  const Sha256Digest check = Sha256Of(body);
  if (!std::equal(check.begin(), check.end(), bytes.end() - 32)) return std::nullopt;

  Reader r(body);
  uint8_t magic[sizeof kMagic];
  // The magic was compared above; it is read here only to move past it.
  r.Bytes(magic, sizeof magic);
  if (r.U32() != kKeptGameVersion) return std::nullopt;
  KeptGame g;
  r.Bytes(g.Package.data(), g.Package.size());
  g.SizeIndex = r.I32();
  const uint8_t rotation = r.U8();
  g.RotationOn = rotation == 1;
  g.LoadedWidth = r.I32();
  g.LoadedHeight = r.I32();
  g.PictureScale = r.I32();
  g.Cols = r.I32();
  g.Rows = r.I32();
  g.RightTrim = r.I32();
  g.BottomTrim = r.I32();
  g.PictureWidth = r.I32();
  g.PictureHeight = r.I32();
  g.DealtWidth = r.I32();
  g.DealtHeight = r.I32();
  g.PlayedMs = r.U32();
  const uint32_t count = r.U32();
  r.U32();
  r.U32();

  // ScaledSize works in 64 bits, so a huge scale fails the range check instead of overflowing.
  if (!InRange(g.SizeIndex, 1, 4) || rotation > 1 ||
      !PictureSizeAllowed(g.LoadedWidth, g.LoadedHeight) || g.PictureScale < 1 ||
      !InRange(ScaledSize(g.LoadedWidth, g.PictureScale), 1, kMaxBoardSide) ||
      !InRange(ScaledSize(g.LoadedHeight, g.PictureScale), 1, kMaxBoardSide) ||
      !InRange(g.Cols, 2, kMaxGridSide) || !InRange(g.Rows, 2, kMaxGridSide) ||
      !InRange(g.RightTrim, 0, 96) || !InRange(g.BottomTrim, 0, 96) ||
      !InRange(g.PictureWidth, 1, kMaxBoardSide) || !InRange(g.PictureHeight, 1, kMaxBoardSide) ||
      !InRange(g.DealtWidth, 1, kMaxBoardSide) || !InRange(g.DealtHeight, 1, kMaxBoardSide))
    return std::nullopt;
  const int64_t pieces = int64_t(g.Cols) * g.Rows;
  // The count must equal Cols times Rows, and the body must end exactly after the pieces: a 3 x 2
  // grid needs a body of 109 + 96 = 205 bytes.
  if (pieces > kMaxPieces || count != uint64_t(pieces) || !r.Has(size_t(pieces) * kPieceBytes) ||
      body.size() != kHeadBytes + size_t(pieces) * kPieceBytes)
    return std::nullopt;

  std::vector<bool> seen(size_t(pieces), false);
  bool oneGroup = true;
  g.Pieces.resize(size_t(pieces));
  for (KeptPiece& p : g.Pieces) {
    // A stored value of 32768 or more turns negative in the cast and fails the column or row range
    // below.
    p.Col = int16_t(r.U16());
    p.Row = int16_t(r.U16());
    p.Left = r.I32();
    p.Top = r.I32();
    p.Group = int16_t(r.U16());
    p.Quarter = r.U8();
    const uint8_t sides = r.U8();
    p.RightEdge = (sides & 1) != 0;
    p.BottomEdge = (sides & 2) != 0;
    if (!InRange(p.Col, 0, g.Cols - 1) || !InRange(p.Row, 0, g.Rows - 1) ||
        !InRange(p.Left, -kMaxCoordinate, kMaxCoordinate) ||
        !InRange(p.Top, -kMaxCoordinate, kMaxCoordinate) || !InRange(p.Group, 1, pieces) ||
        p.Quarter > 3 || (!g.RotationOn && p.Quarter != 0) || sides > 3)
      return std::nullopt;
    const size_t cell = size_t(p.Row) * size_t(g.Cols) + size_t(p.Col);
    // With exactly Cols times Rows pieces and no cell named twice, every cell appears once, which
    // PlaceKeptPieces depends on.
    if (seen[cell]) return std::nullopt;
    seen[cell] = true;
    // The first piece compares with itself, so oneGroup stays true only if every group number is
    // the same.
    oneGroup = oneGroup && p.Group == g.Pieces.front().Group;
  }
  // A solved puzzle is never kept.
  if (oneGroup) return std::nullopt;
  return g;
}

std::string KeptGamePath(const BoardState& b) {
  if (b.Kept.Dir.empty()) return {};
  // The name is the hex digest plus the suffix; PruneKeptGames recognises only 64 lowercase hex
  // characters before it.
  return JoinPath(b.Kept.Dir, HexDigest(b.Kept.Package) + kFileSuffix);
}

uint32_t PlayedMs(BoardState& b) {
  // The clock starts when the progress window closes.
  if (b.Views->Progress().Visible()) return b.Clock.PlayedBefore;
  // A paused clock stops at PauseTick, so paused time is not counted.
  return (b.Clock.ClockPaused ? b.Clock.PauseTick : b.Ui->TickCount()) - b.Clock.StartTick;
}

KeptGame GatherKeptGame(BoardState& b) {
  KeptGame g;
  g.Package = b.Kept.Package;
  g.SizeIndex = b.Options.SizeIndex;
  g.RotationOn = b.Options.RotationOn;
  g.LoadedWidth = b.Kept.LoadedWidth;
  g.LoadedHeight = b.Kept.LoadedHeight;
  g.PictureScale = b.Options.PictureScale;
  g.Cols = b.Cols;
  g.Rows = b.Rows;
  g.RightTrim = b.RightTrim;
  g.BottomTrim = b.BottomTrim;
  g.PictureWidth = b.PictureWidth;
  g.PictureHeight = b.PictureHeight;
  g.DealtWidth = b.Kept.DealtWidth;
  g.DealtHeight = b.Kept.DealtHeight;
  g.PlayedMs = PlayedMs(b);
  // Places are kept in logical pixels, so that a game goes on on a screen of any density; pieces
  // of a group, a whole cell pitch apart in device pixels, stay a pitch apart.
  if (b.Pieces)
    for (const auto& p : *b.Pieces)
      g.Pieces.push_back(KeptPiece{p->Col, p->Row, b.Scale.Logical(p->Rect.Left),
                                   b.Scale.Logical(p->Rect.Top), p->Group, p->Quarter, p->RightEdge,
                                   p->BottomEdge});
  return g;
}

KeptGameFit CheckKeptGame(BoardState& b, const KeptGame& g) {
  // The cheap comparisons come first; the picture file is opened only if they and the screen check
  // pass.
  if (g.Package != b.Kept.Package || g.SizeIndex != b.Options.SizeIndex ||
      g.RotationOn != b.Options.RotationOn)
    return KeptGameFit::Bad;
  // The grid is recomputed from the kept decoded size and scale with this run's cell and tab
  // sizes, and it must match the stored grid in every field.
  const GridLayout grid = ComputeGridLayout(int32_t(ScaledSize(g.LoadedWidth, g.PictureScale)),
                                            int32_t(ScaledSize(g.LoadedHeight, g.PictureScale)),
                                            b.Options.SizeIndex, b.CellSize, b.TabSize);
  if (grid !=
      GridLayout{g.Cols, g.Rows, g.RightTrim, g.BottomTrim, g.PictureWidth, g.PictureHeight})
    return KeptGameFit::Bad;
  // The board this screen gives a game (as the buffers are made when the pieces are cut).
  const Point board = BoardSizeOf(*b.Ui);
  // A board smaller in either side than the one the game was dealt on gives OtherScreen, not Bad.
  if (board.X < g.DealtWidth || board.Y < g.DealtHeight) return KeptGameFit::OtherScreen;
  // The grid follows from the picture's size, which is taken from the picture's own headers, not
  // from the trailer; the pixels are decoded once, when the game is built.
  std::optional<std::pair<int32_t, int32_t>> size;
  if (std::optional<bool> bmp = IsBitmapPath(b.PictureFile))
    size = PictureFileSize(b.PictureFile, *bmp);
  if (!size || size->first != g.LoadedWidth || size->second != g.LoadedHeight)
    return KeptGameFit::Bad;
  return KeptGameFit::Fits;
}

bool KeptGridFits(const KeptGame& g, const BoardState& b) {
  // Only the decoded size and the size class are compared; LoadPicture drops the kept game when
  // they differ.
  return g.LoadedWidth == b.Kept.LoadedWidth && g.LoadedHeight == b.Kept.LoadedHeight &&
         g.SizeIndex == b.Options.SizeIndex;
}

void PlaceKeptPieces(BoardState& b, const KeptGame& g) {
  // Pieces are moved out by cell so they can be put back in the kept order, which becomes the
  // drawing order.
  std::vector<std::unique_ptr<TPuzzle>> byCell(size_t(b.Cols) * size_t(b.Rows));
  for (auto& p : *b.Pieces)
    byCell[size_t(p->Row) * size_t(b.Cols) + size_t(p->Col)] = std::move(p);
  b.Pieces->clear();
  // The first kept piece of each group, and the piece made for it.
  std::unordered_map<int16_t, std::pair<const KeptPiece*, const TPuzzle*>> firstOfGroup;
  const int32_t size = b.DeviceCell();
  for (const KeptPiece& k : g.Pieces) {
    std::unique_ptr<TPuzzle>& p = byCell[size_t(k.Row) * size_t(b.Cols) + size_t(k.Col)];
    Point at{b.Dev(k.Left), b.Dev(k.Top)};
    // A piece of a group lies where its cell lies from the first piece's, turned as both are, when
    // the kept places agree with that within the logical pixel they were rounded to: the
    // pitch between cells need not be whole device pixels (nor, so, the same for all cells).
    const auto [first, made] = firstOfGroup.try_emplace(k.Group, &k, p.get());
    // Take a first piece kept at (100, 100) and a logical offset of (40, 0) from TurnedOffset. A
    // piece kept within 1 of (140, 100) is placed at the first piece's device position plus the
    // exact device offset of their homes. Otherwise, or when the turns differ, it keeps its own
    // rounded place.
    if (!made) {
      const auto& [fk, fp] = first->second;
      if (fp->Quarter == p->Quarter) {
        const Point logical = TurnedOffset(
            Point{(k.Col - fk->Col) * b.Pitch(), (k.Row - fk->Row) * b.Pitch()}, p->Quarter);
        const Point exact =
            TurnedOffset(Point{p->Home.X - fp->Home.X, p->Home.Y - fp->Home.Y}, p->Quarter);
        if (std::abs(k.Left - fk->Left - logical.X) <= 1 &&
            std::abs(k.Top - fk->Top - logical.Y) <= 1)
          at = Point{fp->Rect.Left + exact.X, fp->Rect.Top + exact.Y};
      }
    }
    p->Rect = Rect{at.X, at.Y, at.X + size, at.Y + size};
    p->Group = k.Group;
    b.Pieces->push_back(std::move(p));
  }
  // A restored game counts as changed so it is kept again, and the clock resumes from the kept
  // time.
  b.Kept.Changed = true;
  b.Clock.PlayedBefore = g.PlayedMs;
}

void FollowBoardChanges(BoardState& b) {
  // Changes is compared with the last count seen, so each change is handled once however often
  // this is called.
  if (b.Changes == b.Kept.SeenChanges) return;
  b.Kept.SeenChanges = b.Changes;
  if (!b.Pieces) return;
  if (b.Finished) {
    ForgetKeptGame(b);  // solved
    return;
  }
  b.Kept.Changed = true;
  b.Ui->ScheduleKeep();
}

void KeepGame(BoardState& b) {
  // Nothing is written for an unchanged, solved or empty board.
  if (!b.Kept.Changed || b.Finished || !b.Pieces) return;
  try {
    // A missing directory goes through the same catch as a failed write, so both are reported the
    // same way.
    if (b.Kept.Dir.empty()) throw std::runtime_error(KeptGamesDirMissing());
    MakePrivateDir(b.Kept.Dir);
    const std::vector<uint8_t> bytes = SerializeKeptGame(GatherKeptGame(b));
    ReplaceFile(KeptGamePath(b), bytes.data(), bytes.size());
  } catch (const std::exception& e) {
    // The report is shown only while FailureShown is unset.
    if (!b.Kept.FailureShown) {
      b.Kept.FailureShown = true;
      b.Ui->SetStatusText(kMessagePanel, Text(str::kCanNotKeep, {e.what()}));
    }
    return;
  }
  // Old files are pruned only after a successful write.
  PruneKeptGames(b.Kept.Dir, kMaxKeptGames);
}

void ForgetKeptGame(BoardState& b) {
  DeleteFileQuietly(KeptGamePath(b));
  // Clearing Changed stops KeepGame from writing the file back until the board changes again.
  b.Kept.Changed = false;
}

void PruneKeptGames(const std::string& dir, size_t keep) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> games;
  // Leftover temporary files are removed only when they are older than ten minutes.
  const auto staleBefore = fs::file_time_type::clock::now() - std::chrono::minutes(10);
  // A directory error ends the scan; an error on one entry only skips that entry.
  for (fs::directory_iterator it(PathFromUtf8(dir), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = Utf8FromPath(it->path().filename());
    // A game name is 69 characters: 64 lowercase hex digits, then .kept. The first non-hex
    // character therefore sits at index 64 and is the suffix's dot.
    const bool game = name.size() == 64 + sizeof kFileSuffix - 1 && name.ends_with(kFileSuffix) &&
                      name.find_first_not_of("0123456789abcdef") == 64;
    // A write still running in another player is recent; one that died is left behind.
    const bool leftover = name.starts_with(".") && name.find(".kept.tmp-") != std::string::npos;
    if (!game && !leftover) continue;
    std::error_code timeError;
    const fs::file_time_type time = fs::last_write_time(it->path(), timeError);
    if (timeError || !it->is_regular_file(timeError)) continue;
    if (game)
      games.emplace_back(time, it->path());
    else if (time < staleBefore)
      fs::remove(it->path(), timeError);
  }
  if (games.size() <= keep) return;
  // Sorted newest first, so the files past keep are the oldest.
  std::sort(games.begin(), games.end(),
            [](const auto& x, const auto& y) { return x.first > y.first; });
  for (size_t i = keep; i < games.size(); ++i)
    fs::remove(games[i].second, ec);
}

}  // namespace tessora
