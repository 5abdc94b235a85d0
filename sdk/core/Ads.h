#pragma once
// The one door to the ad SDK. `Ads` is the component on the SDK's object that carries
// the configuration (set on the "ZelkAds" template), implements the public operations
// (IAds) and the configuration view every SDK part reads (IAdsGet); it adds only the
// "is this ad type in use?" guards and forwards to the controller. `ZelkAds` creates
// the SDK once per process; `ZelkSupport` holds the calls the game makes.
#include <string>

#include "engine/assets/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "sdk/core/AdsCallbacks.h"
#include "sdk/core/IAds.h"
#include "sdk/core/IAdsGet.h"
#include "sdk/core/IMain.h"

namespace Zelk::Ads::SDK {

class Ads : public engine::Component, public IAds, public IAdsGet {
 public:
  Ads();

  // The configuration, in the template's field names. The account identifier and token
  // are never written in a template: they are deployment settings, taken when the SDK
  // starts.
  bool m_isTesting = false;
  std::string m_zelkAdsAccountId;
  std::string m_zelkAdsToken;
  EContentRating m_contentRating = EContentRating::_CHILDREN;
  EStoreType me_storeType = EStoreType::_GOOGLE_PLAY;
  std::string m_urlYourSite;
  std::string m_developerName;
  std::string m_GooglePlay_PackageName;
  std::string m_Huawei_AppID;
  std::string m_Apple_AppID;
  bool m_isCrossPromotion = false;
  bool m_isZelkAdvertising = false;
  bool m_isExchange = false;
  bool m_isAdmob = false;
  bool m_isFacebook = false;
  bool m_isUnityAds = false;
  bool m_isHuAds = false;
  bool m_isAppLovin = false;
  bool m_isIronSource = false;
  bool m_isGameOffers = false;
  bool m_bannerIsUse = false;
  bool m_bannerStartAwake = false;
  bool m_isBackground = false;
  engine::Color m_backgroungColor;
  EGravity me_bannerGravity;
  bool m_interstitialIsUse = false;
  int m_interstitialPeriodShow = 0;
  bool m_rewardIsUse = false;
  bool m_gameTopIsUse = false;
  bool m_gameTopStartAwake = false;
  EGravity me_gameTopGravity;
  IMain* mi_main = nullptr;

  // The package name the SDK reports, by store. A Google Play name of five characters
  // or fewer is taken as unset: the application's own bundle identifier is used.
  std::string GetPackageName() const;

  void Awake() override;
  void OnDestroy() override;
  // The application went to the background (true) or came back.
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
  // Starts the controller with this configuration and asks for the client identifier;
  // `_iOnZelkAdsCreate` hears Done() once the identifier has arrived.
  void CreateLocal(IOnZelkAdsCreate* _iOnZelkAdsCreate);

 private:
  bool GameTopInUse() const { return m_gameTopIsUse && m_isGameOffers; }
};

class ZelkAds final : public Ads {
 public:
  // Creates the SDK on the first call of the process: the SDK's object from the
  // "ZelkAds" template, kept across scene loads, and the controller. Every later call
  // only answers Done() at once (when a listener is given).
  static void Create(engine::Engine& engine, IOnZelkAdsCreate* _iOnZelkAdsCreate);
  // The one SDK instance; null before Create.
  static IAds* _get();
  // Ends the SDK (its object, the controller and everything it made), so a test, or
  // an engine made anew, starts it again from nothing.
  static void Destroy();

 private:
  static IAds* mi_ads;
};

// The calls the game makes to show ads. They need the SDK to exist (ZelkAds::Create).
class ZelkSupport final {
 public:
  // A ready title for sharing a drawing; the SDK itself never reads it.
  static inline const std::string m_sharePictureText = "Look that i drew!";

  // Asks for the banner; always true (so the caller can switch the strip behind it on
  // in the same line).
  static bool BannerShow();
  static bool InterstitialShow(DL_OnInterstitialClosed _onClosed);
  static void RewardShow(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value);
  static void RewardShowIgnore(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value);
};

// Makes the SDK's component types known to templates (done by ZelkAds::Create).
void RegisterSdkComponents(engine::Engine& engine);

}  // namespace Zelk::Ads::SDK
