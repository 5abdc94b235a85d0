#pragma once
/// @file
/// The callbacks a caller of the ad SDK hands in. An empty std::function stands for
/// "no callback"; the SDK checks before calling. All of them are called on the main
/// thread.
#include <functional>
#include <string>

#include "sdk/core/Enumerations.h"

namespace Zelk::Ads {

using SDK::EButtonResponse;

/// Told once the SDK has started: after the device's client identifier arrived, or at
/// once when the SDK already existed.
class IOnZelkAdsCreate {
 public:
  virtual ~IOnZelkAdsCreate() = default;  ///< Kept by the SDK only until Done() was called.
  /// The SDK has started; IAds calls made before this are accepted too.
  virtual void Done() = 0;
};

/// A rewarded ad ended; `_key` and `_value` are the caller's own strings, unchanged.
using DL_OnRewardFinished = std::function<void(bool _isFinish, const std::string& _key, const std::string& _value)>;
/// The interstitial that InterstitialShow started has closed.
using DL_OnInterstitialClosed = std::function<void()>;
/// The user answered the rate-app dialog.
using DL_OnRateApp = std::function<void(EButtonResponse)>;
/// The camera-permission request was answered.
using DL_OnCheckPermissionCamera = std::function<void(EButtonResponse)>;

}  // namespace Zelk::Ads
