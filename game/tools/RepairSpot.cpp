/*
 * Gives a repair spot its quest entry, its effect and its way of sending the held tool home.
 * SetUpSpot comes before CompletionSteps, which uses the quest entry and effect found there and
 * skips either one that is null. The cursor object is looked up again when the stored reference is
 * empty.
 */
#include "game/tools/RepairSpot.h"

#include "game/repair/AnimationManager.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/tools/HeldTool.h"

namespace ZelkProject {

engine::GameObject& RepairSpot::Cursors() {
  if (!_cursor) _cursor = FindCursor(engine());
  return *_cursor;
}

void RepairSpot::SetUpSpot() {
  isRepair_ = false;
  _qestObject = &AppManager::QuestManager().AddQestObject(stage_, ToolName(), transform());
  if (engine::GameObject* effect = gameObject().FindChild("Image/Particle_Reg"))
    _particleSystem = effect->GetComponent<engine::ParticleSystem>();
}

void RepairSpot::OnDestroy() { AppManager::StopTimersOf(this); }

void RepairSpot::CompletionSteps() {
  isRepair_ = true;
  if (_qestObject) _qestObject->Complicting();
  if (_particleSystem) _particleSystem->Play();
}

void RepairSpot::SendToolHome(HeldTool* tool) {
  if (!tool || !AppManager::QuestManager().CheckingComplictQuest(stage_, ToolName())) return;
  // Set before the release so that further drags cannot move the cursor object; HeldTool::Arrive
  // clears it.
  tool->IsStopCursor = true;
  tool->Release();
}

void RepairSpot::RecheckStage() {
  if (GameCar* car = AppManager::GameManager().GetGameCarActiv()) car->FinalFirstStat(car->StateRepair());
}

ClickPoint* RepairSpot::ToolButton(Enumerators::Tools tool) { return AppManager::AnimationManager().Get().First(tool); }

ClickTool* RepairSpot::ToolButton(Enumerators::ToolsSecond tool) { return AppManager::AnimationManager().Get().Second(tool); }

}  // namespace ZelkProject
