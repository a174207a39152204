// Clipping of a block transfer against its destination and source.
#pragma once

#include <cstdint>

namespace tessora {

struct Blit {
  int32_t dx, dy, w, h, sx, sy;
};

// Shrinks the transfer of a w x h block from (sx, sy) in a srcW x srcH source to (dx, dy) in a
// dstW x dstH destination so that it stays inside both. Returns false when nothing is left.
inline bool ClipBlit(Blit& b, int32_t dstW, int32_t dstH, int32_t srcW, int32_t srcH) {
  int64_t dx = b.dx, dy = b.dy, sx = b.sx, sy = b.sy, w = b.w, h = b.h;
  if (dx < 0) {
    sx -= dx;
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    h += dy;
    dy = 0;
  }
  if (sx < 0) {
    dx -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    h += sy;
    sy = 0;
  }
  if (dx + w > dstW) w = dstW - dx;
  if (dy + h > dstH) h = dstH - dy;
  if (sx + w > srcW) w = srcW - sx;
  if (sy + h > srcH) h = srcH - sy;
  if (w <= 0 || h <= 0) return false;
  b = Blit{int32_t(dx), int32_t(dy), int32_t(w), int32_t(h), int32_t(sx), int32_t(sy)};
  return true;
}

}  // namespace tessora
