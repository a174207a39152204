// Keeps the mouse pointer inside a rectangle of the screen while a group is dragged. Only X11
// can do this for us; elsewhere Confine does nothing and the game keeps the group on the board
// by itself.
#pragma once

#include <QRect>

class QWidget;

namespace tessora {

class CursorConfiner {
 public:
  CursorConfiner() = default;
  ~CursorConfiner();
  CursorConfiner(const CursorConfiner&) = delete;
  CursorConfiner& operator=(const CursorConfiner&) = delete;

  // Confines the pointer to r (global coordinates of the screen) for window's client; any
  // earlier confinement ends first.
  void Confine(QWidget& window, const QRect& r);
  // Frees the pointer; nothing when it is not confined.
  void Release();
  [[nodiscard]] bool Active() const { return box_ != 0; }

 private:
  void* display_ = nullptr;
  unsigned long box_ = 0;  // the window the pointer is confined to
};

}  // namespace tessora
