#pragma once
// A picture on a canvas: a sprite (or a plain colour quad without one) stretched over
// the object's rectangle; Sliced keeps the sprite's border unstretched, Filled shows
// only `fillAmount` of it (gauges), Extended draws it at its own size in the middle of
// the rectangle and fills the rest with its outermost rows and columns drawn out (a
// backdrop made for 16:9 that must reach every edge of a wider or taller screen
// without being scaled against what stands on it).
#include <memory>

#include "engine/anim/Animatable.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Graphic, public IAnimatedSprite {
 public:
  enum class Type { Simple, Sliced, Filled, Extended };
  enum class FillMethod { Horizontal, Vertical };

  std::shared_ptr<const Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // 0 fills from the left (bottom), 1 from the right (top).
  int fillOrigin = 0;
  float fillAmount = 1;

  // Sizes the RectTransform to the sprite's size.
  void SetNativeSize();

  std::shared_ptr<const Sprite> GetAnimatedSprite() const override { return sprite; }
  void SetAnimatedSprite(std::shared_ptr<const Sprite> s) override { sprite = std::move(s); }

 protected:
  glm::vec2 NaturalSize() const override { return sprite ? sprite->size() : glm::vec2(0); }
};

}  // namespace engine
