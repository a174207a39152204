/*
 * Checks how played time is written, in words for each language and as hh:mm:ss, and how the game
 * clock runs on a FakePlatform whose tick the tests move by hand. The Clock fixture starts an
 * unfinished 6 x 4 game at a chosen tick. Tests then call PauseClock, ResumeClock, TimerTimer,
 * ShowStatus and ShowSolvedMessage and read the fake's status panels, timer flag and messages.
 * Time away from the focus, ticks that wrap past 32 bits and a solved game that freezes the clock
 * are all covered.
 */
#include "play/clock.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/strings.h"
#include "support/fake_platform.h"

namespace tessora {
namespace {

// Zero parts are left out unless all of them are zero, and hours are not folded into days: 90000
// seconds is 25 hours.
TEST(TimeInWords, LeavesOutZeroPartsAndUsesTheSingularForOne) {
  struct Case {
    uint32_t seconds;
    const char* words;
  } cases[] = {
      {3725, "1 hour 2 minutes 5 seconds"},
      {3600, "1 hour"},
      {61, "1 minute 1 second"},
      {60, "1 minute"},
      {59, "59 seconds"},
      {7201, "2 hours 1 second"},
      {1, "1 second"},
      {0, "0 seconds"},
      {90000, "25 hours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(TimeInWords(c.seconds), c.words);
  }
}

TEST(TimeInWords, TakesEachLanguagesFormOfTheUnitForItsNumber) {
  struct Case {
    const char* language;
    uint32_t seconds;
    const char* words;
  } cases[] = {
      {"pl", 3725, "1 godzina 2 minuty 5 sekund"},
      {"pl", 2 * 3600 + 22 * 60 + 12, "2 godziny 22 minuty 12 sekund"},
      {"de", 7201, "2 Stunden 1 Sekunde"},
      {"fr", 0, "0 seconde"},
      {"nl", 7200, "2 uur"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.seconds));
    ASSERT_TRUE(SetLanguage(c.language));
    EXPECT_EQ(TimeInWords(c.seconds), c.words);
    // The congratulations carry the words as they are.
    EXPECT_NE(Text(str::kSolved, {TimeInWords(c.seconds)}).find(c.words), std::string::npos);
  }
  // Back to English, the language the other tests' expected texts are written in.
  SetLanguage("en");
}

TEST(ElapsedText, TwoDigitsEachAndHoursBeyondADay) {
  struct Case {
    uint32_t seconds;
    const char* text;
  } cases[] = {{0, "00:00:00"}, {3725, "01:02:05"}, {86399, "23:59:59"}, {90000, "25:00:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(ElapsedText(c.seconds), c.text);
  }
}

// A game in play whose clock was started at the given tick.
struct Clock {
  explicit Clock(uint32_t start) {
    // The tick is set before StartClock, which takes it as the start; Finished is false so that
    // the clock runs.
    ui.tick = start;
    b.Finished = false;
    b.Cols = 6;
    b.Rows = 4;
    StartClock(b);
  }
  void Advance(uint32_t ms) { ui.tick += ms; }
  test::FakePlatform ui;
  // Declared after ui, so ui is built before b takes it.
  Board b{ui};
};

TEST(Clock, TimeWithoutTheFocusIsNotCounted) {
  for (uint32_t start : {1000u, 0xFFFFF000u}) {  // the second start wraps round during play
    SCOPED_TRACE(start);
    Clock c(start);
    EXPECT_TRUE(c.ui.timerOn);
    c.Advance(10000);
    PauseClock(c.b);
    EXPECT_FALSE(c.ui.timerOn);
    c.Advance(30000);
    ResumeClock(c.b);
    EXPECT_TRUE(c.ui.timerOn);
    c.Advance(5400);
    TimerTimer(c.b);
    // The 10000 ms before the pause and the 5400 after resuming count, and the 30000 between do
    // not: 15400 ms shows as 15 seconds.
    EXPECT_EQ(c.ui.status[0], "Elapsed time: 00:00:15");
  }
}

TEST(Clock, ResumingWhileTheProgressWindowShowsDoesNothing) {
  Clock c(1000);
  c.Advance(2000);
  PauseClock(c.b);
  c.ui.progressVisible = true;
  c.Advance(50000);
  // While the progress window shows, resuming leaves the timer off and the start tick as it was.
  const uint32_t startTick = c.b.Clock.StartTick;
  ResumeClock(c.b);
  EXPECT_FALSE(c.ui.timerOn);
  EXPECT_EQ(c.b.Clock.StartTick, startTick);
}

TEST(Clock, TheTickCountWrapsRound) {
  Clock c(0xFFFFFC18u);  // 1000 ms before the wrap
  c.Advance(3500);
  // 3500 ms from 1000 ms before the wrap lands on tick 2500; unsigned subtraction still gives 3500
  // ms, shown as 3 seconds.
  EXPECT_EQ(c.ui.tick, 2500u);
  TimerTimer(c.b);
  EXPECT_EQ(c.ui.status[0], "Elapsed time: 00:00:03");
  ShowStatus(c.b);
  EXPECT_EQ(c.ui.status[0], "Elapsed time: 00:00:03");
}

TEST(Clock, TheTimerWritesTheTimeAtMostOnceASecond) {
  Clock c(1000);
  struct Step {
    uint32_t advance;
    const char* written;  // nullptr: panel 0 not written
  } steps[] = {
      {250, nullptr},
      {750, "Elapsed time: 00:00:01"},
      {250, nullptr},
      {250, nullptr},
      {250, nullptr},
      {250, "Elapsed time: 00:00:02"},
      {3000, "Elapsed time: 00:00:05"},
  };
  // The panel is cleared before each tick, so a missing entry means the timer did not write. It
  // writes only when the whole second changes: nothing at 250 ms in, and the first second at 1000
  // ms.
  for (const Step& s : steps) {
    c.Advance(s.advance);
    SCOPED_TRACE(c.ui.tick);
    c.ui.status.clear();
    TimerTimer(c.b);
    if (s.written)
      EXPECT_EQ(c.ui.status[0], s.written);
    else
      EXPECT_EQ(c.ui.status.count(0), 0u);
  }
  c.b.Finished = true;
  c.Advance(5000);
  c.ui.status.clear();
  TimerTimer(c.b);
  // A finished game gets no more writes.
  EXPECT_EQ(c.ui.status.count(0), 0u);
}

TEST(Clock, FrozenOnceSolved) {
  Clock c(1000);
  c.Advance(65400);
  c.b.Finished = true;  // as the solving drop does
  ShowSolvedMessage(c.b);
  ASSERT_EQ(c.ui.messages.size(), 1u);
  // 65400 ms counts as 65 whole seconds, one minute and five.
  EXPECT_EQ(c.ui.messages[0].text, "Congratulations. You solved the puzzle in 1 minute 5 seconds.");
  EXPECT_EQ(c.ui.messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(c.ui.status[0], "Elapsed time: 00:01:05");
  EXPECT_FALSE(c.ui.timerOn);

  const uint32_t startTick = c.b.Clock.StartTick, pauseTick = c.b.Clock.PauseTick;
  // Later pauses, resumes and ticks leave both ticks and the shown time alone.
  for (int i = 0; i < 2; ++i) {
    c.Advance(10000);
    PauseClock(c.b);
    c.Advance(10000);
    ResumeClock(c.b);
    TimerTimer(c.b);
  }
  EXPECT_FALSE(c.ui.timerOn);
  EXPECT_EQ(c.b.Clock.StartTick, startTick);
  EXPECT_EQ(c.b.Clock.PauseTick, pauseTick);
  EXPECT_EQ(c.ui.status[0], "Elapsed time: 00:01:05");
  ShowStatus(c.b);
  EXPECT_EQ(c.ui.status[0], "Elapsed time: 00:01:05");
}

TEST(Clock, ASolveInNoTimeStillSaysATime) {
  Clock c(1000);
  c.Advance(999);
  c.b.Finished = true;
  ShowSolvedMessage(c.b);
  ASSERT_EQ(c.ui.messages.size(), 1u);
  // 999 ms is still reported, as 0 seconds.
  EXPECT_EQ(c.ui.messages[0].text, "Congratulations. You solved the puzzle in 0 seconds.");
}

TEST(ShowStatus, PuzzleSizeAndTime) {
  Clock c(1000);
  ShowStatus(c.b);
  // Rows come first: 4 x 6 for 6 columns and 4 rows.
  EXPECT_EQ(c.ui.status[1], "4 x 6 (24 pieces)");
  EXPECT_EQ(c.ui.status[0], "Elapsed time: 00:00:00");

  c.b.Cols = 0;
  c.b.Rows = 0;
  c.ui.status[1] = "stale";
  ShowStatus(c.b);
  // With no size, the panel is emptied rather than left stale.
  EXPECT_EQ(c.ui.status[1], "");
}

}  // namespace
}  // namespace tessora
