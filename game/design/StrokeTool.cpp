#include "game/design/StrokeTool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/design/Drawing.h"
#include "game/repair/PointButton.h"

namespace ZelkProject {

namespace {

constexpr float kReferenceHeight = 720;

// The height on screen of the 720-unit play field: the screen's height at 16:9 and
// wider, less on a narrower screen, where the field keeps the width (the canvases'
// rule).
float ScreenHeight(const engine::GameObject& o) {
  return kReferenceHeight * engine::Canvas::FitReferenceScale(o.engine().backend().ScreenSize());
}

}  // namespace

StrokeTool::BrushTool::BrushTool(float screenHeight) {
  const float scale = screenHeight / kReferenceHeight;
  Width = scale <= 1.5f ? scale * 60 : scale * 41;
}

StrokeTool::StrokeTool(engine::Image& picture)
    : _zoom(ScreenHeight(picture.gameObject()) / kReferenceHeight),
      _canvasTransform(picture.gameObject().engine().FindRequired("CanvasGame").RequireComponent<engine::Canvas>()),
      _brush(ScreenHeight(picture.gameObject())),
      picture_(picture) {}

engine::Engine& StrokeTool::engine() const { return picture_->gameObject().engine(); }

void StrokeTool::CreatingTexture() {
  engine::Image& picture = *picture_;
  if (!picture.sprite || !picture.sprite->texture)
    throw engine::Error("'" + picture.gameObject().Path() + "' shows no picture to paint");
  // What the picture shows already holds the work of earlier copies (of this tool or
  // the other), so painting goes on where it stopped.
  const engine::Texture& shown = *picture.sprite->texture;
  _texBackground = std::make_shared<engine::Texture>(shown);
  _texBackground->name = shown.name;
  auto sprite = engine::Sprite::Create(_texBackground, std::nullopt, picture.sprite->pivot, picture.sprite->pixelsPerUnit);
  sprite->name = picture.sprite->name;
  picture.sprite = std::move(sprite);

  const glm::ivec2 screen = engine().backend().ScreenSize();
  const float height = static_cast<float>(screen.y);
  _zoom = engine::Canvas::FitReferenceScale(screen);
  _canvasTransform->SetScaleFactor(_zoom);
  const float w = _zoom * static_cast<float>(_texBackground->width());
  const float h = _zoom * static_cast<float>(_texBackground->height());
  // The car picture is centred on the screen at _zoom times its pixel size.
  _imgRect = {(static_cast<float>(screen.x) - w) * 0.5f, (height - h) * 0.5f, w, h};
}

glm::vec2 StrokeTool::MapPointer(glm::vec2 pointer, bool clamp) const {
  const float height = static_cast<float>(engine().backend().ScreenSize().y);
  float px = pointer.x - _imgRect.x;
  float py = (height - pointer.y) - _imgRect.y;
  if (clamp) {
    px = std::clamp(px, 0.0f, _imgRect.width);
    py = std::clamp(py, 0.0f, _imgRect.height);
  }
  py = _imgRect.height - py;
  // Halves go to the even neighbour (the default rounding mode).
  return {std::nearbyint(px / _zoom), std::nearbyint(py / _zoom)};
}

bool StrokeTool::PressedOnButton(glm::vec2 pointer) {
  engine::RaycastResult hit = engine().Module<engine::EventSystem>().Raycast(pointer);
  engine::GameObject* o = hit.gameObject.Get();
  return o && (o->GetComponentInParent<engine::Button>() || o->GetComponentInParent<PointButton>());
}

void StrokeTool::StrokeUpdate() {
  if (!_texBackground) return;
  const engine::Input& input = engine().input();
  const glm::vec2 pointer = input.PointerPosition();
  const glm::vec2 none(0, 0);
  // A press on a button (the tool bar, "next", back) is not a stroke: clamped to the
  // car's edge it would leave a thin arc of paint on the sill.
  if (input.PointerDown() && !PressedOnButton(pointer)) {
    _dragStart = MapPointer(pointer, false);
    _dragEnd = MapPointer(pointer, true);
  }
  if (input.PointerHeld() && _dragStart != none) {
    _dragEnd = MapPointer(pointer, true);
    const glm::vec2 d = _dragEnd - _preDrag;
    if (std::sqrt(d.x * d.x + d.y * d.y) >= SampleStep()) {
      Brush(_dragEnd, _preDrag);
      _preDrag = _dragEnd;
    }
  }
  if (input.PointerUp()) _dragStart = _dragEnd = _preDrag = none;
}

void StrokeTool::Brush(glm::vec2 dragEnd, glm::vec2 preDrag) {
  if (!_texBackground) return;
  if (preDrag == glm::vec2(0, 0))
    SetBrush(dragEnd, dragEnd, *_texBackground);
  else
    SetBrush(dragEnd, preDrag, *_texBackground);
}

}  // namespace ZelkProject
