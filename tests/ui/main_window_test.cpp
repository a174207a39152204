/*
 * Drives the Qt main window through its menus, status bar, timers, events and message boxes, and
 * checks what the player sees and what is left on disk. The fixture gives each test its own
 * directory, with TMPDIR, XDG_STATE_HOME and SDL_AUDIODRIVER pointed inside it or set for it. Its
 * window answers message boxes from a queue. Start writes a package (program bytes, MIDI, JPEG,
 * trailer) and then calls SetPackagePath, FormCreate and show in that order; some tests make these
 * calls one by one to act between them. TearDown destroys the window, restores the environment and
 * removes the directory.
 */
#include "qt/app/main_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/kept_game.h"
#include "package/trailer.h"
#include "platform/resources.h"
#include "platform/strings.h"
#include "platform/system.h"
#include "play/drag.h"
#include "play/painter.h"
#include "play/render.h"
#include "support/jpeg_fixtures.h"
#include "support/picture_files.h"
#include "support/temp_dir.h"

namespace tessora {
namespace {

namespace fs = std::filesystem;

// One message box, as the window asked for it.
struct Shown {
  std::string text;
  MsgIcon icon;
  MsgButtons buttons;
};

// Each int becomes one char, zeros included, so binary parts can be joined to text with +.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values)
    s.push_back(char(v));
  return s;
}

// One note of 96 ticks: a complete standard MIDI file.
const std::string kMidi =
    "MThd" + Bytes({0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60}) + "MTrk" + Bytes({0, 0, 0, 12}) +
    Bytes({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00});
// A real picture: the first show builds a small game from it.
std::string PictureBytes() {
  // A 200 by 150 gradient, encoded as a baseline JPEG at the default quality.
  std::vector<uint8_t> jpeg =
      test::EncodeJpeg(test::GradientPicture(200, 150), test::JpegKind::Baseline);
  return std::string(jpeg.begin(), jpeg.end());
}
// Built once before main, so every package in every test carries the same picture bytes.
const std::string kPicture = PictureBytes();

// The defaults give a package with music, random arrangement, the ghost off and the thumbnail on;
// tests change single fields with designated initialisers.
struct PackageSpec {
  std::string music = kMidi;
  // Mode 2 checks the Random item, as ArrangementCheckMarkFollowsArrangeMode shows.
  int32_t arrange = 2;
  uint32_t color = 0x00336699;  // red 0x99, green 0x66, blue 0x33
  bool ghost = false;
  bool thumbnail = true;
};

// Writes the bytes as they are; a failure to open or write is not reported.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A stand-in for the progress window that records what it is told.
class RecordingProgress : public ProgressView {
 public:
  // Every call, in order, with the value it was given.
  std::vector<std::string> calls;
  bool visible = false;
  int32_t max = 0;
  int32_t position = 0;
  void Show() override {
    calls.push_back("show");
    visible = true;
  }
  bool Visible() const override { return visible; }
  // Assigns first, so the recorded string holds the new value.
  void SetMax(int32_t m) override { calls.push_back("max " + std::to_string(max = m)); }
  void SetPosition(int32_t p) override {
    calls.push_back("position " + std::to_string(position = p));
  }
  int32_t Position() const override { return position; }
  int32_t Max() const override { return max; }
  void EnableButton(bool on) override { calls.push_back(on ? "button on" : "button off"); }
};

class MainWindowTest : public testing::Test {
 protected:
  // mkdtemp gives each test a fresh directory; temporary files and kept games all stay inside it.
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "tessora-ui-XXXXXX").string();
    // An ASSERT in SetUp ends the test before its body runs.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    root_ = templ;
    tmp_ = root_ / "tmp";
    fs::create_directory(tmp_);
    // Points the window's private directory under tmp_, where FilesInTmp can see it.
    SetEnv("TMPDIR", tmp_.string());
    // No test reaches for a real audio device.
    SetEnv("SDL_AUDIODRIVER", "dummy");
    // Nor finds a game kept by another test.
    SetEnv("XDG_STATE_HOME", (root_ / "state").string());
    // Every test starts with a window, but with no package until Start or SetPackagePath.
    NewWindow();
  }

  // A new main window whose message boxes are answered from answers_ (No when it is empty).
  void NewWindow() {
    // Replaces any earlier window. messages_ and answers_ carry over from one window to the next.
    window_ = std::make_unique<TFormMain>();
    window_->AnswerMessagesWith([this](const std::string& text, MsgIcon icon, MsgButtons buttons) {
      messages_.push_back({text, icon, buttons});
      // Ok boxes take nothing from the queue, so answers_ lines up with questions only.
      if (buttons == MsgButtons::Ok) return MsgResult::Ok;
      // A question no test planned for is answered No.
      if (answers_.empty()) return MsgResult::No;
      MsgResult answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
  }

  void TearDown() override {
    // The window goes first, while TMPDIR and the directory still exist, so whatever it does on
    // destruction sees the test's setup.
    window_.reset();
    // nullopt means the variable was unset before the test.
    for (const auto& [name, value] : savedEnv_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::error_code error;
    // The error_code form, so a failed removal does not throw from TearDown.
    fs::remove_all(root_, error);
  }

  void SetEnv(const std::string& name, const std::string& value) {
    // Only the first call for a name saves, so a second SetEnv of TMPDIR still restores the value
    // from before the test.
    if (!savedEnv_.contains(name)) {
      const char* old = getenv(name.c_str());
      savedEnv_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(name.c_str(), value.c_str(), 1);
  }

  // A puzzle file: some program bytes, then the music, the picture and the trailer.
  std::string MakePackage(const PackageSpec& package = {}) {
    // Fields not set here keep PackageTrailer's defaults.
    PackageTrailer t;
    // Size class 2 gives a 3 by 3 game from the 200 by 150 picture, as FirstShowReadsThePackage
    // checks.
    t.SizeCode = 2;
    // The counts match the parts written below, after the 13 program bytes.
    t.PictureBytes = int32_t(kPicture.size());
    t.MusicBytes = int32_t(package.music.size());
    t.PictureIsBitmap = 0;
    t.ArrangeMode = package.arrange;
    t.PictureScale = 100;
    t.RotationAllowed = 1;
    t.GhostAllowed = package.ghost ? 1 : 0;
    t.ThumbnailAllowed = package.thumbnail ? 1 : 0;
    t.BackColor = package.color;
    auto trailer = SerializeTrailer(t);
    // Every package of a test is written to the same path and replaces the one before.
    fs::path path = root_ / "puzzle";
    WriteFile(path, "program bytes" + package.music + kPicture +
                        std::string(trailer.begin(), trailer.end()));
    return path.string();
  }

  // Creation and first show of a window carrying the given package.
  void Start(const PackageSpec& package = {}) {
    // The path has to be set before FormCreate and show, because the first show reads the package.
    window_->SetPackagePath(MakePackage(package));
    window_->FormCreate();
    window_->show();
  }

  BoardState& Board() { return window_->Board(); }

  // Grabs the whole board widget on each call; x and y are in the board widget's own coordinates.
  QRgb BoardPixel(int x, int y) { return window_->BoardWidget()->grab().toImage().pixel(x, y); }

  // Paths relative to tmp_, found recursively and sorted; an empty list means everything the
  // window made is gone.
  std::vector<std::string> FilesInTmp() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(tmp_))
      names.push_back(fs::relative(entry.path(), tmp_).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
  fs::path tmp_;
  // Values from before the test by name, restored in TearDown.
  std::map<std::string, std::optional<std::string>> savedEnv_;
  std::unique_ptr<TFormMain> window_;
  std::vector<Shown> messages_;
  // Answers for YesNo boxes, taken from the front.
  std::deque<MsgResult> answers_;
};

// Checks the order, names and captions of the menus and their entries, then each item's caption,
// shortcut and check state as created.
TEST_F(MainWindowTest, MenuBarFollowsTheDesign) {
  struct MenuCase {
    const char* name;
    const char* caption;
    std::vector<const char*> entries;  // object names, separators included
  };
  const MenuCase menus[] = {
      {"Game1", "&Game", {"NewGameMenu", "N3", "ExitMenu"}},
      {"Pieces1", "&Pieces", {"RandomEdgeMenu", "ArrangeGridMenu", "RandomMenu"}},
      {"Options1",
       "&Options",
       {"ShowThumbnailMenu", "ShoworiginalMenu", "FullScreenMenu", "N6", "SoundonMenu",
        "MusiconMenu", "N7", "SetBackgroundMenu"}},
      {"Help1", "&Help", {"OrvaneHomePageMenu", "TessoraHomePageMenu", "N9", "AboutMenu"}},
  };
  const QList<QAction*> bar = window_->menuBar()->actions();
  ASSERT_EQ(bar.size(), qsizetype(std::size(menus)));
  for (size_t m = 0; m < std::size(menus); ++m) {
    SCOPED_TRACE(menus[m].name);
    QMenu* menu = bar[qsizetype(m)]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName().toStdString(), menus[m].name);
    EXPECT_EQ(menu->title().toStdString(), menus[m].caption);
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), qsizetype(menus[m].entries.size()));
    for (size_t i = 0; i < menus[m].entries.size(); ++i) {
      EXPECT_EQ(entries[qsizetype(i)]->objectName().toStdString(), menus[m].entries[i]);
      // Separators are named N and a digit.
      const bool separator = std::isdigit(static_cast<unsigned char>(menus[m].entries[i][1]));
      EXPECT_EQ(entries[qsizetype(i)]->isSeparator(), separator);
    }
  }

  struct ItemCase {
    MenuItem item;
    const char* name;
    const char* caption;
    QKeySequence shortcut;
    bool checkable;
    bool checked;
  };
  const ItemCase items[] = {
      {MenuItem::NewGameMenu, "NewGameMenu", "&New game", QKeySequence(Qt::Key_F2), false, false},
      {MenuItem::ExitMenu, "ExitMenu", "E&xit", {}, false, false},
      {MenuItem::RandomEdgeMenu, "RandomEdgeMenu", "Random at &edge", {}, true, false},
      {MenuItem::ArrangeGridMenu, "ArrangeGridMenu", "Arrange in &grid", {}, true, false},
      {MenuItem::RandomMenu, "RandomMenu", "&Random", {}, true, false},
      {MenuItem::ShowThumbnailMenu, "ShowThumbnailMenu", "Show &thumbnail", {}, true, false},
      {MenuItem::ShoworiginalMenu, "ShoworiginalMenu", "Show &ghost image", {}, true, false},
      {MenuItem::FullScreenMenu, "FullScreenMenu", "&Full screen", QKeySequence(Qt::Key_F12), false,
       false},
      {MenuItem::SoundonMenu, "SoundonMenu", "&Sound on", {}, true, true},
      {MenuItem::MusiconMenu, "MusiconMenu", "Music &on", {}, true, true},
      {MenuItem::SetBackgroundMenu,
       "SetBackgroundMenu",
       "Set background &color...",
       {},
       false,
       false},
      {MenuItem::OrvaneHomePageMenu, "OrvaneHomePageMenu", "Orvane &home page", {}, false, false},
      {MenuItem::TessoraHomePageMenu,
       "TessoraHomePageMenu",
       "&Tessora home page",
       {},
       false,
       false},
      {MenuItem::AboutMenu, "AboutMenu", "&About", {}, false, false},
  };
  // One case per MenuItem, so an added item fails here until it is listed.
  ASSERT_EQ(std::size(items), size_t(kMenuItemCount));
  for (const ItemCase& c : items) {
    SCOPED_TRACE(c.name);
    QAction* action = window_->findChild<QAction*>(c.name);
    ASSERT_NE(action, nullptr);
    // Action(item) must return the same QAction that the object name finds.
    EXPECT_EQ(window_->Action(c.item), action);
    EXPECT_EQ(action->text().toStdString(), c.caption);
    EXPECT_EQ(action->shortcut(), c.shortcut);
    EXPECT_EQ(action->isCheckable(), c.checkable);
    EXPECT_EQ(action->isChecked(), c.checked);
    EXPECT_TRUE(action->isEnabled());
  }
}

