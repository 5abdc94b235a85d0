#pragma once
// The callbacks a caller hands to the SDK's show operations.
#include <functional>
#include <string>

namespace Zelk::Ads {

// A rewarded ad ended; `_key` and `_value` are the caller's own two strings, handed
// back unchanged.
using DL_OnRewardFinished = std::function<void(bool _isFinish, const std::string& _key, const std::string& _value)>;
// The interstitial that a show started has closed.
using DL_OnInterstitialClosed = std::function<void()>;

}  // namespace Zelk::Ads
