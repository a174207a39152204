// The game's sounds on Windows: the effects with PlaySound, the music with the MCI sequencer.
// Sound never stops the game: a missing file, no wave or MIDI device, or a device that fails
// is silence, never a message. (No windows.h here: its macros clash with names of the game.)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/sound_listener.h"

namespace tessora {

class WinSound : public SoundListener {
 public:
  // musicEnded runs on this thread (from the message loop) each time a piece of music has played
  // to its end; never for music that was stopped, replaced or closed.
  explicit WinSound(std::function<void()> musicEnded);
  ~WinSound() override;
  WinSound(const WinSound&) = delete;
  WinSound& operator=(const WinSound&) = delete;

  // Each effect plays the file asynchronously; a newer sound cuts off an older one, and a missing
  // file is silence (no default sound).
  void PickedUp(const std::string& effectFile) override { PlayEffect(effectFile); }
  void Turned(const std::string& effectFile) override { PlayEffect(effectFile); }
  void Dropped(const std::string& effectFile) override { PlayEffect(effectFile); }
  void Snapped(const std::string& effectFile) override { PlayEffect(effectFile); }
  // The sound the user's system has for "SystemStart" (its default sound when it has none).
  void Solved() override;
  // Closes any music open, opens musicFile on the sequencer and plays it from its beginning.
  void MusicStarted(const std::string& musicFile) override;
  // Stops the music; the device stays open.
  void MusicStopped() override;
  // Stops the music and every effect and closes the device: the files may be deleted then.
  void MusicClosed() override;

  // The sequencer device open now (0: none), and the window its notifications go to.
  [[nodiscard]] uint32_t MusicDevice() const { return device_; }
  // An HWND.
  [[nodiscard]] void* NotifyWindow() const { return window_; }
  // What an MCI notification (its wParam and lParam) means: the music's end calls musicEnded.
  void Notified(uintptr_t flags, intptr_t device);

 private:
  void PlayEffect(const std::string& path);
  void CloseDevice();

  std::function<void()> musicEnded_;
  void* window_ = nullptr;  // HWND
  uint32_t device_ = 0;     // MCIDEVICEID
};

}  // namespace tessora
