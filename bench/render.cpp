// The SDL backend in software (dummy video driver, no display): the frame time of a
// scene-sized draw list at 1920x1080, and what a streaming texture update costs when
// only its dirty region goes up against the whole texture (the plain reference).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/sdl/SdlBackend.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::DrawList;
using engine::Texture;

constexpr double kFrameMs = 1000.0 / 60.0;

std::unique_ptr<engine::SdlBackend> MakeBackend(int w, int h) {
  return std::make_unique<engine::SdlBackend>(
      engine::SdlBackendOptions{.width = w, .height = h, .software = true, .vsync = false, .hidden = true});
}

// A round sticker with soft edges, like most of the game's art.
Texture Sprite(int size, Color32 tint) {
  Texture t(size, size);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      float a = std::clamp(r - d, 0.0f, 1.0f);
      t.SetPixel32(x, y, {tint.r, tint.g, tint.b, static_cast<std::uint8_t>(a * 255)});
    }
  return t;
}

// 300 images (a third of them turned when `turned`) over a full-screen background,
// and 20 texts, as a busy game screen would hold.
DrawList BusyScene(glm::ivec2 screen, const std::vector<std::unique_ptr<Texture>>& sprites, const Texture& background,
                   bool turned) {
  DrawList list;
  list.screen = screen;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0, 1);
  auto quad = [&](const Texture* tex, glm::vec2 c, glm::vec2 size, float degrees) {
    engine::DrawQuad q;
    q.texture = tex;
    float r = degrees * 3.14159265f / 180, cs = std::cos(r), sn = std::sin(r);
    glm::vec2 h = size * 0.5f;
    const glm::vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    for (int i = 0; i < 4; ++i)
      q.corners[i] = c + glm::vec2(local[i].x * cs - local[i].y * sn, local[i].x * sn + local[i].y * cs);
    list.Quad(q);
  };
  quad(&background, glm::vec2(screen) * 0.5f, glm::vec2(screen), 0);
  for (int i = 1; i < 300; ++i) {
    const Texture* tex = sprites[static_cast<std::size_t>(i) % sprites.size()].get();
    float size = 48 + 112 * u(rng);
    quad(tex, {u(rng) * screen.x, u(rng) * screen.y}, {size, size}, turned && i % 3 == 0 ? 360 * u(rng) : 0);
  }
  for (int i = 0; i < 20; ++i) {
    engine::DrawText t;
    t.text = "Label number " + std::to_string(i) + " here";
    t.fontSize = 28 + (i % 3) * 8;
    t.bold = i % 2 == 0;
    t.topLeft = {u(rng) * (screen.x - 400), u(rng) * (screen.y - 60)};
    t.size = {400, 60};
    list.Text(t);
  }
  return list;
}

void BM_Frame300Images20Texts(benchmark::State& state) {
  auto backend = MakeBackend(1920, 1080);
  std::vector<std::unique_ptr<Texture>> sprites;
  for (int i = 0; i < 8; ++i)
    sprites.push_back(std::make_unique<Texture>(
        Sprite(128, {static_cast<std::uint8_t>(40 * i), 180, static_cast<std::uint8_t>(255 - 30 * i), 255})));
  Texture background(1280, 720, Color32{140, 200, 240, 255});
  DrawList list = BusyScene(backend->ScreenSize(), sprites, background, state.range(0) != 0);
  backend->Present(list);  // first sight: textures and text lines go up once
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) backend->Present(list);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  state.counters["of_60fps_frame_%"] = 100.0 * ms / std::max<double>(1, state.iterations()) / kFrameMs;
  state.SetLabel(state.range(0) ? "a third turned" : "all upright");
}
BENCHMARK(BM_Frame300Images20Texts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 700x350 paintable texture shown at its size; each frame a 180x180 brush block is
// written. Arg 0: only the dirty region goes up; 1: the whole texture (the reference);
// 2: nothing changed (the drawing alone, to subtract).
void BM_StreamingTextureUpdate(benchmark::State& state) {
  auto backend = MakeBackend(1280, 720);
  Texture paint(700, 350, Color32{255, 255, 255, 255});
  DrawList list;
  list.screen = backend->ScreenSize();
  engine::DrawQuad q;
  q.texture = &paint;
  q.corners[0] = {290, 185};
  q.corners[1] = {990, 185};
  q.corners[2] = {990, 535};
  q.corners[3] = {290, 535};
  list.Quad(q);
  backend->Present(list);
  std::vector<Color32> block(180 * 180, Color32{250, 90, 40, 255});
  int step = 0;
  long long uploaded = 0;
  for (auto _ : state) {
    if (state.range(0) != 2) {
      paint.SetPixels32({(step * 37) % (700 - 180), (step * 23) % (350 - 180), 180, 180}, block);
      if (state.range(0) == 1) paint.MarkAllDirty();
    }
    ++step;
    backend->Present(list);
    uploaded += backend->uploadedPixels();
  }
  state.counters["uploaded_px"] = benchmark::Counter(static_cast<double>(uploaded) / std::max<double>(1, state.iterations()));
  state.SetLabel(state.range(0) == 0 ? "dirty 180x180" : state.range(0) == 1 ? "whole 700x350 (reference)" : "no change");
}
BENCHMARK(BM_StreamingTextureUpdate)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The upload alone: the texture drawn as a 1x1 quad so that the drawing costs nothing.
void BM_StreamingUploadOnly(benchmark::State& state) {
  auto backend = MakeBackend(320, 240);
  Texture paint(700, 350, Color32{255, 255, 255, 255});
  DrawList list;
  list.screen = backend->ScreenSize();
  engine::DrawQuad q;
  q.texture = &paint;
  q.corners[0] = {0, 0};
  q.corners[1] = {1, 0};
  q.corners[2] = {1, 1};
  q.corners[3] = {0, 1};
  list.Quad(q);
  backend->Present(list);
  std::vector<Color32> block(180 * 180, Color32{250, 90, 40, 255});
  int step = 0;
  for (auto _ : state) {
    paint.SetPixels32({(step * 37) % (700 - 180), (step * 23) % (350 - 180), 180, 180}, block);
    if (state.range(0) == 1) paint.MarkAllDirty();
    ++step;
    backend->Present(list);
  }
  state.SetLabel(state.range(0) == 0 ? "dirty 180x180" : "whole 700x350 (reference)");
}
BENCHMARK(BM_StreamingUploadOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
