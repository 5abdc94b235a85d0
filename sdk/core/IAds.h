#pragma once
/// @file
/// The SDK's public operations: what the game, the settings menu and the preloader
/// call, through ZelkAds::_get(). Main thread only. Operations of an ad type that is
/// not in use do nothing and answer false or 0.
#include <string>

#include "engine/assets/Color.h"
#include "sdk/core/AdsCallbacks.h"
#include "sdk/core/Enumerations.h"

namespace Zelk::Ads::SDK {

/// The SDK's public operations.
class IAds {
 public:
  virtual ~IAds() = default;  ///< The SDK is never torn down by its callers.

  /// The store the build is published in (the template's `me_storeType`).
  virtual EStoreType _eStoreType() const = 0;
  /// The app maker's web site (`m_urlYourSite`), which OpenSite() opens.
  virtual std::string _urlYourSite() const = 0;
  /// Shows or hides the coloured strip behind the banner.
  virtual void BackgroundSet(bool _isShow) = 0;
  /// The colour of the strip behind the banner (alpha is not used).
  virtual void BackgroundSetColor(engine::Color _color) = 0;
  /// Asks for the banner: it shows as soon as one has loaded, and stays until BannerHide().
  virtual void BannerShow() = 0;
  /// Hides the banner.
  virtual void BannerHide() = 0;
  /// Where on the screen the banner sits. Kept even while the banner is not in use, so a later start-up uses it.
  virtual void BannerSetGravity(EGravity _eGravity) = 0;
  /// The banner's height as the plugin reports it; 0 when the banner is not in use.
  virtual float BannerGetHeight() = 0;
  /// The least number of seconds between two interstitials; only a period above 0 is taken.
  virtual void InterstitialSetPeriodShow(int _periodShow) = 0;
  /// Shows an interstitial when one is ready and the period has passed.
  /// @param _onClosed called once the interstitial has closed (may be empty).
  /// @return false, and no callback, when no interstitial may or can show now: the caller goes on at once.
  virtual bool InterstitialShow(DL_OnInterstitialClosed _onClosed) = 0;
  /// Seconds until the reward limits allow the next rewarded ad; 0 when one may show now.
  virtual int RewardGetTimeToShowing() = 0;
  /// True when a rewarded ad has loaded and the reward limits allow it.
  virtual bool RewardIsReady() = 0;
  /// Shows a rewarded ad within the reward limits.
  /// @param _onFinished called with true when the ad was watched to its reward, false otherwise.
  /// @param _key the caller's own string, handed back to `_onFinished` unchanged.
  /// @param _value the caller's own string, handed back to `_onFinished` unchanged.
  virtual void RewardShow(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value) = 0;
  /// A rewarded show that skips the reward limits; otherwise as RewardShow().
  virtual void RewardShowIgnore(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value) = 0;
  /// Asks for the game-top strip of the maker's own game offers (needs `m_gameTopIsUse` and `m_isGameOffers`).
  virtual void GameTopShow() = 0;
  /// Hides the game-top strip.
  virtual void GameTopHide() = 0;
  /// Where on the screen the game-top strip sits.
  virtual void GameTopSetGravity(EGravity _eGravity) = 0;
  /// Opens the rate-the-app dialog when the rule server allows it now.
  /// @return true when the dialog was opened; `_onRateApp` then hears the answer.
  virtual bool RateApp(DL_OnRateApp _onRateApp) = 0;
  /// Opens the app's page in the store.
  virtual void RateAppGotoMarket() = 0;
  /// Opens the app maker's web site.
  virtual void OpenSite() = 0;
  /// Opens the developer's page of games in the store.
  virtual void MoreGames() = 0;
  /// Shares a link through the system's share sheet.
  virtual void SharedLink(const std::string& _title, const std::string& _link) = 0;
  /// Shares a picture through the system's share sheet.
  virtual void SharedImage(const std::string& _titleOrUrl, const std::string& _imageName, const std::string& _imageType) = 0;
  /// Asks for the camera permission; a second request before the answer is ignored.
  virtual void CheckPermissionCamera(DL_OnCheckPermissionCamera _onCheck) = 0;
  /// Asks the user whether to quit; "yes" ends the app after the session report.
  virtual void AppQuitTry() = 0;
  /// Ends the app at once, after the session report.
  virtual void AppQuit() = 0;
};

}  // namespace Zelk::Ads::SDK
