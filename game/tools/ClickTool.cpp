#include "game/tools/ClickTool.h"

#include "game/repair/AnimationManager.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/GamePage.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/ControllTools.h"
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

constexpr float kArrived = 0.1f;

}  // namespace

void ClickTool::Awake() { Setup(); }

void ClickTool::Setup() {
  Cursor = engine().Find("Cursor");
  _transform = gameObject().parentObject();
  _pos = transform().position();
  AppManager::AnimationManager().Get().AddSecond(ToolsSecond, *this);
  Canvas = AppManager::UiManager().Canvas().GetComponent<engine::Canvas>();
  Image = GetComponent<engine::Image>();
  _controllTools = gameObject().GetComponentInParent<ControllTools>();
  if (ToolsSecond == Enumerators::ToolsSecond::WIRE) {
    // The window belongs to the underside drawn for the level being played.
    GameCar* car = AppManager::GameManager().GetGameCarActiv();
    engine::GameObject* underside = car ? car->RepairSecond() : nullptr;
    engine::Transform* window = underside ? underside->transform().Find("Window_Scan") : nullptr;
    _objectCursorScan = window ? &window->gameObject() : nullptr;
    engine::Transform* state = window ? window->Find("Mask_Window/Image_Scan_mask") : nullptr;
    _objectState = state ? &state->gameObject() : nullptr;
    if (_objectCursorScan) _objectCursorScan->SetActive(false);
    _statPosScan = {-40, 30, 0};
  }
  if (ToolsSecond == Enumerators::ToolsSecond::SPRAY_WITH_OIL && transform().childCount() > 0)
    _animatorSprayer = transform().GetChild(0).gameObject().GetComponent<engine::Animator>();
}

void ClickTool::SetBackInteractable(bool interactable) {
  if (GamePage* page = AppManager::GameManager().Get().GamePage()) page->ButtonBack().interactable = interactable;
}

bool ClickTool::AwayFromHome() const {
  engine::GameObject* parent = gameObject().parentObject();
  std::string home = _transform ? _transform->name() : std::string();
  return !parent || parent->name() != home;
}

void ClickTool::OnPointerDown(engine::PointerEventData& eventData) {
  // Re-read every time: the bar may have slid since the set-up.
  _pos = transform().position();
  SetBackInteractable(false);
  DragBegin();
  DragMove(&eventData);
  // The engine's drag-begin that follows only clears this.
  _isActivDrag = true;
}

void ClickTool::OnBeginDrag(engine::PointerEventData&) {
  if (_isActivDrag) {
    _isActivDrag = false;
    return;
  }
  DragBegin();
}

void ClickTool::DragBegin() {
  if (ToolsSecond == ToolsSecond::WIRE) {
    if (Image) Image->SetEnabled(false);
    if (_objectCursorScan) _objectCursorScan->SetActive(true);
    if (_objectState) _posState = _objectState->transform().position();
  } else {
    transform().SetLocalPosition(HeldOffset(ToolsSecond));
  }
  transform().SetParent(&Cursor->transform(), false);
  if (Image) Image->raycastTarget = false;
  if (_controllTools) _controllTools->OffRaycastTarget();
  transform().SetLocalScale({1, 1, 1});
  AppManager::SoundManager().PlaySound(SoundCode::GET_TOOL, false, 0.8f);
  AppManager::QuestManager().ShowArrow(StateRepair::Second, ToolName());
  SetActivRaycastTarget(true);
}

void ClickTool::OnDrag(engine::PointerEventData& eventData) { DragMove(&eventData); }

void ClickTool::DragMove(engine::PointerEventData* eventData) {
  if (!IsStopCursor && Cursor && Canvas) {
    glm::vec3 w = Canvas->PointerToWorld();
    Cursor->transform().SetPosition(w);
    if (ToolsSecond == ToolsSecond::WIRE) {
      if (_objectCursorScan) _objectCursorScan->transform().SetPosition(w + _statPosScan);
      if (_objectState) _objectState->transform().SetPosition(_posState);
    }
  }
  if (Wrench && eventData) Wrench->OnDrag(*eventData);
}

void ClickTool::OnPointerUp(engine::PointerEventData&) { Release(); }

void ClickTool::OnEndDrag(engine::PointerEventData&) { Release(); }

void ClickTool::Release() {
  _isActivDrag = false;
  IQuestManager& quests = AppManager::QuestManager();
  ISoundManager& sounds = AppManager::SoundManager();
  switch (ToolsSecond) {
    case ToolsSecond::WRENCH:
      // While the wrench turns a bolt its picture is hidden; the bolt sends it home.
      if (Image && Image->enabled()) OnEndDragGPL();
      if (AwayFromHome()) transform().SetLocalScale({0.4f, 0.4f, 0.4f});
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
    Wrench->EndTurn();
    Wrench = nullptr;
  }
}

void ClickTool::OnEndDragGPL() {
  AppManager::GameManager().Get().SelectingTool(Enumerators::Tools::NONE);
  if (Image) Image->SetEnabled(true);
  isActive = true;
  AppManager::QuestManager().HideArrow(StateRepair::Second, ToolName());
  if (AwayFromHome()) transform().SetLocalScale({0.4f, 0.4f, 0.4f});
}

void ClickTool::OnEndDragWirte() {
  transform().SetLocalScale({0.8f, 0.8f, 0.8f});
  if (_objectCursorScan) _objectCursorScan->SetActive(false);
  if (Image) Image->SetEnabled(true);
  isActive = true;
}

void ClickTool::FixPos(glm::vec3 pos) {
  if (_objectCursorScan) _objectCursorScan->transform().SetPosition(pos);
  if (_objectState) _objectState->transform().SetPosition(_posState);
}

void ClickTool::LerpPos() {
  float t = engine().time().deltaTime() * 10;
  transform().SetPosition(glm::mix(transform().position(), _pos, t));
}

void ClickTool::Update() {
  if (!isActive) return;
  if (glm::distance(transform().position(), _pos) >= kArrived) {
    LerpPos();
    return;
  }
  if (_transform) transform().SetParent(&_transform->transform(), true);
  transform().SetAsFirstSibling();
  isActive = false;
  if (_controllTools) _controllTools->OnRaycastTarget();
  IsStopCursor = false;
  SetActivRaycastTarget(false);
  IQuestManager& quests = AppManager::QuestManager();
  // The scanner's busy period belongs to the wire screen, which ends it itself.
  if (ToolsSecond != ToolsSecond::WIRE) quests.SetIsWorking(false);
  SetBackInteractable(true);
  quests.CheckComplictQuest(StateRepair::Second, ToolName());
}

void ClickTool::OnPshik() {
  if (_animatorSprayer) _animatorSprayer->SetBool("Pshik", true);
}

void ClickTool::OffPshik() {
  if (_animatorSprayer) _animatorSprayer->SetBool("Pshik", false);
  AppManager::SoundManager().StopSound(Enumerators::SoundCode::USE_SPRAY_WITH_OIL);
}

void ClickTool::SetActivRaycastTarget(bool isActiv) {
  GameCar* car = AppManager::GameManager().GetGameCarActiv();
  if (!car) return;
  auto it = car->TuchZoneTool2.find(ToolsSecond);
  if (it == car->TuchZoneTool2.end()) return;
  for (auto& zone : it->second)
    if (zone) zone->raycastTarget = isActiv;
}

}  // namespace ZelkProject
