#include "game/tools/CarHandle.h"

#include "engine/core/Log.h"
#include "game/repair/AnimationManager.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/GamePage.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/ClickPoint.h"
#include "game/tools/GasPopup.h"

namespace ZelkProject {

using Tools = Enumerators::Tools;
using Popup = Enumerators::Popup;
using StateRepair = Enumerators::StateRepair;
using OnTimerHandler = Utilites::OnTimerHandler;

namespace {

// The tool-bar button of a tool, through the registry the buttons fill.
ClickPoint* ToolButton(Tools tool) {
  auto& buttons = AppManager::AnimationManager().Get().ClickPointsFirst;
  auto it = buttons.find(tool);
  return it == buttons.end() ? nullptr : it->second;
}

// The fuel gauge, when the popup table holds it.
GasPopup* Gauge() { return dynamic_cast<GasPopup*>(&AppManager::UiManager().Get(Popup::GAS_POPUP)); }

// The fuel can's nozzle flow: the first child of the held tool's first child.
engine::GameObject* NozzleFlow(ClickPoint* tool) {
  if (!tool || tool->transform().childCount() == 0) return nullptr;
  engine::Transform& nozzle = tool->transform().GetChild(0);
  return nozzle.childCount() > 0 ? &nozzle.GetChild(0).gameObject() : nullptr;
}

}  // namespace

engine::GameObject* CarHandle::Cursors() {
  if (!_cursor) _cursor = engine().Find("Cursor");
  return _cursor.Get();
}

void CarHandle::Start() {
  isRepair_ = false;
  engine::Transform* picture = transform().Find("Image");
  if (!picture) throw engine::Error("repair spot '" + gameObject().Path() + "' has no child 'Image'");
  engine::GameObject& image = picture->gameObject();
  _animator = image.GetComponent<engine::Animator>();
  _image = image.GetComponent<engine::Image>();
  _qestObject = &AppManager::QuestManager().AddQestObject(Enumerators::StateRepair::First,
                                                          std::string(Enumerators::Name(_tools)), transform());
  IUiManager& ui = AppManager::UiManager();
  _gamepage = ui.Has(Enumerators::Page::GAME_PAGE) ? dynamic_cast<GamePage*>(&ui.Get(Enumerators::Page::GAME_PAGE)) : nullptr;
  if (engine::Transform* p = transform().Find("Image/Particle_Reg")) _particleSystem = p->gameObject().GetComponent<engine::ParticleSystem>();
  if (_tools == Enumerators::Tools::RAG)
    if (engine::Transform* p = transform().Find("Image/Particle_Reg2")) _particleSystem2 = p->gameObject().GetComponent<engine::ParticleSystem>();
  if (_particleSystem) _particleSystem->Stop();
}

}  // namespace ZelkProject

