#include "game/design/Drawing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/core/Error.h"

namespace ZelkProject {

std::array<float, 1> Drawing::mRestDistance{};
std::vector<engine::Color> Drawing::mBrush;
engine::Random* Drawing::mRandom = nullptr;

namespace {

using engine::Color;
using engine::Color32;

// The same floats as Color::From32 gives, without a division per channel.
const std::array<float, 256>& ByteToFloat() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<float>(i) / 255.0f;
    return t;
  }();
  return table;
}

// A segment's block, reused between segments so painting allocates nothing
// once the largest block has been seen. A pixel is usually hit by several
// stamps of one segment and each must see the unrounded float result of the
// one before, so painted pixels live in `painted` (flagged in `touched`) until
// the segment ends; the others are read straight from the texture's bytes.
// Only the painted ones are converted back, which gives the same bytes as
// writing the whole block: a byte widened to a float and rounded back is
// the byte it was.
struct Scratch {
  std::vector<Color> painted;
  std::vector<std::uint8_t> touched;  // all zero between segments
};
Scratch& SegmentScratch() {
  static Scratch scratch;
  return scratch;
}

// The stamp offsets [lo, hi] (within -r .. r-1) whose block index lies in
// 1 .. size-1; index 0 is skipped like the negative ones.
struct Range1 {
  int lo, hi;
};
Range1 ClipStamp(int centre, int r, int size) {
  const long long lo = std::max<long long>(-r, 1LL - centre);
  const long long hi = std::min<long long>(r - 1, static_cast<long long>(size) - 1 - centre);
  if (lo > hi) return {0, -1};
  return {static_cast<int>(lo), static_cast<int>(hi)};
}

// One stamp on a float block: rows outer, columns inner, both bottom-up, one
// random number for every visited pixel that is not transparent (and, for the
// sticker, lies under a sticker pixel that is not). The segment's own stamp
// below keeps exactly this order and these draws, so a seeded source paints the
// same pixels either way.
template <class Rng, bool Sticker>
void Stamp(Color* pixels, int width, int height, const Color* brush, int r, int cx, int cy, Color col,
           const Color* stiker, Rng& rng) {
  if (r <= 0) return;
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
      if (p.a == 0.0f) continue;
      if constexpr (Sticker) {
        if (sline[k].a == 0.0f) continue;
      }
      const bool fringe = p.a < 0.1f;
      const Color base = fringe ? Color::White() : p;
      Color target{col.r, col.g, col.b, bline[k].a};
      if constexpr (Sticker) {
        if (!fringe) target = {sline[k].r, sline[k].g, sline[k].b, bline[k].a};
      }
      float t = 0.5f + (1.5f - 0.5f) * rng.Value();
      if (t > 1.0f) t = 1.0f;
      const float qa = base.a + (target.a - base.a) * t;
      if (qa >= 0.75f) {
        p = {base.r + (target.r - base.r) * t, base.g + (target.g - base.g) * t, base.b + (target.b - base.b) * t,
             1.0f};
      }
    }
  }
}

// The engine's default source is final, so its calls can be made directly.
template <bool Sticker>
void StampWith(engine::Random& random, Color* pixels, int width, int height, const Color* brush, int r, int cx,
               int cy, Color col, const Color* stiker) {
  if (auto* fast = dynamic_cast<engine::DefaultRandom*>(&random))
    Stamp<engine::DefaultRandom, Sticker>(pixels, width, height, brush, r, cx, cy, col, stiker, *fast);
  else
    Stamp<engine::Random, Sticker>(pixels, width, height, brush, r, cx, cy, col, stiker, random);
}

