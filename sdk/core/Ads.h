#pragma once
/// @file
/// The one door to the ad SDK. `Ads` is the component on the SDK's object that carries
/// the configuration (set on the "ZelkAds" template), implements the public operations
/// (IAds) and the configuration view every SDK part reads (IAdsGet); it adds only the
/// "is this ad type in use?" guards and forwards to the controller. `ZelkAds` creates
/// the SDK once per process; `ZelkSupport` holds the calls the game makes.
#include <string>

#include "engine/assets/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "sdk/core/AdsCallbacks.h"
#include "sdk/core/IAds.h"
#include "sdk/core/IAdsGet.h"
#include "sdk/core/IMain.h"

namespace Zelk::Ads::SDK {

/// The component on the SDK's object: its configuration, the public operations and
/// the configuration view. Games reach it through ZelkAds::_get().
class Ads : public engine::Component, public IAds, public IAdsGet {
 public:
  Ads();  ///< Only the two gravities are set; every other value comes from the template.

  /// @name Configuration
  /// The template's field names. The account identifier and token
  /// are never written in a template: they are deployment settings, taken when the SDK
  /// starts.
  /// @{
  bool m_isTesting = false;        ///< Test mode: the test ad-unit identifiers; reported to the rule server.
  std::string m_zelkAdsAccountId;  ///< The app's account at the SDK's servers (from the deployment settings).
  std::string m_zelkAdsToken;      ///< The account's token (from the deployment settings; never logged).
  EContentRating m_contentRating = EContentRating::_CHILDREN;  ///< The app's audience.
  EStoreType me_storeType = EStoreType::_GOOGLE_PLAY;          ///< The store the build is published in.
  std::string m_urlYourSite;                                   ///< The app maker's web site, opened by OpenSite().
  std::string m_developerName;                                 ///< The developer's name in the store, for MoreGames().
  std::string m_GooglePlay_PackageName;                        ///< The package name of the Google Play build.
  std::string m_Huawei_AppID;                                  ///< The package name reported for the Huawei build.
  std::string m_Apple_AppID;                                   ///< The package name reported for the Apple build.
  bool m_isCrossPromotion = false;                             ///< Network switch: cross promotion.
  bool m_isZelkAdvertising = false;                            ///< Network switch: the maker's own advertising.
  bool m_isExchange = false;                                   ///< Network switch: the maker's exchange.
  bool m_isAdmob = false;                                      ///< Network switch: AdMob.
  bool m_isFacebook = false;                                   ///< Network switch: Facebook.
  bool m_isUnityAds = false;                                   ///< Network switch: Unity Ads.
  bool m_isHuAds = false;                                      ///< Network switch: Huawei Ads.
  bool m_isAppLovin = false;                                   ///< Network switch: AppLovin.
  bool m_isIronSource = false;                                 ///< Network switch: ironSource.
  bool m_isGameOffers = false;                                 ///< Network switch: game offers (needed by the game-top ad type).
  bool m_bannerIsUse = false;                                  ///< The banner ad type is used.
  bool m_bannerStartAwake = false;                             ///< The banner shows as soon as one has loaded.
  bool m_isBackground = false;       ///< A coloured strip is drawn behind the banner (only with the banner in use).
  engine::Color m_backgroungColor;   ///< The colour of that strip.
  EGravity me_bannerGravity;         ///< Where the banner sits (default BOTTOM).
  bool m_interstitialIsUse = false;  ///< The interstitial ad type is used.
  int m_interstitialPeriodShow = 0;  ///< The least number of seconds between two interstitials.
  bool m_rewardIsUse = false;        ///< The rewarded ad type is used.
  bool m_gameTopIsUse = false;       ///< The game-top ad type is used.
  bool m_gameTopStartAwake = false;  ///< The game-top shows as soon as one has loaded.
  EGravity me_gameTopGravity;        ///< Where the game-top strip sits (default BOTTOM_LEFT).
  IMain* mi_main = nullptr;          ///< The SDK controller, set when the SDK starts.
  /// @}

  /// The package name the SDK reports, by store. A Google Play name of five characters
  /// or fewer is taken as unset: the application's own bundle identifier is used.
  std::string GetPackageName() const;

  void Awake() override;      ///< Starts listening for the application's pause and resume.
  void OnDestroy() override;  ///< Stops listening for them.
  /// The application went to the background (true) or came back.
  void OnApplicationPause(bool _isPause);

