#include "game/tools/ClickPoint.h"

#include "engine/core/Log.h"
#include "game/repair/AnimationManager.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/GasPopup.h"

namespace ZelkProject {

using Tools = Enumerators::Tools;
using StateRepair = Enumerators::StateRepair;

namespace {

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
      // The can hangs from the pointer by its spout: the nozzle's tip is at the
      // pointer, the can below and to the right, in full view in the child's hand.
      offset = {132, -138, 0};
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

ClickPoint::ClickPoint() : HeldTool(StateRepair::First, 1.5f) {
  ExposeMethod("UseTool", [this] { UseTool(); });
}

void ClickPoint::Awake() {
  // Made with the game page, at the bar's resting layout: its place there is home.
  IsStopCursor = false;
  if (Tool == Tools::GAS) {
    engine::GameObject& nozzle = gameObject().RequireChild("Image");
    _pumpIcon = nozzle.GetComponent<engine::Image>();
    if (_pumpIcon) _pumpIcon->SetEnabled(false);
    if (nozzle.transform().childCount() > 0) nozzle.transform().GetChild(0).gameObject().SetActive(false);
  }
  BindHome();
  _animator = GetComponent<engine::Animator>();
  AppManager::AnimationManager().Get().AddFirst(Tool, *this);
  isActive = false;
}

void ClickPoint::OnPress() { AppManager::GameManager().Get().SelectingTool(Tool); }

void ClickPoint::Hold() {
  glm::vec3 offset;
  if (HeldOffset(Tool, offset)) transform().SetLocalPosition(offset);
  // Held, the can gets its nozzle; the can itself stays in view.
  if (Tool == Tools::GAS && _pumpIcon) _pumpIcon->SetEnabled(true);
  engine::Log::Info("Enumerators.SoundCode.GET_TOOL");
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
  ShrinkAwayFromHome(0.8f);
}

void ClickPoint::OnEndDragGPL() {
  AppManager::GameManager().Get().SelectingTool(Tools::NONE);
  IsPlayAnimation(false);
  if (Image) Image->SetEnabled(true);
  isActive = true;
  AppManager::QuestManager().HideArrow(StateRepair::First, ToolName());
  ShrinkAwayFromHome(0.8f);
}

void ClickPoint::IsPlayAnimation(bool isActiv) {
  if (_animator) _animator->SetBool("IsRepair", isActiv);
}

std::vector<engine::Ref<engine::Image>>* ClickPoint::TouchZones(GameCar& car) {
  auto it = car.TuchZoneTool.find(Tool);
  return it == car.TuchZoneTool.end() ? nullptr : &it->second;
}

void ClickPoint::UseTool() {
  if (Tool == Tools::MOLOTOK) AppManager::SoundManager().PlaySound(Enumerators::SoundCode::USE_MOLOTOK, false, 0.8f);
}

}  // namespace ZelkProject