// Each setter acts on its own action only: MusiconMenu stays checked and ShoworiginalMenu stays
// enabled.
TEST_F(MainWindowTest, MenuStateFollowsTheGame) {
  window_->SetMenuEnabled(MenuItem::ShowThumbnailMenu, false);
  window_->SetMenuChecked(MenuItem::ShoworiginalMenu, true);
  window_->SetMenuChecked(MenuItem::SoundonMenu, false);
  EXPECT_FALSE(window_->Action(MenuItem::ShowThumbnailMenu)->isEnabled());
  EXPECT_TRUE(window_->Action(MenuItem::ShoworiginalMenu)->isChecked());
  EXPECT_FALSE(window_->Action(MenuItem::SoundonMenu)->isChecked());
  EXPECT_TRUE(window_->Action(MenuItem::MusiconMenu)->isChecked());
  EXPECT_TRUE(window_->Action(MenuItem::ShoworiginalMenu)->isEnabled());
}

TEST_F(MainWindowTest, ArrangementCheckMarkFollowsArrangeMode) {
  struct Case {
    int32_t mode;
    bool grid, random, edge;
  };
  // 1 is grid, 2 random and 3 edge; 0 and 7 match none and leave all three unchecked.
  const Case cases[] = {
      {1, true, false, false},  {2, false, true, false},  {3, false, false, true},
      {0, false, false, false}, {7, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Board().Options.ArrangeMode = Arrangement(c.mode);
    // The check marks are brought up to date by this call after each change of mode.
    SyncArrangeMenu(Board());
    EXPECT_EQ(window_->Action(MenuItem::ArrangeGridMenu)->isChecked(), c.grid);
    EXPECT_EQ(window_->Action(MenuItem::RandomMenu)->isChecked(), c.random);
    EXPECT_EQ(window_->Action(MenuItem::RandomEdgeMenu)->isChecked(), c.edge);
  }
}

TEST_F(MainWindowTest, StatusBarHasTwoPanelsOf200Pixels) {
  Start();
  auto* bar = window_->findChild<QStatusBar*>("StatusBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(window_->statusBar(), bar);
  // No size grip, since the window keeps a fixed size.
  EXPECT_FALSE(bar->isSizeGripEnabled());
  const QList<QLabel*> panels = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(panels.size(), 2);
  for (QLabel* panel : panels) {
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->width(), 200);
  }
  // The time panel lies left of the size panel.
  EXPECT_LT(panels[0]->x(), panels[1]->x());
  window_->SetStatusText(0, "Elapsed time: 00:00:07");
  window_->SetStatusText(1, "4 x 6 (24 pieces)");
  EXPECT_EQ(panels[0]->text().toStdString(), "Elapsed time: 00:00:07");
  EXPECT_EQ(panels[1]->text().toStdString(), "4 x 6 (24 pieces)");
}

TEST_F(MainWindowTest, FirstShowFitsTheWorkAreaAndSetsTheBoard) {
  Start();
  const QRect area = window_->screen()->availableGeometry();
  // The frame included, the window covers the work area, and can become neither smaller nor
  // larger.
  EXPECT_EQ(window_->frameGeometry(), area);
  // Minimum and maximum equal to the size, so the user can not resize the window.
  EXPECT_EQ(window_->minimumSize(), window_->size());
  EXPECT_EQ(window_->maximumSize(), window_->size());
  EXPECT_FALSE(window_->windowFlags() & Qt::WindowMaximizeButtonHint);

  QWidget* board = window_->BoardWidget();
  auto* bar = window_->findChild<QStatusBar*>("StatusBar");
  EXPECT_EQ(window_->ClientWidth(), board->width());
  EXPECT_EQ(window_->ClientWidth(), window_->width());
  EXPECT_EQ(window_->StatusBarHeight(), bar->height());
  EXPECT_EQ(window_->ClientHeight(), board->height() + bar->height());
  // The first game's cutting has made the buffers for this client area.
  EXPECT_EQ(Board().BoardWidth, window_->ClientWidth() + 1);
  EXPECT_EQ(Board().BoardHeight, window_->ClientHeight() - window_->StatusBarHeight());
  ASSERT_NE(Board().Surfaces.ScratchBitmap, nullptr);
  // 96 by 96, whatever the client area.
  EXPECT_EQ(Board().Surfaces.ScratchBitmap->Width(), 96);
  EXPECT_EQ(Board().Surfaces.ScratchBitmap->Height(), 96);
}

// While the window is shown, a size change rebuilds the board and scene buffer for the new size;
// while hidden, the buffers stay as they were.
TEST_F(MainWindowTest, ResizeOfTheVisibleWindowRebuildsTheBuffers) {
  Start();
  // 100 pixels narrower and 50 lower.
  window_->setFixedSize(window_->width() - 100, window_->height() - 50);
  ASSERT_NE(Board().Surfaces.SceneDC, nullptr);
  EXPECT_EQ(Board().BoardWidth, window_->ClientWidth() + 1);
  EXPECT_EQ(Board().BoardHeight, window_->ClientHeight() - window_->StatusBarHeight());
  EXPECT_EQ(Board().Surfaces.SceneDC->Width(), window_->ClientWidth() + 1);

  window_->hide();
  const int32_t width = Board().BoardWidth;
  window_->setFixedSize(window_->width() - 100, window_->height() - 50);
  EXPECT_EQ(Board().BoardWidth, width);
}

TEST_F(MainWindowTest, FirstShowReadsThePackage) {
  Start();
  EXPECT_TRUE(messages_.empty());
  BoardState& b = Board();
  // Picture and music are written to the window's private directory under fixed names.
  EXPECT_EQ(b.PictureFile, b.TempDir + "tessora.jpg");
  EXPECT_EQ(b.MusicFile, b.TempDir + "tessora.mid");
  EXPECT_EQ(ReadFile(b.PictureFile), kPicture);
  EXPECT_EQ(ReadFile(b.MusicFile), kMidi);
  // Colour and size class come from the trailer.
  EXPECT_EQ(b.Options.BackColor, 0x00336699u);
  EXPECT_EQ(b.Options.SizeIndex, 2);
  // GhostAllowed 0 disables the ghost item; ThumbnailAllowed 1 enables the thumbnail item.
  EXPECT_FALSE(window_->Action(MenuItem::ShoworiginalMenu)->isEnabled());
  EXPECT_TRUE(window_->Action(MenuItem::ShowThumbnailMenu)->isEnabled());
  EXPECT_TRUE(window_->Action(MenuItem::RandomMenu)->isChecked());
  EXPECT_FALSE(window_->Action(MenuItem::RandomEdgeMenu)->isChecked());
  EXPECT_TRUE(window_->Action(MenuItem::MusiconMenu)->isEnabled());
  // The game is built: 3 rows of 3 pieces at size class 2.
  ASSERT_NE(b.Pieces, nullptr);
  EXPECT_EQ(b.Pieces->size(), 9u);
  EXPECT_FALSE(b.Finished);
  auto* panel = window_->findChild<QLabel*>("Panel1");
  ASSERT_NE(panel, nullptr);
  // Rows by columns, then the count of pieces.
  EXPECT_EQ(panel->text().toStdString(), "3 x 3 (9 pieces)");
  // The board shows the package's colour where no piece can lie (pieces are laid at least 10
  // pixels from the right and bottom edges).
  EXPECT_EQ(BoardPixel(window_->ClientWidth() - 5, 5), qRgb(0x99, 0x66, 0x33));
  EXPECT_EQ(BoardPixel(window_->ClientWidth() - 1, window_->BoardWidget()->height() - 1),
            qRgb(0x99, 0x66, 0x33));
}

TEST_F(MainWindowTest, PackageWithoutMusicGreysTheMusicItem) {
  // Empty music: no file and a greyed item, while MusicOn stays set.
  Start({.music = ""});
  EXPECT_TRUE(Board().MusicFile.empty());
  EXPECT_TRUE(Board().Options.MusicOn);
  EXPECT_FALSE(window_->Action(MenuItem::MusiconMenu)->isEnabled());
}

// Changes made after the first show must survive a hide and show: the picture is removed, the
// colour changed and the generator seeded.
TEST_F(MainWindowTest, SecondShowDoesNotReadThePackageAgain) {
  Start();
  const std::string dir = Board().TempDir;
  fs::remove(Board().PictureFile);
  Board().Options.BackColor = 0x00FF00FF;
  Board().Rng.Seed(12345);

  window_->hide();
  window_->show();
  EXPECT_FALSE(fs::exists(Board().PictureFile));
  EXPECT_EQ(Board().Options.BackColor, 0x00FF00FFu);
  EXPECT_EQ(Board().TempDir, dir);
  // Sorting puts the directory before its files, so the first entry is the name of TempDir's
  // directory.
  EXPECT_EQ(FilesInTmp().front(), fs::path(dir).parent_path().filename().string());
  // Every show seeds the generator with the time in seconds.
  EXPECT_NEAR(double(Board().Rng.State()), double(SystemSeconds()), 1.0);
}

TEST_F(MainWindowTest, PackageThatCanNotBeOpenedLeavesAnEmptyBoard) {
  // A path that does not exist.
  window_->SetPackagePath((root_ / "missing").string());
  window_->FormCreate();
  window_->show();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, LoadString(str::kCannotExtract));
  EXPECT_EQ(messages_[0].icon, MsgIcon::Error);
  EXPECT_EQ(messages_[0].buttons, MsgButtons::Ok);
  EXPECT_TRUE(Board().PictureFile.empty());
  // One Ok error box, and the window stays up with no picture.
  EXPECT_TRUE(window_->isVisible());
  // The default background colour, 0x000080: red.
  EXPECT_EQ(BoardPixel(5, 5), qRgb(0x80, 0, 0));
}

