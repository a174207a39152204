#include "game/puzzle_game.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/board_state.h"
#include "game/kept_game.h"
#include "game/menu_table.h"
#include "platform/strings.h"
#include "play/play_board.h"
#include "support/fake_platform.h"
#include "support/package_files.h"
#include "support/picture_files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tessora {
namespace {

namespace fs = std::filesystem;

// The game on a fake window, from creation to its end, as a front end drives it.
struct Player {
  test::FakePlatform ui;
  std::unique_ptr<PuzzleGame> game;

  explicit Player(const std::string& package) {
    ui.thumbnailAlways = false;
    game = std::make_unique<PuzzleGame>(ui);
    game->SetPackagePath(package);
  }
  BoardState& b() { return game->State(); }
  void Start() {
    game->Create();
    game->Show();
  }
  void CloseProgressWindow() {
    ui.progressVisible = false;
    game->ProgressClosed();
  }
  // Drags the topmost piece by (dx, dy) from a point on its body.
  void DragTopPiece(int32_t dx, int32_t dy) {
    const Point at = test::PlayBoard::BodyPoint(*b().Pieces->back());
    game->MouseDown(MouseButton::Left, {}, at.X, at.Y);
    game->MouseMove({}, at.X + dx, at.Y + dy);
    game->MouseUp(MouseButton::Left, {}, at.X + dx, at.Y + dy);
  }
  [[nodiscard]] int Questions(int text) const {
    int n = 0;
    for (const test::ShownMessage& m : ui.messages)
      n += m.text == Text(text) && m.icon == MsgIcon::Question ? 1 : 0;
    return n;
  }
};

class PuzzleGameTest : public testing::Test {
 protected:
  void SetUp() override {
    // The system's temporary folder and the folder of kept games, both inside the test's own.
#ifdef _WIN32
    SetEnv("TMP", tmp_);
    SetEnv("TEMP", tmp_);
    SetEnv("LOCALAPPDATA", dir_.File("state"));
#else
    SetEnv("TMPDIR", tmp_);
    SetEnv("XDG_STATE_HOME", dir_.File("state"));
#endif
    fs::create_directory(tmp_);
    MakePuzzle();
  }
  void SetEnv(const char* name, const std::string& value) {
    env_.push_back(std::make_unique<test::ScopedEnv>(name, value.c_str()));
  }

  // A puzzle of 6 x 4 pieces of 48 pixels, laid out in a grid, with or without music (or of a
  // picture of another size).
  void MakePuzzle(bool music = true, int32_t width = 230, int32_t height = 150) {
    const std::vector<uint8_t> picture = test::EncodeBmp24(test::GradientPicture(width, height));
    const std::vector<uint8_t> midi =
        music ? test::PatternBytes(200, 9, test::kMidiHead) : std::vector<uint8_t>{};
    PackageTrailer t = test::TrailerFor(picture.size(), midi.size());
    t.SizeCode = 4;
    t.PictureIsBitmap = 1;
    t.ArrangeMode = 1;
    t.PictureScale = 100;
    t.RotationAllowed = 1;
    t.GhostAllowed = 1;
    t.ThumbnailAllowed = 1;
    test::WriteTestFile(puzzle_, test::AssemblePackage(test::PatternBytes(500, 1, test::kElfHead),
                                                       midi, picture, t));
  }

  // Everything in the temporary folder, recursively.
  [[nodiscard]] std::vector<std::string> InTmp() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(tmp_))
      names.push_back(fs::relative(e.path(), tmp_).string());
    return names;
  }
  [[nodiscard]] bool Kept() const {
    std::error_code ec;
    return fs::exists(dir_.File("state/tessora"), ec) &&
           !fs::is_empty(dir_.File("state/tessora"), ec);
  }

  test::ScopedTempDir dir_;
  std::string tmp_ = dir_.File("tmp");
  std::string puzzle_ = dir_.File("puzzle");
  std::vector<std::unique_ptr<test::ScopedEnv>> env_;
};

// --- Start -------------------------------------------------------------------------------------

