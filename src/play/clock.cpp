/*
 * Formats elapsed seconds as "hh:mm:ss" or in words, and keeps the board's clock and the UI timer
 * in step. ShowStatus writes the puzzle size into status slot 1 and the elapsed time into slot 0.
 * TimerTimer rewrites slot 0 only when a new whole second is reached. Pause, resume and start
 * switch the UI timer together with the clock. ShowSolvedMessage stops both, refreshes the status
 * and reports the final time in words.
 */
#include "play/clock.h"

#include <cstdio>

#include "platform/strings.h"

namespace tessora {

namespace {

struct HoursMinutesSeconds {
  uint32_t hours, minutes, seconds;
};

HoursMinutesSeconds Split(uint32_t seconds) {
  // Example: 3725 seconds gives 3725 / 3600 = 1 hour, 3725 % 3600 = 125, and 125 / 60 = 2 minutes,
  // with 3725 % 60 = 5 seconds.
  return {seconds / 3600, seconds % 3600 / 60, seconds % 60};
}

}  // namespace

std::string ElapsedText(uint32_t seconds) {
  const auto [hours, minutes, secs] = Split(seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", hours, minutes, secs);
  return buf;
}

std::string TimeInWords(uint32_t seconds) {
  const auto [hours, minutes, secs] = Split(seconds);
  std::string text;
  auto append = [&text](uint32_t n, int one, int many) {
    // A zero unit is left out entirely, so 3605 seconds gives hours and seconds with no minutes.
    if (n == 0) return;
    text += std::to_string(n);
    text += PluralText(one, many, n);
  };
  append(hours, str::kHour, str::kHours);
  append(minutes, str::kMinute, str::kMinutes);
  append(secs, str::kSecond, str::kSeconds);
  // Nothing at all would leave a sentence without its time.
  if (text.empty()) text = "0" + PluralText(str::kSecond, str::kSeconds, 0);
  text.pop_back();  // the blank that ends every unit word
  return text;
}

void ShowStatus(Board& b) {
  std::string size;
  // The size text is set only when both dimensions are nonzero. The piece count is multiplied in
  // 64 bits so that a large board cannot overflow int.
  if (b.Cols != 0 && b.Rows != 0)
    size = Text(str::kPuzzleSize, {std::to_string(b.Rows), std::to_string(b.Cols),
                                   std::to_string(int64_t(b.Rows) * b.Cols)});
  b.Ui->SetStatusText(1, size);
  const uint32_t ms = b.Clock.Elapsed(b.Ui->TickCount(), b.Finished);
  // The clock counts milliseconds, and dividing by 1000 truncates to whole seconds.
  b.Ui->SetStatusText(0, Text(str::kElapsed, {ElapsedText(ms / 1000)}));
}

void TimerTimer(Board& b) {
  uint32_t s = (b.Ui->TickCount() - b.Clock.StartTick) / 1000;
  // Redrawing is skipped while the same second is still shown, and once the puzzle is finished.
  if (int32_t(s) == b.Clock.ShownSeconds || b.Finished) return;
  b.Ui->SetStatusText(0, Text(str::kElapsed, {ElapsedText(s)}));
  b.Clock.ShownSeconds = int32_t(s);
}

void PauseClock(Board& b) {
  if (b.Finished) return;
  b.Ui->SetTimerEnabled(false);
  b.Clock.Pause(b.Ui->TickCount());
}

void ResumeClock(Board& b) {
  if (b.Finished || b.Views->Progress().Visible()) return;
  b.Ui->SetTimerEnabled(true);
  b.Clock.Resume(b.Ui->TickCount());
}

void StartClock(Board& b) {
  b.Ui->SetTimerEnabled(true);
  // A restored game goes on from the time already played.
  b.Clock.Start(b.Ui->TickCount());
}

void ShowSolvedMessage(Board& b) {
  b.Ui->SetTimerEnabled(false);
  b.Clock.Stop(b.Ui->TickCount());
  // ShowStatus runs after Stop, so the status bar shows the stopped time before the message box
  // opens.
  ShowStatus(b);
  const uint32_t s = b.Clock.Elapsed(0, true) / 1000;
  std::string message = Text(str::kSolved, {TimeInWords(s)});
  b.Ui->ShowMessage(message, MsgIcon::Information, MsgButtons::Ok);
}

}  // namespace tessora
