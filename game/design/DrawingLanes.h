#pragma once
// The segment painter behind Drawing::PaintLine and PaintLineStiker: the stamps of
// one segment painted on a float copy of the pixels they reach, several pixels per
// step (four, or eight with AVX2), to the bit what the plain stamp of Drawing.cpp
// paints one pixel at a time.
#include <glm/vec2.hpp>

#include <algorithm>

#include "engine/assets/Color.h"
#include "engine/assets/Texture.h"

namespace ZelkProject::drawing {

// The stamp offsets [lo, hi] (within -r .. r-1) whose block index lies in
// 1 .. size-1; index 0 is skipped like the negative ones.
struct Range1 {
  int lo, hi;
};
inline Range1 ClipStamp(int centre, int r, int size) {
  const long long lo = std::max<long long>(-r, 1LL - centre);
  const long long hi = std::min<long long>(r - 1, static_cast<long long>(size) - 1 - centre);
  if (lo > hi) return {0, -1};
  return {static_cast<int>(lo), static_cast<int>(hi)};
}

// Paints the segment from `from` to `to` on `tex` with the stamps of Drawing::mBrush
// (rebuilt for `rad` if needed), revealing `stiker` when it is given; advances the
// stroke channel's rest distance and marks the block it changed dirty.
engine::Texture& PaintSegment(int index, glm::vec2 to, glm::vec2 from, float rad, engine::Color col, engine::Texture& tex,
                              const engine::Texture* stiker);

}  // namespace ZelkProject::drawing
