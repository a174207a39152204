// The game's sound events played through the sound engine.
#pragma once

#include <string>

#include "platform/sound_listener.h"
#include "qt/media/sound_engine.h"

namespace tessora {

class SoundEvents : public SoundListener {
 public:
  explicit SoundEvents(SoundEngine& engine) : engine_(engine) {}

  void PickedUp(const std::string& effectFile) override { PlayFile(effectFile); }
  void Turned(const std::string& effectFile) override { PlayFile(effectFile); }
  void Dropped(const std::string& effectFile) override { PlayFile(effectFile); }
  void Snapped(const std::string& effectFile) override { PlayFile(effectFile); }
  void Solved() override { engine_.PlaySolved(); }
  void MusicStarted(const std::string& musicFile) override { engine_.PlayMusic(musicFile); }
  void MusicStopped() override { engine_.StopMusic(); }
  void MusicClosed() override { engine_.CloseMusic(); }

 private:
  // A file that is missing (deleted from the temporary directory meanwhile) is silence.
  void PlayFile(const std::string& path);

  SoundEngine& engine_;
};

}  // namespace tessora
