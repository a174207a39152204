// A kept game file as the player finds it at start, for a small puzzle of its own: the reader,
// the checks against the puzzle and the screen, the question and the restored game.
//
// The first input byte is a selector, the rest is the file:
//   bit 0  the puzzle's package hash is written over the file's (so that inputs reach the
//          checks behind it)
//   bit 1  the file's closing SHA-256 is appended, made over the rest (likewise)
//   bit 2  the question is answered No (else Yes)
//   bit 3  the game is started even when the file does not read (a start builds a whole game,
//          the same one for every such file: the fuzzer spends its time on the reader instead)
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "game/kept_game.h"
#include "game/new_game.h"
#include "kept_game_puzzle.h"
#include "platform/system.h"

using namespace tessora;

namespace {

const std::string& Picture() {
  static const std::string path = [] {
    std::string p = JoinPath(fuzz::InputDir(), "picture.bmp");
    fuzz::WriteKeptGamePicture(p);
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxKeptGameBytes) return 0;
  const uint8_t selector = data[0];
  std::vector<uint8_t> file(data + 1, data + size);

  fuzz::FreshDir state, temp;
  {
    test::FakePlatform ui;
    ui.answer = (selector & 4) ? MsgResult::No : MsgResult::Yes;
    BoardState b(ui);
    fuzz::SetUpKeptGameBoard(b, ui, Picture());
    b.TempDir = temp.Path();
    b.Kept.Dir = state.Path();
    if ((selector & 1) && file.size() >= fuzz::kKeptPackageAt + 32)
      std::copy(b.Kept.Package.begin(), b.Kept.Package.end(), file.begin() + fuzz::kKeptPackageAt);
    if (selector & 2) {
      const Sha256Digest check = Sha256Of(file);
      file.insert(file.end(), check.begin(), check.end());
    }
    const std::string path = KeptGamePath(b);
    WriteFileBytes(path, file.data(), file.size());

    const std::optional<KeptGame> parsed = ParseKeptGame(file);
    if (parsed && ParseKeptGame(SerializeKeptGame(*parsed)) != parsed)
      fuzz::Broken("a kept game reads back as written");
    const KeptGameFit fit = parsed ? CheckKeptGame(b, *parsed) : KeptGameFit::Bad;
    if (!parsed && !(selector & 8)) return 0;

    if (!StartFirstGame(b)) fuzz::Broken("a game is built whatever the kept file");
    size_t questions = 0;
    for (const test::ShownMessage& m : ui.messages)
      questions += m.icon == MsgIcon::Question;
    if (questions != (fit == KeptGameFit::Fits ? 1u : 0u))
      fuzz::Broken("asked exactly when a kept game fits");
    if (ui.messages.size() != questions) fuzz::Broken("no other message");
    if (!b.Pieces || b.Pieces->size() != 9) fuzz::Broken("a game of the puzzle's 9 pieces");
    const bool restored = fit == KeptGameFit::Fits && !(selector & 4);
    if (restored && (!b.Kept.Changed || GatherKeptGame(b).Pieces != parsed->Pieces))
      fuzz::Broken("Yes restores the kept pieces exactly");
    const bool kept = fit == KeptGameFit::OtherScreen || restored;
    std::error_code error;
    if (std::filesystem::exists(path, error) != kept)
      fuzz::Broken("a kept file is removed exactly when refused");
    b.ClearPieces();
  }
  return 0;
}
