/*
 * Extracts the puzzle package from the end of a file into the board's temporary directory, then
 * copies the trailer's options into the board state and the menu. ApplySizeIndex is the part that
 * turns a trailer size code into piece dimensions.
 */
#include "game/read_package.h"

#include <optional>

#include "package/package.h"
#include "platform/strings.h"
#include "play/render.h"
#include "puzzle/puzzle.h"

namespace tessora {

// The size class is set first because the cell and tab sizes are looked up from it, so all three
// always agree.
void ApplySizeIndex(BoardState& b, int32_t code) {
  b.Options.SizeIndex = SizeClassOf(code);
  const PieceSizes sizes = SizeClassPieces(b.Options.SizeIndex);
  b.CellSize = sizes.CellSize;
  b.TabSize = sizes.TabSize;
}

bool ReadPackage(BoardState& b, const std::string& exePath) {
  const std::optional<ExtractedPackage> package = ExtractPackage(exePath, b.TempDir);
  if (!package) {
    b.Ui->ShowMessage(Text(str::kCannotExtract), MsgIcon::Error, MsgButtons::Ok);
    return false;
  }
  const PackageTrailer& t = package->Trailer;
  b.Options.ArrangeMode = Arrangement(t.ArrangeMode);
  ApplySizeIndex(b, t.SizeCode);
  b.Options.PictureScale = t.PictureScale;
  b.Options.RotationOn = t.RotationAllowed != 0;
  // The ghost always starts off; GhostAllowed only decides whether its menu item can be used.
  b.Options.GhostOn = false;
  b.Ui->SetMenuEnabled(MenuItem::ShoworiginalMenu, t.GhostAllowed != 0);
  b.Ui->SetMenuEnabled(MenuItem::ShowThumbnailMenu, t.ThumbnailAllowed != 0);
  SetBackColor(b, t.BackColor);
  SyncArrangeMenu(b);

  b.PictureFile = package->PictureFile;
  b.MusicFile = package->MusicFile;
  // Without music, the music item is disabled rather than left unchecked.
  if (!b.MusicFile.empty())
    b.Ui->SetMenuChecked(MenuItem::MusiconMenu, true);
  else
    b.Ui->SetMenuEnabled(MenuItem::MusiconMenu, false);
  b.Kept.Package = package->Package;
  return true;
}

}  // namespace tessora
