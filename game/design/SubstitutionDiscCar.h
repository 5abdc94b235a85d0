#pragma once
// The wheel-disc tool of the design stage: a disc chosen in the disc popup goes onto
// the four disc pictures of the car's wheels at once.
#include <any>
#include <memory>

#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/design/IObjectScenThird.h"

namespace ZelkProject {

class DesignCar;

class SubstitutionDiscCar final : public IObjectScenThird {
 public:
  // `object` is the level's design-stage object, with "Tire/tire_front_1/disk",
  // "Tire/tire_front_2/disk", "Tire/tire_front_1/disk_2" and "Tire/tire_front_2/disk_2".
  SubstitutionDiscCar(engine::GameObject& object, DesignCar& designCar);

  bool IsRepair() const override { return _isRepair; }
  void Update() override {}
  void FixedUpdate() override {}
  void CreatingTexture() override {}
  // `param` holds the disc picture (std::shared_ptr<const engine::Sprite>).
  void SelectContent(const std::any& param) override;

  engine::Image& DiscFront() const { return *_discFront; }
  engine::Image& DiscBack() const { return *_discBack; }
  engine::Image& DiscFront2() const { return *_discFront2; }
  engine::Image& DiscBack2() const { return *_discBack2; }

 private:
  bool _isRepair = false;
  engine::Ref<engine::Image> _discFront;
  engine::Ref<engine::Image> _discBack;
  engine::Ref<engine::Image> _discFront2;
  engine::Ref<engine::Image> _discBack2;
};

}  // namespace ZelkProject