TEST_F(MainWindowTest, ExceptionDuringFirstShowIsShownAndTheProgramGoesOn) {
  window_->SetPackagePath(MakePackage());
  window_->FormCreate();
  // A directory in the way of the picture file.
  fs::create_directory(Board().TempDir + "tessora.jpg");
  window_->show();
  ASSERT_EQ(messages_.size(), 1u);
  // The error text names the file it could not write.
  EXPECT_NE(messages_[0].text.find("tessora.jpg"), std::string::npos) << messages_[0].text;
  EXPECT_EQ(messages_[0].icon, MsgIcon::Error);
  EXPECT_EQ(messages_[0].buttons, MsgButtons::Ok);
  EXPECT_TRUE(window_->isVisible());
  // MusicFile stays empty after the failure.
  EXPECT_TRUE(Board().MusicFile.empty());
}

TEST_F(MainWindowTest, FormCreateWritesTheSoundsIntoAPrivateDirectory) {
  // FormCreate alone, with no package path set, unpacks the sounds.
  window_->FormCreate();
  const std::string dir = Board().TempDir;
  ASSERT_FALSE(dir.empty());
  // TempDir ends with a separator, so the first parent_path only drops it: tmp_/tessora-abc/ gives
  // tmp_/tessora-abc, and the second gives tmp_.
  EXPECT_EQ(fs::path(dir).parent_path().parent_path(), tmp_);
  EXPECT_EQ(fs::path(dir).parent_path().filename().string().rfind("tessora-", 0), 0u) << dir;
  // Read, write and execute for the owner only.
  EXPECT_EQ(fs::status(dir).permissions(), fs::perms::owner_all);
  struct Case {
    int id;
    const char* name;
  };
  for (const Case& c : {Case{res::kPopWav, "pop.wav"}, Case{res::kDropWav, "drop.wav"},
                        Case{res::kPushWav, "push.wav"}}) {
    SCOPED_TRACE(c.name);
    // Each file must equal, byte for byte, the resource it was made from.
    std::span<const uint8_t> resource = FindResource(ResourceType::RcData, c.id);
    ASSERT_FALSE(resource.empty()) << "no RcData resource " << c.id;
    EXPECT_EQ(ReadFile(dir + c.name), std::string(resource.begin(), resource.end()));
  }
}

