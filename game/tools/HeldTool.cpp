/*
 * Carries a tool from its slot on the bar to the pointer and back by hanging it under different
 * parents. BindHome comes first, since the later steps read the slot, resting position and canvas
 * it records. A press or a drag-begin leads to PickUp, drags move the cursor object rather than
 * the tool, and isActive hands the tool to Update, which eases it home and ends in Arrive.
 */
#include "game/tools/HeldTool.h"

#include "engine/core/Engine.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/GamePage.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/ControllTools.h"

namespace ZelkProject {

namespace {

// Within this many world units of home the glide is over.
constexpr float kArrived = 0.1f;

}  // namespace

engine::GameObject& FindCursor(engine::Engine& engine) { return engine.FindRequired("Cursor"); }

void HeldTool::BindHome() {
  Cursor = FindCursor(engine());
  _transform = gameObject().parentObject();
  // World position, read while the tool rests in its slot; it is both the glide's target and what
  // the arrival test measures against.
  _pos = transform().position();
  Canvas = AppManager::UiManager().Canvas().GetComponent<engine::Canvas>();
  Image = GetComponent<engine::Image>();
  // The game page's root carries the ControllTools; the page may still be being made,
  // so it is found through the parents rather than through the page.
  _controllTools = gameObject().GetComponentInParent<ControllTools>();
}

void HeldTool::SetBackInteractable(bool interactable) {
  if (GamePage* page = AppManager::GameManager().Get().GamePage()) page->ButtonBack().interactable = interactable;
}

void HeldTool::OnPointerDown(engine::PointerEventData& eventData) {
  OnPress();
  SetBackInteractable(false);
  if (!_isActivDrag) PickUp();
  DragMove(eventData);
  // The engine's drag-begin that follows only clears this.
  _isActivDrag = true;
}

void HeldTool::OnBeginDrag(engine::PointerEventData&) {
  if (_isActivDrag) {
    _isActivDrag = false;
    return;
  }
  PickUp();
}

void HeldTool::PickUp() {
  // Checked before Hold, so a missing cursor object stops the pick-up before it has changed the
  // tool.
  if (!Cursor) throw engine::Error("no cursor object 'Cursor' to carry " + ToolName());
  Hold();
  transform().SetParent(&Cursor->transform(), false);
  if (_controllTools) _controllTools->OffRaycastTarget();
  transform().SetLocalScale(glm::vec3(heldScale_));
  AppManager::SoundManager().PlaySound(Enumerators::SoundCode::GET_TOOL, false, 0.8f);
  AppManager::QuestManager().ShowArrow(stage_, ToolName());
  SetActivRaycastTarget(true);
}

void HeldTool::DragMove(engine::PointerEventData&) {
  glm::vec3 world;
  FollowPointer(world);
}

bool HeldTool::FollowPointer(glm::vec3& world) {
  // On false, world is left unwritten, so a caller that needs the point must test the result
  // first.
  if (IsStopCursor || !Cursor || !Canvas) return false;
  world = Canvas->PointerToWorld();
  Cursor->transform().SetPosition(world);
  return true;
}

void HeldTool::ShrinkAwayFromHome(float scale) {
  engine::GameObject* parent = gameObject().parentObject();
  std::string home = _transform ? _transform->name() : std::string();
  // Just the names are compared: a parent that shares the slot's name counts as home and the scale
  // stays.
  if (!parent || parent->name() != home) transform().SetLocalScale(glm::vec3(scale));
}

void HeldTool::Update() {
  if (!isActive) return;
  if (glm::distance(transform().position(), _pos) >= kArrived) {
    LerpPos();
    return;
  }
  Arrive();
}

void HeldTool::LerpPos() {
  // Each step covers a share of the distance left: at 0.02 s a frame that is a fifth, so 100 units
  // become 80, then 64. The glide therefore ends by kArrived, not by landing exactly.
  float t = engine().time().deltaTime() * 10;
  transform().SetPosition(glm::mix(transform().position(), _pos, t));
}

void HeldTool::Arrive() {
  if (!_transform) throw engine::Error("tool " + ToolName() + " has lost its place on the tool bar");
  transform().SetParent(&_transform->transform(), true);
  transform().SetAsFirstSibling();
  IsStopCursor = false;
  // From here Update returns at once, so the arrival steps run once per glide.
  isActive = false;
  SetActivRaycastTarget(false);
  if (_controllTools) _controllTools->OnRaycastTarget();
  OnArrive();
  SetBackInteractable(true);
  AppManager::QuestManager().CheckComplictQuest(stage_, ToolName());
}

void HeldTool::SetActivRaycastTarget(bool isActiv) {
  GameCar* car = AppManager::GameManager().GetGameCarActiv();
  if (!car) return;
  if (auto* zones = TouchZones(*car))
    for (auto& zone : *zones)
      if (zone) zone->raycastTarget = isActiv;
}

}  // namespace ZelkProject
