#pragma once
// An axis-aligned rectangle: a sprite's pixels in its texture, the screen's safe area.
namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