TEST_F(MainWindowTest, EachWindowGetsItsOwnDirectory) {
  window_->FormCreate();
  // A second window in the same process gets a directory of its own.
  TFormMain other;
  other.FormCreate();
  EXPECT_NE(other.Board().TempDir, Board().TempDir);
  EXPECT_TRUE(fs::exists(other.Board().TempDir + "pop.wav"));
}

TEST_F(MainWindowTest, WithoutTemporaryDirectoryTheErrorIsShownAndNothingIsUnpacked) {
  // TMPDIR points at a path that does not exist.
  SetEnv("TMPDIR", (root_ / "no such dir").string());
  window_->SetPackagePath(MakePackage());
  window_->FormCreate();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, LoadString(str::kNoTempDir));
  EXPECT_EQ(messages_[0].icon, MsgIcon::Error);
  EXPECT_TRUE(Board().TempDir.empty());
  // The show adds no second message and unpacks nothing.
  window_->show();
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(Board().PictureFile.empty());
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(MainWindowTest, AnsweringNoKeepsTheWindowAndItsFiles) {
  Start();
  const std::vector<std::string> before = FilesInTmp();
  // The directory, three sounds, the picture and the music.
  ASSERT_EQ(before.size(), 6u);  // the directory and five files
  answers_ = {MsgResult::No};
  // close() returns false when the answer is No.
  EXPECT_FALSE(window_->close());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "Do you really want to quit this program?");
  EXPECT_EQ(messages_[0].icon, MsgIcon::Question);
  EXPECT_EQ(messages_[0].buttons, MsgButtons::YesNo);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(FilesInTmp(), before);
}

