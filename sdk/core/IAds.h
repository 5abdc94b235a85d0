#pragma once
// The SDK's public operations: what the game, the settings menu and the preloader
// call, through ZelkAds::_get(). Main thread only. Operations of an ad type that is
// not in use do nothing and answer false or 0.
#include <string>

#include "engine/assets/Color.h"
#include "sdk/core/AdsCallbacks.h"
#include "sdk/core/Enumerations.h"

namespace Zelk::Ads::SDK {

class IAds {
 public:
  virtual ~IAds() = default;

  virtual EStoreType _eStoreType() const = 0;
  virtual std::string _urlYourSite() const = 0;
  // The coloured strip behind the banner.
  virtual void BackgroundSet(bool _isShow) = 0;
  virtual void BackgroundSetColor(engine::Color _color) = 0;
  virtual void BannerShow() = 0;
  virtual void BannerHide() = 0;
  // Kept even while the banner is not in use, so a later start-up uses it.
  virtual void BannerSetGravity(EGravity _eGravity) = 0;
  virtual float BannerGetHeight() = 0;
  // Only a period above 0 is taken.
  virtual void InterstitialSetPeriodShow(int _periodShow) = 0;
  // False (and no callback) when no interstitial may or can show now.
  virtual bool InterstitialShow(DL_OnInterstitialClosed _onClosed) = 0;
  virtual int RewardGetTimeToShowing() = 0;
  virtual bool RewardIsReady() = 0;
  virtual void RewardShow(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value) = 0;
  // A rewarded show that skips the reward limits.
  virtual void RewardShowIgnore(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value) = 0;
  virtual void GameTopShow() = 0;
  virtual void GameTopHide() = 0;
  virtual void GameTopSetGravity(EGravity _eGravity) = 0;
  // True when the rate dialog was opened.
  virtual bool RateApp(DL_OnRateApp _onRateApp) = 0;
  virtual void RateAppGotoMarket() = 0;
  virtual void OpenSite() = 0;
  virtual void MoreGames() = 0;
  virtual void SharedLink(const std::string& _title, const std::string& _link) = 0;
  virtual void SharedImage(const std::string& _titleOrUrl, const std::string& _imageName, const std::string& _imageType) = 0;
  virtual void CheckPermissionCamera(DL_OnCheckPermissionCamera _onCheck) = 0;
  // Asks the user whether to quit; "yes" ends the app after the session report.
  virtual void AppQuitTry() = 0;
  virtual void AppQuit() = 0;
};

}  // namespace Zelk::Ads::SDK