namespace ZelkProject {

void CarHandle::OnDestroy() {
  if (!AppManager::Exists()) return;
  Utilites::ITimeManager& timers = AppManager::TimerManager();
  timers.StopTimer(OnTimerHandler(this, &CarHandle::Repair));
  timers.StopTimer(OnTimerHandler(this, &CarHandle::goUseGPL));
  timers.StopTimer(OnTimerHandler(this, &CarHandle::StopAnimation));
}

void CarHandle::OnPointerDown(engine::PointerEventData&) { engine::Log::Info("OnPointerDown"); }
void CarHandle::OnPointerUp(engine::PointerEventData&) { engine::Log::Info("OnPointerUp"); }
void CarHandle::OnPointerClick(engine::PointerEventData&) { engine::Log::Info("OnPointerClick"); }

void CarHandle::SetBackInteractable(bool interactable) {
  if (_gamepage) _gamepage->ButtonBack().interactable = interactable;
}

void CarHandle::CompletionSteps() {
  isRepair_ = true;
  if (_qestObject) _qestObject->Complicting();
  if (_particleSystem) _particleSystem->Play();
}

void CarHandle::SendToolHome() {
  ClickPoint* tool = _clickTool.Get();
  if (!tool || !AppManager::QuestManager().CheckingComplictQuest(StateRepair::First, ToolName())) return;
  tool->IsStopCursor = true;
  tool->Release();
}

void CarHandle::OnPointerEnter(engine::PointerEventData&) {
  GameManager& game = AppManager::GameManager().Get();
  engine::GameObject* cursor = Cursors();
  if (_tools != game.SelecTool || isRepair_ || !cursor || cursor->transform().childCount() == 0) return;
  _clickTool = cursor->transform().GetChild(0).gameObject().GetComponent<ClickPoint>();
  if (AppManager::QuestManager().isWorking()) return;

  Utilites::ITimeManager& timers = AppManager::TimerManager();
  switch (_tools) {
    case Tools::MOLOTOK: {
      engine::Transform& dent = _image->transform();
      if (dent.localScale().x > 0) {
        // At most eleven blows per visit: a dent bigger than 1.1 needs another visit.
        timers.AddTimerIteraciy(OnTimerHandler(this, &CarHandle::Repair), {}, 0.2f, 10);
        if (ClickPoint* hammer = ToolButton(Tools::MOLOTOK)) hammer->IsPlayAnimation(true);
      } else {
        CompletionSteps();
        timers.StopTimer(OnTimerHandler(this, &CarHandle::Repair));
        SendToolHome();
      }
      break;
    }
    case Tools::RAG: {
      engine::Color color = _image->color;
      // One pass of the pointer into the dirt is one wipe.
      if (static_cast<double>(color.a) > 0.3) {
        color.a -= 0.1f;
        _image->color = color;
        if (_particleSystem && (_particleSystem->isStopped() || _particleSystem->isPaused())) _particleSystem->Play();
        AppManager::SoundManager().PlaySound(Enumerators::SoundCode::USE_RAG, false, 0.8f);
      } else {
        color.a = 0;
        _image->color = color;
        isRepair_ = true;
        if (_qestObject) _qestObject->Complicting();
        if (_particleSystem2) _particleSystem2->Play();
        SendToolHome();
      }
      break;
    }
    case Tools::GPL:
      timers.AddTimer(OnTimerHandler(this, &CarHandle::goUseGPL), {}, 0.25f, false);
      break;
    case Tools::GAS: {
      cursor->transform().SetPosition(PosGas);
      if (_clickTool) _clickTool->IsStopCursor = true;
      if (engine::GameObject* flow = NozzleFlow(_clickTool.Get())) flow->SetActive(true);
      if (GasPopup* gauge = Gauge()) gauge->setPump(*this);
      AppManager::UiManager().ShowPopup(Popup::GAS_POPUP);
      break;
    }
    case Tools::NONE:
      break;
  }
}

void CarHandle::OnPointerExit(engine::PointerEventData&) {
  Utilites::ITimeManager& timers = AppManager::TimerManager();
  switch (_tools) {
    case Tools::GAS: {
      AppManager::UiManager().HidePopup(Popup::GAS_POPUP);
      if (_clickTool && !isRepair_) {
        _clickTool->IsStopCursor = false;
        if (engine::GameObject* flow = NozzleFlow(_clickTool.Get())) flow->SetActive(false);
      }
      if (GasPopup* gauge = Gauge()) gauge->SetIsPump(false);
      break;
    }
    case Tools::GPL:
      timers.StopTimer(OnTimerHandler(this, &CarHandle::goUseGPL));
      [[fallthrough]];
    case Tools::MOLOTOK:
      timers.StopTimer(OnTimerHandler(this, &CarHandle::Repair));
      if (ClickPoint* button = ToolButton(_tools)) button->IsPlayAnimation(false);
      break;
    case Tools::RAG:
    case Tools::NONE:
      break;
  }
}

void CarHandle::Repair(const Utilites::TimerParameters&) {
  Utilites::ITimeManager& timers = AppManager::TimerManager();
  // The hammer was let go: this blow still lands, then the hammering ends.
  if (AppManager::GameManager().Get().SelecTool != Tools::MOLOTOK) {
    timers.StopTimer(OnTimerHandler(this, &CarHandle::Repair));
    if (ClickPoint* hammer = ToolButton(Tools::MOLOTOK)) hammer->IsPlayAnimation(false);
  }
  engine::Transform& dent = _image->transform();
  dent.SetLocalScale(dent.localScale() - glm::vec3(0.1f, 0.1f, 0.1f));
  if (dent.localScale().x > 0) return;
  CompletionSteps();
  if (ClickPoint* hammer = ToolButton(Tools::MOLOTOK)) hammer->IsPlayAnimation(false);
  timers.StopTimer(OnTimerHandler(this, &CarHandle::Repair));
  SendToolHome();
}

void CarHandle::goUseGPL(const Utilites::TimerParameters&) {
  // A gun let go of within the quarter second is on its way home: it does no work.
  if (AppManager::GameManager().Get().SelecTool != Tools::GPL) return;
  AppManager::QuestManager().SetIsWorking(true);
  if (_clickTool) {
    _clickTool->IsStopCursor = true;
    if (_clickTool->Image) _clickTool->Image->SetEnabled(false);
  }
  if (_animator) _animator->SetBool("isActiv", true);
  SetBackInteractable(false);
  Utilites::ITimeManager& timers = AppManager::TimerManager();
  OnTimerHandler done(this, &CarHandle::StopAnimation);
  if (!timers.FindTimer(done)) timers.AddTimer(done, {}, 2.0f, false);
}

void CarHandle::StopAnimation(const Utilites::TimerParameters&) {
  if (_clickTool && _clickTool->Image) _clickTool->Image->SetEnabled(true);
  if (_animator) _animator->SetBool("isActiv", false);
  AppManager::QuestManager().SetIsWorking(false);
  isRepair_ = true;
  SetBackInteractable(true);
  if (_clickTool) _clickTool->OnEndDragGPL();
  if (GameCar* car = AppManager::GameManager().GetGameCarActiv()) car->FinalFirstStat(car->StateRepair());
  if (_qestObject) _qestObject->Complicting();
  if (_particleSystem) _particleSystem->Play();
}

void CarHandle::ComplictGas() {
  AppManager::UiManager().HidePopup(Popup::GAS_POPUP);
  CompletionSteps();
  if (_clickTool) {
    if (engine::GameObject* flow = NozzleFlow(_clickTool.Get())) flow->SetActive(false);
    SendToolHome();
  }
  if (transform().childCount() > 0)
    if (auto* picture = transform().GetChild(0).gameObject().GetComponent<engine::Image>()) picture->SetEnabled(false);
}

}  // namespace ZelkProject
