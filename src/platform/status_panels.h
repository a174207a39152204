// The widths of the status bar's fixed panels, the same in every front end.
#pragma once

#include <string>

namespace tessora {

// The time and size panels are this many pixels wide at least.
inline constexpr int kStatusPanelMinWidth = 200;

// The longest text the time or size panel shows in the language in use (the panel is made wide
// enough for it); empty for the message panel, which takes the rest of the bar.
std::string WidestStatusText(int panel);

// The width of a fixed panel whose widest text is textWidth pixels, with margin pixels of
// borders and padding around it, and minWidth at least (kStatusPanelMinWidth in the pixels the
// text is measured in: more on a denser screen when they are the screen's own).
[[nodiscard]] constexpr int StatusPanelWidth(int textWidth, int margin,
                                             int minWidth = kStatusPanelMinWidth) {
  return textWidth + margin > minWidth ? textWidth + margin : minWidth;
}

}  // namespace tessora
