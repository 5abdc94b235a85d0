#pragma once
// The brush engine of the design stage: paints stroke segments onto the car's
// working texture by stamping a soft round brush at even spacing, either a flat
// colour (painting) or the pixels of a sticker texture (stickers).
#include <array>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/assets/Color.h"
#include "engine/assets/Texture.h"
#include "engine/core/Random.h"

namespace ZelkProject {

class Drawing final {
 public:
  Drawing() = delete;

  // Distance carried over between segments, per stroke channel; painting and
  // stickers both use channel 0, so they share it. Never reset by the game.
  static std::array<float, 1> mRestDistance;
  // The cached brush: (2 * rad)^2 elements, rows bottom-up; only alpha is read.
  // Painting keeps tables derived from it, so it is replaced, never edited in place.
  static std::vector<engine::Color> mBrush;

  // Paints the segment from `from` to `to` (texture pixels) with colour `col`
  // and writes only the segment's block back to `tex` (marking just that block
  // dirty). Returns `tex`; the caller uploads it.
  static engine::Texture& PaintLine(int index, glm::vec2 to, glm::vec2 from, float rad, engine::Color col, engine::Texture& tex);
  // The same, revealing `stiker` (at least the size of `tex`) instead of `col`;
  // `col` still goes where the car picture is nearly transparent.
  static engine::Texture& PaintLineStiker(int index, glm::vec2 to, glm::vec2 from, float rad, engine::Color col,
                                          engine::Texture& tex, const engine::Texture& stiker);

  static std::vector<engine::Color> getBrush(int rad);

  // One stamp on a block of texWidth x texHeight colours, changed in place.
  static std::span<engine::Color> fDrawPoint(std::span<engine::Color> texPixels, int texWidth, int texHeight,
                                             std::span<const engine::Color> brush, int rad, int centerX, int centerY,
                                             engine::Color col);
  // The sticker stamp; `stiker` is the sticker's block, laid out like texPixels.
  static std::span<engine::Color> fDrawPointStiker(std::span<engine::Color> texPixels, int texWidth, int texHeight,
                                                   std::span<const engine::Color> brush, int rad, int centerX, int centerY,
                                                   engine::Color col, std::span<const engine::Color> stiker);

  // clamp01(360 ^ (-0.01 - (distance / inRadius) ^ 2.5)); deterministic despite the name.
  static float GaussFalloffRandom(float distance, float inRadius);

  // The source of the per-pixel paint share; nullptr goes back to the built-in
  // default, a BrushRandom (the fast one: any other source is read one number
  // at a time). Not owned.
  static void SetRandom(engine::Random* random);
  static engine::Random& GetRandom();

  // Segments take eight pixels per step where the processor has AVX2, four
  // otherwise; tests switch the wide lanes off to check the narrow ones.
  static bool mWideLanes;

 private:
  static engine::Random* mRandom;
};

}  // namespace ZelkProject
