#pragma once
// A sprite in the world, placed by the sprite's pivot at the object's position, its
// size the sprite's size in world units. World sprites are drawn before the canvases,
// by sortingOrder and then in hierarchy order. One inside a canvas is drawn with the
// canvas, in hierarchy order like an image.
#include <memory>

#include "engine/anim/Animatable.h"
#include "engine/assets/Color.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Component.h"

namespace engine {

class SpriteRenderer final : public Component, public IAnimatedColor, public IAnimatedSprite {
 public:
  std::shared_ptr<const Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;
  // A backdrop: drawn grown about its pivot (never shrunk) until it covers the whole
  // view of the camera it is seen through, so a screen of another shape than the
  // picture's cuts its sides or its top and bottom instead of showing bare bands.
  bool coverView = false;

  // The sprite's rectangle in local units (empty without a sprite).
  Rect LocalRect() const {
    if (!sprite) return {};
    glm::vec2 size = sprite->size();
    return {-sprite->pivot.x * size.x, -sprite->pivot.y * size.y, size.x, size.y};
  }

  Color GetAnimatedColor() const override { return color; }
  void SetAnimatedColor(const Color& c) override { color = c; }
  std::shared_ptr<const Sprite> GetAnimatedSprite() const override { return sprite; }
  void SetAnimatedSprite(std::shared_ptr<const Sprite> s) override { sprite = std::move(s); }
};

}  // namespace engine
