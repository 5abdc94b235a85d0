#pragma once
// A first-stage repair spot on the car's body: a dent for the hammer, dirt for the
// rag, a grease point for the grease gun, the filler for the fuel can. It reacts only
// to its own tool, and only to the tool the player has selected, while that tool's
// touch zones take the pointer. The pointer entering and leaving does the work.
#include <glm/glm.hpp>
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

class ClickPoint;

class CarHandle final : public RepairSpot,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler {
 public:
  CarHandle() : RepairSpot(Enumerators::StateRepair::First) {}

  // Set in the template.
  Enumerators::Tools _tools = Enumerators::Tools::NONE;
  // Where the cursor object is put while the fuel can fills (world units).
  glm::vec3 PosGas{0, 0, 0};

  std::string ToolName() const override { return std::string(Enumerators::Name(_tools)); }
  // The tool taken when the pointer last entered; null before.
  ClickPoint* TakenTool() const { return _clickTool.Get(); }
  engine::Image* Picture() const { return _image.Get(); }

  void Start() override;

  // Only logged.
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

  // Timer steps: one hammer blow; the grease gun starts its work; its work is done.
  void Repair(const Utilites::TimerParameters& parameters);
  void goUseGPL(const Utilites::TimerParameters& parameters);
  void StopAnimation(const Utilites::TimerParameters& parameters);
  // The fuel gauge reached full.
  void ComplictGas();

 private:
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::Image> _image;
  engine::Ref<engine::ParticleSystem> _particleSystem2;
  engine::Ref<ClickPoint> _clickTool;
};

}  // namespace ZelkProject