TEST_F(PuzzleGameTest, StartWithAndWithoutAKeptGame) {
  struct Case {
    const char* name;
    bool kept;          // a game of this puzzle was kept by an earlier run
    MsgResult answer;   // to the question whether to go on with it
    bool damaged;       // the package can not be read
    bool asked;         // the question was asked
    bool restored;      // the board is the kept one
    bool keptAfter;     // the kept game is still there afterwards
    int cannotExtract;  // messages that the package can not be read
  };
  const Case cases[] = {
      {"fresh start", false, MsgResult::Yes, false, false, false, false, 0},
      {"kept, yes", true, MsgResult::Yes, false, true, true, true, 0},
      {"kept, no", true, MsgResult::No, false, true, false, false, 0},
      {"damaged package", false, MsgResult::Yes, true, false, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_.File("state"));
    std::vector<Rect> keptPlaces;
    if (c.kept) {
      Player earlier(puzzle_);
      earlier.Start();
      earlier.CloseProgressWindow();
      earlier.DragTopPiece(37, 23);
      for (const auto& p : *earlier.b().Pieces)
        keptPlaces.push_back(p->Rect);
      ASSERT_TRUE(earlier.game->CloseRequested());
      ASSERT_TRUE(Kept());
    }
    if (c.damaged) test::WriteTestFile(puzzle_, test::PatternBytes(300, 3));

    Player run(puzzle_);
    run.ui.answer = c.answer;
    run.Start();
    EXPECT_EQ(run.Questions(str::kKeptGameQuestion), c.asked ? 1 : 0);
    int cannotExtract = 0;
    for (const test::ShownMessage& m : run.ui.messages)
      cannotExtract += m.text == Text(str::kCannotExtract) ? 1 : 0;
    EXPECT_EQ(cannotExtract, c.cannotExtract);
    if (c.damaged) {
      EXPECT_EQ(run.b().Pieces, nullptr);
      EXPECT_EQ(run.ui.musicStarts, 0);
    } else {
      ASSERT_NE(run.b().Pieces, nullptr);
      EXPECT_EQ(run.b().Pieces->size(), 24u);
      std::vector<Rect> places;
      for (const auto& p : *run.b().Pieces)
        places.push_back(p->Rect);
      EXPECT_EQ(places == keptPlaces, c.restored);
      EXPECT_EQ(run.ui.musicStarts, 1);
    }
    EXPECT_EQ(Kept(), c.keptAfter);
    // The first show fitted the window and asked for a paint; a second show builds nothing.
    EXPECT_EQ(run.ui.fitToWorkArea, 1);
    const size_t messages = run.ui.messages.size();
    run.game->Show();
    EXPECT_EQ(run.ui.fitToWorkArea, 1);
    EXPECT_EQ(run.ui.messages.size(), messages);
    run.ui.answer = MsgResult::Yes;
    ASSERT_TRUE(run.game->CloseRequested());
    EXPECT_TRUE(InTmp().empty());
    if (c.damaged) MakePuzzle();
  }
}

// --- Closing -----------------------------------------------------------------------------------

TEST_F(PuzzleGameTest, TheQuitQuestionAnsweredBothWays) {
  Player run(puzzle_);
  run.Start();
  run.CloseProgressWindow();
  run.DragTopPiece(15, 9);
  const std::string dir = run.b().TempDir;
  const std::set<std::string> files = {"pop.wav", "drop.wav", "push.wav", "tessora.bmp",
                                       "tessora.mid"};
  std::set<std::string> present;
  for (const auto& e : fs::directory_iterator(dir))
    present.insert(e.path().filename().string());
  ASSERT_EQ(present, files);

  run.ui.answer = MsgResult::No;
  EXPECT_FALSE(run.game->CloseRequested());
  EXPECT_FALSE(run.game->Closed());
  EXPECT_EQ(run.Questions(str::kQuitQuestion), 1);
  EXPECT_EQ(run.ui.musicCloses, 0);
  EXPECT_FALSE(Kept());
  EXPECT_EQ(InTmp().size(), files.size() + 1);  // the directory and its files

  run.ui.answer = MsgResult::Yes;
  EXPECT_TRUE(run.game->CloseRequested());
  EXPECT_TRUE(run.game->Closed());
  EXPECT_EQ(run.Questions(str::kQuitQuestion), 2);
  // In order: the game kept, the music closed, every file and the directory gone.
  EXPECT_TRUE(Kept());
  EXPECT_EQ(run.ui.soundEvents.back(), "music closed");
  EXPECT_TRUE(InTmp().empty());
  // Asked again (the window goes), it closes without asking, and nothing runs twice.
  EXPECT_TRUE(run.game->CloseRequested());
  run.game.reset();
  EXPECT_EQ(run.Questions(str::kQuitQuestion), 2);
  EXPECT_EQ(run.ui.musicCloses, 1);
}