TEST_F(MainWindowTest, AnsweringYesDeletesEveryFileAndClosesTheWindow) {
  const PackageSpec cases[] = {{}, {.music = ""}};
  for (const PackageSpec& package : cases) {
    SCOPED_TRACE(package.music.empty() ? "without music" : "with music");
    // Assigning destroys the previous case's window; the new window answers every question Yes.
    window_ = std::make_unique<TFormMain>();
    window_->AnswerMessagesWith(
        [](const std::string&, MsgIcon, MsgButtons) { return MsgResult::Yes; });
    Start(package);
    ASSERT_FALSE(FilesInTmp().empty());
    EXPECT_TRUE(window_->close());
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(FilesInTmp().empty());
  }
}

// A close event and Exit both arrive while the quit question is up. Only one question may be
// asked, and its answer alone decides.
TEST_F(MainWindowTest, ACloseWhileTheQuitQuestionIsUpClosesOnce) {
  for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
    SCOPED_TRACE(answer == MsgResult::Yes ? "yes" : "no");
    NewWindow();
    Start();
    messages_.clear();
    // The window manager's close button, and Exit from the keyboard, while the question is up.
    window_->AnswerMessagesWith([&](const std::string& text, MsgIcon icon, MsgButtons buttons) {
      messages_.push_back({text, icon, buttons});
      if (buttons == MsgButtons::YesNo) {
        QCloseEvent close;
        QApplication::sendEvent(window_.get(), &close);
        window_->Action(MenuItem::ExitMenu)->trigger();
      }
      return buttons == MsgButtons::YesNo ? answer : MsgResult::Ok;
    });
    // true only when the answer is Yes.
    EXPECT_EQ(window_->close(), answer == MsgResult::Yes);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(window_->isVisible(), answer == MsgResult::No);
    EXPECT_EQ(FilesInTmp().empty(), answer == MsgResult::Yes);
    // However the program then ends, nothing stays behind.
    window_.reset();
    EXPECT_TRUE(FilesInTmp().empty());
  }
}

