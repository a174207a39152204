// The player's entry point: one main window, which reads the puzzle carried by this very
// executable when it is first shown.
#include <QApplication>
#include <QMessageBox>

#include <exception>

#include "platform/strings.h"
#include "qt/app/end_signals.h"
#include "qt/app/main_window.h"
#include "qt/windows/controls.h"
#include "qt/windows/progress.h"
#include "qt/windows/qt_translation.h"
#include "qt/windows/window_system.h"

int main(int argc, char* argv[]) {
  tessora::WindowSystemArgs args(argc, argv);
  QApplication app(args.Argc(), args.Argv());
  tessora::UseUserLanguage();
  tessora::TranslateQt(app);
  const QString title = tessora::UiText(tessora::str::kAppTitle);
  QApplication::setApplicationName(title);
  // Every window of the program shows the game's icon in its title bar and in the task bar.
  QApplication::setWindowIcon(tessora::ProgramIcon());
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
