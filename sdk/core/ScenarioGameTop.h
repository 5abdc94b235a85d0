#pragma once
// The game-top scenario: a strip of the maker's own game offers, shown in turn, each
// for the same show time. Its rules are never counted or dropped, and it never asks
// for new rules by itself.
#include <memory>
#include <string>
#include <vector>

#include "sdk/core/ScenarioOnScreen.h"

namespace Zelk::Ads::SDK {

class ScenarioGameTop final : public ScenarioOnScreen {
 public:
  // How long one game-top stays on screen; the start-up document sets it.
  static int m_showTime;
  // Index of the rule loaded last; -1 before the first.
  static int m_priorityProgress;

  explicit ScenarioGameTop(ScenarioServices _services);

  static void Create(ScenarioServices _services);
  static ScenarioGameTop* _get();
  // Ends the instance and puts the statics back to their first values.
  static void Release();

  DL_RunLoadNextAdUnit SetScenario(ListRules _listRules) override;
  // Loads the rule after the one loaded last; after the last rule starts again from
  // the first.
  void RunLoadNextAdUnit() override;
  // Game-top showings are not counted.
  void OnShowing(int _adUnitPrice) override;
  void ResetPriorityProgress();
  // The data text of every rule in the queue, in order (the plugin asks for them).
  std::vector<std::string> GetBlockInfoGameTopAll() const;

 protected:
  void TimerSetHide() override;
  EGravity Gravity() const override;

 private:
  static std::unique_ptr<ScenarioGameTop> mc_this;
};

}  // namespace Zelk::Ads::SDK