TEST_F(MainWindowTest, ExitAsksTheSameQuestion) {
  Start();
  // The first Exit is answered No and the window stays; the second is answered Yes and it closes.
  answers_ = {MsgResult::No, MsgResult::Yes};
  window_->Action(MenuItem::ExitMenu)->trigger();
  EXPECT_TRUE(window_->isVisible());
  window_->Action(MenuItem::ExitMenu)->trigger();
  EXPECT_FALSE(window_->isVisible());
  ASSERT_EQ(messages_.size(), 2u);
  // The second question carries the same text as the first.
  EXPECT_EQ(messages_[1].text, LoadString(str::kQuitQuestion));
  EXPECT_TRUE(FilesInTmp().empty());
}

TEST_F(MainWindowTest, ClosingFromFullScreenRestoresTheFrame) {
  Start();
  window_->Action(MenuItem::FullScreenMenu)->trigger();
  ASSERT_TRUE(window_->windowFlags() & Qt::FramelessWindowHint);
  answers_ = {MsgResult::Yes};
  EXPECT_TRUE(window_->close());
  // The frameless hint is gone again after the close.
  EXPECT_FALSE(window_->windowFlags() & Qt::FramelessWindowHint);
}

// Turning full screen on and off neither reseeds the generator nor changes the window's placement
// or fixed size.
TEST_F(MainWindowTest, FullScreenAndBackIsNotAShowOfTheWindow) {
  Start();
  const QRect area = window_->screen()->availableGeometry();
  // A known state, so a reseed by a show would change it.
  Board().Rng.Seed(12345);
  const uint64_t state = Board().Rng.State();
  window_->Action(MenuItem::FullScreenMenu)->trigger();
  ASSERT_TRUE(window_->FullScreen());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(Board().Rng.State(), state);
  window_->Action(MenuItem::FullScreenMenu)->trigger();
  ASSERT_FALSE(window_->FullScreen());
  EXPECT_TRUE(window_->isVisible());
  // Not reseeded, and back at the work area with the fixed size of the first show.
  EXPECT_EQ(Board().Rng.State(), state);
  EXPECT_EQ(window_->frameGeometry(), area);
  EXPECT_EQ(window_->minimumSize(), window_->size());
  EXPECT_EQ(window_->maximumSize(), window_->size());
  // No override cursor is left behind.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, MessageBoxesWhileAGameIsBuiltShowTheArrow) {
  Start();
  const std::string narrow = (root_ / "narrow.bmp").string();
  // 40 pixels wide, too narrow for two columns of pieces.
  test::WriteBmp24(narrow, test::GradientPicture(40, 300));
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"a picture that can not be opened", (root_ / "missing.jpg").string()},
      {"a picture too narrow for two columns", narrow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> shapes;  // -1: no cursor of the program's own
    // Records the cursor that each message box sees.
    window_->AnswerMessagesWith([&](const std::string&, MsgIcon, MsgButtons) {
      const QCursor* cursor = QApplication::overrideCursor();
      shapes.push_back(cursor ? int(cursor->shape()) : -1);
      return MsgResult::Ok;
    });
    // New game builds from PictureFile.
    Board().PictureFile = c.path;
    window_->Action(MenuItem::NewGameMenu)->trigger();
    // Exactly one message, shown with the arrow cursor, and no override cursor is left afterwards.
    EXPECT_EQ(shapes, std::vector<int>{int(Qt::ArrowCursor)});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

TEST_F(MainWindowTest, BoardShowsWhatTheGameDrewUntilItAsksForARepaint) {
  Start();
  // The pieces lie where the time-seeded generator put them: draw where none (nor its shadow)
  // lies, with a margin of background to the right of the drawn rectangle.
  const Rect board{0, 0, window_->BoardWidget()->width(), window_->BoardWidget()->height()};
  std::optional<Rect> drawn;
  // Scans in steps of 4 for a 40 by 40 square that no piece or shadow touches. The drawn rectangle
  // is its left 20 by 30, so column r is still free background.
  for (int32_t y = 0; y + 40 <= board.Bottom && !drawn; y += 4)
    for (int32_t x = 0; x + 40 <= board.Right && !drawn; x += 4) {
      const Rect spot{x, y, x + 40, y + 40};
      const bool free = std::none_of(Board().Pieces->begin(), Board().Pieces->end(), [&](auto& p) {
        return !p->Rect.Inflated(kShadowOffset).Intersected(spot).IsEmpty();
      });
      if (free) drawn = Rect{x, y, x + 20, y + 30};
    }
  ASSERT_TRUE(drawn) << "no free spot on the board";
  const int32_t x = drawn->Left, y = drawn->Top, r = drawn->Right, b = drawn->Bottom;
  // Background before drawing.
  ASSERT_EQ(BoardPixel(x + 5, y + 5), qRgb(0x99, 0x66, 0x33));
  // The game shows the background layer drawn on there, as a drag step does.
  Surface& back = Board().Surfaces.Back();
  // Fill colour 0xFF102030 reads back as qRgb(0x10, 0x20, 0x30).
  back.Fill(*drawn, 0xFF102030u);
  // Shown at once, without a repaint request.
  CopyToWindow(Board(), back, *drawn);
  EXPECT_EQ(BoardPixel(x + 5, y + 5), qRgb(0x10, 0x20, 0x30));
  EXPECT_EQ(BoardPixel(r - 1, b - 1), qRgb(0x10, 0x20, 0x30));
  // Right is exclusive: column r keeps the background.
  EXPECT_EQ(BoardPixel(r, b - 1), qRgb(0x99, 0x66, 0x33));
  // A full repaint the game asks for shows the scene again.
  InvalidateWindow(Board());
  EXPECT_EQ(BoardPixel(x + 5, y + 5), qRgb(0x99, 0x66, 0x33));
}

TEST_F(MainWindowTest, TimerTicksEveryQuarterSecondFromCreation) {
  // Runs from construction, before FormCreate or show, every 250 ms.
  auto* timer = window_->findChild<QTimer*>("Timer");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 250);
  EXPECT_TRUE(timer->isActive());
  // Stops and starts the same timer.
  window_->SetTimerEnabled(false);
  EXPECT_FALSE(timer->isActive());
  window_->SetTimerEnabled(true);
  EXPECT_TRUE(timer->isActive());
}

