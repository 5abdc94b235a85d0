/*
 * Stamps a soft round brush onto blocks of float colours, in one colour or from a sticker, and
 * hands whole stroke segments to the painter in DrawingLanes. The two stamp calls check their
 * block sizes first, then run one shared template on the current random source. Brush, rest
 * distance, random source and lane switch are static, so every caller shares them.
 */
#include "game/design/Drawing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Error.h"
#include "game/design/BrushRandom.h"
#include "game/design/DrawingLanes.h"

namespace ZelkProject {

std::array<float, 1> Drawing::mRestDistance{};
std::vector<engine::Color> Drawing::mBrush;
engine::Random* Drawing::mRandom = nullptr;
bool Drawing::mWideLanes = true;

namespace {

using drawing::ClipStamp;
using drawing::Range1;
using engine::Color;

// The plain painter. One stamp on a float block: rows outer, columns inner, both
// bottom-up, one random number for every visited pixel that is not transparent
// (and, for the sticker, lies under a sticker pixel that is not). The segment
// painter's stamp (DrawingLanes.cpp) keeps exactly this order and these draws, so
// a seeded source paints the same pixels either way.
template <class Rng, bool Sticker>
void Stamp(Color* pixels, int width, int height, const Color* brush, int r, int cx, int cy, Color col, const Color* stiker,
           Rng& rng) {
  if (r <= 0) return;
  // The ranges are inclusive offsets from the centre: adding cy gives a block row, adding r gives
  // a brush row.
  const Range1 ys = ClipStamp(cy, r, height);
  const Range1 xs = ClipStamp(cx, r, width);
  if (ys.lo > ys.hi || xs.lo > xs.hi) return;
  const std::ptrdiff_t n = 2 * static_cast<std::ptrdiff_t>(r);
  const int count = xs.hi - xs.lo + 1;
  for (int y = ys.lo; y <= ys.hi; ++y) {
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(cy + y) * width + (cx + xs.lo);
    Color* line = pixels + first;
    const Color* sline = Sticker ? stiker + first : nullptr;
    const Color* bline = brush + (y + r) * n + (xs.lo + r);
    for (int k = 0; k < count; ++k) {
      Color& p = line[k];
      // Skipped pixels must leave before the random draw below; drawing for them would shift the
      // sequence for every later pixel.
      if (p.a == 0.0f) continue;
      if constexpr (Sticker) {
        if (sline[k].a == 0.0f) continue;
      }
      // A nearly transparent pixel is blended as if it were opaque white, so its own faint colour
      // does not show through.
      const bool fringe = p.a < 0.1f;
      const Color base = fringe ? Color::White() : p;
      Color target{col.r, col.g, col.b, bline[k].a};
      if constexpr (Sticker) {
        if (!fringe) target = {sline[k].r, sline[k].g, sline[k].b, bline[k].a};
      }
      // The share runs from 0.5 upwards and is capped at 1: a draw of 0.2 gives 0.7, while 0.8
      // gives 1.3 and so full paint.
      float t = 0.5f + (1.5f - 0.5f) * rng.Value();
      if (t > 1.0f) t = 1.0f;
      const float qa = base.a + (target.a - base.a) * t;
      // A pixel either becomes opaque or stays untouched. On an opaque base with brush alpha 0.6,
      // t = 0.5 gives 0.8 and paints, t = 0.7 gives 0.72 and does not.
      if (qa >= 0.75f) {
        p = {base.r + (target.r - base.r) * t, base.g + (target.g - base.g) * t, base.b + (target.b - base.b) * t, 1.0f};
      }
    }
  }
}

// The engine's default source is final, so its calls can be made directly.
template <bool Sticker>
void StampWith(engine::Random& random, Color* pixels, int width, int height, const Color* brush, int r, int cx, int cy, Color col,
               const Color* stiker) {
  if (auto* fast = dynamic_cast<engine::DefaultRandom*>(&random))
    Stamp<engine::DefaultRandom, Sticker>(pixels, width, height, brush, r, cx, cy, col, stiker, *fast);
  else
    Stamp<engine::Random, Sticker>(pixels, width, height, brush, r, cx, cy, col, stiker, random);
}

void CheckStamp(std::size_t pixels, int width, int height, std::size_t brush, int rad) {
  // Negative sides are rejected first, since the casts would turn them into huge sizes.
  if (width < 0 || height < 0 || pixels < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw engine::Error("Drawing: pixel block smaller than its size");
  // The brush is a square of side 2 * rad, so radius 3 needs 36 elements. A radius of zero or less
  // needs none, because Stamp returns at once.
  if (rad > 0 && brush < static_cast<std::size_t>(4) * rad * rad) throw engine::Error("Drawing: brush smaller than its radius");
}

}  // namespace

engine::Random& Drawing::GetRandom() {
  if (mRandom) return *mRandom;
  // Static, so its sequence carries on from call to call instead of restarting.
  static BrushRandom fallback;
  return fallback;
}

void Drawing::SetRandom(engine::Random* random) { mRandom = random; }

float Drawing::GaussFalloffRandom(float distance, float inRadius) {
  // Gives about 0.94 at distance 0, 0.33 at half of inRadius and 0.003 at inRadius itself.
  return std::clamp(std::pow(360.0f, -0.01f - std::pow(distance / inRadius, 2.5f)), 0.0f, 1.0f);
}

std::vector<engine::Color> Drawing::getBrush(int rad) {
  const int n = 2 * std::max(rad, 0);
  std::vector<Color> brush(static_cast<std::size_t>(n) * n);
  const float centre = static_cast<float>(rad) + 0.5f;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float dx = static_cast<float>(x) - centre;
      const float dy = static_cast<float>(y) - centre;
      const float d = std::sqrt(dx * dx + dy * dy);
      // The falloff gets the full width n, not rad, so alpha is still about 0.33 at distance rad
      // and drops below 0.5 near 0.82 * rad.
      brush[static_cast<std::size_t>(y) * n + x] = {1.0f, 0.0f, 0.0f, GaussFalloffRandom(d, static_cast<float>(n))};
    }
  }
  return brush;
}

