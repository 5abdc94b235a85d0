#pragma once
// The SDK controller as the facade and the rule holder call it (IMain), and as the
// plugin client calls it back (IOnMain). One controller exists per process (Main).
#include <string>

#include "engine/assets/Color.h"
#include "sdk/core/AdsCallbacks.h"
#include "sdk/core/Enumerations.h"

namespace Zelk::Ads::SDK {

class AdUnitsData;

// Main thread only.
class IMain {
 public:
  virtual ~IMain() = default;

  // The identifier sets of the outside networks (test or live, as configured).
  virtual AdUnitsData* _adUnitsData() const = 0;
  // Asks the plugin for the device's client identifier; the start-up goes on when it
  // answers.
  virtual void GetClientID() = 0;
  // Active time stops counting while paused.
  virtual void OnApplicationPause(bool _isPause) = 0;
  virtual void ChangeOrientationDevice() = 0;
  virtual void AddUrlDomins(const std::string& _domenUrlClick, const std::string& _domenUrlImage,
                            const std::string& _domenUrlVideo) = 0;
  // Starts a network in the plugin; the rule holder calls it once per network.
  virtual void AddNetworkInit(EAdNetworkType::E _eAdNetworkType) = 0;
  virtual void BackgroundSet(bool _isShow) = 0;
  virtual void BackgroundSetColor(engine::Color _color) = 0;
  virtual void BannerShow() = 0;
  virtual void BannerHide() = 0;
  // Applies the configured banner gravity (read back through IAdsGet).
  virtual void BannerSetGravity() = 0;
  // The banner's share of the screen height.
  virtual float BannerGetHeight() = 0;
  virtual bool InterstitialShow(DL_OnInterstitialClosed _onClosed) = 0;
  virtual int RewardGetTimeToShowing() = 0;
  virtual bool RewardIsReady() = 0;
  virtual void RewardShow(DL_OnRewardFinished _onFinished, bool _isShowIgnore, const std::string& _key,
                          const std::string& _value) = 0;
  virtual void GameTopShow() = 0;
  virtual void GameTopHide() = 0;
  virtual void GameTopSetGravity() = 0;
  // False when the dialog cannot open now (no rating time yet, not yet due, or one
  // already open); the callback is then never called.
  virtual bool RateApp(DL_OnRateApp _onRateApp) = 0;
  virtual void RateAppGotoMarket() = 0;
  virtual void OpenSite(const std::string& _urlYourSite) = 0;
  virtual void MoreGames(const std::string& _developerName) = 0;
  virtual void SharedLink(const std::string& _title, const std::string& _link) = 0;
  virtual void SharedImage(const std::string& _titleOrUrl, const std::string& _imageName, const std::string& _imageType) = 0;
  // While one request is pending a second one is ignored (its callback never called).
  virtual void CheckPermissionCamera(DL_OnCheckPermissionCamera _onCheck) = 0;
  // Asks the user through the plugin whether to quit.
  virtual void AppQuitTry() = 0;
  // Stops the SDK, reports the session time and ends the application.
  virtual void AppQuit() = 0;
};

// The plugin's answers. They may arrive on any thread; the controller moves each one
// to the main thread before it touches SDK state.
class IOnMain {
 public:
  virtual ~IOnMain() = default;

  virtual void OnGetClientID(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                             const std::string& _bundle_code) = 0;
  virtual void OnGetInstallRefferer(const std::string& _installRefferer) = 0;
  virtual void OnSetVideoVolume(int _videoVolume) = 0;
  virtual void OnRateApp(int _rateResult) = 0;
  virtual void OnCheckPermissionCamera(int _buttonResponse) = 0;
  // 0 (_YES) quits; any other answer leaves the app running.
  virtual void OnAppTryQuit(int _buttonResponse) = 0;
  virtual void OnCrashReport(const std::string& _crashDetails, const std::string& _messageError) = 0;
};

}  // namespace Zelk::Ads::SDK