TEST_F(MainWindowTest, TimerWritesTheElapsedTime) {
  Start();
  BoardState& b = Board();
  b.Finished = false;
  b.Clock.ShownSeconds = 0;
  // 65000 ms before now: 65 seconds shows as 00:01:05.
  b.Clock.StartTick = SystemTickCount() - 65000;
  auto* timer = window_->findChild<QTimer*>("Timer");
  // Emits timeout directly, so the slot runs now instead of after 250 ms.
  QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
  auto* panel = window_->findChild<QLabel*>("Panel0");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->text().toStdString(), "Elapsed time: 00:01:05");
}

// Losing activation stops the timer and stamps PauseTick; regaining it moves StartTick forward by
// the time paused.
TEST_F(MainWindowTest, FocusPausesAndResumesTheClock) {
  Start();
  auto* timer = window_->findChild<QTimer*>("Timer");
  BoardState& b = Board();
  b.Finished = false;
  // Both ticks start at 1000, so a new stamp on PauseTick shows up as a difference.
  b.Clock.StartTick = b.Clock.PauseTick = 1000;
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(window_.get(), &deactivate);
  EXPECT_FALSE(timer->isActive());
  EXPECT_NE(b.Clock.PauseTick, 1000u);
  b.Clock.PauseTick = SystemTickCount() - 5000;  // five seconds away
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(window_.get(), &activate);
  EXPECT_TRUE(timer->isActive());
  // Moved forward by about 5000 ms: 1000 + 5000 = 6000 at least.
  EXPECT_GE(b.Clock.StartTick, 6000u);

  // A solved puzzle's clock stays as it is.
  b.Finished = true;
  b.Clock.PauseTick = 42;
  QApplication::sendEvent(window_.get(), &deactivate);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(b.Clock.PauseTick, 42u);
}

