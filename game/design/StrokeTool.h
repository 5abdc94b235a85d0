#pragma once
// What the painting and sticker tools share: a working copy of the car picture's
// texture, shown by the picture and painted in place, and the stroke input that turns
// the finger into segments in that texture's pixels (first sample a point, then
// segments of at least four screen-scale pixels).
#include <memory>

#include <glm/vec2.hpp>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/design/IObjectScenThird.h"

namespace engine {
class Engine;
class Input;
}  // namespace engine

namespace ZelkProject {

class StrokeTool : public IObjectScenThird {
 public:
  // The brush radius in texture pixels, fixed by the screen height: 60 at 720 lines,
  // 90 at 1080; above 1.5 times the reference the brush grows more slowly (82 at 1440).
  class BrushTool {
   public:
    explicit BrushTool(float screenHeight);
    float Width;
  };

  ~StrokeTool() override = default;

  void FixedUpdate() override {}
  // A fresh copy of what the car picture shows becomes the working texture, and the
  // picture shows the copy; the layout is taken from the screen anew.
  void CreatingTexture() override;

  // Pointer (screen pixels, origin bottom-left) to texture pixels: relative to the
  // picture, rows counted from its bottom, divided by the zoom and rounded half to
  // even. `clamp` keeps the point on the picture.
  glm::vec2 MapPointer(glm::vec2 pointer, bool clamp) const;
  // Samples closer than this to the last painted point are skipped (texture pixels).
  float SampleStep() const { return _zoom * 4; }

  engine::Texture* WorkingTexture() const { return _texBackground.get(); }
  float Zoom() const { return _zoom; }
  const engine::Rect& ImgRect() const { return _imgRect; }
  const BrushTool& GetBrush() const { return _brush; }
  glm::vec2 PreDrag() const { return _preDrag; }
  glm::vec2 DragStart() const { return _dragStart; }
  glm::vec2 DragEnd() const { return _dragEnd; }

  // If `preDrag` is no point, the segment from `dragEnd` to itself; else from
  // `preDrag` to `dragEnd`.
  void Brush(glm::vec2 dragEnd, glm::vec2 preDrag);
  // Paints the segment from p2 to p1 on `tex`; the renderer uploads the changed block.
  virtual void SetBrush(glm::vec2 p1, glm::vec2 p2, engine::Texture& tex) = 0;

 protected:
  // `picture` is the car body that is painted.
  explicit StrokeTool(engine::Image& picture);

  // The stroke input of one frame.
  void StrokeUpdate();
  // Whether a press at that screen point lands on a button rather than the car.
  bool PressedOnButton(glm::vec2 pointer);
  engine::Engine& engine() const;
  engine::Image& Picture() const { return *picture_; }

  std::shared_ptr<engine::Texture> _texBackground;
  float _zoom;
  engine::Ref<engine::Canvas> _canvasTransform;
  engine::Rect _imgRect;
  // (0, 0) stands for no point.
  glm::vec2 _preDrag{0, 0};
  glm::vec2 _dragStart{0, 0};
  glm::vec2 _dragEnd{0, 0};
  BrushTool _brush;

 private:
  engine::Ref<engine::Image> picture_;
};

}  // namespace ZelkProject
