/*
 * Holds one rewarded request at a time: Show stores the callback, key and value, and
 * OnRewardFinished hands them back, whether the ad closed or could not be shown.
 */
#include "sdk/core/ScenarioReward.h"

#include <algorithm>

namespace Zelk::Ads::SDK {

std::unique_ptr<ScenarioReward> ScenarioReward::mc_this;

ScenarioReward::ScenarioReward(ScenarioServices _services) : Scenario(EAdUnitType::E::_REWARD, std::move(_services)) {}

void ScenarioReward::Create(ScenarioServices _services) {
  if (!mc_this) mc_this = std::make_unique<ScenarioReward>(std::move(_services));
}

ScenarioReward* ScenarioReward::_get() { return mc_this.get(); }

void ScenarioReward::Release() { mc_this.reset(); }

void ScenarioReward::Show(Zelk::Ads::DL_OnRewardFinished _onRewardFinished, bool _isShowIgnorem, const std::string& _key,
                          const std::string& _value) {
  if (!AdsGet()._rewardIsUse()) {
    // Answers from the arguments, so the stored request stays untouched.
    if (_onRewardFinished) _onRewardFinished(false, _key, _value);
    return;
  }
  // Stored before the show, so that OnRewardFinished and the ignore flag's reader already see this
  // request.
  mDl_onRewardFinished = std::move(_onRewardFinished);
  m_key = _key;
  m_isShowIgnorem = _isShowIgnorem;
  m_value = _value;
  // The limits are tested first: when they refuse, no unit is asked to show.
  if ((m_isShowIgnorem || Local()._isRewardAvailable()) && ShowFirstAvailableAdUnit() == EAdUnitLoadStatus::_READY) return;
  OnRewardFinished(false);
}

void ScenarioReward::OnRewardFinished(bool _isRewardFinished) {
  Zelk::Ads::DL_OnRewardFinished finished = std::move(mDl_onRewardFinished);
  // Cleared before the call, so a second finish does not call back again.
  mDl_onRewardFinished = nullptr;
  if (finished) finished(_isRewardFinished, m_key, m_value);
}

bool ScenarioReward::IsReady() { return mi_adUnitLoader->IsReady(); }

int ScenarioReward::RewardGetTimeToShowing() const { return std::max(0, Local()._isRewardTimeOk()); }

}  // namespace Zelk::Ads::SDK
