#pragma once
// The engine's random source. Tests and benchmarks inject a seeded or scripted one.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  virtual ~Random() = default;
  // Uniform in [0, 1).
  virtual float Value() = 0;
  // Uniform in [min, max] for floats.
  float Range(float min, float max) { return min + (max - min) * Value(); }
  // Uniform in [min, max) for integers; min when the range is empty.
  int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    int v = min + static_cast<int>(Value() * static_cast<float>(maxExclusive - min));
    return v < maxExclusive ? v : maxExclusive - 1;
  }
};

class DefaultRandom final : public Random {
 public:
  explicit DefaultRandom(std::uint32_t seed = std::random_device{}()) : gen_(seed) {}
  float Value() override { return std::uniform_real_distribution<float>(0.0f, 1.0f)(gen_); }

 private:
  std::mt19937 gen_;
};

}  // namespace engine
