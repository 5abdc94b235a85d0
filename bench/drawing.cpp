// The brush engine on a car-sized texture: one frame of a finger stroke (eight
// segments of 10 to 30 px), the fast path against the plain reference.
// Arguments: brush radius, and 1 for the sticker stamp.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/drawing_reference.h"
#include "game/design/Drawing.h"

namespace {

using engine::Color;
using ZelkProject::Drawing;
using engine::Color32;
using engine::Texture;

constexpr int kWidth = 1400;
constexpr int kHeight = 700;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kSegments = 8;

// A car-like picture: an opaque body in an ellipse, a faint fringe, and
// transparent corners, so every branch of the stamp is taken.
std::vector<Color32> CarPixels() {
  std::vector<Color32> px(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double u = (x - kWidth / 2.0) / (kWidth / 2.0), v = (y - kHeight / 2.0) / (kHeight / 2.0);
      const double d = u * u + v * v;
      const auto shade = static_cast<std::uint8_t>((x * 7 + y * 3) & 0xff);
      const std::uint8_t a = d < 0.9 ? 255 : d < 1.0 ? 13 : 0;
      px[static_cast<std::size_t>(y) * kWidth + x] = {shade, 90, 200, a};
    }
  return px;
}

// A sticker of the car's size: a band across the body, transparent elsewhere.
std::vector<Color32> StickerPixels() {
  std::vector<Color32> px(static_cast<std::size_t>(kWidth) * kHeight, Color32{0, 0, 0, 0});
  for (int y = kHeight / 2 - 120; y < kHeight / 2 + 120; ++y)
    for (int x = 0; x < kWidth; ++x) px[static_cast<std::size_t>(y) * kWidth + x] = {250, 220, 0, 255};
  return px;
}

// One frame's samples: a wavy stroke over the middle of the car.
std::vector<glm::vec2> FramePoints() {
  std::vector<glm::vec2> pts;
  glm::vec2 p(560, 330);
  pts.push_back(p);
  const float lengths[] = {12, 25, 18, 30, 10, 22, 28, 15};
  for (int i = 0; i < kSegments; ++i) {
    const float angle = 0.35f * std::sin(static_cast<float>(i));
    p += glm::vec2(std::cos(angle), std::sin(angle)) * lengths[i];
    pts.push_back(glm::vec2(std::round(p.x), std::round(p.y)));
  }
  return pts;
}

const Color kPaint{0.81f, 0.07f, 0.07f, 1.0f};

struct Setup {
  Texture car{kWidth, kHeight, CarPixels()};
  const Texture sticker{kWidth, kHeight, StickerPixels()};
  std::vector<glm::vec2> points = FramePoints();
};

void FastFrame(Setup& s, float rad, bool sticker) {
  for (std::size_t i = 1; i < s.points.size(); ++i) {
    if (sticker)
      Drawing::PaintLineStiker(0, s.points[i], s.points[i - 1], rad, kPaint, s.car, s.sticker);
    else
      Drawing::PaintLine(0, s.points[i], s.points[i - 1], rad, kPaint, s.car);
  }
}

void ReferenceFrame(Setup& s, drawing_reference::State& state, engine::Random& random, float rad, bool sticker) {
  for (std::size_t i = 1; i < s.points.size(); ++i) {
    if (sticker)
      drawing_reference::PaintLineStiker(state, s.points[i], s.points[i - 1], rad, kPaint, s.car, s.sticker, random);
    else
      drawing_reference::PaintLine(state, s.points[i], s.points[i - 1], rad, kPaint, s.car, random);
  }
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void ReportFrame(benchmark::State& state, double totalMs) {
  const double frameMs = totalMs / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = frameMs;
  state.counters["segment_ms"] = frameMs / kSegments;
  state.counters["frame_budget_pct"] = 100.0 * frameMs / kFrameMs;
}

void BM_FrameFast(benchmark::State& state) {
  const float rad = static_cast<float>(state.range(0));
  const bool sticker = state.range(1) != 0;
  Setup s;
  engine::DefaultRandom random(42);
  Drawing::SetRandom(&random);
  Drawing::mRestDistance[0] = 0;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    FastFrame(s, rad, sticker);
    total += Ms(std::chrono::steady_clock::now() - t0);
    benchmark::DoNotOptimize(s.car.pixels().data());
  }
  Drawing::SetRandom(nullptr);
  ReportFrame(state, total);
}

void BM_FrameReference(benchmark::State& state) {
  const float rad = static_cast<float>(state.range(0));
  const bool sticker = state.range(1) != 0;
  Setup s;
  engine::DefaultRandom random(42);
  drawing_reference::State ref;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ReferenceFrame(s, ref, random, rad, sticker);
    total += Ms(std::chrono::steady_clock::now() - t0);
    benchmark::DoNotOptimize(s.car.pixels().data());
  }
  ReportFrame(state, total);
}

// Both paths in the same iteration, on their own textures and equally seeded
// sources, so the ratio compares the same work under the same conditions.
void BM_FrameRatio(benchmark::State& state) {
  const float rad = static_cast<float>(state.range(0));
  const bool sticker = state.range(1) != 0;
  Setup fast, plain;
  engine::DefaultRandom fastRandom(42), plainRandom(42);
  Drawing::SetRandom(&fastRandom);
  Drawing::mRestDistance[0] = 0;
  drawing_reference::State ref;
  double fastMs = 0, plainMs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    FastFrame(fast, rad, sticker);
    auto t1 = std::chrono::steady_clock::now();
    ReferenceFrame(plain, ref, plainRandom, rad, sticker);
    auto t2 = std::chrono::steady_clock::now();
    fastMs += Ms(t1 - t0);
    plainMs += Ms(t2 - t1);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  Drawing::SetRandom(nullptr);
  const double n = static_cast<double>(state.iterations());
  state.counters["fast_frame_ms"] = fastMs / n;
  state.counters["reference_frame_ms"] = plainMs / n;
  state.counters["speedup"] = plainMs / fastMs;
  state.counters["fast_segment_ms"] = fastMs / n / kSegments;
  state.counters["fast_budget_pct"] = 100.0 * fastMs / n / kFrameMs;
  // Same seeds, same strokes: the two textures must still agree.
  bool same = true;
  for (int i = 0; same && i < kWidth * kHeight; ++i) same = fast.car.pixels()[i] == plain.car.pixels()[i];
  state.counters["identical"] = same ? 1 : 0;
  if (!same) state.SkipWithError("fast and reference pixels differ");
}

// rad 40: the typical case; 60: a 720-line screen; 90: the brush at 1080 lines.
#define DRAWING_ARGS ->ArgsProduct({{40, 60, 90}, {0, 1}})->ArgNames({"rad", "sticker"})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_FrameFast) DRAWING_ARGS;
BENCHMARK(BM_FrameReference) DRAWING_ARGS;
BENCHMARK(BM_FrameRatio) DRAWING_ARGS->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
