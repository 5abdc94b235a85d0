// Line breaking of long texts: a creative title of 300,000 characters from the rule
// server, as words and as one word without spaces, laid out at a banner's width;
// beside it a normal short text, and the textures a frame makes for the long one.
// The reference (tests/support/WrapReference.h) measures every candidate line and,
// in a word wider than the box, every longer start: quadratic, so it runs only on
// shorter texts; compare the per-character times (items per second).
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/sdl/SdlText.h"
#include "tests/support/WrapReference.h"

namespace {

constexpr int kPixels = 24;
constexpr int kWidth = 600;

std::string Words(std::size_t size) {
  std::string s;
  for (std::size_t i = 0; s.size() < size; ++i) s += std::string(1 + i * 7 % 11, static_cast<char>('a' + i % 26)) + " ";
  s.resize(size);
  return s;
}

// Words whose lines do not repeat, as in a real text (Words' lines come round again).
std::string VariedWords(std::size_t size) {
  std::string s;
  std::uint32_t x = 27;
  while (s.size() < size) {
    x = x * 1664525u + 1013904223u;
    const std::size_t length = 1 + (x >> 28) % 10;
    for (std::size_t i = 0; i < length; ++i) s += static_cast<char>('a' + (x >> (i * 3 % 24)) % 26);
    s += ' ';
  }
  s.resize(size);
  return s;
}

std::string OneWord(std::size_t size) {
  std::string s;
  while (s.size() < size) s += "abcdefghijklmnopqrstuvwxyz";
  s.resize(size);
  return s;
}

struct Renderer {
  explicit Renderer(int width = 64, int height = 64)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer(SDL_CreateSoftwareRenderer(surface)),
        fonts(engine::FindDejaVuFonts()) {}
  ~Renderer() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  engine::FontFiles fonts;
};

// Words as decomposed text writes accents: a combining mark after the letter, here in
// every fifth word (such words are measured by SDL_ttf itself).
std::string MarkedWords(std::size_t size) {
  std::string s;
  for (std::size_t i = 0; s.size() < size; ++i) {
    s += std::string(1 + i * 7 % 11, static_cast<char>('a' + i % 26));
    if (i % 5 == 0) s += "\u0301";
    s += ' ';
  }
  while ((static_cast<unsigned char>(s[size]) & 0xC0) == 0x80) ++size;  // not inside a sequence
  s.resize(size);
  return s;
}

std::string LongText(long kind, long size) {
  const auto n = static_cast<std::size_t>(size);
  return kind == 0 ? Words(n) : kind == 1 ? OneWord(n) : MarkedWords(n);
}

// Arg 0: words, 1: one word, 2: words with combining marks; Arg 1: characters.
void BM_WrapLongText(benchmark::State& state) {
  const std::string text = LongText(state.range(0), state.range(1));
  Renderer r;
  for (auto _ : state) {
    state.PauseTiming();
    auto layout = std::make_unique<engine::SdlText>(r.renderer, r.fonts);  // nothing laid out yet
    state.ResumeTiming();
    benchmark::DoNotOptimize(layout->LineTexts(text, kPixels, false, kWidth));
    state.PauseTiming();
    layout.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(1));
}
BENCHMARK(BM_WrapLongText)
    ->Args({0, 300'000})
    ->Args({1, 300'000})
    ->Args({2, 300'000})
    ->Args({0, 20'000})
    ->Args({1, 20'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A normal text: a line or two of a game's words at a button's or a banner's width,
// each time one not laid out before. Arg 0: fonts already measuring (the program
// running), 1: the first text of a new text system (its fonts' glyphs learnt then).
void BM_WrapShortText(benchmark::State& state) {
  const std::string text = "Fix the flat tyre, then the car is ready to drive again!";
  const bool cold = state.range(0) == 1;
  Renderer r;
  auto layout = std::make_unique<engine::SdlText>(r.renderer, r.fonts);
  long n = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      layout = std::make_unique<engine::SdlText>(r.renderer, r.fonts);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(layout->LineTexts(text + " " + std::to_string(n++), kPixels, false, 300));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(BM_WrapShortText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A frame's text step for a 300,000-character title in a banner's box on a 1280x720
// screen: breaking it into lines and a texture for each line that is drawn. Arg 0:
// its first frame; 1: the frames after it, the same text in the same box.
void BM_DrawLongText(benchmark::State& state) {
  const bool first = state.range(0) == 0;
  Renderer r(1280, 720);
  engine::DrawText t;
  t.text = VariedWords(300'000);
  t.fontSize = kPixels;
  t.topLeft = {340, 310};
  t.size = {kWidth, 100};
  auto layout = std::make_unique<engine::SdlText>(r.renderer, r.fonts);
  long frame = 0, pieces = 0;
  for (auto _ : state) {
    if (first) {
      state.PauseTiming();
      layout = std::make_unique<engine::SdlText>(r.renderer, r.fonts);
      state.ResumeTiming();
    }
    ++frame;
    layout->Layout(t, frame, [&](const engine::SdlText::Piece& p) {
      benchmark::DoNotOptimize(p.texture);
      ++pieces;
    });
    layout->Trim(frame);
  }
  state.counters["lines_drawn"] = static_cast<double>(pieces) / static_cast<double>(state.iterations());
  state.counters["textures_kept"] = static_cast<double>(layout->cachedLines());
}
BENCHMARK(BM_DrawLongText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WrapLongTextReference(benchmark::State& state) {
  const std::string text = LongText(state.range(0), state.range(1));
  Renderer r;
  TTF_Init();
  TTF_Font* font = TTF_OpenFont(r.fonts.regular.c_str(), kPixels);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  for (auto _ : state) benchmark::DoNotOptimize(testsupport::ReferenceWrap(font, text, kWidth));
  state.SetItemsProcessed(state.iterations() * state.range(1));
  TTF_CloseFont(font);
  TTF_Quit();
}
BENCHMARK(BM_WrapLongTextReference)->Args({0, 20'000})->Args({1, 20'000})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
