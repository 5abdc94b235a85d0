#pragma once
/// @file
/// The read-only view of the SDK's configuration (the values set on the SDK's
/// object) through which every part of the SDK reads it. The facade implements it.
#include "sdk/core/Enumerations.h"

namespace Zelk::Ads::SDK {

/// The SDK's configuration as its parts read it: the template's values, by the names the rule builder uses.
class IAdsGet {
 public:
  virtual ~IAdsGet() = default;  ///< Owned by the facade.

  /// Test mode: the test ad-unit identifiers, reported to the rule server.
  virtual bool _isTesting() const = 0;
  /// The app's audience; children's apps send no year of birth or gender.
  virtual EContentRating _eContentRating() const = 0;
  /// The store the build is published in.
  virtual EStoreType _eStoreType() const = 0;
  /// Rules of the cross-promotion network are accepted.
  virtual bool _isCrossPromotion() const = 0;
  /// Rules of the exchange network are accepted.
  virtual bool _isExchange() const = 0;
  /// Rules of the maker's own advertising network are accepted.
  virtual bool _isZelkAdvertising() const = 0;
  /// Rules of AdMob are accepted.
  virtual bool _isAdmob() const = 0;
  /// Rules of Facebook are accepted.
  virtual bool _isFacebook() const = 0;
  /// Rules of Unity Ads are accepted.
  virtual bool _isUnityAds() const = 0;
  /// Rules of Huawei Ads are accepted.
  virtual bool _isHuAds() const = 0;
  /// Rules of AppLovin are accepted.
  virtual bool _isAppLovin() const = 0;
  /// Rules of ironSource are accepted.
  virtual bool _isIronSource() const = 0;
  /// The game-offers network (and with it the game-top ad type) is accepted.
  virtual bool _isGameOffers() const = 0;
  /// The banner ad type is used.
  virtual bool _bannerIsUse() const = 0;
  /// The banner shows as soon as one has loaded, without BannerShow().
  virtual bool _bannerStartAwake() const = 0;
  /// Sets whether the banner shows as soon as one has loaded.
  virtual void _bannerStartAwake(bool _value) = 0;
  /// Where the banner sits.
  virtual EGravity _eBannerGravity() const = 0;
  /// The interstitial ad type is used.
  virtual bool _interstitialIsUse() const = 0;
  /// The least number of seconds between two interstitials.
  virtual int _interstitialPeriodShow() const = 0;
  /// The rewarded ad type is used.
  virtual bool _rewardIsUse() const = 0;
  /// The game-top ad type is used.
  virtual bool _gameTopIsUse() const = 0;
  /// The game-top shows as soon as one has loaded.
  virtual bool _gameTopStartAwake() const = 0;
  /// Sets whether the game-top shows as soon as one has loaded.
  virtual void _gameTopStartAwake(bool _value) = 0;
  /// Where the game-top strip sits.
  virtual EGravity _eGameTopGravity() const = 0;
};

}  // namespace Zelk::Ads::SDK