void CheckStamp(std::size_t pixels, int width, int height, std::size_t brush, int rad) {
  if (width < 0 || height < 0 || pixels < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw engine::Error("Drawing: pixel block smaller than its size");
  if (rad > 0 && brush < static_cast<std::size_t>(4) * rad * rad)
    throw engine::Error("Drawing: brush smaller than its radius");
}

// The segment's block as the stamps see it: texture bytes until a stamp paints
// a pixel, floats after that.
struct LiveBlock {
  Color32* pixels;         // the texture's pixel at the block's (0, 0)
  const Color32* stiker;   // the sticker's pixel at the block's (0, 0), or null
  int texWidth, stikerWidth;
  int w, h;
  Color* painted;          // w * h, valid where touched
  std::uint8_t* touched;   // w * h
  int minRow, maxRow, minCol, maxCol;  // where the stamps may have painted so far
};

// What the segment stamps read of the brush: its alphas packed tight, and per
// brush row the columns that can paint at all. A pixel is only painted where
// base.a + (b.a - base.a) * t reaches 0.75 for some t in [0.5, 1], which needs
// b.a >= 0.5 whatever the base; outside that core (about half of the square)
// a stamp only has to draw the pixel's random number. The cut is taken at
// 0.49 so float rounding near the threshold can never matter.
struct BrushView {
  const Color* source = nullptr;
  std::size_t size = 0;
  int r = 0;
  std::vector<float> alpha;
  std::vector<Range1> core;  // brush columns, per brush row; empty as {0, -1}
};

const BrushView& ViewOf(const std::vector<Color>& brush, int r) {
  static BrushView view;
  if (view.source == brush.data() && view.size == brush.size() && view.r == r) return view;
  const int n = 2 * r;
  view.source = brush.data();
  view.size = brush.size();
  view.r = r;
  view.alpha.resize(brush.size());
  view.core.assign(static_cast<std::size_t>(n), Range1{0, -1});
  for (int y = 0; y < n; ++y) {
    Range1& c = view.core[static_cast<std::size_t>(y)];
    for (int x = 0; x < n; ++x) {
      const float a = brush[static_cast<std::size_t>(y) * n + x].a;
      view.alpha[static_cast<std::size_t>(y) * n + x] = a;
      if (a >= 0.49f) {
        if (c.lo > c.hi) c.lo = x;
        c.hi = x;
      }
    }
  }
  return view;
}

template <class Rng, bool Sticker>
void LiveStamp(LiveBlock& b, const BrushView& brush, int cx, int cy, Color col, Rng& rng) {
  const int r = brush.r;
  if (r <= 0) return;
  const Range1 ys = ClipStamp(cy, r, b.h);
  const Range1 xs = ClipStamp(cx, r, b.w);
  if (ys.lo > ys.hi || xs.lo > xs.hi) return;
  const auto& toFloat = ByteToFloat();
  const std::ptrdiff_t n = 2 * static_cast<std::ptrdiff_t>(r);
  const int count = xs.hi - xs.lo + 1;
  for (int y = ys.lo; y <= ys.hi; ++y) {
    const std::ptrdiff_t row = cy + y;
    const std::ptrdiff_t col0 = cx + xs.lo;
    const Color32* src = b.pixels + row * b.texWidth + col0;
    const Color32* sst = Sticker ? b.stiker + row * b.stikerWidth + col0 : nullptr;
    Color* paint = b.painted + row * b.w + col0;
    std::uint8_t* mark = b.touched + row * b.w + col0;
    const float* bline = brush.alpha.data() + (y + r) * n + (xs.lo + r);
    // The core of this brush row in the loop's own index k.
    const Range1 core = brush.core[static_cast<std::size_t>(y + r)];
    int coreLo = std::max(0, core.lo - (xs.lo + r));
    int coreHi = std::min(count - 1, core.hi - (xs.lo + r));
    if (core.lo > core.hi || coreLo > coreHi) {
      coreLo = count;
      coreHi = count - 1;
    } else {
      b.minRow = std::min(b.minRow, static_cast<int>(row));
      b.maxRow = std::max(b.maxRow, static_cast<int>(row));
      b.minCol = std::min(b.minCol, static_cast<int>(col0) + coreLo);
      b.maxCol = std::max(b.maxCol, static_cast<int>(col0) + coreHi);
    }
    // Outside the core: the same numbers are drawn for the same pixels, nothing
    // changes. The texture's bytes stay as they were until the segment ends and
    // only pixels that were not transparent get painted, so their alpha decides.
    const auto drawOnly = [&](int k) {
      if (src[k].a == 0) return;
      if constexpr (Sticker) {
        if (sst[k].a == 0) return;
      }
      static_cast<void>(rng.Value());
    };
    for (int k = 0; k < coreLo; ++k) drawOnly(k);
    for (int k = coreLo; k <= coreHi; ++k) {
      const bool done = mark[k] != 0;
      // A painted pixel is opaque, so only untouched ones can be transparent or faint.
      bool fringe = false;
      float baseA = 1.0f;
      if (!done) {
        const std::uint8_t a = src[k].a;
        if (a == 0) continue;
        baseA = toFloat[a];
        fringe = baseA < 0.1f;
        if (fringe) baseA = 1.0f;
      }
      if constexpr (Sticker) {
        if (sst[k].a == 0) continue;
      }
      const float ba = bline[k];
      float t = 0.5f + (1.5f - 0.5f) * rng.Value();
      if (t > 1.0f) t = 1.0f;
      const float qa = baseA + (ba - baseA) * t;
      if (qa < 0.75f) continue;
      Color base;
      if (done)
        base = paint[k];
      else if (fringe)
        base = Color::White();
      else
        base = {toFloat[src[k].r], toFloat[src[k].g], toFloat[src[k].b], baseA};
      Color target{col.r, col.g, col.b, ba};
      if constexpr (Sticker) {
        if (!fringe) target = {toFloat[sst[k].r], toFloat[sst[k].g], toFloat[sst[k].b], ba};
      }
      paint[k] = {base.r + (target.r - base.r) * t, base.g + (target.g - base.g) * t,
                  base.b + (target.b - base.b) * t, 1.0f};
      mark[k] = 1;
    }
    for (int k = coreHi + 1; k < count; ++k) drawOnly(k);
  }
}

template <bool Sticker>
void LiveStampWith(engine::Random& random, LiveBlock& b, const BrushView& brush, int cx, int cy, Color col) {
  if (auto* fast = dynamic_cast<engine::DefaultRandom*>(&random))
    LiveStamp<engine::DefaultRandom, Sticker>(b, brush, cx, cy, col, *fast);
  else
    LiveStamp<engine::Random, Sticker>(b, brush, cx, cy, col, random);
}

// Color::ToColor32 on all four channels at once: the same clamp, scale and
// rounding per channel, so the same bytes, without a branch.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));
inline Color32 ToBytes(const Color& c) {
  static_assert(sizeof(Color) == sizeof(Float4));
  Float4 v;
  std::memcpy(&v, &c, sizeof v);
  const Float4 zero = {0, 0, 0, 0}, one = {1, 1, 1, 1};
  v = v < zero ? zero : v;
  v = v > one ? one : v;
  const Int4 i = __builtin_convertvector(v * 255.0f + 0.5f, Int4);
  return {static_cast<std::uint8_t>(i[0]), static_cast<std::uint8_t>(i[1]), static_cast<std::uint8_t>(i[2]),
          static_cast<std::uint8_t>(i[3])};
}

// Rounds the painted pixels into the texture and leaves `touched` all zero.
// Every pixel of the covered box is converted and then kept or dropped, which
// is cheaper than branching on the grainy edge; `painted` only ever holds
// colours, so converting a stale entry is harmless.
void WriteBack(LiveBlock& b) {
  static_assert(sizeof(Color32) == 4 && std::is_trivially_copyable_v<Color32>);
  for (int row = b.minRow; row <= b.maxRow; ++row) {
    Color32* dst = b.pixels + static_cast<std::ptrdiff_t>(row) * b.texWidth;
    const Color* paint = b.painted + static_cast<std::ptrdiff_t>(row) * b.w;
    std::uint8_t* mark = b.touched + static_cast<std::ptrdiff_t>(row) * b.w;
    for (int c = b.minCol; c <= b.maxCol; ++c) {
      const Color32 q = ToBytes(paint[c]);
      std::uint32_t newBits, oldBits;
      std::memcpy(&newBits, &q, 4);
      std::memcpy(&oldBits, &dst[c], 4);
      const std::uint32_t keep = 0u - static_cast<std::uint32_t>(mark[c]);
      const std::uint32_t bits = (newBits & keep) | (oldBits & ~keep);
      std::memcpy(static_cast<void*>(&dst[c]), &bits, 4);
      mark[c] = 0;
    }
  }
}

int ClampToEdge(float v, int size) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(size))); }

}  // namespace

