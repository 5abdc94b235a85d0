#pragma once
// Gives a UI object a rectangle: its size and the pivot (0..1 within the rectangle)
// that the object's Transform places, turns and scales it about.
//
// By default a rectangle hangs from its parent's pivot: the anchored position is the
// local position and the size is sizeDelta, whatever the parent's size. Anchors
// (SetAnchors) hang it from its parent's rectangle instead, as the usual 2D UI
// systems do: anchorMin and anchorMax are points of the parent's rectangle (0..1 per
// axis); where they are equal the rectangle keeps its size and its pivot stays
// `anchoredPosition` away from that point (a corner, an edge's middle, the centre),
// where they differ it stretches with the parent, sizeDelta being what it has beyond
// the span between them (offsetMin/offsetMax: its edges' distances from them). With
// `insideSafeArea` the anchors refer to the part of the parent's rectangle inside
// the canvas's safe area, so a corner button keeps clear of a notch or rounded corner.
//
// The Transform keeps the position; the layout moves it by as much as the anchors'
// point moved (Layout, run when the object is enabled and by its canvas when the
// screen's shape changes), so code and animations that move the object keep working
// in anchored-position terms.
#include <glm/glm.hpp>

#include "engine/anim/Animatable.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Component.h"

namespace engine {

class RectTransform final : public Component, public IAnimatedPosition {
 public:
  glm::vec2 sizeDelta{100, 100};
  glm::vec2 pivot{0.5f, 0.5f};
  bool insideSafeArea = false;

  // In local units, x/y the bottom-left corner relative to the pivot.
  Rect rect() const { return RectOf(size(), pivot); }
  static Rect RectOf(glm::vec2 size, glm::vec2 pivot) { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
  // The rectangle's size: sizeDelta plus the span of stretched anchors.
  glm::vec2 size() const { return sizeDelta + span_; }

  bool anchored() const { return anchored_; }
  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  // Hangs the rectangle from these points of its parent's rectangle and lays it out.
  void SetAnchors(glm::vec2 min, glm::vec2 max);

  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 p);
  // The lower-left and upper-right edges relative to the anchors' points.
  glm::vec2 offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }
  glm::vec2 offsetMax() const { return anchoredPosition() + sizeDelta * (glm::vec2(1) - pivot); }
  void SetOffsets(glm::vec2 min, glm::vec2 max);

  // Places an anchored rectangle for its parent's rectangle as it is now; nothing for
  // one without anchors.
  void Layout();
  // Lays out this rectangle and every one below it, parents first (inactive ones too,
  // so a page shown later is in place already).
  static void LayoutTree(Transform& root);

  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(glm::vec3 out[4]) const;
  // The rectangle's centre in world space.
  glm::vec3 WorldCenter() const;

  void OnEnable() override { Layout(); }

  glm::vec2 GetAnimatedPosition() const override { return anchoredPosition(); }
  void SetAnimatedPosition(glm::vec2 p) override { SetAnchoredPosition(p); }

 private:
  // The parent's rectangle the anchors refer to, in the parent's local units.
  Rect AnchorFrame() const;

  bool anchored_ = false;
  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  // Where the anchors put the pivot at the last layout (the local position of an
  // anchored position of zero), and the span of the anchors then.
  glm::vec2 anchorPoint_{0, 0};
  glm::vec2 span_{0, 0};
};

}  // namespace engine
