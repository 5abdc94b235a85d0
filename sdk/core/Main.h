#pragma once
// The SDK controller. It builds the SDK in its order (local store, rule holder, the
// four scenarios, timer, device information, request sender, plugin client), runs
// the start-up once the plugin has delivered the client identifier, routes the
// public operations to the scenarios and the plugin, starts ad networks for the rule
// holder, carries the plugin's dialogs (rate the app, camera permission, quit), and
// quits the app after the last session report.
//
// Main-thread state. The plugin answers on a thread of its own: every answer is
// moved to the main thread before it touches SDK state.
#include <memory>
#include <string>

#include "engine/assets/Color.h"
#include "engine/core/Component.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/platform/Http.h"
#include "sdk/core/AdsCallbacks.h"
#include "sdk/core/IAdsGet.h"
#include "sdk/core/IMain.h"
#include "sdk/net/BuildConfig.h"

namespace Zelk::Ads::SDK {

class IClient;

class Main final : public IMain, public IOnMain {
 public:
  // How long, in real time, the quit waits for the last session report to get
  // through. The game is gone for the player from the "yes" on (no input, the screen
  // fades), so this is only how long the process may linger: with the teardown after
  // the loop it ends within 2 s of the "yes".
  static constexpr float kQuitReportWait = 1.5f;

  // Makes the SDK once per process and answers the controller; later calls answer the
  // existing one and change nothing. `_component` is the SDK's component: the SDK's
  // routines run on it and its engine gives the platform. Null when the SDK's object
  // lacks the identifier sets it needs.
  static IMain* Create(IOnZelkAdsCreate* _iOnZelkAdsCreate, IAdsGet* _iAdsGet, engine::Component& _component, bool _isTesting,
                       const std::string& _packageName, const std::string& _zelkAdsAccountId, const std::string& _zelkAdsToken,
                       EContentRating _eContentRating, EStoreType _eStoreType, bool _isBackground,
                       engine::Color _backgroundColor);
  // Null before Create.
  static IMain* _get();
  // The configuration view every SDK part reads; null before Create.
  static IAdsGet* _iAdsGet();
  // Ends the SDK and everything it made (tests; an engine made anew).
  static void Destroy();

  // "#RRGGBB" of a colour (alpha is not written).
  static std::string ColorToText(engine::Color _color);
  // The numbers of the ad types in use, in the order banner, interstitial, rewarded,
  // game top, joined by ",".
  static std::string AdTypeList(const IAdsGet& _adsGet);

  ~Main() override;
  Main(const Main&) = delete;
  Main& operator=(const Main&) = delete;

  // IMain
  AdUnitsData* _adUnitsData() const override { return m_adUnitsData; }
  void GetClientID() override;
  void OnApplicationPause(bool _isPause) override;
  void ChangeOrientationDevice() override;
  void AddUrlDomins(const std::string& _domenUrlClick, const std::string& _domenUrlImage,
                    const std::string& _domenUrlVideo) override;
  void AddNetworkInit(EAdNetworkType::E _eAdNetworkType) override;
  void BackgroundSet(bool _isShow) override;
  void BackgroundSetColor(engine::Color _color) override;
  void BannerShow() override;
  void BannerHide() override;
  void BannerSetGravity() override;
  float BannerGetHeight() override;
  bool InterstitialShow(DL_OnInterstitialClosed _onClosed) override;
  int RewardGetTimeToShowing() override;
  bool RewardIsReady() override;
  void RewardShow(DL_OnRewardFinished _onFinished, bool _isShowIgnore, const std::string& _key,
                  const std::string& _value) override;
  void GameTopShow() override;
  void GameTopHide() override;
  void GameTopSetGravity() override;
  bool RateApp(DL_OnRateApp _onRateApp) override;
  void RateAppGotoMarket() override;
  void OpenSite(const std::string& _urlYourSite) override;
  void MoreGames(const std::string& _developerName) override;
  void SharedLink(const std::string& _title, const std::string& _link) override;
  void SharedImage(const std::string& _titleOrUrl, const std::string& _imageName, const std::string& _imageType) override;
  void CheckPermissionCamera(DL_OnCheckPermissionCamera _onCheck) override;
  void AppQuitTry() override;
  void AppQuit() override;

  // IOnMain: any thread.
  void OnGetClientID(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                     const std::string& _bundle_code) override;
  void OnGetInstallRefferer(const std::string& _installRefferer) override;
  void OnSetVideoVolume(int _videoVolume) override;
  void OnRateApp(int _rateResult) override;
  void OnCheckPermissionCamera(int _buttonResponse) override;
  void OnAppTryQuit(int _buttonResponse) override;
  void OnCrashReport(const std::string& _crashDetails, const std::string& _messageError) override;

 private:
  Main(engine::Component& _component, EStoreType _eStoreType, AdUnitsData& _adUnitsData,
       std::shared_ptr<engine::HttpClient> _http, BuildConfig _config);

  // Runs `action` on the main thread, unless the controller has gone by then.
  void OnMainThread(std::function<void()> action);
  // The start-up, once the client identifier has arrived.
  void OnClientID(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                  const std::string& _bundle_code);
  // The start-up rule request.
  void Starting();
  void InstallRefferer(const std::string& _installRefferer);
  // The system-language number the plugin's dialogs are shown in.
  int SystemLanguage() const;
  void OpenUrl(const std::string& _url);
  // Ends the app once the session report got through, or after kQuitReportWait.
  engine::Routine IEQuit();

  engine::Ref<engine::Component> m_component;
  engine::MainThreadQueue& m_mainThread;
  EStoreType me_storeType;
  AdUnitsData* m_adUnitsData;
  std::shared_ptr<engine::HttpClient> m_http;
  BuildConfig m_config;
  std::unique_ptr<IClient> mi_client;
  DL_OnRateApp mDL_onRateApp;
  bool m_isRateAppOpen = false;
  DL_OnCheckPermissionCamera mDL_onCheckPermissionCamera;
  bool m_isCameraAsked = false;
  bool m_isQuitting = false;
  // Expires with the controller, so answers queued for it are dropped.
  std::shared_ptr<char> m_alive = std::make_shared<char>(0);
  std::weak_ptr<char> m_aliveWeak = m_alive;

  static std::unique_ptr<Main> mc_main;
  static IAdsGet* mi_adsGet;
  static IOnZelkAdsCreate* mi_onZelkAdsCreate;
  // When the listener is a component: it may be gone (its scene unloaded) before the
  // client identifier arrives, and is then not called.
  static engine::Ref<engine::Component> mc_onZelkAdsCreateOwner;
  static bool m_isOnZelkAdsCreateOwned;
};

}  // namespace Zelk::Ads::SDK