engine::Random& Drawing::GetRandom() {
  if (mRandom) return *mRandom;
  static engine::DefaultRandom fallback;
  return fallback;
}

void Drawing::SetRandom(engine::Random* random) { mRandom = random; }

float Drawing::GaussFalloffRandom(float distance, float inRadius) {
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
      brush[static_cast<std::size_t>(y) * n + x] = {1.0f, 0.0f, 0.0f, GaussFalloffRandom(d, static_cast<float>(n))};
    }
  }
  return brush;
}

std::span<engine::Color> Drawing::fDrawPoint(std::span<engine::Color> texPixels, int texWidth, int texHeight,
                                             std::span<const engine::Color> brush, int rad, int centerX, int centerY,
                                             engine::Color col) {
  CheckStamp(texPixels.size(), texWidth, texHeight, brush.size(), rad);
  StampWith<false>(GetRandom(), texPixels.data(), texWidth, texHeight, brush.data(), rad, centerX, centerY, col,
                   nullptr);
  return texPixels;
}

std::span<engine::Color> Drawing::fDrawPointStiker(std::span<engine::Color> texPixels, int texWidth, int texHeight,
                                                   std::span<const engine::Color> brush, int rad, int centerX,
                                                   int centerY, engine::Color col,
                                                   std::span<const engine::Color> stiker) {
  CheckStamp(texPixels.size(), texWidth, texHeight, brush.size(), rad);
  if (stiker.size() < static_cast<std::size_t>(texWidth) * static_cast<std::size_t>(texHeight))
    throw engine::Error("Drawing: sticker block smaller than the pixel block");
  StampWith<true>(GetRandom(), texPixels.data(), texWidth, texHeight, brush.data(), rad, centerX, centerY, col,
                  stiker.data());
  return texPixels;
}

