// A new game on a picture file from outside, on a small board: decoding, scaling, the grid and
// the cutting of the pieces.
//
// The first input byte is a selector, the rest is the picture file:
//   bit 0     1: the file is named .bmp, 0: .jpg
//   bits 1-2  piece size class 1..4
//   bits 3-4  first arrangement (0 and 3: around the picture, 1: grid, 2: random)
//   bit 5     turning allowed
//   bits 6-7  picture scale from the package: 100, 250 (too large, stepped down), 1 (too small)
//             or -40 (damaged, played as stored)
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_files.h"
#include "game/board_state.h"
#include "game/new_game.h"
#include "game/read_package.h"
#include "platform/system.h"
#include "play/render.h"
#include "support/fake_platform.h"

using namespace tessora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t selector = data[0];
  const std::string path =
      JoinPath(fuzz::InputDir(), (selector & 1) ? "picture.bmp" : "picture.jpg");
  WriteFileBytes(path, data + 1, size - 1);

  {
    test::FakePlatform ui;
    ui.clientWidth = 320;
    ui.clientHeight = 240;
    ui.statusBarHeight = 20;
    BoardState b(ui);
    RebuildBuffers(b);
    b.Surfaces.ScratchBitmap = std::make_unique<Surface>(96, 96);
    ApplySizeIndex(b, 1 + ((selector >> 1) & 3));
    const int32_t arrange = (selector >> 3) & 3;
    b.Options.ArrangeMode = Arrangement(arrange == 0 ? 3 : arrange);
    b.Options.RotationOn = (selector & 0x20) != 0;
    static constexpr int32_t kScales[] = {100, 250, 1, -40};
    b.Options.PictureScale = kScales[selector >> 6];
    b.Rng.Seed(20261216);

    const bool ok = NewGame(b, path);
    if (ok != ui.messages.empty()) fuzz::Broken("a message exactly when the game fails");
    if (ok && (!b.Pieces || b.Pieces->size() < 4)) fuzz::Broken("a game of fewer than 4 pieces");
    b.ClearPieces();
    ReleaseImages(b);
  }
  DeleteFileQuietly(path);
  return 0;
}
