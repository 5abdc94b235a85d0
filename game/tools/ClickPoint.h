#pragma once
// A first-stage tool on the game page's tool bar (hammer, rag, grease gun, fuel can).
// Pressing it picks it up under the cursor object, which then follows the pointer
// (unless a spot holds the tool in place); letting go sends it gliding home. While
// one tool is out the whole bar ignores the pointer, and the back button stays off,
// until that tool is home again. The game page enables and disables it: a finished
// tool cannot be picked until the level is torn down.
#include <glm/glm.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "game/shell/Enumerators.h"

namespace ZelkProject {

class ControllTools;

class ClickPoint final : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
 public:
  ClickPoint();

  // Set in the template.
  Enumerators::Tools Tool = Enumerators::Tools::NONE;

  engine::Ref<engine::GameObject> Cursor;
  engine::Ref<engine::Canvas> Canvas;
  engine::Ref<engine::Image> Image;
  // Set by a spot while it holds the tool in place.
  bool IsStopCursor = false;
  // Gliding home.
  bool isActive = false;

  engine::Transform* HomeParent() const { return _transform.Get() ? &_transform->transform() : nullptr; }
  glm::vec3 HomePosition() const { return _pos; }

  void Awake() override;
  // The return check: glides towards home while isActive, then arrives.
  void Update() override;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

  // Lets go of the tool, by its kind; the spots call it to send the tool home.
  // Running it twice for one gesture changes nothing further.
  void Release();
  // The release of a grease gun whose work on a spot is over.
  void OnEndDragGPL();
  void IsPlayAnimation(bool isActiv);
  void SetActivRaycastTarget(bool isActiv);
  void UseTool();
  // One glide step towards home.
  void LerpPos();

  // The tool's name as quests know it ("MOLOTOK", ...).
  std::string ToolName() const;
  // The fuel can's nozzle picture (its child "Image"); null for the other tools.
  engine::Image* PumpIcon() const { return _pumpIcon.Get(); }
  // The pick-up was done on pointer-down and the tool has not been let go since.
  bool IsActivDrag() const { return _isActivDrag; }

 private:
  // Pick-up steps that hang the tool under the cursor object.
  void TakeUnderCursor();
  // The cursor object jumps to the pointer, unless a spot holds the tool.
  void FollowPointer();
  void Arrive();
  void ScaleRule();
  void SetBackInteractable(bool interactable);

  engine::Ref<engine::GameObject> _transform;
  glm::vec3 _pos{0, 0, 0};
  engine::Ref<engine::Animator> _animator;
  engine::Ref<ControllTools> _controllTools;
  engine::Ref<engine::Image> _pumpIcon;
  bool _isActivDrag = false;
};

}  // namespace ZelkProject