std::span<engine::Color> Drawing::fDrawPoint(std::span<engine::Color> texPixels, int texWidth, int texHeight,
                                             std::span<const engine::Color> brush, int rad, int centerX, int centerY,
                                             engine::Color col) {
  CheckStamp(texPixels.size(), texWidth, texHeight, brush.size(), rad);
  StampWith<false>(GetRandom(), texPixels.data(), texWidth, texHeight, brush.data(), rad, centerX, centerY, col, nullptr);
  return texPixels;
}

std::span<engine::Color> Drawing::fDrawPointStiker(std::span<engine::Color> texPixels, int texWidth, int texHeight,
                                                   std::span<const engine::Color> brush, int rad, int centerX, int centerY,
                                                   engine::Color col, std::span<const engine::Color> stiker) {
  CheckStamp(texPixels.size(), texWidth, texHeight, brush.size(), rad);
  // Stamp reads the sticker at the same offsets as the pixels. CheckStamp has already ruled out
  // negative sides.
  if (stiker.size() < static_cast<std::size_t>(texWidth) * static_cast<std::size_t>(texHeight))
    throw engine::Error("Drawing: sticker block smaller than the pixel block");
  StampWith<true>(GetRandom(), texPixels.data(), texWidth, texHeight, brush.data(), rad, centerX, centerY, col, stiker.data());
  return texPixels;
}

engine::Texture& Drawing::PaintLine(int index, glm::vec2 to, glm::vec2 from, float rad, engine::Color col, engine::Texture& tex) {
  // The null sticker selects the flat-colour path.
  return drawing::PaintSegment(index, to, from, rad, col, tex, nullptr);
}

engine::Texture& Drawing::PaintLineStiker(int index, glm::vec2 to, glm::vec2 from, float rad, engine::Color col,
                                          engine::Texture& tex, const engine::Texture& stiker) {
  // The sticker is read at the car texture's own coordinates, so it may be larger but not smaller
  // on either side.
  if (stiker.width() < tex.width() || stiker.height() < tex.height())
    throw engine::Error("Drawing: sticker texture smaller than the car texture");
  return drawing::PaintSegment(index, to, from, rad, col, tex, &stiker);
}

}  // namespace ZelkProject
