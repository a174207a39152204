// The sound of the game: told what happened, the front end decides what to play. The effects are
// told the file the game wrote for them into its temporary directory (a front end may as well
// play the same sound from its own resources).
#pragma once

#include <string>

namespace tessora {

class SoundListener {
 public:
  virtual ~SoundListener() = default;
  // A group was picked up to be dragged.
  virtual void PickedUp(const std::string& effectFile) = 0;
  // A group was turned a quarter turn.
  virtual void Turned(const std::string& effectFile) = 0;
  // A dragged group was put down without joining another.
  virtual void Dropped(const std::string& effectFile) = 0;
  // A group snapped to its neighbours.
  virtual void Snapped(const std::string& effectFile) = 0;
  // The last two groups came together: the desktop's "puzzle solved" sound.
  virtual void Solved() = 0;
  // The music is to play from its beginning; a running music stops first.
  virtual void MusicStarted(const std::string& musicFile) = 0;
  virtual void MusicStopped() = 0;
  // The game closes: the music stops and lets go of its file.
  virtual void MusicClosed() = 0;
};

}  // namespace tessora