TEST_F(MainWindowTest, ChangedGameIsKeptASecondLaterAndAtQuitAndOfferedAtTheNextStart) {
  Start();
  auto* keepTimer = window_->findChild<QTimer*>("KeepTimer");
  ASSERT_NE(keepTimer, nullptr);
  // A single shot of 1000 ms.
  EXPECT_TRUE(keepTimer->isSingleShot());
  EXPECT_EQ(keepTimer->interval(), 1000);
  EXPECT_FALSE(keepTimer->isActive());  // a new deal is not kept
  BoardState& b = Board();
  // Under XDG_STATE_HOME, in tessora/, named by the package's HexDigest with the extension .kept.
  const fs::path kept = root_ / "state" / "tessora" / (HexDigest(b.Kept.Package) + ".kept");
  // Drags the topmost piece from a point on it.
  auto dragTopPiece = [&b, this](int32_t dx, int32_t dy) {
    // Topmost is the last piece in the list.
    const TPuzzle& top = *b.Pieces->back();
    Point at{top.Rect.Left, top.Rect.Top};
    // Steps diagonally from the bounding rectangle's corner until a point hits the piece's shape,
    // giving up at the right edge.
    while (!HitTest(top, at) && at.X < top.Rect.Right)
      at = Point{at.X + 1, at.Y + 1};
    PuzzleGame& game = window_->Game();
    // A full press, move and release through the game, like a mouse drag.
    game.MouseDown(MouseButton::Left, {}, at.X, at.Y);
    game.MouseMove({}, at.X + dx, at.Y + dy);
    game.MouseUp(MouseButton::Left, {}, at.X + dx, at.Y + dy);
  };
  dragTopPiece(5, 7);
  ASSERT_TRUE(keepTimer->isActive());
  // Milliseconds left after the first drag.
  const int first = keepTimer->remainingTime();
  dragTopPiece(3, -2);
  // Changes made meanwhile do not put the keeping off.
  EXPECT_LE(keepTimer->remainingTime(), first);
  // Nothing is written before the timer fires.
  EXPECT_FALSE(fs::exists(kept));
  QElapsedTimer waited;
  waited.start();
  // Processes events for up to 5 seconds so the single-shot timer can fire.
  while (!fs::exists(kept) && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_FALSE(keepTimer->isActive());

  // The last change and the time played are kept at quit.
  dragTopPiece(-9, 4);
  // Gathered before quitting, to compare with what is kept.
  const std::vector<KeptPiece> pieces = GatherKeptGame(b).Pieces;
  answers_ = {MsgResult::Yes};
  // Yes to quit writes the kept game, though the keep timer was not started again.
  ASSERT_TRUE(window_->close());
  // ParseKeptGame gives nullopt for data it can not read.
  std::optional<KeptGame> game = ParseKeptGame(test::ReadTestFile(kept.string()));
  ASSERT_TRUE(game);
  EXPECT_EQ(game->Pieces, pieces);

  // A new window with the same state directory; the Yes answers the continue question.
  NewWindow();
  messages_.clear();
  answers_ = {MsgResult::Yes};
  Start();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(
      messages_[0].text,
      "You did not finish this puzzle last time. Do you want to continue where you left off?");
  EXPECT_EQ(messages_[0].icon, MsgIcon::Question);
  EXPECT_EQ(messages_[0].buttons, MsgButtons::YesNo);
  // Pieces as they were at quit.
  EXPECT_EQ(GatherKeptGame(Board()).Pieces, pieces);
}

TEST_F(MainWindowTest, MessagePanelComesWithTheFirstMessage) {
  Start();
  // The third panel does not exist until the first text for kMessagePanel.
  EXPECT_EQ(window_->findChild<QLabel*>("Panel2"), nullptr);
  window_->SetStatusText(kMessagePanel, "This game can not be kept for later: disk full");
  auto* panel = window_->findChild<QLabel*>("Panel2");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->text().toStdString(), "This game can not be kept for later: disk full");
  // The time and size panels stay as they are, and before it.
  auto* time = window_->findChild<QLabel*>("Panel0");
  auto* size = window_->findChild<QLabel*>("Panel1");
  EXPECT_EQ(time->width(), 200);
  EXPECT_EQ(size->width(), 200);
  // It lies after the size panel.
  EXPECT_GT(panel->x(), size->x());
}

// Repeated calls with the same value count once: two trues are cleared by one false, and a second
// false does nothing.
TEST_F(MainWindowTest, HourglassIsOneSwitch) {
  window_->SetHourglass(true);
  window_->SetHourglass(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  window_->SetHourglass(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  window_->SetHourglass(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, ProgressRequestsGoToTheProgressWindow) {
  // Before AttachProgress, the progress view reports not visible.
  EXPECT_FALSE(Board().Views->Progress().Visible());
  RecordingProgress progress;
  window_->AttachProgress(&progress);
  // After attaching, each call reaches the recorded view in order, and the reads come back from
  // it.
  ProgressView& views = Board().Views->Progress();
  views.SetMax(11);
  views.SetPosition(3);
  views.EnableButton(false);
  views.Show();
  EXPECT_TRUE(views.Visible());
  EXPECT_EQ(views.Max(), 11);
  EXPECT_EQ(views.Position(), 3);
  EXPECT_EQ(progress.calls,
            (std::vector<std::string>{"max 11", "position 3", "button off", "show"}));
  // The clock does not resume behind the progress window.
  Board().Finished = false;
  window_->SetTimerEnabled(false);
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(window_.get(), &activate);
  EXPECT_FALSE(window_->findChild<QTimer*>("Timer")->isActive());
}

TEST_F(MainWindowTest, MusicLoopsAtItsEnd) {
  Start();
  if (!window_->Sound().Available()) GTEST_SKIP() << "no audio device";
  // Skipped without an audio device or without the soundfont file at that path.
  if (!fs::exists("/usr/share/sounds/sf2/TimGM6mb.sf2")) GTEST_SKIP() << "no soundfont";
  // The first game started the music.
  EXPECT_TRUE(window_->Sound().MusicPlaying());
  // Music off stops it, and an end notification while off does not start it again.
  window_->Action(MenuItem::MusiconMenu)->trigger();
  EXPECT_FALSE(window_->Sound().MusicPlaying());
  window_->MediaPlayerNotify();
  EXPECT_FALSE(window_->Sound().MusicPlaying());

  window_->Action(MenuItem::MusiconMenu)->trigger();
  EXPECT_TRUE(window_->Sound().MusicPlaying());
  // Stopped with music on: the end notification starts it again.
  window_->Sound().StopMusic();
  EXPECT_FALSE(window_->Sound().MusicPlaying());
  // The end of the music starts it again.
  window_->MediaPlayerNotify();
  EXPECT_TRUE(window_->Sound().MusicPlaying());
}

}  // namespace
}  // namespace tessora
