// A recording stand-in for the user interface in all its roles (the window, the companion
// windows, the sound), for driving the game core in tests.
#pragma once

#include <functional>
#include <map>
#include <optional>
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
  double devicePixelRatio = 1.0;  // of the screen the window is on
  int32_t statusBarHeight = 20;
  uint32_t tick = 1000;
  MsgResult answer = MsgResult::Yes;  // answer to yes/no questions
  // Called with every rectangle the game shows, as the window would send it at once.
  std::function<void(const Rect&)> onWindowUpdated;
  // Called with every message before it is answered (a test may act meanwhile, as a user could
  // while a message box is up).
  std::function<void(const std::string&)> onMessage;
  // Runs as the window is fitted to the work area (a toolkit resizes it then).
  std::function<void()> onFitToWorkArea;
  // Runs when the game lets the window's events through (a test may act meanwhile, as the
  // system could: the session ending, say).
  std::function<void()> onProcessMessages;
  // The colour chooser's answer (nothing: cancelled).
  std::optional<ColorRef> chosenColor;

  // What the game did.
  std::vector<ShownMessage> messages;
  std::vector<std::string> sounds;       // file paths, or "<solved>"
  std::vector<std::string> soundEvents;  // the sound's events by name, in order
  std::map<MenuItem, bool> checked;
  std::map<MenuItem, bool> enabled;
  std::map<int, std::string> status;
  std::vector<Rect> windowUpdates;
  int invalidations = 0;
  int keepRequests = 0;
  int musicStarts = 0;
  int musicStops = 0;
  int musicCloses = 0;
  std::string musicFile;  // the music last started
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
  double thumbnailRatio = 1.0;
  int thumbnailCalls = 0;
  bool thumbnailOpen = false;
  int fitToWorkArea = 0;
  std::vector<FrameStyle> frames;  // every change of frame
  int closeWindowCalls = 0;
  int bringToFront = 0;
  int colorChooser = 0;
  int aboutBoxes = 0;

  MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override {
    messages.push_back({text, icon, buttons});
    if (onMessage) onMessage(text);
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
  double DevicePixelRatio() override { return devicePixelRatio; }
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
  // The sound.
  void PickedUp(const std::string& file) override { Effect("picked up", file); }
  void Turned(const std::string& file) override { Effect("turned", file); }
  void Dropped(const std::string& file) override { Effect("dropped", file); }
  void Snapped(const std::string& file) override { Effect("snapped", file); }
  void Solved() override { Effect("solved", "<solved>"); }
  void MusicStarted(const std::string& file) override {
    ++musicStarts;
    musicFile = file;
    soundEvents.push_back("music started");
  }
  void MusicStopped() override {
    ++musicStops;
    soundEvents.push_back("music stopped");
  }
  void MusicClosed() override {
    ++musicCloses;
    soundEvents.push_back("music closed");
  }
  void OpenAddress(const std::string& address) override { opened.push_back(address); }
  void FitToWorkArea() override {
    ++fitToWorkArea;
    if (onFitToWorkArea) onFitToWorkArea();
  }
  void SetFrame(FrameStyle frame) override { frames.push_back(frame); }
  void CloseWindow() override { ++closeWindowCalls; }
  void BringToFront() override { ++bringToFront; }
  std::optional<ColorRef> ChooseColor(ColorRef) override {
    ++colorChooser;
    return chosenColor;
  }
  void ShowAbout() override { ++aboutBoxes; }
  // The companion windows.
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
  void ProcessMessages() override {
    ++processMessagesCalls;
    if (onProcessMessages) onProcessMessages();
  }
  // The thumbnail window is always there unless a test opens and closes it through the game.
  bool thumbnailAlways = true;
  ThumbnailView* Thumbnail() override { return thumbnailAlways || thumbnailOpen ? this : nullptr; }
  ThumbnailView& OpenThumbnail(const Image24* picture, double pixelRatio) override {
    thumbnailOpen = true;
    SetPicture(picture, pixelRatio);
    return *this;
  }
  void CloseThumbnail() override {
    thumbnailOpen = false;
    thumbnail = nullptr;
  }
  // The thumbnail window.
  void SetPicture(const Image24* picture, double pixelRatio) override {
    thumbnail = picture;
    thumbnailRatio = pixelRatio;
    ++thumbnailCalls;
  }

 private:
  void Effect(const char* event, const std::string& file) {
    sounds.push_back(file);
    soundEvents.push_back(event);
  }
};

}  // namespace tessora::test
