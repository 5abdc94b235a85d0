#pragma once
// The random source of the brush's paint share: the n-th number is a hash of n,
// so a run of numbers can be stepped over at once. A stamp draws one number for
// every car pixel it visits, but only the brush's core can paint; the faint rim
// (about half the square) only has to move the count on. Read one by one through
// Value() or by the brush engine's own cursor, the same seed gives the same numbers.
#include <cstdint>
#include <random>

#include "engine/core/Random.h"

namespace ZelkProject {

class BrushRandom final : public engine::Random {
 public:
  // Where the sequence stands: the index of the next number and the key that
  // spreads this run of 2^32 indices over the hash.
  struct Cursor {
    std::uint32_t index = 0;
    std::uint32_t key = 0;

    // Uniform in [0, 1), in steps of 2^-24 (exact floats).
    float Next() {
      const float v = static_cast<float>(Hash(index ^ key) >> 8) * (1.0f / 16777216.0f);
      if (++index == 0) key = NextKey(key);
      return v;
    }
    // The same as n calls of Next().
    void Skip(std::uint32_t n) {
      const std::uint32_t before = index;
      index += n;
      if (index < before) key = NextKey(key);
    }
  };

  explicit BrushRandom(std::uint32_t seed = std::random_device{}()) { cursor_.key = Hash(seed ^ 0x5bd1e995u); }

  float Value() override { return cursor_.Next(); }
  Cursor& cursor() { return cursor_; }

  // A bijective 32-bit mix with good avalanche (xor-shift and multiply rounds).
  static std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
  }

 private:
  // After 2^32 numbers the indices come round again; a new key keeps the
  // sequence from repeating.
  static std::uint32_t NextKey(std::uint32_t key) { return Hash(key + 0x9e3779b9u); }

  Cursor cursor_;
};

}  // namespace ZelkProject
