#pragma once
// The root of a UI tree. Its objects are laid out in reference units (the 1280x720
// layout) and drawn after the world, canvases in sort order (overlay canvases above
// camera canvases, as they are drawn over everything the cameras show).
//
// The canvas places its own object so that one reference unit is `scaleFactor` screen
// pixels about the screen centre:
//   ScreenSpaceCamera   the object sits at the camera's position, scaled by
//                       scaleFactor / camera pixels-per-unit, so the world positions
//                       of its objects are world units seen through the camera;
//   ScreenSpaceOverlay  the object sits at the screen centre in pixels, scaled by
//                       scaleFactor, so the world positions of its objects are
//                       screen pixels (origin bottom-left).
// Switching the mode re-places only the canvas object; the local layout of every
// object below is untouched, and both placements map a local point to the same screen
// pixel, so what is on screen stays where it is. A camera canvas without a camera
// behaves as an overlay one.
//
// How many pixels a reference unit is (ScaleMode):
//   FitReference  the whole 1280x720 reference layout fits the screen: the smaller of
//                 width/1280 and height/720. On 16:9 that is height/720 as ever; a
//                 wider screen keeps the height (the canvas grows wider than 1280),
//                 a narrower one (4:3, 16:10, portrait) keeps the width (the canvas
//                 grows taller than 720). Whatever the layout puts within the
//                 reference rectangle stays on screen, centred; rectangles anchored
//                 to the canvas's edges and corners (RectTransform) follow the screen.
//   MatchHeight   height/720 at any shape: what is measured against the screen's
//                 height (a banner a tenth of it) keeps its size; the canvas is as
//                 wide as the screen allows.
// The canvas's RectTransform is the whole screen in reference units; safeArea() is
// the part of it a phone leaves free of notches and rounded corners.
//
// A canvas inside another canvas is part of its parent's tree: it neither places
// itself nor sorts on its own.
#include <glm/glm.hpp>
#include <optional>

#include "engine/assets/Sprite.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Camera.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas final : public Component {
 public:
  static constexpr float kReferenceWidth = 1280;
  static constexpr float kReferenceHeight = 720;

  enum class ScaleMode { FitReference, MatchHeight };
  // The two rules for a screen of this size in pixels.
  static float FitReferenceScale(glm::ivec2 screen);
  static float MatchHeightScale(glm::ivec2 screen);

  ScaleMode scaleMode = ScaleMode::FitReference;

  int sortingOrder = 0;
  // The camera of a ScreenSpaceCamera canvas; null means the main camera.
  Ref<Camera> worldCamera;

  RenderMode renderMode() const { return renderMode_; }
  // Takes effect at once: the canvas object is re-placed before this returns.
  void SetRenderMode(RenderMode mode);
  // Screen pixels per reference unit: by scaleMode unless a value was set.
  float scaleFactor() const;
  void SetScaleFactor(float factor);
  // Back to scaleMode's rule, which follows the screen when it changes size.
  void ResetScaleFactor();
  // The screen's safe area in the canvas's local units (the whole screen on a desktop).
  Rect safeArea() const;

  bool isRootCanvas() const;
  Canvas& rootCanvas();
  const Canvas& rootCanvas() const;
  // The root canvas an object is drawn on; null for an object outside every canvas.
  static Canvas* Of(const GameObject& object);
  // The camera the canvas is seen through; null when its objects' world units are
  // screen pixels (overlay, or no camera).
  Camera* camera() const;

  // The pointer-to-world conversion every tool shares: a screen point to the world
  // point on this canvas's plane that shows at that pixel (and back).
  glm::vec3 ScreenToWorld(glm::vec2 screen) const;
  glm::vec2 WorldToScreen(glm::vec3 world) const;
  // The current pointer position, converted.
  glm::vec3 PointerToWorld() const;
  // A screen point in the local space of a transform on this canvas.
  glm::vec2 ScreenToLocal(const Transform& t, glm::vec2 screen) const;

  // Places the canvas object for its mode, camera, screen size and scale factor, and
  // lays out the anchored rectangles below it when the canvas's size or safe area
  // changed. Run at enable, on every change made through this class, each LateUpdate
  // and by the event system before it looks under the pointer.
  void ApplyLayout();

  void OnEnable() override { ApplyLayout(); }
  void LateUpdate() override { ApplyLayout(); }

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceCamera;
  std::optional<float> scaleFactor_;
  // What the rectangles below were last laid out for.
  glm::vec2 laidOutSize_{-1, -1};
  Rect laidOutSafe_{0, 0, 0, 0};
};

}  // namespace engine
