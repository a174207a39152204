// The whole puzzle file as the player reads it at start: trailer, picture and music.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "game/board_state.h"
#include "game/read_package.h"
#include "platform/system.h"
#include "support/fake_platform.h"

using namespace tessora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string exePath = JoinPath(fuzz::InputDir(), "puzzle");
  WriteFileBytes(exePath, data, size);

  fuzz::FreshDir temp;
  {
    test::FakePlatform ui;
    BoardState b(ui);
    b.TempDir = temp.Path();
    const bool ok = ReadPackage(b, exePath);
    if (ok != ui.messages.empty()) fuzz::Broken("a message exactly when extraction fails");
    if (ok && b.PictureFile.empty()) fuzz::Broken("a package read without a picture file");
    // Only the files the board knows of may have been written.
    if (!b.PictureFile.empty()) DeleteFileQuietly(b.PictureFile);
    if (!b.MusicFile.empty()) DeleteFileQuietly(b.MusicFile);
    if (!temp.IsEmpty()) fuzz::Broken("an unknown file left in TempDir");
  }
  DeleteFileQuietly(exePath);
  return 0;
}
