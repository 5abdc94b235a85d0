// The brush engine on the car's paintable texture (760x360), the fast painter
// against the plain reference (tests/support/DrawingReference.h), both fed the same
// random numbers by the brush's own source, as the game uses it:
//   BM_Segment        one segment of length 100 from a rest of 0 (3 stamps at
//                     rad 60, 2 at rad 90), fast and plain in the same iteration;
//                     "identical" is 1 when both left the same pixels;
//   BM_Frame          a frame of a quick finger stroke (8 segments of 10-30 px);
//   BM_SegmentUpload  a fast segment and its upload through the SDL software
//                     renderer (dummy video driver): only the changed block, or
//                     the whole texture as the plain way would (whole:1);
//   BM_Upload         the upload alone, a segment's block against the whole texture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/platform/DrawList.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "game/design/BrushRandom.h"
#include "game/design/Drawing.h"
#include "tests/support/DrawingReference.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Texture;
using ZelkProject::BrushRandom;
using ZelkProject::Drawing;

constexpr int kWidth = 760;
constexpr int kHeight = 360;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kFrameSegments = 8;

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

// A sticker sheet of the car's size: a band across the body, transparent elsewhere.
std::vector<Color32> StickerPixels() {
  std::vector<Color32> px(static_cast<std::size_t>(kWidth) * kHeight, Color32{0, 0, 0, 0});
  for (int y = kHeight / 2 - 90; y < kHeight / 2 + 90; ++y)
    for (int x = 0; x < kWidth; ++x) px[static_cast<std::size_t>(y) * kWidth + x] = {250, 220, 0, 255};
  return px;
}

const Color kPaint{0.81f, 0.07f, 0.07f, 1.0f};

// Segments of length 100 over the body, in turn, so no iteration paints only
// on what the one before left.
struct Segment100 {
  glm::vec2 from, to;
};
std::vector<Segment100> Segments() {
  std::vector<Segment100> list;
  for (int i = 0; i < 12; ++i) {
    const float angle = 0.5f * static_cast<float>(i);
    const glm::vec2 from(250.0f + 25.0f * static_cast<float>(i % 6), 140.0f + 15.0f * static_cast<float>(i % 4));
    list.push_back({from, from + 100.0f * glm::vec2(std::cos(angle), std::sin(angle))});
  }
  return list;
}

struct Setup {
  Texture car{kWidth, kHeight, CarPixels()};
  const Texture sticker{kWidth, kHeight, StickerPixels()};
};

void Fast(Setup& s, glm::vec2 from, glm::vec2 to, float rad, bool sticker) {
  if (sticker)
    Drawing::PaintLineStiker(0, to, from, rad, kPaint, s.car, s.sticker);
  else
    Drawing::PaintLine(0, to, from, rad, kPaint, s.car);
}

