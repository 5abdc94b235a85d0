#pragma once
// Brings a picture to another size once, so that the renderer can draw it 1:1 every
// frame instead of scaling it: a tent filter as wide as a source pixel when growing
// (bilinear) and as wide as a target pixel when shrinking (each target pixel averages
// the source pixels it covers), with colours weighted by their alpha so that clear
// pixels lend no colour to the edges. The work can be done a band of rows at a time,
// so that a large picture is spread over frames. Internal to the SDL backend; knows
// nothing of SDL.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/assets/Color.h"

namespace engine {

class PictureResize final {
 public:
  // From a w x h picture (rows from the bottom up, as engine textures keep them) to
  // outW x outH ARGB words, top row first (as SDL textures take them).
  PictureResize(int w, int h, int outW, int outH);

  int width() const { return outW_; }
  int height() const { return outH_; }
  // Target rows done so far (counted from the bottom), and whether all are.
  int rowsDone() const { return done_; }
  bool Done() const { return done_ >= outH_; }
  // Makes up to `rows` more target rows from `in` (the same picture every call) into
  // `out`, each row `outPitch` words apart; `out` holds the target's rows from
  // `firstOutRow` (counted from the top) down, as a locked band of a texture does.
  void Run(std::span<const Color32> in, std::uint32_t* out, int outPitch, int rows, int firstOutRow = 0);
  // All of it at once.
  void RunAll(std::span<const Color32> in, std::uint32_t* out, int outPitch) { Run(in, out, outPitch, outH_ - done_); }

 private:
  struct Taps {
    std::vector<int> first, count, offset;
    std::vector<float> weight;  // summing to 1 per target pixel
  };
  static Taps MakeTaps(int n, int outN);

  int w_, h_, outW_, outH_;
  Taps across_, down_;
  int done_ = 0;
};

}  // namespace engine
