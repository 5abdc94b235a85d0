/*
 * Carries out the first-stage repairs when the selected tool enters its spot. The hammer and the
 * grease gun work through timers, the rag wipes once per entry, and the fuel can hands the spot to
 * the gauge popup and ends in ComplictGas. Leaving stops the hammer and a grease job still waiting
 * to start, and closes the gauge; a grease job under way finishes by itself. Dents and dirt keep
 * their progress in the picture's scale or alpha between visits. The busy flag raised by goUseGPL
 * blocks new entries until StopAnimation lowers it.
 */
#include "game/tools/CarHandle.h"

#include "engine/core/Log.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/ClickPoint.h"
#include "game/tools/GasPopup.h"

namespace ZelkProject {

using Tools = Enumerators::Tools;
using Popup = Enumerators::Popup;
using OnTimerHandler = Utilites::OnTimerHandler;

namespace {

// The fuel gauge, when the popup table holds it.
GasPopup* Gauge() { return dynamic_cast<GasPopup*>(&AppManager::UiManager().Get(Popup::GAS_POPUP)); }

// The fuel can's nozzle flow: the first child of the held tool's first child.
engine::GameObject* NozzleFlow(ClickPoint* tool) {
  // Either level may have no children, so the result can be null and each caller tests it.
  if (!tool || tool->transform().childCount() == 0) return nullptr;
  engine::Transform& nozzle = tool->transform().GetChild(0);
  return nozzle.childCount() > 0 ? &nozzle.GetChild(0).gameObject() : nullptr;
}

}  // namespace

void CarHandle::Start() {
  engine::GameObject& image = gameObject().RequireChild("Image");
  _animator = image.GetComponent<engine::Animator>();
  _image = image.GetComponent<engine::Image>();
  SetUpSpot();
  if (_tools == Enumerators::Tools::RAG)
    if (engine::GameObject* p = gameObject().FindChild("Image/Particle_Reg2"))
      _particleSystem2 = p->GetComponent<engine::ParticleSystem>();
  if (_particleSystem) _particleSystem->Stop();
}

void CarHandle::OnPointerDown(engine::PointerEventData&) { engine::Log::Info("OnPointerDown"); }
void CarHandle::OnPointerUp(engine::PointerEventData&) { engine::Log::Info("OnPointerUp"); }
void CarHandle::OnPointerClick(engine::PointerEventData&) { engine::Log::Info("OnPointerClick"); }

void CarHandle::OnPointerEnter(engine::PointerEventData&) {
  // The selection is compared first, so a different tool, or a spot already repaired, leaves
  // _clickTool as it was.
  if (_tools != AppManager::GameManager().Get().SelecTool || isRepair_ || !TakeHeldTool(_clickTool)) return;
  if (AppManager::QuestManager().isWorking()) return;

  Utilites::ITimeManager& timers = AppManager::TimerManager();
  switch (_tools) {
    case Tools::MOLOTOK: {
      engine::Transform& dent = _image->transform();
      // A dent of 1.45 is at about 0.35 after eleven blows; the next visit needs four more, ending
      // near -0.05. Repair completes the spot then; the other branch serves a dent already at zero
      // or below on entry.
      if (dent.localScale().x > 0) {
        // At most eleven blows per visit: a dent bigger than 1.1 needs another visit.
        timers.AddTimerIteraciy(OnTimerHandler(this, &CarHandle::Repair), {}, 0.2f, 10);
        if (ClickPoint* hammer = ToolButton(Tools::MOLOTOK)) hammer->IsPlayAnimation(true);
      } else {
        CompletionSteps();
        timers.StopTimer(OnTimerHandler(this, &CarHandle::Repair));
        SendToolHome(_clickTool.Get());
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
        SendToolHome(_clickTool.Get());
      }
      break;
    }
    case Tools::GPL:
      // The quarter second lets the pointer cross the spot without starting work: OnPointerExit
      // removes this timer.
      timers.AddTimer(OnTimerHandler(this, &CarHandle::goUseGPL), {}, 0.25f, false);
      break;
    case Tools::GAS: {
      Cursors().transform().SetPosition(PosGas);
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
      // Both tools share the animation switch-off below. Stopping Repair matters for the hammer
      // only, as a grease spot does not start that timer. StopAnimation is left pending so that
      // grease work already begun still ends.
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
  // With the dent gone, blows left in the count must not run, or they would complete the spot
  // again.
  timers.StopTimer(OnTimerHandler(this, &CarHandle::Repair));
  SendToolHome(_clickTool.Get());
}

void CarHandle::goUseGPL(const Utilites::TimerParameters&) {
  // A gun let go of within the quarter second is on its way home: it does no work.
  if (AppManager::GameManager().Get().SelecTool != Tools::GPL) return;
  AppManager::QuestManager().SetIsWorking(true);
  if (_clickTool) {
    _clickTool->IsStopCursor = true;
    // A hidden picture makes ClickPoint::Release leave the gun where it is, so letting go during
    // the work does not send it home early.
    if (_clickTool->Image) _clickTool->Image->SetEnabled(false);
  }
  if (_animator) _animator->SetBool("isActiv", true);
  HeldTool::SetBackInteractable(false);
  Utilites::ITimeManager& timers = AppManager::TimerManager();
  OnTimerHandler done(this, &CarHandle::StopAnimation);
  // One pending finish per spot: a second timer would run StopAnimation twice and report to the
  // quest twice.
  if (!timers.FindTimer(done)) timers.AddTimer(done, {}, 2.0f, false);
}

// Takes back what goUseGPL set: the hidden picture, the animation flag, the busy flag and the
// disabled back button. OnEndDragGPL then clears the selected tool, which goUseGPL and
// OnPointerEnter both test.
void CarHandle::StopAnimation(const Utilites::TimerParameters&) {
  if (_clickTool && _clickTool->Image) _clickTool->Image->SetEnabled(true);
  if (_animator) _animator->SetBool("isActiv", false);
  AppManager::QuestManager().SetIsWorking(false);
  isRepair_ = true;
  HeldTool::SetBackInteractable(true);
  if (_clickTool) _clickTool->OnEndDragGPL();
  RecheckStage();
  if (_qestObject) _qestObject->Complicting();
  if (_particleSystem) _particleSystem->Play();
}

// The spot is completed even when the can is gone; only stopping the flow and sending the tool
// home depend on _clickTool.
void CarHandle::ComplictGas() {
  AppManager::UiManager().HidePopup(Popup::GAS_POPUP);
  CompletionSteps();
  if (_clickTool) {
    if (engine::GameObject* flow = NozzleFlow(_clickTool.Get())) flow->SetActive(false);
    SendToolHome(_clickTool.Get());
  }
  if (transform().childCount() > 0)
    if (auto* picture = transform().GetChild(0).gameObject().GetComponent<engine::Image>()) picture->SetEnabled(false);
}

}  // namespace ZelkProject
