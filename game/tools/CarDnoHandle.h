#pragma once
// A second-stage repair spot on the car's underside: a bolt for the wrench, corrosion
// for the oil spray, a rough patch for the metal brush, the wiring for the wire
// scanner. It reacts only to its own tool, only while that tool's touch zones take
// the pointer. The pointer entering and leaving does the work; only the underside
// layout drawn for the play is ever shown, so only its spots register quests.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "game/shell/Enumerators.h"
#include "game/shell/TimerManager.h"
#include "game/tools/RepairSpot.h"

namespace ZelkProject {

class ClickTool;

class CarDnoHandle final : public RepairSpot, public engine::IPointerEnterHandler, public engine::IPointerExitHandler {
 public:
  CarDnoHandle();

  // Set in the template.
  Enumerators::ToolsSecond Tools = Enumerators::ToolsSecond::NONE;
  // The wiring icon on the car (wiring spots); its child "Image" is the red point.
  engine::Ref<engine::Image> IconWire;

  std::string ToolName() const override { return std::string(Enumerators::Name(Tools)); }
  engine::Image* RedPoint() const { return _redPoint.Get(); }
  engine::GameObject* Patch() const { return _obj.Get(); }
  int CountIteration() const { return _countIteration; }

  void Start() override;

  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

  // Timer steps: the wrench's turn is over; one squirt of oil; one blink of the red point.
  void StopAnimationWrench(const Utilites::TimerParameters& parameters);
  void ScaleObj(const Utilites::TimerParameters& parameters);
  void BlinkPoint(const Utilites::TimerParameters& parameters);
  // The wire screen mended all three wires.
  void ComplictWire();
  // Animation events.
  void UseTool();
  void FixedFinish();

 private:
  engine::Ref<engine::Animator> _animator;
  engine::Ref<ClickTool> _clickTool;
  engine::Ref<engine::Image> _redPoint;
  engine::Ref<engine::GameObject> _obj;
  engine::Ref<engine::Image> _image;
  int _countIteration = 0;
};

}  // namespace ZelkProject
