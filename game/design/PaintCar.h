#pragma once
// The painting tool of the design stage: the finger paints the car body in the colour
// chosen in the colour popup, with the brush engine's soft grainy brush, only where
// the car picture is not transparent.
#include <any>

#include "engine/assets/Color.h"
#include "engine/core/GameObject.h"
#include "game/design/StrokeTool.h"

namespace ZelkProject {

class DesignCar;

class PaintCar final : public StrokeTool {
 public:
  // `object` is the level's design-stage object ("ThirdRepair"); its child "Back" is
  // the car body that is painted.
  PaintCar(engine::GameObject& object, DesignCar& designCar);

  // Painting never completes the stage; "next" does.
  bool IsRepair() const override { return _isRepair; }
  void Update() override { StrokeUpdate(); }
  // `param` holds an engine::Color.
  void SelectContent(const std::any& param) override;
  void SetBrush(glm::vec2 p1, glm::vec2 p2, engine::Texture& tex) override;

  engine::Image& ImageCar() const { return Picture(); }
  engine::Color Color() const { return _col; }

 private:
  engine::Ref<engine::GameObject> _object;
  bool _isRepair = false;
  engine::Color _col{1, 0, 0, 1};
};

}  // namespace ZelkProject
