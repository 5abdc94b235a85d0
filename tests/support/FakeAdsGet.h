#pragma once
// The SDK's configuration as plain fields, for tests and benchmarks that build SDK
// parts without the facade: set what a case needs, read through IAdsGet. By default
// a children's Google Play app with AdMob and the game offers on and every ad type
// in use.
#include "sdk/core/IAdsGet.h"

namespace testsupport {

class FakeAdsGet final : public Zelk::Ads::SDK::IAdsGet {
 public:
  using EContentRating = Zelk::Ads::SDK::EContentRating;
  using EStoreType = Zelk::Ads::SDK::EStoreType;
  using EGravity = Zelk::Ads::SDK::EGravity;

  bool isTesting = false;
  EContentRating contentRating = EContentRating::_CHILDREN;
  EStoreType storeType = EStoreType::_GOOGLE_PLAY;
  bool crossPromotion = false, exchange = false, zelkAdvertising = false, admob = true, facebook = false, unityAds = false,
       huAds = false, appLovin = false, ironSource = false, gameOffers = true;
  bool bannerIsUse = true, bannerStartAwake = false, interstitialIsUse = true, rewardIsUse = true, gameTopIsUse = true,
       gameTopStartAwake = false;
  EGravity bannerGravity = EGravity::BOTTOM, gameTopGravity = EGravity::BOTTOM_LEFT;
  int interstitialPeriodShow = 0;

  // Every network switched on (or off).
  FakeAdsGet& AllNetworks(bool on) {
    crossPromotion = exchange = zelkAdvertising = admob = facebook = unityAds = huAds = appLovin = ironSource = gameOffers = on;
    return *this;
  }

  bool _isTesting() const override { return isTesting; }
  EContentRating _eContentRating() const override { return contentRating; }
  EStoreType _eStoreType() const override { return storeType; }
  bool _isCrossPromotion() const override { return crossPromotion; }
  bool _isExchange() const override { return exchange; }
  bool _isZelkAdvertising() const override { return zelkAdvertising; }
  bool _isAdmob() const override { return admob; }
  bool _isFacebook() const override { return facebook; }
  bool _isUnityAds() const override { return unityAds; }
  bool _isHuAds() const override { return huAds; }
  bool _isAppLovin() const override { return appLovin; }
  bool _isIronSource() const override { return ironSource; }
  bool _isGameOffers() const override { return gameOffers; }
  bool _bannerIsUse() const override { return bannerIsUse; }
  bool _bannerStartAwake() const override { return bannerStartAwake; }
  void _bannerStartAwake(bool _value) override { bannerStartAwake = _value; }
  EGravity _eBannerGravity() const override { return bannerGravity; }
  bool _interstitialIsUse() const override { return interstitialIsUse; }
  int _interstitialPeriodShow() const override { return interstitialPeriodShow; }
  bool _rewardIsUse() const override { return rewardIsUse; }
  bool _gameTopIsUse() const override { return gameTopIsUse; }
  bool _gameTopStartAwake() const override { return gameTopStartAwake; }
  void _gameTopStartAwake(bool _value) override { gameTopStartAwake = _value; }
  EGravity _eGameTopGravity() const override { return gameTopGravity; }
};

}  // namespace testsupport