TEST_F(PuzzleGameTest, ACloseAskedForWhileTheQuestionIsUpClosesOnce) {
  struct Case {
    const char* name;
    MsgResult answer;
    bool viaExit;  // the first request is the Exit command, else the window's close box
  };
  for (const Case& c :
       {Case{"close box, yes", MsgResult::Yes, false}, Case{"close box, no", MsgResult::No, false},
        Case{"exit, yes", MsgResult::Yes, true}, Case{"exit, no", MsgResult::No, true}}) {
    SCOPED_TRACE(c.name);
    Player run(puzzle_);
    run.Start();
    run.CloseProgressWindow();
    run.DragTopPiece(-12, 30);
    run.ui.answer = c.answer;
    // The window manager's close button, and Exit from the keyboard, while the question is up.
    std::vector<bool> inner;
    run.ui.onMessage = [&](const std::string& text) {
      if (text != Text(str::kQuitQuestion)) return;
      inner.push_back(run.game->CloseRequested());
      run.game->Command(MenuItem::ExitMenu);
    };
    bool outer;
    if (c.viaExit) {
      run.game->Command(MenuItem::ExitMenu);
      outer = run.game->Closed();
    } else {
      outer = run.game->CloseRequested();
    }
    const bool yes = c.answer == MsgResult::Yes;
    EXPECT_EQ(outer, yes);
    EXPECT_EQ(inner, std::vector<bool>{false});
    EXPECT_EQ(run.Questions(str::kQuitQuestion), 1);
    EXPECT_EQ(run.ui.closeWindowCalls, c.viaExit && yes ? 1 : 0);
    EXPECT_EQ(run.ui.musicCloses, yes ? 1 : 0);
    EXPECT_EQ(InTmp().empty(), yes);
    EXPECT_EQ(Kept(), yes);
    run.ui.onMessage = nullptr;
    // However the program then ends, the closing steps run exactly once.
    run.game.reset();
    EXPECT_EQ(run.ui.musicCloses, 1);
    EXPECT_TRUE(InTmp().empty());
    EXPECT_TRUE(Kept());
    fs::remove_all(dir_.File("state"));
  }
}

TEST_F(PuzzleGameTest, AProgramEndingWithoutItsWindowClosingLeavesNothingBehind) {
  Player run(puzzle_);
  run.Start();
  run.CloseProgressWindow();
  run.DragTopPiece(20, 20);
  ASSERT_FALSE(InTmp().empty());
  run.game.reset();
  EXPECT_TRUE(InTmp().empty());
  EXPECT_TRUE(Kept());
  EXPECT_EQ(run.ui.musicCloses, 1);
  EXPECT_TRUE(run.ui.messages.empty());
}

// The session ends while the first game is being made (from the events the game lets through
// as it shows the progress window, or while the question of a kept game is up and goes without
// an answer): the game goes no further, starts no music, leaves nothing behind, and a kept game
// stays kept.
TEST_F(PuzzleGameTest, AnEndWhileTheFirstGameIsMadeStopsItAndKeepsTheKeptGame) {
  for (const bool duringQuestion : {false, true}) {
    SCOPED_TRACE(duringQuestion ? "during the kept game's question" : "during the build");
    fs::remove_all(dir_.File("state"));
    {
      Player earlier(puzzle_);
      earlier.Start();
      earlier.CloseProgressWindow();
      earlier.DragTopPiece(37, 23);
    }
    ASSERT_TRUE(Kept());
    const fs::path keptFile = fs::directory_iterator(dir_.File("state/tessora"))->path();
    const std::vector<uint8_t> keptBytes = test::ReadTestFile(keptFile.string());

    Player run(puzzle_);
    if (duringQuestion) {
      // The question's loop ends without an answer: the program takes it as No.
      run.ui.answer = MsgResult::No;
      run.ui.onMessage = [&](const std::string& text) {
        if (text == Text(str::kKeptGameQuestion)) run.game->Close();
      };
    } else {
      run.ui.answer = MsgResult::Yes;
      run.ui.onProcessMessages = [&] { run.game->Close(); };
    }
    run.Start();
    EXPECT_TRUE(run.game->Closed());
    EXPECT_EQ(run.Questions(str::kKeptGameQuestion), 1);
    EXPECT_FALSE(run.b().Pieces) << "a game was made";
    EXPECT_EQ(run.ui.musicStarts, 0);
    EXPECT_EQ(run.ui.messages.size(), 1U) << "no message but the question";
    EXPECT_TRUE(InTmp().empty());
    ASSERT_TRUE(fs::exists(keptFile));
    EXPECT_EQ(test::ReadTestFile(keptFile.string()), keptBytes);
    run.game.reset();
    EXPECT_TRUE(InTmp().empty());
  }
}

