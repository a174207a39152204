// The small puzzle that fuzz_kept_game reads kept game files for, shared with make_seeds so that
// the seeds are kept games of exactly this puzzle.
#pragma once

#include <memory>
#include <string>

#include "game/board_state.h"
#include "game/read_package.h"
#include "platform/sha256.h"
#include "play/render.h"
#include "support/fake_platform.h"
#include "support/picture_files.h"

namespace tessora::fuzz {

// 110 x 110 pixels: 3 x 3 pieces of size class 4.
inline void WriteKeptGamePicture(const std::string& path) {
  test::WriteBmp24(path, test::GradientPicture(110, 110));
}

// The board as the first show leaves it for this puzzle on a 400 x 320 window, with turning
// allowed, before the first game starts.
inline void SetUpKeptGameBoard(BoardState& b, test::FakePlatform& ui, const std::string& picture) {
  ui.clientWidth = 400;
  ui.clientHeight = 320;
  ui.statusBarHeight = 20;
  b.BoardWidth = 400;
  b.BoardHeight = 320;
  b.Surfaces.ScratchBitmap = std::make_unique<Surface>(96, 96);
  ApplySizeIndex(b, 4);
  b.Options.ArrangeMode = Arrangement::Random;
  b.Options.RotationOn = true;
  b.Options.GhostOn = false;
  b.PictureFile = picture;
  const std::string name = "the kept game puzzle";
  b.Kept.Package = Sha256Of({reinterpret_cast<const uint8_t*>(name.data()), name.size()});
  b.Rng.Seed(20261216);
}

// Where the package hash lies in a kept game file.
inline constexpr size_t kKeptPackageAt = 12;

}  // namespace tessora::fuzz
