// The floor of a start: the barest Qt program with the parts of the player's window, and nothing
// else. A main window, maximised, with a menu bar of four menus (as many items as the player's),
// a status bar of two panels and a board painted in one colour. bench/process_bench.py starts
// it beside the player and reports every start of the player as a ratio to it.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QWidget>

namespace {

class Board : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter painter(this);
    painter.fillRect(e->rect(), QColor(0, 0, 128));
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Floor");
  const struct {
    const char* title;
    int items;
  } menus[] = {{"&Game", 2}, {"&Pieces", 3}, {"&Options", 6}, {"&Help", 3}};
  for (const auto& m : menus) {
    QMenu* menu = window.menuBar()->addMenu(m.title);
    for (int i = 0; i < m.items; ++i)
      menu->addAction(QStringLiteral("Item %1").arg(i + 1));
  }
  auto* status = new QStatusBar(&window);
  status->setSizeGripEnabled(false);
  for (int i = 0; i < 2; ++i) {
    auto* panel = new QLabel(status);
    panel->setFixedWidth(200);
    status->addWidget(panel);
  }
  window.setStatusBar(status);
  window.setCentralWidget(new Board(&window));
  window.showMaximized();
  return QApplication::exec();
}
