// The mouse as the game sees it.
#pragma once

namespace tessora {

enum class MouseButton { Left, Right, Middle };

// The modifier keys held with a mouse event.
struct KeyState {
  bool Shift = false;
  bool Alt = false;
  bool Ctrl = false;

  [[nodiscard]] bool Any() const { return Shift || Alt || Ctrl; }
};

}  // namespace tessora
