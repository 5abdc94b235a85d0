/*
 * PaintLine and PaintLineStiker both run Line, which copies the block of pixels the stroke can
 * touch, calls Stamp on that copy every half radius, and writes it back once at the end. Stamp
 * takes its alpha from the square brush that Brush builds with Falloff. State carries the cached
 * brush and the spacing counter between calls, so the segments of one stroke must share it, in
 * order.
 */
#pragma once
// The brush engine written the plain way, step by step, for the benchmark to
// measure against and for the tests to check the fast one with: same random
// numbers in, same pixels out.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/assets/Color.h"
#include "engine/assets/Texture.h"
#include "engine/core/Random.h"

namespace testsupport::drawing {

using engine::Color;

struct State {
  float rest = 0.0f;
  // No radius that Line accepts equals -1, so the first drawn line builds the brush.
  int brushRad = -1;
  std::vector<Color> brush;
};

inline float Falloff(float distance, float inRadius) {
  return std::clamp(std::pow(360.0f, -0.01f - std::pow(distance / inRadius, 2.5f)), 0.0f, 1.0f);
}

inline std::vector<Color> Brush(int rad) {
  const int n = 2 * rad;
  std::vector<Color> brush(static_cast<std::size_t>(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = static_cast<float>(x) - (static_cast<float>(rad) + 0.5f);
      const float dy = static_cast<float>(y) - (static_cast<float>(rad) + 0.5f);
      // Falloff gets the full width n, so alpha runs from about 0.94 at the centre to about 0.33
      // one `rad` away.
      brush[static_cast<std::size_t>(y) * n + x] = {1, 0, 0, Falloff(std::sqrt(dx * dx + dy * dy), static_cast<float>(n))};
    }
  return brush;
}

// One stamp; `stiker` is null for the plain colour stamp.
inline void Stamp(std::vector<Color>& px, int w, int h, const std::vector<Color>& brush, int r, int cx, int cy, Color col,
                  const std::vector<Color>* stiker, engine::Random& random) {
  for (int y = -r; y < r; ++y) {
    for (int x = -r; x < r; ++x) {
      const int row = cy + y;
      const int column = cx + x;
      if (row < 1 || row > h - 1 || column < 1 || column > w - 1) continue;
      const std::size_t i = static_cast<std::size_t>(row) * w + column;
      const Color b = brush[static_cast<std::size_t>(y + r) * (2 * r) + (x + r)];
      const Color p = px[i];
      if (p.a == 0.0f) continue;
      if (stiker && (*stiker)[i].a == 0.0f) continue;
      Color base = p;
      Color target{col.r, col.g, col.b, b.a};
      // A nearly clear pixel starts from opaque white and takes `col`, even when there is a
      // sticker.
      if (p.a < 0.1f) {
        base = Color{1, 1, 1, 1};
      } else if (stiker) {
        const Color s = (*stiker)[i];
        target = Color{s.r, s.g, s.b, b.a};
      }
      // Skipped pixels draw no number, so the skips and the row-by-row order decide which pixel
      // gets which draw.
      const float t = std::min(random.Range(0.5f, 1.5f), 1.0f);
      const Color q{base.r + (target.r - base.r) * t, base.g + (target.g - base.g) * t, base.b + (target.b - base.b) * t,
                    base.a + (target.a - base.a) * t};
      // Over an opaque pixel, brush alpha 0.6 gives 0.8 at t = 0.5 and is written, but 0.6 at t =
      // 1 and is dropped; this roughens the edge.
      if (q.a >= 0.75f) px[i] = Color{q.r, q.g, q.b, 1};
    }
  }
}

inline engine::Texture& Line(State& state, glm::vec2 to, glm::vec2 from, float rad, Color col, engine::Texture& tex,
                             const engine::Texture* stiker, engine::Random& random) {
  // Written negated so that a NaN radius is turned away too.
  if (!(rad >= 1.0f)) return tex;
  const int r = static_cast<int>(rad);
  if (state.brushRad != r) {
    state.brush = Brush(r);
    state.brushRad = r;
  }
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  const float spacing = rad * 0.5f;
  const float rest = state.rest;
  // With rad 8, rest 1 and distance 2, 3 <= 4, so nothing is stamped and rest grows to 3.
  if (distance + rest <= spacing) {
    state.rest = rest + distance;
    return tex;
  }
  glm::vec2 dir(0.0f, 0.0f);
  if (distance > 0.0f) dir = glm::vec2(dx / distance, dy / distance);

  auto edge = [](float v, int size) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(size))); };
  const int x0 = edge(std::min(from.x, to.x) - rad, tex.width());
  const int y0 = edge(std::min(from.y, to.y) - rad, tex.height());
  const int x1 = edge(std::max(from.x, to.x) + rad, tex.width());
  const int y1 = edge(std::max(from.y, to.y) + rad, tex.height());
  const engine::IntRect block{x0, y0, x1 - x0, y1 - y0};
  const glm::vec2 start(from.x - static_cast<float>(x0), from.y - static_cast<float>(y0));

  std::vector<Color> px = tex.GetPixels(block);
  std::vector<Color> sticker;
  // Read over the same block, so one index means the same place in both.
  if (stiker) sticker = stiker->GetPixels(block);

  float e = spacing - rest;
  while (e < distance) {
    const int cx = static_cast<int>(start.x + dir.x * e);
    const int cy = static_cast<int>(start.y + dir.y * e);
    Stamp(px, block.w, block.h, state.brush, r, cx, cy, col, stiker ? &sticker : nullptr, random);
    e = e + spacing;
  }
  // With rad 8, rest 0 and distance 10, stamps fall at 4 and 8, e ends at 12 and rest becomes 6.
  state.rest = rad - (e - distance);
  tex.SetPixels(block, px);
  return tex;
}

// `to` comes before `from`; stamps advance from the latter.
inline engine::Texture& PaintLine(State& state, glm::vec2 to, glm::vec2 from, float rad, Color col, engine::Texture& tex,
                                  engine::Random& random) {
  return Line(state, to, from, rad, col, tex, nullptr, random);
}

inline engine::Texture& PaintLineStiker(State& state, glm::vec2 to, glm::vec2 from, float rad, Color col, engine::Texture& tex,
                                        const engine::Texture& stiker, engine::Random& random) {
  return Line(state, to, from, rad, col, tex, &stiker, random);
}

}  // namespace testsupport::drawing
