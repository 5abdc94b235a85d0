#pragma once
// The rewarded scenario: shown on request within the server's limits (an "ignore"
// show skips them); the caller hears whether the reward was earned, with its own
// key and value handed back.
#include <memory>
#include <string>

#include "sdk/core/AdsCallbacks.h"
#include "sdk/core/Scenario.h"

namespace Zelk::Ads::SDK {

class ScenarioReward final : public Scenario {
 public:
  explicit ScenarioReward(ScenarioServices _services);

  static void Create(ScenarioServices _services);
  static ScenarioReward* _get();
  static void Release();

  // Shows a rewarded ad if the type is on, the limits allow it (or `_isShowIgnorem`)
  // and one is ready; otherwise the callback gets (false, key, value) at once.
  void Show(Zelk::Ads::DL_OnRewardFinished _onRewardFinished, bool _isShowIgnorem, const std::string& _key,
            const std::string& _value);
  // The rewarded ad closed: the kept callback gets the earned flag, key and value.
  void OnRewardFinished(bool _isRewardFinished);
  // A rewarded unit has loaded and waits (the limits are not part of this).
  bool IsReady();
  // Seconds until the limits allow the next rewarded ad; 0 when they do.
  int RewardGetTimeToShowing() const;

  // The current show skips the limits (the rewarded event reports it).
  bool _isShowIgnorem() const { return m_isShowIgnorem; }

 private:
  bool m_isShowIgnorem = false;
  Zelk::Ads::DL_OnRewardFinished mDl_onRewardFinished;
  std::string m_key;
  std::string m_value;
  static std::unique_ptr<ScenarioReward> mc_this;
};

}  // namespace Zelk::Ads::SDK
