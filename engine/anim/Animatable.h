#pragma once
// What an animation clip can drive besides the transform and activation. A component
// that shows a picture (Image, SpriteRenderer, Text) implements these, and the
// Animator finds it on the curve's object with GetComponent.
#include <memory>

#include "engine/assets/Color.h"

namespace engine {

struct Sprite;

// "color" and "alpha" curves.
class IAnimatedColor {
 public:
  virtual ~IAnimatedColor() = default;
  virtual Color GetAnimatedColor() const = 0;
  virtual void SetAnimatedColor(const Color& color) = 0;
};

// "sprite" curves; null is no picture.
class IAnimatedSprite {
 public:
  virtual ~IAnimatedSprite() = default;
  virtual std::shared_ptr<const Sprite> GetAnimatedSprite() const = 0;
  virtual void SetAnimatedSprite(std::shared_ptr<const Sprite> sprite) = 0;
};

}  // namespace engine
