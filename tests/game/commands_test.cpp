/*
 * Tests the game's menu commands on a BoardState built over a fake platform, which counts
 * invalidations, music starts and stops, check marks and opened addresses. The fixture gives every
 * test a fresh fake and board, so the counts start from the board's own construction.
 */
#include "game/commands.h"

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "support/fake_platform.h"

namespace tessora {
namespace {

struct CommandsFixture : testing::Test {
  test::FakePlatform ui;
  // b holds ui by reference, so ui must be declared first to exist when b is built.
  BoardState b{ui};
};

TEST_F(CommandsFixture, ArrangementCommandsOnlySetTheModeWithoutAPicture) {
  struct Case {
    const char* name;
    void (*click)(BoardState&);
    int32_t mode;
    MenuItem item;
  } cases[] = {
      {"grid", ArrangeGridMenuClick, 1, MenuItem::ArrangeGridMenu},
      {"random", RandomMenuClick, 2, MenuItem::RandomMenu},
      {"edge", RandomEdgeMenuClick, 3, MenuItem::RandomEdgeMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both counters are read again for each case, so each case checks only its own click.
    int before = ui.invalidations;
    uint64_t rng = b.Rng.State();
    c.click(b);
    EXPECT_EQ(int32_t(b.Options.ArrangeMode), c.mode);
    // Exactly one of the three arrangement items ends up checked: the one just clicked.
    for (MenuItem m : {MenuItem::ArrangeGridMenu, MenuItem::RandomMenu, MenuItem::RandomEdgeMenu})
      EXPECT_EQ(ui.checked[m], m == c.item);
    EXPECT_EQ(ui.invalidations, before);  // nothing was arranged or drawn
    EXPECT_EQ(b.Rng.State(), rng);
  }
}

TEST_F(CommandsFixture, TogglesKeepTheirCheckMarksInStep) {
  struct Case {
    const char* name;
    void (*click)(BoardState&);
    bool GameOptions::*field;
    MenuItem item;
  } cases[] = {
      {"ghost", ShoworiginalMenuClick, &GameOptions::GhostOn, MenuItem::ShoworiginalMenu},
      {"sound", SoundonMenuClick, &GameOptions::SoundOn, MenuItem::SoundonMenu},
      {"music", MusiconMenuClick, &GameOptions::MusicOn, MenuItem::MusiconMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The start value comes from the options, so the case holds whatever each toggle's default is;
    // two clicks bring it back.
    bool start = b.Options.*c.field;
    c.click(b);
    EXPECT_EQ(b.Options.*c.field, !start);
    EXPECT_EQ(ui.checked[c.item], !start);
    c.click(b);
    EXPECT_EQ(b.Options.*c.field, start);
    EXPECT_EQ(ui.checked[c.item], start);
  }
}

TEST_F(CommandsFixture, MusicSwitchStopsAndRestarts) {
  // Music starts on, so the first click turns it off (one stop) and the second turns it on (one
  // start).
  ASSERT_TRUE(b.Options.MusicOn);
  b.MusicFile = "/tmp/tessora-x/tessora.mid";
  MusiconMenuClick(b);
  EXPECT_EQ(ui.musicStops, 1);
  EXPECT_EQ(ui.musicStarts, 0);
  MusiconMenuClick(b);
  EXPECT_EQ(ui.musicStarts, 1);
  EXPECT_EQ(ui.musicFile, b.MusicFile);
  // A package without music has none to start.
  b.MusicFile.clear();
  // With no music file, off and on again starts nothing: musicStarts stays 1.
  MusiconMenuClick(b);
  MusiconMenuClick(b);
  EXPECT_EQ(ui.musicStarts, 1);
}

TEST_F(CommandsFixture, GhostSwitchRecomposes) {
  int before = ui.invalidations;
  ShoworiginalMenuClick(b);
  EXPECT_EQ(ui.invalidations, before + 1);
}

TEST_F(CommandsFixture, HomePagesOpenTheirAddresses) {
  OrvaneHomePageMenuClick(b);
  TessoraHomePageMenuClick(b);
  ASSERT_EQ(ui.opened.size(), 2u);
  EXPECT_EQ(ui.opened[0], LoadString(str::kMakerHomePage));
  EXPECT_EQ(ui.opened[1], LoadString(str::kProductHomePage));
  EXPECT_NE(ui.opened[0], ui.opened[1]);
  EXPECT_EQ(ui.opened[0].rfind("https://", 0), 0u);
}

}  // namespace
}  // namespace tessora
