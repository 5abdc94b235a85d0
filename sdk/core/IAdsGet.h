#pragma once
// The read-only view of the SDK's configuration (the values set on the SDK's
// object) through which every part of the SDK reads it. The facade implements it.
#include "sdk/core/Enumerations.h"

namespace Zelk::Ads::SDK {

class IAdsGet {
 public:
  virtual ~IAdsGet() = default;

  virtual bool _isTesting() const = 0;
  virtual EContentRating _eContentRating() const = 0;
  virtual EStoreType _eStoreType() const = 0;
  virtual bool _isCrossPromotion() const = 0;
  virtual bool _isExchange() const = 0;
  virtual bool _isZelkAdvertising() const = 0;
  virtual bool _isAdmob() const = 0;
  virtual bool _isFacebook() const = 0;
  virtual bool _isUnityAds() const = 0;
  virtual bool _isHuAds() const = 0;
  virtual bool _isAppLovin() const = 0;
  virtual bool _isIronSource() const = 0;
  virtual bool _isGameOffers() const = 0;
  virtual bool _bannerIsUse() const = 0;
  virtual bool _bannerStartAwake() const = 0;
  virtual void _bannerStartAwake(bool _value) = 0;
  virtual EGravity _eBannerGravity() const = 0;
  virtual bool _interstitialIsUse() const = 0;
  virtual int _interstitialPeriodShow() const = 0;
  virtual bool _rewardIsUse() const = 0;
  virtual bool _gameTopIsUse() const = 0;
  virtual bool _gameTopStartAwake() const = 0;
  virtual void _gameTopStartAwake(bool _value) = 0;
  virtual EGravity _eGameTopGravity() const = 0;
};

}  // namespace Zelk::Ads::SDK
