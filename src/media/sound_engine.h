// Sound effects and music through SDL2_mixer. Every failure (no audio device, no soundfont,
// an unreadable file) is silent: the game never stops for sound.
#pragma once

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

  // Whether an audio device could be opened.
  [[nodiscard]] bool Available() const;

  // Plays a WAV file asynchronously on the one effects channel: a newer sound cuts off an
  // older one. A missing or unreadable file gives silence.
  void PlayFile(const std::string& path);
  // The desktop's "complete" event sound when the sound theme has one, else our own jingle.
  void PlaySolved();

  // Opens the MIDI file (closing any music already open) and plays it from its beginning. The
  // music already open from the same file, unchanged since, is played again without loading it
  // anew.
  void PlayMusic(const std::string& path);
  // Stops the music when it plays; it stays open.
  void StopMusic();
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
