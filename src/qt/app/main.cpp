// The player's entry point: one main window, which reads the puzzle carried by this very
// executable when it is first shown.
#include <pwd.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QtGlobal>

#include <exception>
#include <filesystem>
#include <iostream>

#include "platform/strings.h"
#include "qt/app/end_signals.h"
#include "qt/app/main_window.h"
#include "qt/windows/controls.h"
#include "qt/windows/progress.h"
#include "qt/windows/qt_translation.h"
#include "qt/windows/window_system.h"

namespace {

// Where there is no XDG_RUNTIME_DIR (su, a bare X server), the toolkit makes a runtime folder of
// its own in the temporary directory. One it made for this run goes again at the end, when empty.
class ToolkitRuntimeFolder {
 public:
  ToolkitRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const passwd* user = getpwuid(geteuid());
    if (!user || !user->pw_name) return;
    path_ = QDir::tempPath() + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name);
    if (QFileInfo::exists(path_)) path_.clear();
  }
  ToolkitRuntimeFolder(const ToolkitRuntimeFolder&) = delete;
  ToolkitRuntimeFolder& operator=(const ToolkitRuntimeFolder&) = delete;
  ~ToolkitRuntimeFolder() {
    if (!path_.isEmpty()) QDir().rmdir(path_);
  }

 private:
  QString path_;
};

}  // namespace

int main(int argc, char* argv[]) {
  tessora::UseUserLanguage();
  tessora::WindowSystemArgs args(argc, argv);
  // Without a display the toolkit would abort; the user is told why on the terminal.
  if (!args.DisplayAnswers()) {
    std::cerr << (argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "tessora") << ": "
              << tessora::Text(tessora::str::kOpenNoDisplay) << "\n";
    return 1;
  }
  const ToolkitRuntimeFolder runtimeFolder;
  QApplication app(args.Argc(), args.Argv());
  tessora::TranslateQt(app);
  const QString title = tessora::UiText(tessora::str::kAppTitle);
  QApplication::setApplicationName(title);
  // Every window of the program shows the game's icon in its title bar and in the task bar.
  QApplication::setWindowIcon(tessora::ProgramIcon());
  // The desktop entry a Wayland compositor's task bar finds the program's name and icon by (its
  // file name, not this program's, which a packed puzzle chooses).
  QGuiApplication::setDesktopFileName(QStringLiteral(TESSORA_APP_ID));
  try {
    tessora::TFormMain formMain;
    // Before the game makes its files: from here on, an end asked by the session removes them.
    tessora::WatchEndSignals(app, [&formMain] { formMain.EndNow(); });
    formMain.FormCreate();
    // The progress window lives for the whole run, hidden until a game is built.
    // Kept above the main window, in full screen too.
    tessora::TFormProgress formProgress(&formMain);
    // Closing the main window ends the program, even while the progress window is up.
    formProgress.setAttribute(Qt::WA_QuitOnClose, false);
    formProgress.onClose = [&formMain] { formMain.Game().ProgressClosed(); };
    formProgress.openAddress = [&formMain](const std::string& address) {
      formMain.OpenAddress(address);
    };
    formMain.AttachProgress(&formProgress);
    formMain.showMaximized();
    if (!formMain.Ending()) QApplication::exec();
    formMain.AttachProgress(nullptr);
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, title, QString::fromStdString(e.what()));
  }
  return 0;
}
