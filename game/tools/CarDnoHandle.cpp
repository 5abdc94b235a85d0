/*
 * Does the second-stage repair work when the pointer brings the matching tool onto a spot.
 * OnPointerEnter starts it: the wrench and the wiring run on timers that outlast the pointer's
 * stay, the oil shrinks a patch while the pointer remains, and the brush fades a picture a little
 * on each entry. Progress lives in the patch's scale or alpha, so a later visit carries on from
 * there. While the quest manager's busy flag is up, entering a spot starts nothing.
 */
#include "game/tools/CarDnoHandle.h"

#include "engine/core/Log.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/ClickTool.h"
#include "game/tools/DisplayScanPopup.h"

namespace ZelkProject {

using ToolsSecond = Enumerators::ToolsSecond;
using Popup = Enumerators::Popup;
using StateRepair = Enumerators::StateRepair;
using OnTimerHandler = Utilites::OnTimerHandler;

CarDnoHandle::CarDnoHandle() : RepairSpot(StateRepair::Second) {
  ExposeMethod("UseTool", [this] { UseTool(); });
  ExposeMethod("FixedFinish", [this] { FixedFinish(); });
}

void CarDnoHandle::Start() {
  _animator = GetComponent<engine::Animator>();
  if (Tools == ToolsSecond::SPRAY_WITH_OIL || Tools == ToolsSecond::METAL_BRUSH) {
    // Oil and brush spots work on their first child; failing here lets the later steps use _obj
    // without a test.
    if (transform().childCount() == 0) throw engine::Error("repair spot '" + gameObject().Path() + "' has no patch to work on");
    _obj = transform().GetChild(0).gameObject();
    _image = _obj->GetComponent<engine::Image>();
  }
  SetUpSpot();
  if (Tools == ToolsSecond::WIRE) {
    // The wiring has no effect of its own: the wire screen shows the mending.
    _particleSystem = nullptr;
    if (!IconWire) throw engine::Error("wiring spot '" + gameObject().Path() + "' has no IconWire");
    _redPoint = IconWire->gameObject().RequireChild("Image").GetComponent<engine::Image>();
    if (_redPoint) _redPoint->SetEnabled(false);
    _countIteration = 0;
  }
}

void CarDnoHandle::OnPointerEnter(engine::PointerEventData&) {
  // A finished spot leaves before it takes a tool. _clickTool is filled before the kinds are
  // compared, so it may hold a tool of another kind; OnPointerExit therefore compares again.
  if (isRepair_ || !TakeHeldTool(_clickTool)) return;
  IQuestManager& quests = AppManager::QuestManager();
  if (!_clickTool || _clickTool->ToolsSecond != Tools || quests.isWorking()) return;
  HeldTool::SetBackInteractable(false);

  Utilites::ITimeManager& timers = AppManager::TimerManager();
  ClickTool& tool = *_clickTool;
  switch (Tools) {
    case ToolsSecond::WRENCH:
      // The bolt's own animation shows the wrench turning; the held one waits hidden.
      quests.SetIsWorking(true);
      tool.IsStopCursor = true;
      if (tool.Image) tool.Image->SetEnabled(false);
      if (_animator) _animator->SetBool("IsActiv", true);
      timers.AddTimer(OnTimerHandler(this, &CarDnoHandle::StopAnimationWrench), {}, 2.3f, false);
      break;
    case ToolsSecond::SPRAY_WITH_OIL:
      tool.OnPshik();
      // Above 0.3 the squirts run until ScaleObj brings the scale to zero or below: from 0.55, six
      // steps of 0.1 end near -0.05 after roughly 1.2 seconds. A patch left at 0.25 by an earlier
      // visit is finished at once on the next entry.
      if (_obj->transform().localScale().x > 0.3f) {
        // At most eleven squirts per visit.
        timers.AddTimerIteraciy(OnTimerHandler(this, &CarDnoHandle::ScaleObj), {}, 0.2f, 10);
      } else {
        _obj->transform().SetLocalScale({0, 0, 0});
        CompletionSteps();
        timers.StopTimer(OnTimerHandler(this, &CarDnoHandle::ScaleObj));
        SendToolHome(_clickTool.Get());
      }
      break;
    case ToolsSecond::METAL_BRUSH: {
      // One pass of the pointer into the patch is one rub.
      engine::Color color = _image->color;
      // An alpha of 0.55 goes to 0.45, 0.35 and 0.25 on three entries; the fourth finds it below
      // 0.3, clears it and completes the spot.
      if (color.a > 0.3f) {
        color.a -= 0.1f;
        _image->color = color;
        if (tool.BrushObject) tool.BrushObject->SetActive(true);
      } else {
        color.a = 0;
        _image->color = color;
        CompletionSteps();
        SendToolHome(_clickTool.Get());
      }
      break;
    }
    case ToolsSecond::WIRE:
      quests.SetIsWorking(true);
      tool.IsStopCursor = true;
      if (IconWire) tool.FixPos(IconWire->transform().position());
      timers.AddTimerIteraciy(OnTimerHandler(this, &CarDnoHandle::BlinkPoint), {}, 0.2f, 5);
      break;
    case ToolsSecond::NONE:
      break;
  }
}

void CarDnoHandle::OnPointerExit(engine::PointerEventData&) {
  ClickTool* tool = _clickTool.Get();
  if (!tool || tool->ToolsSecond != Tools) return;
  switch (Tools) {
    case ToolsSecond::SPRAY_WITH_OIL:
      tool->OffPshik();
      // Leaving ends the squirts but keeps the scale reached. The wrench and wire timers are not
      // stopped here, so those jobs run to their end with the pointer gone.
      AppManager::TimerManager().StopTimer(OnTimerHandler(this, &CarDnoHandle::ScaleObj));
      break;
    case ToolsSecond::METAL_BRUSH:
      if (tool->BrushObject) tool->BrushObject->SetActive(false);
      break;
    default:
      break;
  }
}

// Runs once, 2.3 seconds after the wrench met the bolt. Marking the spot repaired makes
// OnPointerEnter ignore it from then on.
void CarDnoHandle::StopAnimationWrench(const Utilites::TimerParameters&) {
  ClickTool* tool = _clickTool.Get();
  if (tool && tool->Image) tool->Image->SetEnabled(true);
  if (_particleSystem) _particleSystem->Play();
  isRepair_ = true;
  if (tool) tool->OnEndDragGPL();
  RecheckStage();
  if (_qestObject) _qestObject->Complicting();
}

void CarDnoHandle::ScaleObj(const Utilites::TimerParameters&) {
  if (Tools != ToolsSecond::SPRAY_WITH_OIL) return;
  engine::Transform& patch = _obj->transform();
  patch.SetLocalScale(patch.localScale() - glm::vec3(0.1f));
  if (patch.localScale().x > 0) return;
  CompletionSteps();
  if (ClickTool* spray = ToolButton(ToolsSecond::SPRAY_WITH_OIL)) spray->OffPshik();
  // Squirts still left in the count would otherwise go on shrinking the patch and complete it
  // again.
  AppManager::TimerManager().StopTimer(OnTimerHandler(this, &CarDnoHandle::ScaleObj));
  SendToolHome(_clickTool.Get());
}

void CarDnoHandle::BlinkPoint(const Utilites::TimerParameters&) {
  if (_redPoint) _redPoint->SetEnabled(!_redPoint->enabled());
  int before = _countIteration++;
  // The old value 4 marks the fifth blink, about one second after the start. The point began
  // switched off, so five toggles leave it lit as the wire screen opens.
  if (before != 4) return;
  if (ClickTool* scanner = _clickTool.Get()) scanner->OnEndDragWirte();
  IUiManager& ui = AppManager::UiManager();
  if (auto* screen = dynamic_cast<DisplayScanPopup*>(&ui.Get(Popup::DISPLAY_SCAN_POPUP))) {
    screen->SetAtPos(IconWire ? IconWire->transform().position() : transform().position());
    ui.ShowPopup(Popup::DISPLAY_SCAN_POPUP);
    screen->Handle = this;
    AppManager::TimerManager().StopTimer(OnTimerHandler(this, &CarDnoHandle::BlinkPoint));
    _countIteration = 0;
  }
  // The busy flag stays up until the wire screen closes.
}

// Ends what the wiring case of OnPointerEnter began: it lowers the busy flag, frees the cursor and
// marks the spot repaired so that it cannot start again.
void CarDnoHandle::ComplictWire() {
  IQuestManager& quests = AppManager::QuestManager();
  quests.SetIsWorking(false);
  if (ClickTool* tool = _clickTool.Get()) tool->IsStopCursor = false;
  if (IconWire) IconWire->gameObject().SetActive(false);
  isRepair_ = true;
  RecheckStage();
  if (_qestObject) _qestObject->Complicting();
  quests.CheckComplictQuest(StateRepair::Second, ToolName());
  AppManager::UiManager().HidePopup(Popup::DISPLAY_SCAN_POPUP);
}

void CarDnoHandle::UseTool() {
  if (Tools == ToolsSecond::WRENCH) AppManager::SoundManager().PlaySound(Enumerators::SoundCode::USE_WRENCH, false, 0.8f);
}

void CarDnoHandle::FixedFinish() { engine::Log::Info(" Complict "); }

}  // namespace ZelkProject
