// The held group drawn once, as a layer laid over the scene at every drag step. A large group
// would otherwise be drawn piece by piece at every move of the mouse.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "play/board.h"

namespace tessora {

class LiftedGroup {
 public:
  // Draws the held group as a drag step draws it (every shadow, then every piece) into a layer.
  // Null when no group is held.
  static std::unique_ptr<LiftedGroup> Make(const Board& b);

  // Whether the layer still shows the held group: the same pieces in the same order, lying the
  // same way relative to one another, cut from the same piece image.
  [[nodiscard]] bool Matches(const Board& b) const;

  // Whether the layer can stand in for the drawing: the drawing of many pieces at once could
  // tell, for every pixel, whether it set a colour, ORed one in or left it. Otherwise (pieces
  // with pixels white in both masks, a scratch bitmap smaller than a cell, a huge group) the
  // group is drawn piece by piece at every step as before.
  [[nodiscard]] bool Usable() const { return usable_; }

  // The pixels of r (clipped to both surfaces) that the drag step shows: the scene with the
  // group drawn over it, the grabbed piece's top-left at grabbed. out's top-left stands for the
  // window's point outAt.
  void Show(const Surface& scene, Surface& out, const Rect& r, Point grabbed,
            Point outAt = Point{}) const;

  // Where the layer can differ from the scene, with the grabbed piece's top-left at grabbed.
  [[nodiscard]] Rect Extent(Point grabbed) const { return area_.Translated(grabbed.X, grabbed.Y); }

 private:
  struct Member {
    const TPuzzle* Piece;
    Rect Place;  // relative to the grabbed piece's top-left
    int16_t Quarter;
  };
  // A run of layer pixels in a row; pixels between runs show the scene as it is.
  struct Run {
    int32_t X, Length;
    bool Over;  // the layer's colour ORed into the scene's; otherwise the layer's colour
  };

  // Appends the runs of one word of a row: the pixel at column x in bit 63, the next below it.
  // set and ored have no bit in common.
  void AddRuns(int32_t x, uint64_t set, uint64_t ored);

  const TPuzzle* grabbed_ = nullptr;
  const Image24* image_ = nullptr;
  int32_t imageWidth_ = 0, imageHeight_ = 0, scratchWidth_ = 0, scratchHeight_ = 0;
  std::vector<Member> members_;
  bool usable_ = false;
  Rect area_;  // the layer, relative to the grabbed piece's top-left
  Surface pixels_;
  std::vector<Run> runs_;
  std::vector<size_t> rowRuns_;  // runs of row y: rowRuns_[y] .. rowRuns_[y + 1] - 1
};

}  // namespace tessora
