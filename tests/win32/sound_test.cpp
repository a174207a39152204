// The Windows sound: the music's end reaches the game once per piece played to its end, never
// for a stop, a replacement or a failure; music files with any name open.
#include "win32/sound.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tessora {
namespace {

// A standard MIDI file of one track: one short note, then the end of the track.
std::vector<uint8_t> ShortMidi() {
  const std::vector<uint8_t> track = {0x00, 0x90, 0x3C, 0x40,   // note on, middle C
                                      0x30, 0x80, 0x3C, 0x40,   // 48 ticks later: note off
                                      0x00, 0xFF, 0x2F, 0x00};  // end of track
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                               1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(track.size())};
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

// Writes the short piece to path and returns path.
std::string WriteShortMidi(const std::string& path) {
  const std::vector<uint8_t> midi = ShortMidi();
  WriteFileBytes(path, midi.data(), midi.size());
  return path;
}

// Handles what the message loop would, until done or ms milliseconds have passed.
template <typename Done>
void PumpUntil(Done done, DWORD ms = 5000) {
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < ms) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
}

// Handles the notifications that a command just sent produces (they come at once).
void PumpPending() {
  PumpUntil([] { return false; }, 1000);
}

TEST(WinSoundTest, HasAMessageOnlyWindowForTheNotifications) {
  WinSound sound([] {});
  HWND window = static_cast<HWND>(sound.NotifyWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, L"TessoraMusicNotify", nullptr), window);
  EXPECT_FALSE(IsWindowVisible(window));
}

TEST(WinSoundTest, NoMusicFromAMissingOrEmptyFile) {
  test::ScopedTempDir dir;
  int ended = 0;
  WinSound sound([&ended] { ++ended; });
  for (const std::string& file : {std::string(), dir.File("missing.mid")}) {
    SCOPED_TRACE(file);
    sound.MusicStarted(file);
    EXPECT_EQ(sound.MusicDevice(), 0u);
    sound.MusicStopped();
  }
  sound.MusicClosed();
  EXPECT_EQ(ended, 0);
}

TEST(WinSoundTest, OnlyTheEndOfTheMusicPlayingNowIsItsEnd) {
  test::ScopedTempDir dir;
  // A folder name with a space and letters outside ASCII: the sequencer gets the path whole.
  const std::string folder = dir.File("Müsik Ωδή");
  ASSERT_TRUE(CreateDirectoryW(PathFromUtf8(folder).wstring().c_str(), nullptr));
  const std::string file = WriteShortMidi(JoinPath(folder, "tessora.mid"));

  int ended = 0;
  WinSound sound([&ended] { ++ended; });
  sound.MusicStarted(file);
  const uint32_t device = sound.MusicDevice();
  // The sequencer opens the file also where there is no MIDI output (wine's does).
  ASSERT_NE(device, 0u) << "the sequencer did not open " << file;
  HWND window = static_cast<HWND>(sound.NotifyWindow());
  struct Case {
    const char* name;
    WPARAM flags;
    LPARAM device;
    int ends;
  };
  const Case cases[] = {
      {"played to its end", MCI_NOTIFY_SUCCESSFUL, LPARAM(device), 1},
      {"stopped", MCI_NOTIFY_ABORTED, LPARAM(device), 0},
      {"replaced by another command", MCI_NOTIFY_SUPERSEDED, LPARAM(device), 0},
      {"failed", MCI_NOTIFY_FAILURE, LPARAM(device), 0},
      {"another device's end", MCI_NOTIFY_SUCCESSFUL, LPARAM(device + 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ended = 0;
    SendMessageW(window, MM_MCINOTIFY, c.flags, c.device);
    EXPECT_EQ(ended, c.ends);
  }

  // Stopped: the notification of the stop is no end.
  ended = 0;
  sound.MusicStopped();
  PumpPending();
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(sound.MusicDevice(), device) << "the device stays open after a stop";

  // Closed: a late notification of the closed device ends nothing.
  sound.MusicClosed();
  EXPECT_EQ(sound.MusicDevice(), 0u);
  SendMessageW(window, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, LPARAM(device));
  EXPECT_EQ(ended, 0);
}

TEST(WinSoundTest, AShortPieceEndsOnceAndTheGameMayStartItAgain) {
  test::ScopedTempDir dir;
  const std::string file = WriteShortMidi(dir.File("tessora.mid"));
  int ended = 0;
  WinSound* self = nullptr;
  WinSound sound([&] {
    // The game loops the music from inside the notification.
    if (++ended == 1) self->MusicStarted(file);
  });
  self = &sound;
  if (midiOutGetNumDevs() == 0)
    GTEST_SKIP() << "no MIDI output here (wine without a sequencer): nothing plays to its end";
  sound.MusicStarted(file);
  ASSERT_NE(sound.MusicDevice(), 0u);
  PumpUntil([&] { return ended >= 2; });
  EXPECT_EQ(ended, 2);
  sound.MusicClosed();
  PumpPending();
  EXPECT_EQ(ended, 2);
}

TEST(WinSoundTest, ClosingLetsGoOfTheFiles) {
  test::ScopedTempDir dir;
  const std::string file = WriteShortMidi(dir.File("tessora.mid"));
  {
    WinSound sound([] {});
    sound.MusicStarted(file);
    sound.PickedUp(dir.File("missing.wav"));
    sound.MusicClosed();
    EXPECT_EQ(sound.MusicDevice(), 0u);
    // What the game does right after: the files go.
    EXPECT_TRUE(DeleteFileW(PathFromUtf8(file).wstring().c_str()));
  }
}

}  // namespace
}  // namespace tessora
