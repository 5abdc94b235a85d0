#pragma once
// A first-stage repair spot on the car's body: a dent for the hammer, dirt for the
// rag, a grease point for the grease gun, the filler for the fuel can. It reacts only
// to its own tool, only while that tool's touch zones take the pointer, and owns one
// quest entry whose arrow points at it. The pointer entering and leaving does the
// work; the set-up waits for the spot's first frame because the stage groups are
// hidden until their stage begins. When the last spot of a tool is done, the spot
// sends the held tool home itself.
#include <glm/glm.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "game/shell/Enumerators.h"
#include "game/shell/TimerManager.h"

namespace ZelkProject {

class ClickPoint;
class GamePage;
class QestObject;

class CarHandle final : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler {
 public:
  // Set in the template.
  Enumerators::Tools _tools = Enumerators::Tools::NONE;
  // Where the cursor object is put while the fuel can fills (world units).
  glm::vec3 PosGas{0, 0, 0};

  bool IsRepair() const { return isRepair_; }
  void SetIsRepair(bool repaired) { isRepair_ = repaired; }
  // Null until the spot's first frame.
  QestObject* Quest() const { return _qestObject; }
  // The cursor object, looked up on first use.
  engine::GameObject* Cursors();

  // The tool taken when the pointer last entered; null before.
  ClickPoint* HeldTool() const { return _clickTool.Get(); }
  engine::Image* Picture() const { return _image.Get(); }

  void Start() override;
  // A pending step must not reach a spot that is gone.
  void OnDestroy() override;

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
  std::string ToolName() const { return std::string(Enumerators::Name(_tools)); }
  // Repaired: the quest is done and the effect plays.
  void CompletionSteps();
  // When every spot of this tool is done, the held tool is let go of and glides home.
  void SendToolHome();
  void SetBackInteractable(bool interactable);

  engine::Ref<engine::Animator> _animator;
  bool isRepair_ = false;
  engine::Ref<engine::Image> _image;
  QestObject* _qestObject = nullptr;
  engine::Ref<engine::ParticleSystem> _particleSystem;
  engine::Ref<engine::ParticleSystem> _particleSystem2;
  engine::Ref<engine::GameObject> _cursor;
  engine::Ref<ClickPoint> _clickTool;
  GamePage* _gamepage = nullptr;
};

}  // namespace ZelkProject
