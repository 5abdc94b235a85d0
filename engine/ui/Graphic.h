#pragma once
// What Image and Text share: a colour, whether the pointer can hit it, and a tint
// that a button owns (its press colour) kept apart from the colour game code sets.
#include "engine/anim/Animatable.h"
#include "engine/assets/Color.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Component.h"

namespace engine {

class RectTransform;

class Graphic : public Component, public IAnimatedColor {
 public:
  Color color = Color::White();
  // The event system only hits graphics that are ray targets.
  bool raycastTarget = true;
  // Grows the rectangle the pointer hits beyond what is drawn (left, bottom, right,
  // top, in local units), so that a small picture can take presses over a larger
  // area, such as the slot it sits in.
  glm::vec4 touchPadding{0, 0, 0, 0};
  Color tint = Color::White();

  Color GetAnimatedColor() const override { return color; }
  void SetAnimatedColor(const Color& c) override { color = c; }

  // The rectangle drawn and hit, in local units: the RectTransform's, or for an
  // object without one a rectangle of the graphic's natural size about the centre.
  Rect LocalRect() const;
  // The same when the caller already knows the object's RectTransform (or that it
  // has none).
  Rect LocalRect(const RectTransform* rect) const;

 protected:
  virtual glm::vec2 NaturalSize() const = 0;
};

}  // namespace engine
