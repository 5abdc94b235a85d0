/*
 * Walks the queue of game offers in a ring, loading one rule per call by its index. SetScenario
 * puts the index back to -1 and hands out the callable that starts the walk; each later load moves
 * one rule on. The index and the show time are static, so they outlive the instance unless Release
 * resets them.
 */
#include "sdk/core/ScenarioGameTop.h"

#include "sdk/core/ThreadTimer.h"

namespace Zelk::Ads::SDK {

int ScenarioGameTop::m_showTime = 3;
int ScenarioGameTop::m_priorityProgress = -1;
std::unique_ptr<ScenarioGameTop> ScenarioGameTop::mc_this;

ScenarioGameTop::ScenarioGameTop(ScenarioServices _services)
    : ScenarioOnScreen(EAdUnitType::E::_GAME_TOP, _services, _services.adsGet._gameTopStartAwake()) {}

void ScenarioGameTop::Create(ScenarioServices _services) {
  if (!mc_this) mc_this = std::make_unique<ScenarioGameTop>(std::move(_services));
}

ScenarioGameTop* ScenarioGameTop::_get() { return mc_this.get(); }

void ScenarioGameTop::Release() {
  mc_this.reset();
  m_showTime = 3;
  m_priorityProgress = -1;
}

DL_RunLoadNextAdUnit ScenarioGameTop::SetScenario(ListRules _listRules) {
  Scenario::SetScenario(std::move(_listRules));
  m_priorityProgress = -1;
  // The callable holds a bare this, so it must not be run after Release.
  return [this] { RunLoadNextAdUnit(); };
}

void ScenarioGameTop::RunLoadNextAdUnit() {
  if (!ml_listRules) return;
  // The size is cast so that the comparison is signed. With three rules, indexes 0, 1 and 2 load
  // in turn; the next call finds 3 < 3 false and goes to the reset.
  if (m_priorityProgress + 1 < static_cast<int>(ml_listRules->size())) {
    ++m_priorityProgress;
    const std::shared_ptr<ARule> R = (*ml_listRules)[static_cast<std::size_t>(m_priorityProgress)];
    if (R->GetAdNetworkType() == EAdNetworkType::E::_GAME_OFFERS && SetTypeAdUnit(EAdNetworkType::E::_GAME_OFFERS)) {
      // The rule's index goes with the load, not its identifier.
      mi_adUnitLoader->RunLoader(ShowOnLoad(), ToInt(R->GetAdUnitPrice()), m_priorityProgress, m_showTime, R->GetJson());
      return;
    }
  }
  ResetPriorityProgress();
}

void ScenarioGameTop::OnShowing(int) {}

void ScenarioGameTop::ResetPriorityProgress() {
  // At 0 or -1 nothing restarts, which ends the mutual recursion with RunLoadNextAdUnit when the
  // queue is empty or its first rule cannot load.
  if (m_priorityProgress <= 0) return;
  m_priorityProgress = -1;
  RunLoadNextAdUnit();
}

std::vector<std::string> ScenarioGameTop::GetBlockInfoGameTopAll() const {
  std::vector<std::string> texts;
  if (ml_listRules)
    for (const std::shared_ptr<ARule>& rule : *ml_listRules) texts.push_back(rule->GetJson());
  return texts;
}

void ScenarioGameTop::TimerSetHide() {
  if (ThreadTimer* timer = ThreadTimer::_get()) timer->GameTopSetHide();
}

EGravity ScenarioGameTop::Gravity() const { return AdsGet()._eGameTopGravity(); }

}  // namespace Zelk::Ads::SDK
