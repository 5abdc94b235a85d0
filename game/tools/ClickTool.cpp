/*
 * Supplies what differs between the second-stage tools within one shared pick-up, drag and release
 * sequence. Setup binds the tool to the current car, Hold changes its look at pick-up, DragMove
 * follows the pointer, and Release or one of the OnEndDrag methods restores the look. The scanner
 * depends on _posState: Hold records it, and DragMove and FixPos write it back after moving the
 * window. If Setup found no window or picture, the null checks skip those steps.
 */
#include "game/tools/ClickTool.h"

#include "game/repair/AnimationManager.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/TimerManager.h"
#include "game/tools/UIFixedWrench.h"

namespace ZelkProject {

using ToolsSecond = Enumerators::ToolsSecond;
using SoundCode = Enumerators::SoundCode;
using StateRepair = Enumerators::StateRepair;

namespace {

// Where the held tool's picture sits from the pointer (the scanner shows none).
glm::vec3 HeldOffset(ToolsSecond tool) {
  switch (tool) {
    case ToolsSecond::WRENCH:
      return {-180, 100, 0};
    case ToolsSecond::SPRAY_WITH_OIL:
      return {-95, 0, 0};
    case ToolsSecond::METAL_BRUSH:
      return {-70, 15, 0};
    default:
      return {0, 0, 0};
  }
}

}  // namespace

// Each run for the scanner looks the window up afresh and replaces the earlier references, so it
// does not go on moving a previous car's window. With no active car both references become null.
void ClickTool::Setup() {
  BindHome();
  AppManager::AnimationManager().Get().AddSecond(ToolsSecond, *this);
  if (ToolsSecond == ToolsSecond::WIRE) {
    // The window belongs to the underside drawn for the level being played.
    GameCar* car = AppManager::GameManager().GetGameCarActiv();
    engine::GameObject* underside = car ? car->RepairSecond() : nullptr;
    _objectCursorScan = underside ? underside->FindChild("Window_Scan") : nullptr;
    _objectState = _objectCursorScan ? _objectCursorScan->FindChild("Mask_Window/Image_Scan_mask") : nullptr;
    if (_objectCursorScan) _objectCursorScan->SetActive(false);
    _statPosScan = {-40, 30, 0};
  }
  if (ToolsSecond == ToolsSecond::SPRAY_WITH_OIL && transform().childCount() > 0)
    _animatorSprayer = transform().GetChild(0).gameObject().GetComponent<engine::Animator>();
}

void ClickTool::Hold() {
  if (ToolsSecond == ToolsSecond::WIRE) {
    if (Image) Image->SetEnabled(false);
    if (_objectCursorScan) _objectCursorScan->SetActive(true);
    // Recorded before this drag first moves the window, because the picture is a descendant of the
    // window and its world position changes with it.
    if (_objectState) _posState = _objectState->transform().position();
  } else {
    transform().SetLocalPosition(HeldOffset(ToolsSecond));
  }
  if (Image) Image->raycastTarget = false;
}

void ClickTool::DragMove(engine::PointerEventData& eventData) {
  glm::vec3 w;
  // FollowPointer stands first so that it runs for every tool, and w is read only when it returned
  // true.
  if (FollowPointer(w) && ToolsSecond == ToolsSecond::WIRE) {
    // With the offset {-40, 30, 0}, a followed point of (100, 50, 0) puts the window at (60, 80,
    // 0).
    if (_objectCursorScan) _objectCursorScan->transform().SetPosition(w + _statPosScan);
    // Has to come after the window's move: a window moved 10 units right has just taken the
    // picture 10 units with it, and this puts the picture back.
    if (_objectState) _objectState->transform().SetPosition(_posState);
  }
  if (Wrench) Wrench->OnDrag(eventData);
}

void ClickTool::Release() {
  _isActivDrag = false;
  IQuestManager& quests = AppManager::QuestManager();
  ISoundManager& sounds = AppManager::SoundManager();
  switch (ToolsSecond) {
    case ToolsSecond::WRENCH:
      // While the wrench turns a bolt its picture is hidden; the bolt sends it home.
      if (Image && Image->enabled()) OnEndDragGPL();
      ShrinkAwayFromHome(0.4f);
      break;
    case ToolsSecond::SPRAY_WITH_OIL:
      quests.HideArrow(StateRepair::Second, ToolName());
      OffPshik();
      if (sounds.IsPlaySound(SoundCode::USE_SPRAY_WITH_OIL)) sounds.StopSound(SoundCode::USE_SPRAY_WITH_OIL);
      transform().SetLocalScale({0.4f, 0.4f, 0.4f});
      isActive = true;
      // Ends a corrosion spot's shrinking, with every other pending timer.
      AppManager::TimerManager().StopTimerAll();
      break;
    case ToolsSecond::METAL_BRUSH:
      quests.HideArrow(StateRepair::Second, ToolName());
      if (sounds.IsPlaySound(SoundCode::USE_METAL_BRUSH)) sounds.StopSound(SoundCode::USE_METAL_BRUSH);
      transform().SetLocalScale({0.4f, 0.4f, 0.4f});
      isActive = true;
      break;
    case ToolsSecond::WIRE:
      // The wiring spot blinks or the wire screen is open: the spot sends the scanner home.
      if (quests.isWorking()) return;
      // Reached only when no work is running; otherwise the return above leaves the window on show
      // until OnEndDragWirte hides it.
      quests.HideArrow(StateRepair::Second, ToolName());
      transform().SetLocalScale({0.8f, 0.8f, 0.8f});
      if (_objectCursorScan) _objectCursorScan->SetActive(false);
      if (Image) Image->SetEnabled(true);
      isActive = true;
      break;
    case ToolsSecond::NONE:
      break;
  }
  if (Image) Image->raycastTarget = true;
  if (Wrench) {
    // The turn is ended while the knob is still known; once the reference is null, DragMove passes
    // it no further drags.
    Wrench->EndTurn();
    Wrench = nullptr;
  }
}

// Release comes here only while the picture is still enabled. With the picture hidden, showing it
// again and setting isActive wait for a separate call.
void ClickTool::OnEndDragGPL() {
  AppManager::GameManager().Get().SelectingTool(Enumerators::Tools::NONE);
  if (Image) Image->SetEnabled(true);
  isActive = true;
  AppManager::QuestManager().HideArrow(StateRepair::Second, ToolName());
  ShrinkAwayFromHome(0.4f);
}

// Does the scanner's part of Release without the isWorking test, so it takes effect even in the
// busy period in which Release returns early.
void ClickTool::OnEndDragWirte() {
  AppManager::QuestManager().HideArrow(StateRepair::Second, ToolName());
  transform().SetLocalScale({0.8f, 0.8f, 0.8f});
  if (_objectCursorScan) _objectCursorScan->SetActive(false);
  if (Image) Image->SetEnabled(true);
  isActive = true;
}

// Takes the window's own position, so _statPosScan is not added as it is in DragMove. The picture
// goes back to the place recorded by the last Hold.
void ClickTool::FixPos(glm::vec3 pos) {
  if (_objectCursorScan) _objectCursorScan->transform().SetPosition(pos);
  if (_objectState) _objectState->transform().SetPosition(_posState);
}

void ClickTool::OnArrive() {
  // The scanner's busy period belongs to the wire screen, which ends it itself.
  if (ToolsSecond != ToolsSecond::WIRE) AppManager::QuestManager().SetIsWorking(false);
}

void ClickTool::OnPshik() {
  if (_animatorSprayer) _animatorSprayer->SetBool("Pshik", true);
}

void ClickTool::OffPshik() {
  if (_animatorSprayer) _animatorSprayer->SetBool("Pshik", false);
  AppManager::SoundManager().StopSound(Enumerators::SoundCode::USE_SPRAY_WITH_OIL);
}

// The result points into the car's own container, so it must not be kept beyond the car. A tool
// without an entry gives null, and find adds no empty entry for it.
std::vector<engine::Ref<engine::Image>>* ClickTool::TouchZones(GameCar& car) {
  auto it = car.TuchZoneTool2.find(ToolsSecond);
  return it == car.TuchZoneTool2.end() ? nullptr : &it->second;
}

}  // namespace ZelkProject
