// The game clock and the status bar.
#pragma once

#include <cstdint>
#include <string>

#include "play/board.h"

namespace tessora {

// "hh:nn:ss"; from 24 hours on the hours keep counting ("25:03:07").
std::string ElapsedText(uint32_t seconds);
// The time in words: "1 hour 2 minutes 5 seconds"; "0 seconds" for no time at all.
std::string TimeInWords(uint32_t seconds);

void ShowStatus(Board& b);
void TimerTimer(Board& b);
void PauseClock(Board& b);
void ResumeClock(Board& b);
// Starts the clock at zero when the user closes the progress window.
void StartClock(Board& b);
// Stops the clock and congratulates the user.
void ShowSolvedMessage(Board& b);

}  // namespace tessora