namespace {

template <bool Sticker>
engine::Texture& Segment(int index, glm::vec2 to, glm::vec2 from, float rad, Color col, engine::Texture& tex,
                         const engine::Texture* stiker) {
  if (index < 0 || index >= static_cast<int>(Drawing::mRestDistance.size()))
    throw engine::Error("Drawing: no stroke channel " + std::to_string(index));
  // Below one pixel the brush has no elements, and a spacing that small (or
  // zero) would keep the stamp loop from ever reaching the segment's end.
  if (!(rad >= 1.0f)) return tex;
  const int r = static_cast<int>(rad);
  // The brush is kept for later segments; it is rebuilt only if a caller
  // changes the radius, since a brush of another size would be indexed past
  // its end or off its centre.
  if (Drawing::mBrush.size() != static_cast<std::size_t>(4) * r * r) Drawing::mBrush = Drawing::getBrush(r);

  float& rest = Drawing::mRestDistance[static_cast<std::size_t>(index)];
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  const float spacing = rad * 0.5f;
  if (distance + rest <= spacing) {
    rest = rest + distance;
    return tex;
  }
  // A segment of length zero (the first sample of every stroke) has no
  // direction; it gets the zero one, so its stamps all fall on `from`. It only
  // gets here when the rest exceeds the spacing, i.e. after earlier painting,
  // and then a tap leaves one dot: with the rest in (spacing, rad], e runs from
  // spacing - rest < 0 to rad - rest >= 0 in one step, and the rest comes out
  // unchanged, so the next segment starts as if the tap had not been.
  const glm::vec2 dir = distance > 0.0f ? glm::vec2(dx / distance, dy / distance) : glm::vec2(0.0f, 0.0f);

  const int x0 = ClampToEdge(std::min(from.x, to.x) - rad, tex.width());
  const int y0 = ClampToEdge(std::min(from.y, to.y) - rad, tex.height());
  const int x1 = ClampToEdge(std::max(from.x, to.x) + rad, tex.width());
  const int y1 = ClampToEdge(std::max(from.y, to.y) + rad, tex.height());
  const engine::IntRect block{x0, y0, x1 - x0, y1 - y0};
  const glm::vec2 start(from.x - static_cast<float>(x0), from.y - static_cast<float>(y0));

  engine::Random& random = Drawing::GetRandom();
  float e = spacing - rest;
  if (block.Empty()) {
    // Wholly off the texture: nothing to stamp, but the distance still counts.
    while (e < distance) e = e + spacing;
    rest = rad - (e - distance);
    return tex;
  }
  Scratch& scratch = SegmentScratch();
  const std::size_t area = static_cast<std::size_t>(block.w) * static_cast<std::size_t>(block.h);
  if (scratch.painted.size() < area) {
    scratch.painted.resize(area);
    scratch.touched.resize(area, 0);
  }
  const std::size_t origin = static_cast<std::size_t>(y0) * tex.width() + x0;
  LiveBlock live{tex.pixels().data() + origin,
                 Sticker ? stiker->pixels().data() + static_cast<std::size_t>(y0) * stiker->width() + x0 : nullptr,
                 tex.width(),
                 Sticker ? stiker->width() : 0,
                 block.w,
                 block.h,
                 scratch.painted.data(),
                 scratch.touched.data(),
                 block.h,
                 -1,
                 block.w,
                 -1};
  const BrushView& brush = ViewOf(Drawing::mBrush, r);
  while (e < distance) {
    const int cx = static_cast<int>(start.x + dir.x * e);
    const int cy = static_cast<int>(start.y + dir.y * e);
    LiveStampWith<Sticker>(random, live, brush, cx, cy, col);
    e = e + spacing;
  }
  rest = rad - (e - distance);
  WriteBack(live);
  tex.MarkDirty(block);
  return tex;
}

}  // namespace

engine::Texture& Drawing::PaintLine(int index, glm::vec2 to, glm::vec2 from, float rad, engine::Color col,
                                    engine::Texture& tex) {
  return Segment<false>(index, to, from, rad, col, tex, nullptr);
}

engine::Texture& Drawing::PaintLineStiker(int index, glm::vec2 to, glm::vec2 from, float rad, engine::Color col,
                                          engine::Texture& tex, const engine::Texture& stiker) {
  if (stiker.width() < tex.width() || stiker.height() < tex.height())
    throw engine::Error("Drawing: sticker texture smaller than the car texture");
  return Segment<true>(index, to, from, rad, col, tex, &stiker);
}

}  // namespace ZelkProject
