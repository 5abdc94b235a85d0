#pragma once
// What an animation clip can drive besides the transform and activation. A component
// that shows a picture (Image, SpriteRenderer, Text) implements these, and the
// Animator finds it on the curve's object with GetComponent.
#include <memory>

#include <glm/glm.hpp>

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

// "position" curves of an object placed in its parent's terms rather than by its local
// position alone (a RectTransform hung from its parent's edges moves in anchored terms,
// so a slide keeps to the corner the rectangle hangs from).
class IAnimatedPosition {
 public:
  virtual ~IAnimatedPosition() = default;
  virtual glm::vec2 GetAnimatedPosition() const = 0;
  virtual void SetAnimatedPosition(glm::vec2 position) = 0;
};

}  // namespace engine