TEST_F(PuzzleGameTest, AFullTempFolderWhileUnpackingLeavesNothingBehind) {
#ifdef _WIN32
  GTEST_SKIP() << "a full disk is made with a file size limit, which Windows does not have";
#else
  Player run(puzzle_);
  run.game->Create();
  // From here on, no file grows beyond 4 KB: the picture's write fails half-way, as on a full
  // disk.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const rlimit low{4096, old.rlim_max};
  auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
  run.game->Show();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  ASSERT_EQ(run.ui.messages.size(), 1u);
  EXPECT_EQ(run.ui.messages[0].text.rfind("Cannot write file ", 0), 0u) << run.ui.messages[0].text;
  EXPECT_EQ(run.b().Pieces, nullptr);
  // Only the sounds remain until the end, then nothing.
  std::set<std::string> present;
  for (const auto& e : fs::directory_iterator(run.b().TempDir))
    present.insert(e.path().filename().string());
  EXPECT_EQ(present, (std::set<std::string>{"pop.wav", "drop.wav", "push.wav"}));
  run.ui.answer = MsgResult::Yes;
  run.game->Command(MenuItem::ExitMenu);
  EXPECT_EQ(run.ui.closeWindowCalls, 1);
  EXPECT_TRUE(InTmp().empty());
#endif
}

// --- Music -------------------------------------------------------------------------------------

TEST_F(PuzzleGameTest, MusicLoopsWhileWanted) {
  struct Case {
    const char* name;
    bool music;  // the package has music
    bool on;     // music is on when it ends
    int starts;  // music starts after the first game, by its end
  };
  for (const Case& c : {Case{"loops", true, true, 2}, Case{"switched off", true, false, 1},
                        Case{"no music", false, true, 0}}) {
    SCOPED_TRACE(c.name);
    MakePuzzle(c.music);
    Player run(puzzle_);
    run.Start();
    EXPECT_EQ(run.ui.musicStarts, c.music ? 1 : 0);
    if (c.music) EXPECT_EQ(run.ui.musicFile, run.b().MusicFile);
    EXPECT_EQ(
        run.ui.enabled.contains(MenuItem::MusiconMenu) && !run.ui.enabled[MenuItem::MusiconMenu],
        !c.music);
    if (!c.on) run.game->Command(MenuItem::MusiconMenu);
    run.game->MusicEnded();
    EXPECT_EQ(run.ui.musicStarts, c.starts);
  }
}

// --- Menu commands -----------------------------------------------------------------------------

