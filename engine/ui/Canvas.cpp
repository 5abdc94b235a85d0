/*
 * Places a root canvas so that one of its units covers scaleFactor screen pixels, and converts
 * points between screen, world and local space to match. Render mode, camera and depth are taken
 * from the root canvas, even when a nested one is asked. The setters store their value and rerun
 * ApplyLayout, which also brings the placement in line after the screen or the camera has changed.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Canvas::SetRenderMode(RenderMode mode) {
  renderMode_ = mode;
  ApplyLayout();
}

float Canvas::FitReferenceScale(glm::ivec2 screen) {
  // A 1024x768 screen gives min(0.8, 1.067) = 0.8, so the canvas becomes 1280 x 960 units.
  return std::min(static_cast<float>(std::max(1, screen.x)) / kReferenceWidth,
                  static_cast<float>(std::max(1, screen.y)) / kReferenceHeight);
}

float Canvas::MatchHeightScale(glm::ivec2 screen) { return static_cast<float>(std::max(1, screen.y)) / kReferenceHeight; }

float Canvas::scaleFactor() const {
  // A value that was set wins over scaleMode. It must not be 0, since ApplyLayout and safeArea
  // divide by the result.
  if (scaleFactor_) return *scaleFactor_;
  glm::ivec2 screen = engine().backend().ScreenSize();
  return scaleMode == ScaleMode::MatchHeight ? MatchHeightScale(screen) : FitReferenceScale(screen);
}

Rect Canvas::safeArea() const {
  const Canvas& root = rootCanvas();
  glm::ivec2 size = engine().backend().ScreenSize();
  glm::vec2 screen{std::max(1, size.x), std::max(1, size.y)};
  Rect px = engine().backend().SafeArea();
  // Pixels from the bottom-left corner to units about the screen centre.
  float f = root.scaleFactor();
  Rect r{(px.x - screen.x / 2) / f, (px.y - screen.y / 2) / f, px.width / f, px.height / f};
  if (&root == this) return r;
  // A nested canvas: the same area in its own units.
  glm::vec3 a = transform().InverseTransformPoint(root.transform().TransformPoint({r.x, r.y, 0}));
  glm::vec3 b = transform().InverseTransformPoint(root.transform().TransformPoint({r.x + r.width, r.y + r.height, 0}));
  // A rotation or a negative scale between the two canvases can swap the corners, so they are
  // sorted again to keep width and height from going negative.
  glm::vec2 lo = glm::min(glm::vec2(a), glm::vec2(b)), hi = glm::max(glm::vec2(a), glm::vec2(b));
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void Canvas::SetScaleFactor(float factor) {
  scaleFactor_ = factor;
  ApplyLayout();
}

void Canvas::ResetScaleFactor() {
  scaleFactor_.reset();
  ApplyLayout();
}

bool Canvas::isRootCanvas() const {
  for (GameObject* p = gameObject().parentObject(); p; p = p->parentObject())
    if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas& Canvas::rootCanvas() { return const_cast<Canvas&>(std::as_const(*this).rootCanvas()); }

const Canvas& Canvas::rootCanvas() const {
  // Each enabled canvas further up replaces the one before, so the outermost wins. Without any
  // above, the canvas is its own root, whether it is enabled or not.
  const Canvas* root = this;
  for (GameObject* p = gameObject().parentObject(); p; p = p->parentObject())
    if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return *root;
}

Canvas* Canvas::Of(const GameObject& object) {
  Canvas* root = nullptr;
  // Starts at the object itself, so a root canvas's own object yields that canvas. Unlike in
  // rootCanvas, a disabled canvas never counts here.
  for (const GameObject* o = &object; o; o = o->parentObject())
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

Camera* Canvas::camera() const {
  const Canvas& root = rootCanvas();
  if (root.renderMode_ != RenderMode::ScreenSpaceCamera) return nullptr;
  Camera* cam = root.worldCamera.Get();
  // A worldCamera that is disabled or inactive is treated like an unset one, and the main camera
  // takes over.
  if (cam && !cam->isActiveAndEnabled()) cam = nullptr;
  return cam ? cam : Camera::main(engine());
}

glm::vec3 Canvas::ScreenToWorld(glm::vec2 screen) const {
  float z = rootCanvas().transform().position().z;
  if (Camera* cam = camera()) return {glm::vec2(cam->ScreenToWorldPoint(screen)), z};
  return {screen, z};
}

glm::vec2 Canvas::WorldToScreen(glm::vec3 world) const {
  if (Camera* cam = camera()) return cam->WorldToScreenPoint(world);
  return glm::vec2(world);
}

glm::vec3 Canvas::PointerToWorld() const { return ScreenToWorld(engine().input().PointerPosition()); }

glm::vec2 Canvas::ScreenToLocal(const Transform& t, glm::vec2 screen) const {
  // The point is first put on the root canvas's plane; the transform's inverse then takes out its
  // own position, rotation and scale.
  return glm::vec2(t.InverseTransformPoint(ScreenToWorld(screen)));
}

void Canvas::ApplyLayout() {
  if (!isRootCanvas()) return;
  glm::ivec2 screenSize = engine().backend().ScreenSize();
  glm::vec2 screen{std::max(1, screenSize.x), std::max(1, screenSize.y)};
  float factor = scaleFactor();
  Transform& t = transform();
  glm::vec3 at = t.position();
  float scale = factor;
  if (Camera* cam = camera()) {
    glm::vec3 eye = cam->transform().position();
    at = {eye.x, eye.y, at.z};
    // Dividing by the camera's pixels per unit cancels its zoom. At 1920x1080 with a factor of 1.5
    // and a camera of 1.5 pixels per unit the scale is 1, while an overlay canvas gets 1.5.
    scale = factor / cam->pixelsPerUnit();
  } else {
    at = {screen.x / 2, screen.y / 2, at.z};
  }
  t.SetPosition(at);
  t.SetRotation(glm::quat(1, 0, 0, 0));
  // The scale worked out above is meant in world terms, so the parent's is divided out. A parent
  // axis of 0 is left undivided.
  glm::vec3 parentScale = t.parent() ? t.parent()->lossyScale() : glm::vec3(1);
  auto over = [](float s, float p) { return p != 0 ? s / p : s; };
  t.SetLocalScale({over(scale, parentScale.x), over(scale, parentScale.y), over(scale, parentScale.z)});
  if (auto* rect = GetComponent<RectTransform>()) {
    rect->sizeDelta = screen / factor;
    rect->pivot = {0.5f, 0.5f};
  }
  // Anchored rectangles follow the screen's shape; on a screen that keeps its shape
  // nothing below needs to move (a rectangle enabled later lays itself out).
  Rect safe = engine().backend().SafeArea();
  glm::vec2 size = screen / factor;
  // laidOutSize_ starts at -1, which no real screen yields, so the first call always lays out the
  // children.
  if (size != laidOutSize_ || !(safe == laidOutSafe_)) {
    laidOutSize_ = size;
    laidOutSafe_ = safe;
    for (int i = 0, n = t.childCount(); i < n; ++i) RectTransform::LayoutTree(t.GetChild(i));
  }
}

}  // namespace engine
