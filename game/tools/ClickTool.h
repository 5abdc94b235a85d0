#pragma once
// A second-stage tool on the game page's tool bar (wrench, oil spray, metal brush,
// wire scanner). Picked up on pointer-down, dragged under the cursor object and sent
// gliding home on release, like the first-stage tools. The scanner shows no picture
// of itself: it carries the underside's scanner window, which follows the pointer
// while the wiring picture inside it stays put, so moving the window uncovers the
// hidden wiring. The spots call back into the held tool (spray, brushing object,
// pinning the window, sending it home); a knob the wrench turns takes its drags.
//
// Set-up runs when the button first wakes and again each time the game page shows
// the second-stage bar, so that the scanner binds to the underside of the level
// being played.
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
class UIFixedWrench;

class ClickTool final : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
 public:
  // Set in the template.
  Enumerators::ToolsSecond ToolsSecond = Enumerators::ToolsSecond::NONE;
  engine::Ref<engine::GameObject> BrushObject;

  engine::Ref<engine::GameObject> Cursor;
  engine::Ref<engine::Canvas> Canvas;
  engine::Ref<engine::Image> Image;
  // The knob the held wrench is turning, or null.
  engine::Ref<UIFixedWrench> Wrench;
  bool isActive = false;
  bool IsStopCursor = false;

  engine::GameObject* ObjectCursorScan() const { return _objectCursorScan.Get(); }
  // The picture seen through the scanner window.
  engine::GameObject* ObjectState() const { return _objectState.Get(); }
  engine::Transform* HomeParent() const { return _transform.Get() ? &_transform->transform() : nullptr; }
  glm::vec3 HomePosition() const { return _pos; }

  void Awake() override;
  void Update() override;
  void Setup();

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  // Lets go of the tool: what ends a drag, also called by a spot that sends it home.
  void Release();
  // The wrench's work on its last bolt is over: home it goes.
  void OnEndDragGPL();
  // The scanner has found the wiring: the window goes and the scanner flies home.
  void OnEndDragWirte();
  void OnPshik();
  void OffPshik();
  // Pins the scanner window at a world point; the wiring picture stays where it is.
  void FixPos(glm::vec3 pos);
  void SetActivRaycastTarget(bool isActiv);
  // One step of the glide home.
  void LerpPos();

 private:
  engine::Ref<engine::GameObject> _transform;
  glm::vec3 _pos{0, 0, 0};
  engine::Ref<engine::Animator> _animatorSprayer;
  engine::Ref<ControllTools> _controllTools;
  engine::Ref<engine::GameObject> _objectCursorScan;
  glm::vec3 _posState{0, 0, 0};
  engine::Ref<engine::GameObject> _objectState;
  glm::vec3 _statPosScan{0, 0, 0};
  bool _isActivDrag = false;

  // The pick-up, run by the pointer-down (and by a drag that begins without one).
  void DragBegin();
  // One drag movement: the cursor object to the pointer, the window with it, the
  // knob the wrench is turning.
  void DragMove(engine::PointerEventData* eventData);
  std::string ToolName() const { return std::string(Enumerators::Name(ToolsSecond)); }
  void SetBackInteractable(bool interactable);
  // Whether the tool hangs somewhere else than its home parent (compared by name).
  bool AwayFromHome() const;
};

}  // namespace ZelkProject