TEST_F(PuzzleGameTest, EveryCommandKeepsTheMenuInStepWithTheBoard) {
  struct Case {
    const char* name;
    std::vector<MenuItem> commands;
    std::function<void(Player&)> check;
  };
  const Case cases[] = {
      {"new game",
       {MenuItem::NewGameMenu},
       [](Player& r) {
         EXPECT_EQ(r.ui.musicStarts, 2);
         EXPECT_EQ(r.b().Pieces->size(), 24u);
         EXPECT_FALSE(r.b().Kept.Changed);
         EXPECT_TRUE(r.ui.progressVisible);
       }},
      {"exit answered no",
       {MenuItem::ExitMenu},
       [](Player& r) {
         EXPECT_EQ(r.Questions(str::kQuitQuestion), 1);
         EXPECT_EQ(r.ui.closeWindowCalls, 0);
         EXPECT_FALSE(r.game->Closed());
       }},
      {"random at edge",
       {MenuItem::RandomEdgeMenu},
       [](Player& r) {
         EXPECT_EQ(r.b().Options.ArrangeMode, Arrangement::AtEdge);
         EXPECT_TRUE(r.ui.checked[MenuItem::RandomEdgeMenu]);
         EXPECT_FALSE(r.ui.checked[MenuItem::ArrangeGridMenu]);
         EXPECT_EQ(r.ui.keepRequests, 1);
       }},
      {"random",
       {MenuItem::RandomMenu},
       [](Player& r) {
         EXPECT_EQ(r.b().Options.ArrangeMode, Arrangement::Random);
         EXPECT_TRUE(r.ui.checked[MenuItem::RandomMenu]);
         EXPECT_FALSE(r.ui.checked[MenuItem::ArrangeGridMenu]);
         EXPECT_EQ(r.ui.keepRequests, 1);
       }},
      {"grid again",
       {MenuItem::ArrangeGridMenu},
       [](Player& r) {
         EXPECT_TRUE(r.ui.checked[MenuItem::ArrangeGridMenu]);
         EXPECT_EQ(r.ui.keepRequests, 1);
       }},
      {"thumbnail on",
       {MenuItem::ShowThumbnailMenu},
       [](Player& r) {
         EXPECT_TRUE(r.ui.thumbnailOpen);
         EXPECT_EQ(r.ui.thumbnail, r.b().Picture.get());
         EXPECT_NE(r.ui.thumbnail, nullptr);
         EXPECT_EQ(r.ui.bringToFront, 1);
         EXPECT_TRUE(r.ui.checked[MenuItem::ShowThumbnailMenu]);
       }},
      {"thumbnail on and off",
       {MenuItem::ShowThumbnailMenu, MenuItem::ShowThumbnailMenu},
       [](Player& r) {
         EXPECT_FALSE(r.ui.thumbnailOpen);
         EXPECT_FALSE(r.ui.checked[MenuItem::ShowThumbnailMenu]);
       }},
      {"ghost",
       {MenuItem::ShoworiginalMenu},
       [](Player& r) {
         EXPECT_TRUE(r.b().Options.GhostOn);
         EXPECT_TRUE(r.ui.checked[MenuItem::ShoworiginalMenu]);
         EXPECT_TRUE(r.b().Surfaces.RepaintPending);
       }},
      {"full screen",
       {MenuItem::FullScreenMenu},
       [](Player& r) {
         EXPECT_TRUE(r.game->FullScreen());
         EXPECT_EQ(r.ui.frames, std::vector<FrameStyle>{FrameStyle::None});
         EXPECT_FALSE(r.ui.hourglass);
       }},
      {"full screen and back",
       {MenuItem::FullScreenMenu, MenuItem::FullScreenMenu},
       [](Player& r) {
         EXPECT_FALSE(r.game->FullScreen());
         EXPECT_EQ(r.ui.frames, (std::vector<FrameStyle>{FrameStyle::None, FrameStyle::Single}));
         EXPECT_FALSE(r.ui.checked.contains(MenuItem::FullScreenMenu));
       }},
      {"sound off",
       {MenuItem::SoundonMenu},
       [](Player& r) {
         EXPECT_FALSE(r.ui.checked[MenuItem::SoundonMenu]);
         r.DragTopPiece(5, 5);
         EXPECT_TRUE(r.ui.sounds.empty());
       }},
      {"sound on",
       {},
       [](Player& r) {
         r.DragTopPiece(5, 5);
         EXPECT_EQ(r.ui.soundEvents,
                   (std::vector<std::string>{"music started", "picked up", "dropped"}));
       }},
      {"music off",
       {MenuItem::MusiconMenu},
       [](Player& r) {
         EXPECT_FALSE(r.ui.checked[MenuItem::MusiconMenu]);
         EXPECT_EQ(r.ui.musicStops, 1);
       }},
      {"music off and on",
       {MenuItem::MusiconMenu, MenuItem::MusiconMenu},
       [](Player& r) {
         EXPECT_TRUE(r.ui.checked[MenuItem::MusiconMenu]);
         EXPECT_EQ(r.ui.musicStarts, 2);
       }},
      {"background chosen",
       {MenuItem::SetBackgroundMenu},
       [](Player& r) {
         EXPECT_EQ(r.b().Options.BackColor, 0x00123456u);
         EXPECT_EQ(r.b().Surfaces.SceneDC->PixelAt(0, 0), PixelFromColor(0x00123456));
       }},
      {"about", {MenuItem::AboutMenu}, [](Player& r) { EXPECT_EQ(r.ui.aboutBoxes, 1); }},
      {"home pages",
       {MenuItem::OrvaneHomePageMenu, MenuItem::TessoraHomePageMenu},
       [](Player& r) {
         EXPECT_EQ(r.ui.opened, (std::vector<std::string>{Text(str::kMakerHomePage),
                                                          Text(str::kProductHomePage)}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player run(puzzle_);
    run.Start();
    run.CloseProgressWindow();
    run.ui.answer = MsgResult::No;
    run.ui.chosenColor = 0x00123456;
    // Only what the commands do is looked at.
    run.ui.checked.clear();
    run.ui.keepRequests = 0;
    run.ui.invalidations = 0;
    run.b().Surfaces.RepaintPending = false;
    for (MenuItem item : c.commands)
      run.game->Command(item);
    c.check(run);
  }
}

TEST_F(PuzzleGameTest, ACancelledColourChooserChangesNothing) {
  Player run(puzzle_);
  run.Start();
  const ColorRef before = run.b().Options.BackColor;
  run.ui.chosenColor.reset();
  run.game->Command(MenuItem::SetBackgroundMenu);
  EXPECT_EQ(run.ui.colorChooser, 1);
  EXPECT_EQ(run.b().Options.BackColor, before);
}

TEST_F(PuzzleGameTest, ClosingInFullScreenRestoresTheFrame) {
  Player run(puzzle_);
  run.Start();
  run.game->Command(MenuItem::FullScreenMenu);
  run.ui.answer = MsgResult::Yes;
  ASSERT_TRUE(run.game->CloseRequested());
  EXPECT_EQ(run.ui.frames, (std::vector<FrameStyle>{FrameStyle::None, FrameStyle::Single}));
  EXPECT_FALSE(run.game->FullScreen());
}

TEST_F(PuzzleGameTest, TheUserClosingTheThumbnailUnchecksItsItem) {
  Player run(puzzle_);
  run.Start();
  run.game->Command(MenuItem::ShowThumbnailMenu);
  ASSERT_TRUE(run.ui.checked[MenuItem::ShowThumbnailMenu]);
  run.ui.thumbnailOpen = false;  // closed with its own close box
  run.game->ThumbnailClosed();
  EXPECT_FALSE(run.ui.checked[MenuItem::ShowThumbnailMenu]);
  run.game->Command(MenuItem::ShowThumbnailMenu);
  EXPECT_TRUE(run.ui.thumbnailOpen);
}

TEST_F(PuzzleGameTest, PaintRunsThePaintHandlerOnlyWhenAsked) {
  Player run(puzzle_);
  run.Start();
  struct Sink : PaintSink {
    std::vector<Rect> parts;
    void Put(const Surface&, Point, const Rect& to) override { parts.push_back(to); }
  } sink;
  const Rect r{10, 10, 60, 40};
  ASSERT_TRUE(run.b().Surfaces.RepaintPending);
  run.game->Paint(r, sink);
  EXPECT_FALSE(run.b().Surfaces.RepaintPending);
  ASSERT_FALSE(sink.parts.empty());
  // What the window shows is the scene there.
  const Surface& window = run.b().Surfaces.Window;
  EXPECT_EQ(window.PixelAt(20, 20), run.b().Surfaces.SceneDC->PixelAt(20, 20));
  // Drawn over by someone else, the window keeps it until the game asks for a repaint.
  run.b().Surfaces.Window.Fill(r, 0xFF010203u);
  run.game->Paint(r, sink);
  EXPECT_EQ(run.b().Surfaces.Window.PixelAt(20, 20), 0xFF010203u);
  run.game->Command(MenuItem::ShoworiginalMenu);
  run.game->Paint(r, sink);
  EXPECT_EQ(window.PixelAt(20, 20), run.b().Surfaces.SceneDC->PixelAt(20, 20));
}

// The window is resized as it is fitted at the first show, before the package is read: the
// board's buffers made then are those of the first game's scale on that screen, not logical
// ones made and thrown away when the game is dealt.
TEST_F(PuzzleGameTest, TheBuffersMadeAsTheWindowIsFittedAreTheGamesOwn) {
  for (const double ratio : {1.0, 2.0, 1.5}) {
    SCOPED_TRACE(testing::Message() << "ratio " << ratio);
    Player run(puzzle_);
    run.ui.devicePixelRatio = ratio;
    Rect madeWhenFitted;
    run.ui.onFitToWorkArea = [&] {
      run.game->Resize(true);
      ASSERT_TRUE(run.b().Surfaces.SceneDC);
      madeWhenFitted = run.b().Surfaces.SceneDC->Bounds();
    };
    run.Start();
    ASSERT_TRUE(run.b().Pieces);
    ASSERT_EQ(run.game->Scale().Ratio(), ratio);
    EXPECT_EQ(run.b().Surfaces.SceneDC->Bounds(), madeWhenFitted);
  }
}

// A window the compositor sized before the first show has buffers made before the game knew
// the screen's ratio: the board is drawn at device pixels all the same, whether the game is
// dealt or not (a picture too small for two columns: "Not enough memory.").
TEST_F(PuzzleGameTest, AWindowSizedBeforeTheFirstShowIsDrawnAtDevicePixels) {
  for (const bool tooSmall : {false, true}) {
    SCOPED_TRACE(tooSmall ? "too small a picture" : "a game");
    if (tooSmall) MakePuzzle(false, 40, 40);
    Player run(puzzle_);
    run.ui.devicePixelRatio = 2;
    run.game->Create();
    run.game->Resize(true);
    run.game->Show();
    EXPECT_EQ(run.b().Pieces != nullptr, !tooSmall);
    EXPECT_EQ(run.ui.messages.size(), tooSmall ? 1U : 0U);
    ASSERT_EQ(run.game->Scale().Ratio(), 2.0);
    const Surface* scene = run.b().Surfaces.SceneDC.get();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->Width(), 2 * BoardSizeOf(run.ui).X);
    EXPECT_EQ(scene->Height(), 2 * run.ui.clientHeight);
    // The board's far corner is the board's.
    const Point corner{2 * run.b().BoardWidth - 1, 2 * run.b().BoardHeight - 1};
    EXPECT_EQ(scene->PixelAt(corner.X, corner.Y), PixelFromColor(run.b().Options.BackColor));
  }
}

// A rectangle the game told the window of is shown as it was named, in device pixels: not
// widened to the logical pixels it touches, whether the window surface is kept or made from the
// scene as it is shown.
TEST_F(PuzzleGameTest, AnUpdatedRectangleIsShownInTheDevicePixelsItNames) {
  for (const bool keepWindow : {true, false}) {
    SCOPED_TRACE(keepWindow ? "window kept" : "window made from the scene");
    Player run(puzzle_);
    run.ui.devicePixelRatio = 2;
    run.game->KeepSurfaces(false, keepWindow);
    run.Start();
    ASSERT_EQ(run.game->Scale().Ratio(), 2.0);
    struct Sink : PaintSink {
      std::vector<Rect> parts;
      std::vector<bool> asScene;
      const Surface* scene = nullptr;
      void Put(const Surface& pixels, Point from, const Rect& to) override {
        parts.push_back(to);
        bool same = true;
        for (int32_t y = 0; y < to.Height(); ++y)
          for (int32_t x = 0; x < to.Width(); ++x)
            same = same && pixels.PixelAt(from.X + x, from.Y + y) ==
                               scene->PixelAt(to.Left + x, to.Top + y);
        asScene.push_back(same);
      }
    } sink;
    sink.scene = run.b().Surfaces.SceneDC.get();
    ASSERT_TRUE(sink.scene);
    run.game->Paint(Rect{0, 0, 1, 1}, sink);  // the paint handler has run
    sink.parts.clear();
    sink.asScene.clear();
    const Rect updated{7, 5, 41, 31};
    run.game->ShowUpdated(updated, sink);
    ASSERT_FALSE(sink.parts.empty());
    Rect all = sink.parts.front();
    int64_t area = 0;
    for (size_t i = 0; i < sink.parts.size(); ++i) {
      all = all.United(sink.parts[i]);
      area += int64_t(sink.parts[i].Width()) * sink.parts[i].Height();
      EXPECT_TRUE(sink.asScene[i]) << "part " << i << " shows the scene";
    }
    EXPECT_EQ(all, updated);
    EXPECT_EQ(area, int64_t(updated.Width()) * updated.Height());
  }
}

// --- The command table -------------------------------------------------------------------------

TEST(MenuTable, EveryCommandHasOneItemWithACaption) {
  std::map<MenuItem, int> items;
  for (const MenuRow& row : MenuRows()) {
    if (row.Kind == MenuRowKind::Separator) continue;
    EXPECT_FALSE(Text(row.Caption).empty()) << row.Name;
    if (row.Kind == MenuRowKind::Item) ++items[row.Item];
  }
  for (int i = 0; i < kMenuItemCount; ++i)
    EXPECT_EQ(items[MenuItem(i)], 1) << "command " << i;
  EXPECT_EQ(MenuRows().front().Kind, MenuRowKind::Menu);
}

}  // namespace
}  // namespace tessora