  // IAds
  EStoreType _eStoreType() const override { return me_storeType; }
  std::string _urlYourSite() const override { return m_urlYourSite; }
  void BackgroundSet(bool _isShow) override;
  void BackgroundSetColor(engine::Color _color) override;
  void BannerShow() override;
  void BannerHide() override;
  void BannerSetGravity(EGravity _eGravity) override;
  float BannerGetHeight() override;
  void InterstitialSetPeriodShow(int _periodShow) override;
  bool InterstitialShow(DL_OnInterstitialClosed _onClosed) override;
  int RewardGetTimeToShowing() override;
  bool RewardIsReady() override;
  void RewardShow(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value) override;
  void RewardShowIgnore(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value) override;
  void GameTopShow() override;
  void GameTopHide() override;
  void GameTopSetGravity(EGravity _eGravity) override;
  bool RateApp(DL_OnRateApp _onRateApp) override;
  void RateAppGotoMarket() override;
  void OpenSite() override;
  void MoreGames() override;
  void SharedLink(const std::string& _title, const std::string& _link) override;
  void SharedImage(const std::string& _titleOrUrl, const std::string& _imageName, const std::string& _imageType) override;
  void CheckPermissionCamera(DL_OnCheckPermissionCamera _onCheck) override;
  void AppQuitTry() override;
  void AppQuit() override;

  // IAdsGet
  bool _isTesting() const override { return m_isTesting; }
  EContentRating _eContentRating() const override { return m_contentRating; }
  bool _isCrossPromotion() const override { return m_isCrossPromotion; }
  bool _isExchange() const override { return m_isExchange; }
  bool _isZelkAdvertising() const override { return m_isZelkAdvertising; }
  bool _isAdmob() const override { return m_isAdmob; }
  bool _isFacebook() const override { return m_isFacebook; }
  bool _isUnityAds() const override { return m_isUnityAds; }
  bool _isHuAds() const override { return m_isHuAds; }
  bool _isAppLovin() const override { return m_isAppLovin; }
  bool _isIronSource() const override { return m_isIronSource; }
  bool _isGameOffers() const override { return m_isGameOffers; }
  bool _bannerIsUse() const override { return m_bannerIsUse; }
  bool _bannerStartAwake() const override { return m_bannerStartAwake; }
  void _bannerStartAwake(bool _value) override { m_bannerStartAwake = _value; }
  EGravity _eBannerGravity() const override { return me_bannerGravity; }
  bool _interstitialIsUse() const override { return m_interstitialIsUse; }
  int _interstitialPeriodShow() const override { return m_interstitialPeriodShow; }
  bool _rewardIsUse() const override { return m_rewardIsUse; }
  bool _gameTopIsUse() const override { return m_gameTopIsUse; }
  bool _gameTopStartAwake() const override { return m_gameTopStartAwake; }
  void _gameTopStartAwake(bool _value) override { m_gameTopStartAwake = _value; }
  EGravity _eGameTopGravity() const override { return me_gameTopGravity; }

 protected:
  /// Starts the controller with this configuration and asks for the client identifier;
  /// `_iOnZelkAdsCreate` hears Done() once the identifier has arrived.
  void CreateLocal(IOnZelkAdsCreate* _iOnZelkAdsCreate);

 private:
  bool GameTopInUse() const { return m_gameTopIsUse && m_isGameOffers; }
};

/// The static entry that creates the SDK once per process and keeps its instance.
class ZelkAds final : public Ads {
 public:
  /// Creates the SDK on the first call of the process: the SDK's object from the
  /// "ZelkAds" template, kept across scene loads, and the controller. Every later call
  /// only answers Done() at once (when a listener is given).
  static void Create(engine::Engine& engine, IOnZelkAdsCreate* _iOnZelkAdsCreate);
  /// The one SDK instance; null before Create.
  static IAds* _get();
  /// Ends the SDK (its object, the controller and everything it made), so a test, or
  /// an engine made anew, starts it again from nothing.
  static void Destroy();

 private:
  static IAds* mi_ads;
};

/// The calls the game makes to show ads. They need the SDK to exist (ZelkAds::Create).
class ZelkSupport final {
 public:
  /// A ready title for sharing a drawing; the SDK itself never reads it.
  static inline const std::string m_sharePictureText = "Look that i drew!";

  /// Asks for the banner; always true (so the caller can switch the strip behind it on
  /// in the same line).
  static bool BannerShow();
  /// IAds::InterstitialShow() of the SDK.
  static bool InterstitialShow(DL_OnInterstitialClosed _onClosed);
  /// IAds::RewardShow() of the SDK.
  static void RewardShow(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value);
  /// IAds::RewardShowIgnore() of the SDK.
  static void RewardShowIgnore(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value);
};

/// Makes the SDK's component types known to templates (done by ZelkAds::Create).
void RegisterSdkComponents(engine::Engine& engine);

}  // namespace Zelk::Ads::SDK
