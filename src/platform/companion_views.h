// What the game asks of its companion windows: the progress window and the thumbnail window.
#pragma once

#include <cstdint>

namespace tessora {

class Image24;

// The count of a progress bar: from 0 to a maximum (a negative one counts as 0), the position
// kept inside.
class ProgressCount {
 public:
  void SetMax(int32_t max) {
    max_ = max < 0 ? 0 : max;
    if (position_ > max_) position_ = max_;
  }
  void SetPosition(int32_t position) {
    position_ = position < 0 ? 0 : position > max_ ? max_ : position;
  }
  [[nodiscard]] int32_t Max() const { return max_; }
  [[nodiscard]] int32_t Position() const { return position_; }
  // What a bar shows: a count of one piece (0 to 0) full, as 1 of 1.
  [[nodiscard]] int32_t ShownMax() const { return max_ == 0 ? 1 : max_; }
  [[nodiscard]] int32_t ShownPosition() const { return max_ == 0 ? 1 : position_; }

 private:
  int32_t max_ = 100;
  int32_t position_ = 0;
};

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

// A progress window that is never shown: what the game drives while there is no real one.
class NoProgressView : public ProgressView {
 public:
  void Show() override {}
  [[nodiscard]] bool Visible() const override { return false; }
  void SetMax(int32_t) override {}
  void SetPosition(int32_t) override {}
  [[nodiscard]] int32_t Position() const override { return 0; }
  [[nodiscard]] int32_t Max() const override { return 0; }
  void EnableButton(bool) override {}
};

// The thumbnail window, while it exists.
class ThumbnailView {
 public:
  virtual ~ThumbnailView() = default;
  // The picture to show, or none; pixelRatio of its pixels make one pixel of the window's size.
  virtual void SetPicture(const Image24* picture, double pixelRatio) = 0;
};

// The companion windows as the front end keeps them.
class CompanionViews {
 public:
  virtual ~CompanionViews() = default;
  // The progress window shown while a puzzle is cut; while there is none, one that shows
  // nothing and stays at 0.
  virtual ProgressView& Progress() = 0;
  // The thumbnail window while it exists; null otherwise.
  virtual ThumbnailView* Thumbnail() = 0;
  // Creates the thumbnail window showing picture (null: none), shows it and returns it.
  virtual ThumbnailView& OpenThumbnail(const Image24* picture, double pixelRatio) = 0;
  // Destroys the thumbnail window, when it exists.
  virtual void CloseThumbnail() = 0;
};

}  // namespace tessora
