#include "game/tools/ClickPoint.h"

#include "engine/core/Log.h"
#include "game/repair/AnimationManager.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/GamePage.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/ControllTools.h"
#include "game/tools/GasPopup.h"

namespace ZelkProject {

using Tools = Enumerators::Tools;
using StateRepair = Enumerators::StateRepair;

namespace {

// The game page when the page table holds it.
GamePage* TheGamePage() {
  IUiManager& ui = AppManager::UiManager();
  return ui.Has(Enumerators::Page::GAME_PAGE) ? dynamic_cast<GamePage*>(&ui.Get(Enumerators::Page::GAME_PAGE)) : nullptr;
}

// Where the held tool sits under the cursor object: the pointer's offset from its picture.
bool HeldOffset(Tools tool, glm::vec3& offset) {
  switch (tool) {
    case Tools::MOLOTOK:
      offset = {-5, 5, 0};
      return true;
    case Tools::RAG:
      offset = {-10, 65, 0};
      return true;
    case Tools::GPL:
      offset = {-90, 90, 0};
      return true;
    case Tools::GAS:
      offset = {-200, 100, 0};
      return true;
    case Tools::NONE:
      break;
  }
  return false;
}

// The first child of the nozzle: what the filler shows while fuel runs.
engine::GameObject* NozzleFlow(engine::Image* nozzle) {
  if (!nozzle || nozzle->transform().childCount() == 0) return nullptr;
  return &nozzle->transform().GetChild(0).gameObject();
}

}  // namespace

ClickPoint::ClickPoint() {
  ExposeMethod("UseTool", [this] { UseTool(); });
}

void ClickPoint::Awake() {
  // Made with the game page, at the bar's resting layout: its place there is home.
  IsStopCursor = false;
  if (Tool == Tools::GAS) {
    engine::Transform* nozzle = transform().Find("Image");
    if (!nozzle) throw engine::Error("fuel can '" + gameObject().Path() + "' has no child 'Image'");
    _pumpIcon = nozzle->gameObject().GetComponent<engine::Image>();
    if (_pumpIcon) _pumpIcon->SetEnabled(false);
    if (nozzle->childCount() > 0) nozzle->GetChild(0).gameObject().SetActive(false);
  }
  Cursor = engine().Find("Cursor");
  _transform = gameObject().parentObject();
  _pos = transform().position();
  Image = GetComponent<engine::Image>();
  _animator = GetComponent<engine::Animator>();
  AppManager::AnimationManager().Get().AddFirst(Tool, *this);
  Canvas = AppManager::UiManager().Canvas().GetComponent<engine::Canvas>();
  isActive = false;
  // The game page's root carries the ControllTools; the page is still being made, so
  // it is found through the parents rather than through the page.
  _controllTools = gameObject().GetComponentInParent<ControllTools>();
}

std::string ClickPoint::ToolName() const { return std::string(Enumerators::Name(Tool)); }

void ClickPoint::SetBackInteractable(bool interactable) {
  if (GamePage* page = TheGamePage()) page->ButtonBack().interactable = interactable;
}

void ClickPoint::OnPointerDown(engine::PointerEventData&) {
  AppManager::GameManager().Get().SelectingTool(Tool);
  SetBackInteractable(false);
  if (!_isActivDrag) TakeUnderCursor();
  FollowPointer();
  _isActivDrag = true;
}

void ClickPoint::OnBeginDrag(engine::PointerEventData&) {
  // A pointer-down has always done the pick-up already.
  if (!_isActivDrag) TakeUnderCursor();
}

void ClickPoint::OnDrag(engine::PointerEventData&) { FollowPointer(); }

void ClickPoint::OnEndDrag(engine::PointerEventData&) { Release(); }

void ClickPoint::OnPointerUp(engine::PointerEventData&) { Release(); }

void ClickPoint::TakeUnderCursor() {
  if (!Cursor) throw engine::Error("no cursor object 'Cursor' to carry " + ToolName());
  transform().SetParent(&Cursor->transform(), false);
  if (_controllTools) _controllTools->OffRaycastTarget();
  glm::vec3 offset;
  if (HeldOffset(Tool, offset)) transform().SetLocalPosition(offset);
  if (Tool == Tools::GAS) {
    // Held, the can shows only its nozzle.
    if (Image) Image->SetEnabled(false);
    if (_pumpIcon) _pumpIcon->SetEnabled(true);
  }
  transform().SetLocalScale({1.5f, 1.5f, 1.5f});
  AppManager::SoundManager().PlaySound(Enumerators::SoundCode::GET_TOOL, false, 0.8f);
  engine::Log::Info("Enumerators.SoundCode.GET_TOOL");
  AppManager::QuestManager().ShowArrow(StateRepair::First, ToolName());
  SetActivRaycastTarget(true);
}

void ClickPoint::FollowPointer() {
  if (IsStopCursor || !Cursor || !Canvas) return;
  Cursor->transform().SetPosition(Canvas->PointerToWorld());
}

void ClickPoint::Release() {
  _isActivDrag = false;
  GameManager& game = AppManager::GameManager().Get();
  switch (Tool) {
    case Tools::MOLOTOK:
    case Tools::RAG:
      game.SelectingTool(Tools::NONE);
      IsPlayAnimation(false);
      isActive = true;
      AppManager::QuestManager().HideArrow(StateRepair::First, ToolName());
      break;
    case Tools::GPL:
      // While the gun works on a spot its picture is hidden: it stays there, and the
      // spot sends it home when the work is done.
      if (Image && Image->enabled()) OnEndDragGPL();
      break;
    case Tools::GAS: {
      IUiManager& ui = AppManager::UiManager();
      if (auto* gauge = dynamic_cast<GasPopup*>(&ui.Get(Enumerators::Popup::GAS_POPUP))) gauge->SetIsPump(false);
      ui.HidePopup(Enumerators::Popup::GAS_POPUP);
      game.SelectingTool(Tools::NONE);
      if (Image) Image->SetEnabled(true);
      if (_pumpIcon) _pumpIcon->SetEnabled(false);
      IsPlayAnimation(false);
      isActive = true;
      if (engine::GameObject* flow = NozzleFlow(_pumpIcon.Get())) flow->SetActive(false);
      AppManager::QuestManager().HideArrow(StateRepair::First, "GAS");
      break;
    }
    case Tools::NONE:
      break;
  }
  ScaleRule();
}

void ClickPoint::OnEndDragGPL() {
  AppManager::GameManager().Get().SelectingTool(Tools::NONE);
  IsPlayAnimation(false);
  if (Image) Image->SetEnabled(true);
  isActive = true;
  AppManager::QuestManager().HideArrow(StateRepair::First, ToolName());
  ScaleRule();
}

void ClickPoint::ScaleRule() {
  // Away from home the tool shrinks to its bar size for the glide back.
  engine::GameObject* parent = gameObject().parentObject();
  std::string parentName = parent ? parent->name() : std::string();
  std::string homeName = _transform ? _transform->name() : std::string();
  if (parentName != homeName) transform().SetLocalScale({0.8f, 0.8f, 0.8f});
}

void ClickPoint::Update() {
  if (!isActive) return;
  if (glm::distance(transform().position(), _pos) >= 0.1f) {
    LerpPos();
    return;
  }
  Arrive();
}

void ClickPoint::LerpPos() {
  float t = engine().time().deltaTime() * 10;
  transform().SetPosition(glm::mix(transform().position(), _pos, t));
}

void ClickPoint::Arrive() {
  if (!_transform) throw engine::Error("tool " + ToolName() + " has lost its place on the tool bar");
  transform().SetParent(&_transform->transform(), true);
  transform().SetAsFirstSibling();
  IsStopCursor = false;
  isActive = false;
  SetActivRaycastTarget(false);
  if (_controllTools) _controllTools->OnRaycastTarget();
  SetBackInteractable(true);
  AppManager::QuestManager().CheckComplictQuest(StateRepair::First, ToolName());
}

void ClickPoint::IsPlayAnimation(bool isActiv) {
  if (_animator) _animator->SetBool("IsRepair", isActiv);
}

void ClickPoint::SetActivRaycastTarget(bool isActiv) {
  GameCar* car = AppManager::GameManager().GetGameCarActiv();
  if (!car) return;
  auto it = car->TuchZoneTool.find(Tool);
  if (it == car->TuchZoneTool.end()) return;
  for (auto& zone : it->second)
    if (zone) zone->raycastTarget = isActiv;
}

void ClickPoint::UseTool() {
  if (Tool == Tools::MOLOTOK) AppManager::SoundManager().PlaySound(Enumerators::SoundCode::USE_MOLOTOK, false, 0.8f);
}

}  // namespace ZelkProject
