#include "game/design/DrawingLanes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Error.h"
#include "game/design/BrushRandom.h"
#include "game/design/Drawing.h"

namespace ZelkProject::drawing {

namespace {

using engine::Color;
using engine::Color32;

// ---- The segment painter ----
//
// A segment's stamps all work on one float copy of the pixels they can reach,
// so that each stamp sees the unrounded result of the one before, as the plain
// algorithm's block does. Only the brush's core can paint: a pixel changes only
// where base.a + (b.a - base.a) * t reaches 0.75 for some t in [0.5, 1], which
// needs b.a >= 0.5 whatever the base. Outside the core (about half of the
// square) a stamp only has to move the random sequence on by the pixels that
// would draw. So only the union of the stamps' cores is widened to floats and
// rounded back, row span by row span; every other pixel of the block keeps its
// bytes, which is what writing it back would give (a byte widened to a float
// and rounded back is the byte it was).
//
// The floats are kept as four planes (r, g, b, a) so that several pixels go
// through each step of the stamp at once: four, or eight where the processor
// has AVX2 (chosen once at run time). Every lane does the plain stamp's float
// operations in its order, so the results are the same to the bit.

// Helpers that take vectors are always inlined, so a wide-lane caller never
// passes a wide vector through a call (and the compiler's note that such a
// call would have another ABI without AVX does not apply). The note comes at the
// end of the file, so it is silenced for the file, which holds only this painter.
#define ZELK_LANES [[gnu::always_inline]] inline
#pragma GCC diagnostic ignored "-Wpsabi"

template <int N>
struct Lanes;
template <>
struct Lanes<4> {
  using F = float __attribute__((vector_size(16)));
  using I = std::int32_t __attribute__((vector_size(16)));
  using U = std::uint32_t __attribute__((vector_size(16)));
};
template <>
struct Lanes<8> {
  using F = float __attribute__((vector_size(32)));
  using I = std::int32_t __attribute__((vector_size(32)));
  using U = std::uint32_t __attribute__((vector_size(32)));
};

static_assert(sizeof(Color32) == 4 && std::is_trivially_copyable_v<Color32>);

template <class V, class T>
ZELK_LANES V Load(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V, class T>
ZELK_LANES void Store(T* p, const V& v) {
  std::memcpy(static_cast<void*>(p), &v, sizeof v);
}
// Lanes of `yes` where the mask is set, of `no` elsewhere.
template <class F, class I>
ZELK_LANES F Pick(const I& mask, const F& yes, const F& no) {
  return reinterpret_cast<F>((reinterpret_cast<I>(yes) & mask) | (reinterpret_cast<I>(no) & ~mask));
}
// One channel of packed pixels (shift 0 red ... 24 alpha) as the floats
// Color::From32 gives: the same correctly rounded division.
template <int N>
ZELK_LANES typename Lanes<N>::F Channel(const typename Lanes<N>::U& px, int shift) {
  using L = Lanes<N>;
  const typename L::U byte = typename L::U{} + 0xffu;
  return __builtin_convertvector(reinterpret_cast<typename L::I>((px >> shift) & byte), typename L::F) / 255.0f;
}
// Color::ToColor32 on one channel: the same clamp, scale and rounding.
template <int N>
ZELK_LANES typename Lanes<N>::U Narrow(const typename Lanes<N>::F& value) {
  using L = Lanes<N>;
  const typename L::F zero{}, one = zero + 1.0f;
  typename L::F v = value < zero ? zero : value;
  v = v > one ? one : v;
  return reinterpret_cast<typename L::U>(__builtin_convertvector(v * 255.0f + 0.5f, typename L::I));
}
template <class U>
ZELK_LANES U HashLanes(const U& in) {
  U x = in;
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}
inline float WidenByte(std::uint8_t v) { return static_cast<float>(v) / 255.0f; }
inline std::uint8_t NarrowByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// What the segment stamps read of the brush: its alphas packed tight, and per
// brush row the columns that can paint at all. The cut is taken at 0.49 so
// float rounding near the threshold can never matter.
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

// Kept between segments, so painting allocates nothing once the largest
// segment has been seen.
struct Scratch {
  std::vector<float> planes;        // 4 * w * h: r, g, b, a; valid on the spans
  std::vector<Range1> spans;        // per block row: the columns the cores cover
  std::vector<glm::ivec2> centres;  // the segment's stamps, block pixels
};
Scratch& SegmentScratch() {
  static Scratch scratch;
  return scratch;
}

// A segment's work: its block, its planes, its stamps.
struct SegmentWork {
  Color32* tex;           // the texture's pixel at the block's (0, 0)
  const Color32* stiker;  // the sticker's pixel at the block's (0, 0), or null
  std::ptrdiff_t texWidth, stikerWidth;
  int w, h;
  float *r, *g, *b, *a;  // the planes, w * h each
  const std::vector<Range1>* spans;
  const std::vector<glm::ivec2>* centres;
  const BrushView* brush;
  Color col;
};

// The spans' bytes to the planes, and back.
template <int N>
ZELK_LANES void WidenSpans(const SegmentWork& w) {
  using L = Lanes<N>;
  for (int row = 0; row < w.h; ++row) {
    const Range1 span = (*w.spans)[static_cast<std::size_t>(row)];
    const Color32* src = w.tex + row * w.texWidth;
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(row) * w.w;
    int c = span.lo;
    for (; c + N <= span.hi + 1; c += N) {
      const typename L::U px = Load<typename L::U>(src + c);
      Store(w.r + at + c, Channel<N>(px, 0));
      Store(w.g + at + c, Channel<N>(px, 8));
      Store(w.b + at + c, Channel<N>(px, 16));
      Store(w.a + at + c, Channel<N>(px, 24));
    }
    for (; c <= span.hi; ++c) {
      w.r[at + c] = WidenByte(src[c].r);
      w.g[at + c] = WidenByte(src[c].g);
      w.b[at + c] = WidenByte(src[c].b);
      w.a[at + c] = WidenByte(src[c].a);
    }
  }
}

template <int N>
ZELK_LANES void NarrowSpans(const SegmentWork& w) {
  using F = typename Lanes<N>::F;
  for (int row = 0; row < w.h; ++row) {
    const Range1 span = (*w.spans)[static_cast<std::size_t>(row)];
    Color32* dst = w.tex + row * w.texWidth;
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(row) * w.w;
    int c = span.lo;
    for (; c + N <= span.hi + 1; c += N) {
      Store(dst + c, Narrow<N>(Load<F>(w.r + at + c)) | (Narrow<N>(Load<F>(w.g + at + c)) << 8) |
                         (Narrow<N>(Load<F>(w.b + at + c)) << 16) | (Narrow<N>(Load<F>(w.a + at + c)) << 24));
    }
    for (; c <= span.hi; ++c)
      dst[c] = {NarrowByte(w.r[at + c]), NarrowByte(w.g[at + c]), NarrowByte(w.b[at + c]), NarrowByte(w.a[at + c])};
  }
}

// The pixels of a row run [from, to) that draw a number: those of the car
// picture that are not transparent and, for the sticker, lie under a sticker
// pixel that is not. The texture's bytes stay as they were until the segment
// ends and only pixels that were not transparent get painted, so the bytes'
// alpha decides.
template <bool Sticker>
ZELK_LANES std::uint32_t CountDrawing(const Color32* src, const Color32* sst, int from, int to) {
  std::uint32_t n = 0;
  for (int k = from; k < to; ++k) {
    bool draws = src[k].a != 0;
    if constexpr (Sticker) draws = draws && sst[k].a != 0;
    n += draws ? 1u : 0u;
  }
  return n;
}

// One pixel, the plain stamp's steps; `v` is its random number.
template <bool Sticker>
ZELK_LANES void PaintOne(float& r, float& g, float& b, float& a, const Color32* s, float ba, Color col, float v) {
  const bool fringe = a < 0.1f;
  const float baseR = fringe ? 1.0f : r, baseG = fringe ? 1.0f : g, baseB = fringe ? 1.0f : b;
  const float baseA = fringe ? 1.0f : a;
  float targetR = col.r, targetG = col.g, targetB = col.b;
  if constexpr (Sticker) {
    if (!fringe) {
      targetR = WidenByte(s->r);
      targetG = WidenByte(s->g);
      targetB = WidenByte(s->b);
    }
  }
  float t = 0.5f + (1.5f - 0.5f) * v;
  if (t > 1.0f) t = 1.0f;
  const float qa = baseA + (ba - baseA) * t;
  if (qa < 0.75f) return;
  r = baseR + (targetR - baseR) * t;
  g = baseG + (targetG - baseG) * t;
  b = baseB + (targetB - baseB) * t;
  a = 1.0f;
}

// A core run with numbers taken one by one: `next` is called once per drawing
// pixel. `at` is the run's first plane index; `sst` and `ba` start at its first pixel.
template <bool Sticker, class Next>
ZELK_LANES void CoreRunDrawn(const SegmentWork& w, std::ptrdiff_t at, const Color32* sst, const float* ba, int len, Next&& next) {
  for (int k = 0; k < len; ++k) {
    const std::ptrdiff_t i = at + k;
    if (w.a[i] == 0.0f) continue;
    if constexpr (Sticker) {
      if (sst[k].a == 0) continue;
    }
    PaintOne<Sticker>(w.r[i], w.g[i], w.b[i], w.a[i], Sticker ? &sst[k] : nullptr, ba[k], w.col, next());
  }
}

// A core run with the brush's own numbers, N pixels at a time: lane j's number
// is the one at the cursor's index plus the count of drawing pixels before it.
// Returns the count of numbers the run used.
template <int N, bool Sticker>
ZELK_LANES std::uint32_t CoreRunCounted(const SegmentWork& w, std::ptrdiff_t at, const Color32* sst, const float* ba, int len,
                                        std::uint32_t index, std::uint32_t key) {
  using F = typename Lanes<N>::F;
  using I = typename Lanes<N>::I;
  using U = typename Lanes<N>::U;
  float* __restrict pr = w.r + at;
  float* __restrict pg = w.g + at;
  float* __restrict pb = w.b + at;
  float* __restrict pa = w.a + at;
  const std::uint32_t first = index;
  const F zero{}, one = zero + 1.0f, half = zero + 0.5f, edge = zero + 0.75f, faint = zero + 0.1f;
  const F colR = zero + w.col.r, colG = zero + w.col.g, colB = zero + w.col.b;
  const U keys = U{} + key;
  U iota{};
  for (int j = 0; j < N; ++j) iota[j] = static_cast<std::uint32_t>(j);
  int k = 0;
  for (; k + N <= len; k += N) {
    const F r = Load<F>(pr + k), g = Load<F>(pg + k), b = Load<F>(pb + k), a = Load<F>(pa + k);
    I draws = a != zero;
    U s{};
    if constexpr (Sticker) {
      s = Load<U>(sst + k);
      draws &= reinterpret_cast<I>(s >> 24) != I{};
    }
    // Each lane's index: the count of drawing lanes before it. Over the car's
    // body all of them draw.
    std::int32_t all = -1, anyFringe = 0;
    for (int j = 0; j < N; ++j) all &= draws[j];
    U lane;
    if (all != 0) {
      lane = (U{} + index) + iota;
      index += N;
    } else {
      for (int j = 0; j < N; ++j) {
        lane[j] = index;
        index += draws[j] != 0 ? 1u : 0u;
      }
    }
    const U h = HashLanes(lane ^ keys);
    const F v = __builtin_convertvector(reinterpret_cast<I>(h >> 8), F) * (1.0f / 16777216.0f);
    F t = half + (1.5f - 0.5f) * v;
    t = t > one ? one : t;

    F baseR = r, baseG = g, baseB = b, baseA = a;
    F targetR = colR, targetG = colG, targetB = colB;
    if constexpr (Sticker) {
      targetR = Channel<N>(s, 0);
      targetG = Channel<N>(s, 8);
      targetB = Channel<N>(s, 16);
    }
    // A nearly transparent car pixel is painted from white, with the paint
    // colour even under a sticker; rare away from the car's outline.
    const I fringe = a < faint;
    for (int j = 0; j < N; ++j) anyFringe |= fringe[j];
    if (anyFringe != 0) {
      baseR = Pick(fringe, one, r);
      baseG = Pick(fringe, one, g);
      baseB = Pick(fringe, one, b);
      baseA = Pick(fringe, one, a);
      if constexpr (Sticker) {
        targetR = Pick(fringe, colR, targetR);
        targetG = Pick(fringe, colG, targetG);
        targetB = Pick(fringe, colB, targetB);
      }
    }
    const F bA = Load<F>(ba + k);
    const F qa = baseA + (bA - baseA) * t;
    const I paint = draws & (qa >= edge);
    Store(pr + k, Pick(paint, baseR + (targetR - baseR) * t, r));
    Store(pg + k, Pick(paint, baseG + (targetG - baseG) * t, g));
    Store(pb + k, Pick(paint, baseB + (targetB - baseB) * t, b));
    Store(pa + k, Pick(paint, one, a));
  }
  for (; k < len; ++k) {
    if (pa[k] == 0.0f) continue;
    if constexpr (Sticker) {
      if (sst[k].a == 0) continue;
    }
    const float v = static_cast<float>(BrushRandom::Hash(index ^ key) >> 8) * (1.0f / 16777216.0f);
    ++index;
    PaintOne<Sticker>(pr[k], pg[k], pb[k], pa[k], Sticker ? &sst[k] : nullptr, ba[k], w.col, v);
  }
  return index - first;
}

// How the stamps take their random numbers: one by one from any source, or
// from the brush's own source, whose n-th number is computed from n, so the
// rim's numbers are stepped over at once and the core's need no call.
template <class Rng>
struct SourceDraws {
  static constexpr bool kCounted = false;
  Rng& rng;
  float Next() { return rng.Value(); }
  void Skip(std::uint32_t n) {
    for (; n > 0; --n) static_cast<void>(rng.Value());
  }
};
struct CursorDraws {
  static constexpr bool kCounted = true;
  BrushRandom::Cursor& cursor;
  float Next() { return cursor.Next(); }
  void Skip(std::uint32_t n) { cursor.Skip(n); }
};

// One stamp: per row, the rim's pixels left of the core only move the numbers
// on, the core is painted, the rim's pixels right of it move the numbers on.
template <int N, bool Sticker, class Draws>
ZELK_LANES void SegmentStamp(const SegmentWork& w, int cx, int cy, Draws& draws) {
  const BrushView& brush = *w.brush;
  const int r = brush.r;
  const Range1 ys = ClipStamp(cy, r, w.h);
  const Range1 xs = ClipStamp(cx, r, w.w);
  if (ys.lo > ys.hi || xs.lo > xs.hi) return;
  const std::ptrdiff_t n = 2 * static_cast<std::ptrdiff_t>(r);
  // Block columns of the stamp, and of brush column 0.
  const int from = cx + xs.lo, to = cx + xs.hi + 1, left = cx - r;
  for (int y = ys.lo; y <= ys.hi; ++y) {
    const std::ptrdiff_t row = cy + y;
    const Color32* src = w.tex + row * w.texWidth;
    const Color32* sst = Sticker ? w.stiker + row * w.stikerWidth : nullptr;
    const Range1 core = brush.core[static_cast<std::size_t>(y + r)];
    const int lo = std::max(from, left + core.lo);
    const int hi = std::min(to - 1, left + core.hi);
    if (core.lo > core.hi || lo > hi) {
      draws.Skip(CountDrawing<Sticker>(src, sst, from, to));
      continue;
    }
    draws.Skip(CountDrawing<Sticker>(src, sst, from, lo));
    const std::ptrdiff_t at = row * w.w + lo;
    const Color32* srun = Sticker ? sst + lo : nullptr;
    const float* ba = brush.alpha.data() + (y + r) * n + (lo - left);
    const int len = hi - lo + 1;
    if constexpr (Draws::kCounted) {
      BrushRandom::Cursor& c = draws.cursor;
      if (c.index <= UINT32_MAX - static_cast<std::uint32_t>(len))
        c.index += CoreRunCounted<N, Sticker>(w, at, srun, ba, len, c.index, c.key);
      else  // the index comes round within this run: take the numbers one by one
        CoreRunDrawn<Sticker>(w, at, srun, ba, len, [&c] { return c.Next(); });
    } else {
      CoreRunDrawn<Sticker>(w, at, srun, ba, len, [&draws] { return draws.Next(); });
    }
    draws.Skip(CountDrawing<Sticker>(src, sst, hi + 1, to));
  }
}

template <int N, bool Sticker, class Draws>
ZELK_LANES void PaintSegment(const SegmentWork& w, Draws draws) {
  WidenSpans<N>(w);
  for (const glm::ivec2 c : *w.centres) SegmentStamp<N, Sticker>(w, c.x, c.y, draws);
  NarrowSpans<N>(w);
}

template <bool Sticker, class Draws>
void PaintSegment4(const SegmentWork& w, Draws draws) {
  PaintSegment<4, Sticker>(w, draws);
}

#if defined(__x86_64__)
template <bool Sticker>
[[gnu::target("avx2")]] void PaintSegment8(const SegmentWork& w, CursorDraws draws) {
  PaintSegment<8, Sticker>(w, draws);
}
#endif

bool WideLanes() {
#if defined(__x86_64__)
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported && Drawing::mWideLanes;
#else
  return false;
#endif
}

template <bool Sticker>
void PaintSegmentWith(engine::Random& random, const SegmentWork& w) {
  if (auto* own = dynamic_cast<BrushRandom*>(&random)) {
#if defined(__x86_64__)
    if (WideLanes()) return PaintSegment8<Sticker>(w, CursorDraws{own->cursor()});
#endif
    PaintSegment4<Sticker>(w, CursorDraws{own->cursor()});
  } else if (auto* fast = dynamic_cast<engine::DefaultRandom*>(&random)) {
    PaintSegment4<Sticker>(w, SourceDraws<engine::DefaultRandom>{*fast});
  } else {
    PaintSegment4<Sticker>(w, SourceDraws<engine::Random>{random});
  }
}

int ClampToEdge(float v, int size) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(size))); }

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

  Scratch& scratch = SegmentScratch();
  scratch.centres.clear();
  float e = spacing - rest;
  while (e < distance) {
    scratch.centres.emplace_back(static_cast<int>(start.x + dir.x * e), static_cast<int>(start.y + dir.y * e));
    e = e + spacing;
  }
  rest = rad - (e - distance);
  // Wholly off the texture: nothing to stamp, but the distance still counted.
  if (block.Empty()) return tex;

  // The columns each block row's cores cover, inside 1 .. w-1 and 1 .. h-1.
  const BrushView& brush = ViewOf(Drawing::mBrush, r);
  scratch.spans.assign(static_cast<std::size_t>(block.h), Range1{0, -1});
  for (const glm::ivec2 c : scratch.centres) {
    const Range1 ys = ClipStamp(c.y, r, block.h);
    for (int y = ys.lo; y <= ys.hi; ++y) {
      const Range1 core = brush.core[static_cast<std::size_t>(y + r)];
      if (core.lo > core.hi) continue;
      const long long lo = std::max<long long>(1, static_cast<long long>(c.x) - r + core.lo);
      const long long hi = std::min<long long>(block.w - 1, static_cast<long long>(c.x) - r + core.hi);
      if (lo > hi) continue;
      Range1& span = scratch.spans[static_cast<std::size_t>(c.y + y)];
      if (span.lo > span.hi) {
        span = {static_cast<int>(lo), static_cast<int>(hi)};
      } else {
        span.lo = std::min(span.lo, static_cast<int>(lo));
        span.hi = std::max(span.hi, static_cast<int>(hi));
      }
    }
  }

  const std::size_t area = static_cast<std::size_t>(block.w) * static_cast<std::size_t>(block.h);
  if (scratch.planes.size() < 4 * area) scratch.planes.resize(4 * area);
  float* planes = scratch.planes.data();
  const SegmentWork work{tex.pixels().data() + static_cast<std::size_t>(y0) * tex.width() + x0,
                         Sticker ? stiker->pixels().data() + static_cast<std::size_t>(y0) * stiker->width() + x0 : nullptr,
                         tex.width(),
                         Sticker ? stiker->width() : 0,
                         block.w,
                         block.h,
                         planes,
                         planes + area,
                         planes + 2 * area,
                         planes + 3 * area,
                         &scratch.spans,
                         &scratch.centres,
                         &brush,
                         col};
  PaintSegmentWith<Sticker>(Drawing::GetRandom(), work);
  tex.MarkDirty(block);
  return tex;
}

}  // namespace

engine::Texture& PaintSegment(int index, glm::vec2 to, glm::vec2 from, float rad, engine::Color col, engine::Texture& tex,
                              const engine::Texture* stiker) {
  return stiker ? Segment<true>(index, to, from, rad, col, tex, stiker) : Segment<false>(index, to, from, rad, col, tex, nullptr);
}

#undef ZELK_LANES

}  // namespace ZelkProject::drawing
