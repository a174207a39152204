// A recording stand-in for the user interface, for driving the game core in tests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tessora::test {

struct ShownMessage {
  std::string text;
  MsgIcon icon;
  MsgButtons buttons;
};

class FakePlatform : public Platform, public ProgressView, public ThumbnailView {
 public:
  // Settings a test may change.
  int32_t clientWidth = 800;
  int32_t clientHeight = 600;
  int32_t statusBarHeight = 20;
  uint32_t tick = 1000;
  MsgResult answer = MsgResult::Yes;  // answer to yes/no questions
  // Called with every rectangle the game shows, as the window would send it at once.
  std::function<void(const Rect&)> onWindowUpdated;

  // What the game did.
  std::vector<ShownMessage> messages;
  std::vector<std::string> sounds;  // file paths, or "<solved>"
  std::map<MenuItem, bool> checked;
  std::map<MenuItem, bool> enabled;
  std::map<int, std::string> status;
  std::vector<Rect> windowUpdates;
  int invalidations = 0;
  int keepRequests = 0;
  int musicStarts = 0;
  int musicStops = 0;
  bool timerOn = true;
  bool hourglass = false;
  bool confined = false;
  Rect confinedTo;
  std::vector<std::string> opened;
  bool progressVisible = false;
  int32_t progressMax = 100;
  int32_t progressPosition = 0;
  bool progressButton = false;
  int processMessagesCalls = 0;
  const Image24* thumbnail = nullptr;
  int thumbnailCalls = 0;

  MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override {
    messages.push_back({text, icon, buttons});
    return buttons == MsgButtons::YesNo ? answer : MsgResult::Ok;
  }
  void SetHourglass(bool on) override { hourglass = on; }
  void ConfineCursor(const Rect& r) override {
    confined = true;
    confinedTo = r;
  }
  void ReleaseCursor() override { confined = false; }
  int32_t ClientWidth() override { return clientWidth; }
  int32_t ClientHeight() override { return clientHeight; }
  int32_t StatusBarHeight() override { return statusBarHeight; }
  void WindowUpdated(const Rect& r) override {
    windowUpdates.push_back(r);
    if (onWindowUpdated) onWindowUpdated(r);
  }
  void InvalidateWindow() override { ++invalidations; }
  void SetStatusText(int panel, const std::string& text) override { status[panel] = text; }
  void SetMenuChecked(MenuItem item, bool c) override { checked[item] = c; }
  void SetMenuEnabled(MenuItem item, bool e) override { enabled[item] = e; }
  void SetTimerEnabled(bool on) override { timerOn = on; }
  uint32_t TickCount() override { return tick; }
  void ScheduleKeep() override { ++keepRequests; }
  void PlaySoundFile(const std::string& path) override { sounds.push_back(path); }
  void PlaySolvedSound() override { sounds.push_back("<solved>"); }
  void PlayMusic() override { ++musicStarts; }
  void StopMusic() override { ++musicStops; }
  void OpenAddress(const std::string& address) override { opened.push_back(address); }
  ProgressView& Progress() override { return *this; }
  // The progress window.
  void Show() override { progressVisible = true; }
  [[nodiscard]] bool Visible() const override { return progressVisible; }
  void SetMax(int32_t max) override { progressMax = max; }
  void SetPosition(int32_t position) override {
    progressPosition = position > progressMax ? progressMax : position;
  }
  [[nodiscard]] int32_t Position() const override { return progressPosition; }
  [[nodiscard]] int32_t Max() const override { return progressMax; }
  void EnableButton(bool e) override { progressButton = e; }
  void ProcessMessages() override { ++processMessagesCalls; }
  ThumbnailView* Thumbnail() override { return this; }
  // The thumbnail window.
  void SetPicture(const Image24* picture) override {
    thumbnail = picture;
    ++thumbnailCalls;
  }
};

}  // namespace tessora::test
