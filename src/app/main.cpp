// The player's entry point: one main window, which reads the puzzle carried by this very
// executable when it is first shown.
#include <QApplication>
#include <QMessageBox>

#include <exception>

#include "app/main_window.h"
#include "platform/strings.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QString title = QString::fromStdString(tessora::LoadString(tessora::str::kAppTitle));
  QApplication::setApplicationName(title);
  try {
    tessora::TFormMain formMain;
    formMain.FormCreate();
    formMain.showMaximized();
    QApplication::exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, title, QString::fromStdString(e.what()));
  }
  return 0;
}
