#pragma once
// A second-stage tool on the game page's tool bar (wrench, oil spray, metal brush,
// wire scanner). Picked up, carried and sent home as every held tool is. The scanner
// shows no picture of itself: it carries the underside's scanner window, which
// follows the pointer while the wiring picture inside it stays put, so moving the
// window uncovers the hidden wiring. The spots call back into the held tool (spray,
// brushing object, pinning the window, sending it home); a knob the wrench turns
// takes its drags.
//
// Set-up runs when the button first wakes and again each time the game page shows
// the second-stage bar, so that the scanner binds to the underside of the level
// being played.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/shell/Enumerators.h"
#include "game/tools/HeldTool.h"

namespace ZelkProject {

class UIFixedWrench;

class ClickTool final : public HeldTool {
 public:
  ClickTool() : HeldTool(Enumerators::StateRepair::Second, 1.0f) {}

  // Set in the template.
  Enumerators::ToolsSecond ToolsSecond = Enumerators::ToolsSecond::NONE;
  engine::Ref<engine::GameObject> BrushObject;

  // The knob the held wrench is turning, or null.
  engine::Ref<UIFixedWrench> Wrench;

  engine::GameObject* ObjectCursorScan() const { return _objectCursorScan.Get(); }
  // The picture seen through the scanner window.
  engine::GameObject* ObjectState() const { return _objectState.Get(); }

  void Awake() override { Setup(); }
  void Setup();

  void Release() override;
  // The wrench's work on its last bolt is over: home it goes.
  void OnEndDragGPL();
  // The scanner has found the wiring: the window goes and the scanner flies home.
  void OnEndDragWirte();
  void OnPshik();
  void OffPshik();
  // Pins the scanner window at a world point; the wiring picture stays where it is.
  void FixPos(glm::vec3 pos);

  std::string ToolName() const override { return std::string(Enumerators::Name(ToolsSecond)); }

 private:
  // Every pick-up re-reads home: the bar may have slid since the set-up.
  void OnPress() override { _pos = transform().position(); }
  void Hold() override;
  // The cursor object, the scanner window with it, the knob the wrench is turning.
  void DragMove(engine::PointerEventData& eventData) override;
  void OnArrive() override;
  std::vector<engine::Ref<engine::Image>>* TouchZones(GameCar& car) override;

  engine::Ref<engine::Animator> _animatorSprayer;
  engine::Ref<engine::GameObject> _objectCursorScan;
  glm::vec3 _posState{0, 0, 0};
  engine::Ref<engine::GameObject> _objectState;
  glm::vec3 _statPosScan{0, 0, 0};
};

}  // namespace ZelkProject
