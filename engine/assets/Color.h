/*
 * Holds colours as float channels for arithmetic and as bytes for pixels, and converts, blends and
 * multiplies them.
 */
#pragma once
// Colours: float RGBA (0..1) for logic, 8-bit RGBA for pixels.
#include <algorithm>
#include <cstdint>

namespace engine {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(Color32, Color32) = default;
};

struct Color {
  float r = 0, g = 0, b = 0, a = 0;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  Color32 ToColor32() const {
    // Clamping comes first because casting a float outside the byte's range is undefined; adding
    // 0.5 makes the truncating cast round to nearest, so 0.5 becomes 127.5 + 0.5 = 128.
    auto q = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {q(r), q(g), q(b), q(a)};
  }
  static Color From32(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
  // The blend from a to b, t clamped to 0..1.
  static Color Lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  // Nothing is clamped here, so factors above 1 carry through until ToColor32.
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
