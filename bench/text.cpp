// Line breaking of long texts: a creative title of 300,000 characters from the rule
// server, as words and as one word without spaces, laid out at a banner's width.
// The reference (tests/support/WrapReference.h) measures every candidate line and,
// in a word wider than the box, every longer start: quadratic, so it runs only on
// shorter texts; compare the per-character times (items per second).
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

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

std::string OneWord(std::size_t size) {
  std::string s;
  while (s.size() < size) s += "abcdefghijklmnopqrstuvwxyz";
  s.resize(size);
  return s;
}

struct Renderer {
  Renderer()
      : surface(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32)),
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

// Arg 0: words, 1: one word; Arg 1: characters.
void BM_WrapLongText(benchmark::State& state) {
  const std::string text = state.range(0) == 0 ? Words(state.range(1)) : OneWord(state.range(1));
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
    ->Args({0, 20'000})
    ->Args({1, 20'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_WrapLongTextReference(benchmark::State& state) {
  const std::string text = state.range(0) == 0 ? Words(state.range(1)) : OneWord(state.range(1));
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