void Plain(Setup& s, testsupport::drawing::State& state, engine::Random& random, glm::vec2 from, glm::vec2 to, float rad,
           bool sticker) {
  if (sticker)
    testsupport::drawing::PaintLineStiker(state, to, from, rad, kPaint, s.car, s.sticker, random);
  else
    testsupport::drawing::PaintLine(state, to, from, rad, kPaint, s.car, random);
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool SamePixels(const Texture& a, const Texture& b) {
  for (std::size_t i = 0; i < a.pixels().size(); ++i)
    if (!(a.pixels()[i] == b.pixels()[i])) return false;
  return true;
}

void BM_Segment(benchmark::State& state) {
  const float rad = static_cast<float>(state.range(0));
  const bool sticker = state.range(1) != 0;
  const std::vector<Segment100> segments = Segments();
  Setup fast, plain;
  BrushRandom fastRandom(42), plainRandom(42);
  Drawing::SetRandom(&fastRandom);
  testsupport::drawing::State ref;
  double fastMs = 0, plainMs = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const Segment100& seg = segments[i++ % segments.size()];
    Drawing::mRestDistance[0] = 0;
    ref.rest = 0;
    const auto t0 = std::chrono::steady_clock::now();
    Fast(fast, seg.from, seg.to, rad, sticker);
    const auto t1 = std::chrono::steady_clock::now();
    Plain(plain, ref, plainRandom, seg.from, seg.to, rad, sticker);
    const auto t2 = std::chrono::steady_clock::now();
    fastMs += Ms(t1 - t0);
    plainMs += Ms(t2 - t1);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  Drawing::SetRandom(nullptr);
  const double n = static_cast<double>(state.iterations());
  state.counters["fast_ms"] = fastMs / n;
  state.counters["plain_ms"] = plainMs / n;
  state.counters["speedup"] = plainMs / fastMs;
  const bool same = SamePixels(fast.car, plain.car) && fastRandom.Value() == plainRandom.Value();
  state.counters["identical"] = same ? 1 : 0;
  if (!same) state.SkipWithError("fast and plain pixels differ");
}
BENCHMARK(BM_Segment)
    ->ArgsProduct({{60, 90}, {0, 1}})
    ->ArgNames({"rad", "sticker"})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

// One frame's samples: a wavy stroke over the middle of the car.
std::vector<glm::vec2> FramePoints() {
  std::vector<glm::vec2> pts;
  glm::vec2 p(260, 170);
  pts.push_back(p);
  const float lengths[] = {12, 25, 18, 30, 10, 22, 28, 15};
  for (int i = 0; i < kFrameSegments; ++i) {
    const float angle = 0.35f * std::sin(static_cast<float>(i));
    p += glm::vec2(std::cos(angle), std::sin(angle)) * lengths[i];
    pts.push_back(glm::vec2(std::round(p.x), std::round(p.y)));
  }
  return pts;
}

void BM_Frame(benchmark::State& state) {
  const float rad = static_cast<float>(state.range(0));
  const bool sticker = state.range(1) != 0;
  const std::vector<glm::vec2> points = FramePoints();
  Setup fast, plain;
  BrushRandom fastRandom(42), plainRandom(42);
  Drawing::SetRandom(&fastRandom);
  Drawing::mRestDistance[0] = 0;
  testsupport::drawing::State ref;
  double fastMs = 0, plainMs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 1; i < points.size(); ++i) Fast(fast, points[i - 1], points[i], rad, sticker);
    const auto t1 = std::chrono::steady_clock::now();
    for (std::size_t i = 1; i < points.size(); ++i) Plain(plain, ref, plainRandom, points[i - 1], points[i], rad, sticker);
    const auto t2 = std::chrono::steady_clock::now();
    fastMs += Ms(t1 - t0);
    plainMs += Ms(t2 - t1);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  Drawing::SetRandom(nullptr);
  const double n = static_cast<double>(state.iterations());
  state.counters["fast_frame_ms"] = fastMs / n;
  state.counters["plain_frame_ms"] = plainMs / n;
  state.counters["speedup"] = plainMs / fastMs;
  state.counters["fast_budget_pct"] = 100.0 * fastMs / n / kFrameMs;
  const bool same = SamePixels(fast.car, plain.car);
  state.counters["identical"] = same ? 1 : 0;
  if (!same) state.SkipWithError("fast and plain pixels differ");
}
BENCHMARK(BM_Frame)
    ->ArgsProduct({{60, 90}, {0, 1}})
    ->ArgNames({"rad", "sticker"})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

// The texture drawn as a 1x1 quad, so presenting costs the upload and hardly
// anything else.
struct Screen {
  std::unique_ptr<engine::SdlBackend> backend;
  engine::DrawList list;
  explicit Screen(const Texture& tex) {
    backend = std::make_unique<engine::SdlBackend>(
        engine::SdlBackendOptions{.width = 320, .height = 240, .software = true, .vsync = false, .hidden = true});
    list.screen = backend->ScreenSize();
    engine::DrawQuad q;
    q.texture = &tex;
    q.corners[0] = {0, 0};
    q.corners[1] = {1, 0};
    q.corners[2] = {1, 1};
    q.corners[3] = {0, 1};
    list.Quad(q);
    backend->Present(list);  // first sight: the whole texture goes up once
  }
};

void BM_SegmentUpload(benchmark::State& state) {
  const float rad = static_cast<float>(state.range(0));
  const bool whole = state.range(1) != 0;
  const std::vector<Segment100> segments = Segments();
  Setup s;
  std::unique_ptr<Screen> screen;
  try {
    screen = std::make_unique<Screen>(s.car);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  BrushRandom random(42);
  Drawing::SetRandom(&random);
  long long uploaded = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const Segment100& seg = segments[i++ % segments.size()];
    Drawing::mRestDistance[0] = 0;
    Fast(s, seg.from, seg.to, rad, false);
    if (whole) s.car.MarkAllDirty();
    screen->backend->Present(screen->list);
    uploaded += screen->backend->uploadedPixels();
  }
  Drawing::SetRandom(nullptr);
  state.counters["uploaded_px"] = static_cast<double>(uploaded) / static_cast<double>(state.iterations());
  state.SetLabel(whole ? "segment + whole texture" : "segment + its block");
}
BENCHMARK(BM_SegmentUpload)
    ->ArgsProduct({{60, 90}, {0, 1}})
    ->ArgNames({"rad", "whole"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_Upload(benchmark::State& state) {
  const bool whole = state.range(0) != 0;
  Setup s;
  std::unique_ptr<Screen> screen;
  try {
    screen = std::make_unique<Screen>(s.car);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  // The block of a horizontal segment of length 100 at rad 90.
  const engine::IntRect block{250, 90, 280, 180};
  for (auto _ : state) {
    if (whole)
      s.car.MarkAllDirty();
    else
      s.car.MarkDirty(block);
    screen->backend->Present(screen->list);
  }
  state.SetLabel(whole ? "whole 760x360" : "block 280x180");
}
BENCHMARK(BM_Upload)->Arg(0)->Arg(1)->ArgName("whole")->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
