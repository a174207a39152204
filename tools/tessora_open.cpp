// tessora-open: makes a puzzle of a picture in the user's cache folder and starts it; a puzzle
// program made for Linux or for Windows is played the same way, its package appended to the
// Linux player. The desktop entry "Tessora Jigsaw" runs it for JPEG and BMP files ("Open
// with"). Run with --help for the options.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "open/open_command.h"
#include "open/picture_prep.h"
#include "open/puzzle_cache.h"
#include "open/puzzle_file.h"
#include "package/player_path.h"
#include "platform/picture_limits.h"
#include "platform/strings.h"
#include "platform/system.h"
#include "qt/windows/qt_translation.h"

namespace {

// The main window is shown maximised with a title bar, a menu bar and a status bar around the
// board; this leaves room for them on every common desktop.
constexpr int kChromeWidth = 16;
constexpr int kChromeHeight = 100;

bool HasTerminal() {
  return isatty(STDIN_FILENO) || isatty(STDOUT_FILENO) || isatty(STDERR_FILENO);
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

// Tells the user on the terminal and, when there is none (started from the desktop), in a
// message box. Returns the exit code.
int Report(std::unique_ptr<QApplication>& app, int& argc, char** argv, const std::string& text,
           int code) {
  std::cerr << "tessora-open: " << text << "\n";
  if (!HasTerminal() && HasDisplay()) {
    if (!app) {
      app = std::make_unique<QApplication>(argc, argv);
      tessora::TranslateQt(*app);
    }
    QMessageBox::critical(nullptr, QStringLiteral("Tessora"), QString::fromStdString(text));
  }
  return code;
}

std::string Quoted(const std::string& s) {
  return "'" + s + "'";
}

// The first bytes of the file at path; false when they can not be read.
bool ReadHead(const std::string& path, std::array<uint8_t, 4>& head) {
  tessora::InputFile f;
  return f.Open(path) && f.ReadAt(0, head.data(), head.size()) == head.size();
}

// Runs the puzzle made in the cache: it takes this process over. Returns the exit code when it
// could not be made or started.
int Start(std::unique_ptr<QApplication>& app, int& argc, char** argv,
          const tessora::CachedPuzzle& puzzle) {
  if (puzzle.Path.empty())
    return Report(app, argc, argv, tessora::Text(tessora::str::kOpenCannotMake, {puzzle.Error}), 1);
  // The connection to the display goes first.
  app.reset();
  execl(puzzle.Path.c_str(), puzzle.Path.c_str(), static_cast<char*>(nullptr));
  return Report(
      app, argc, argv,
      tessora::Text(tessora::str::kOpenCannotStart, {Quoted(puzzle.Path), std::strerror(errno)}),
      1);
}

}  // namespace

int main(int argc, char** argv) {
  tessora::UseUserLanguage();
  std::unique_ptr<QApplication> app;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const tessora::OpenArguments parsed = tessora::ParseOpenArguments(args);
  using tessora::OpenStatus;
  if (parsed.Status == OpenStatus::Help) {
    std::cout << tessora::OpenUsage();
    return 0;
  }
  if (parsed.Status == OpenStatus::Version) {
    std::cout << "tessora-open " TESSORA_VERSION "\n";
    return 0;
  }
  if (parsed.Status == OpenStatus::BadUsage)
    return Report(app, argc, argv,
                  parsed.Message + "\n" + tessora::Text(tessora::str::kTryHelp, {"tessora-open"}),
                  2);

  const std::string& picturePath = parsed.PicturePath;
  const auto player = tessora::FindPlayer(tessora::OwnExecutablePath(),
                                          {TESSORA_PLAYER_INSTALLED, TESSORA_PLAYER_IN_BUILD_TREE});
  if (!player) return Report(app, argc, argv, tessora::Text(tessora::str::kOpenNoPlayer), 1);
  if (!HasDisplay()) return Report(app, argc, argv, tessora::Text(tessora::str::kOpenNoDisplay), 1);

  struct stat info {};
  if (stat(picturePath.c_str(), &info) != 0)
    return Report(
        app, argc, argv,
        tessora::Text(tessora::str::kCannotOpenFile, {Quoted(picturePath), std::strerror(errno)}),
        1);
  if (!S_ISREG(info.st_mode))
    return Report(app, argc, argv,
                  tessora::Text(tessora::str::kOpenNotAFile, {Quoted(picturePath)}), 1);
  // A puzzle program (of either system): its own package on this system's player.
  if (std::array<uint8_t, 4> head{};
      ReadHead(picturePath, head) && tessora::LooksLikeProgram(head)) {
    const std::vector<uint8_t> package = tessora::ReadPuzzlePackage(
        picturePath, {parsed.SizeIndex, parsed.ArrangeMode, parsed.RotationAllowed});
    if (package.empty())
      return Report(app, argc, argv,
                    tessora::Text(tessora::str::kOpenNoPuzzleInProgram, {Quoted(picturePath)}), 1);
    const tessora::CacheFolder folder =
        tessora::OpenCacheFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
    if (!folder.Path) return Report(app, argc, argv, folder.Error, 1);
    return Start(app, argc, argv, tessora::GetCachedPackage(*folder.Path, *player, package));
  }
  if (uint64_t(info.st_size) > tessora::kMaxPictureFileBytes)
    return Report(app, argc, argv,
                  tessora::Text(tessora::str::kOpenTooLarge, {Quoted(picturePath)}), 1);
  const auto bytes = tessora::ReadFileBytes(picturePath, tessora::kMaxPictureFileBytes);
  if (!bytes)
    return Report(app, argc, argv,
                  tessora::Text(tessora::str::kCannotReadFile, {Quoted(picturePath)}), 1);

  app = std::make_unique<QApplication>(argc, argv);
  // The player's board on this screen, in the screen's logical pixels; the player draws it in
  // device pixels, the ratio more in each direction.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect room = screen->availableGeometry();
  const tessora::BoardSpace board{room.width() - kChromeWidth, room.height() - kChromeHeight,
                                  screen->devicePixelRatio()};
  const tessora::PrepareResult prepared = tessora::PreparePicture(*bytes, board);
  if (!prepared.Picture)
    return Report(
        app, argc, argv,
        tessora::Text(tessora::str::kOpenNotAPicture, {Quoted(picturePath), prepared.Error}), 1);

  const tessora::CacheFolder folder =
      tessora::OpenCacheFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  if (!folder.Path) return Report(app, argc, argv, folder.Error, 1);
  tessora::PuzzleChoice choice;
  choice.PlayerPath = *player;
  choice.SizeIndex = parsed.SizeIndex.value_or(
      tessora::ChooseSizeIndex(prepared.Picture->Width, prepared.Picture->Height));
  choice.ArrangeMode = parsed.ArrangeMode.value_or(2);
  choice.RotationAllowed = parsed.RotationAllowed.value_or(true);
  return Start(app, argc, argv, tessora::GetCachedPuzzle(*folder.Path, *prepared.Picture, choice));
}
