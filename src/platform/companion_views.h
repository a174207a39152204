// What the game asks of its companion windows. The main window forwards the game's requests to
// whichever window implements these; while none is attached there is no such window to drive.
#pragma once

#include <cstdint>

namespace tessora {

class Image24;

// The progress window shown while a puzzle is cut.
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void Show() = 0;
  [[nodiscard]] virtual bool Visible() const = 0;
  virtual void SetMax(int32_t max) = 0;
  virtual void SetPosition(int32_t position) = 0;
  [[nodiscard]] virtual int32_t Position() const = 0;
  [[nodiscard]] virtual int32_t Max() const = 0;
  virtual void EnableButton(bool enabled) = 0;
};

// The thumbnail window, while it exists.
class ThumbnailView {
 public:
  virtual ~ThumbnailView() = default;
  // The picture to show, or none.
  virtual void SetPicture(const Image24* picture) = 0;
};

}  // namespace tessora
