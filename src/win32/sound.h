// PLACEHOLDER until the companion windows land (here: until the sound lands)
// The sound of the Windows front end: silent.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/sound_listener.h"

namespace tessora {

class WinSound : public SoundListener {
 public:
  explicit WinSound(std::function<void()> musicEnded) : musicEnded_(std::move(musicEnded)) {}
  void PickedUp(const std::string&) override {}
  void Turned(const std::string&) override {}
  void Dropped(const std::string&) override {}
  void Snapped(const std::string&) override {}
  void Solved() override {}
  void MusicStarted(const std::string&) override {}
  void MusicStopped() override {}
  void MusicClosed() override {}

 private:
  std::function<void()> musicEnded_;
};

}  // namespace tessora
