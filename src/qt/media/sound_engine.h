// Sound effects and music through SDL2_mixer. Every failure (no audio device, no soundfont,
// an unreadable file) is silent: the game never stops for sound.
//
// Nothing is loaded before the first sound or music is due: then SDL2_mixer is loaded and the
// device opened on a thread of their own, and what was asked for meanwhile plays as soon as the
// device is open (the newest effect, and the music unless it was stopped since). When nothing has
// played for a while the device is closed again, so that an idle game costs nothing; the next
// sound opens it anew the same way.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tessora {

class SoundEngine {
 public:
  // musicFinished runs on the user-interface thread when a piece of music has played to its
  // end (never for a stop that the program asked for).
  explicit SoundEngine(std::function<void()> musicFinished);
  ~SoundEngine();
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;

  // Whether an audio device could be opened. Waits for the device to be opened when that has
  // not been tried yet.
  [[nodiscard]] bool Available() const;
  // Whether the device is open now (a device is opened when a sound is due, closed when quiet).
  [[nodiscard]] bool DeviceOpen() const;
  // How long nothing must play before the device is closed (5 seconds unless set).
  void SetQuietClose(std::chrono::milliseconds quiet);

  // Plays a WAV file asynchronously on the one effects channel: a newer sound cuts off an
  // older one. A missing or unreadable file gives silence.
  void PlayFile(const std::string& path);
  // The desktop's "complete" event sound when the sound theme has one, else our own jingle.
  void PlaySolved();

  // Opens the MIDI file (closing any music already open) and plays it from its beginning. The
  // music already open from the same file, unchanged since, is played again without loading it
  // anew.
  void PlayMusic(const std::string& path);
  // Stops the music when it plays; it stays open (until the device is closed when quiet).
  void StopMusic();
  // Whether music plays, or is due to play as soon as the device is open.
  [[nodiscard]] bool MusicPlaying() const;
  // Stops and releases the music.
  void CloseMusic();
  // How often music was loaded from a file (each load also loads the sound font).
  [[nodiscard]] int MusicLoads() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tessora
