// The game clock and the status bar.
#pragma once

#include <cstdint>
#include <string>

#include "app/board_state.h"

namespace tessora {

// "hh:nn:ss"; from 24 hours on the hours keep counting ("25:03:07").
std::string ElapsedText(uint32_t seconds);
// The time in words: "1 hour 2 minutes 5 seconds"; "0 seconds" for no time at all.
std::string TimeInWords(uint32_t seconds);

void ShowStatus(BoardState& b);
void TimerTimer(BoardState& b);
void PauseClock(BoardState& b);
void ResumeClock(BoardState& b);
// Starts the clock at zero when the user closes the progress window.
void StartClock(BoardState& b);
// Stops the clock and congratulates the user.
void ShowSolvedMessage(BoardState& b);

}  // namespace tessora
