#pragma once
// The SDK's link to the plugin's main object (IClient) and the plugin's answers
// (IOnClient). Calls go out on the main thread and may raise the bridge's error
// (engine::JavaException) when the plugin lacks a method; answers come on the
// plugin's thread.
#include <string>

#include "sdk/core/Enumerations.h"

namespace Zelk::Ads::SDK {

class IClient {
 public:
  virtual ~IClient() = default;

  // The plugin answers once with OnGetClientID.
  virtual void GetClientID() = 0;
  virtual void SetDevInfo(const std::string& _packageName, const std::string& _sdkVersion, const std::string& _operatingSystem,
                          int _screenHeight, int _screenWidth, int _screenOrientation, const std::string& _clientId,
                          int _clientType, const std::string& _languageCode, const std::string& _deviceName,
                          const std::string& _deviceModel, const std::string& _urlCrashReport) = 0;
  // 0 Google Play, 1 Huawei, 2 Apple; the plugin answers with OnGetInstallRefferer.
  virtual void GetInstallRefferer(int _storeType) = 0;
  virtual void OnApplicationPause(bool _isPause) = 0;
  virtual void ChangeOrientationDevice() = 0;
  virtual void AddUrlDomins(const std::string& _domenUrlClick, const std::string& _domenUrlImage,
                            const std::string& _domenUrlVideo) = 0;
  virtual void AddNetworkInit(EAdNetworkType::E _eAdNetworkType, const std::string& _appId) = 0;
  virtual void BackgroundSet(bool _isShow) = 0;
  virtual void BackgroundSetColor(const std::string& _color) = 0;
  // The strip follows the configured banner gravity.
  virtual void BackgroundSetGravity() = 0;
  // The banner's share of the screen height (the plugin answers in pixels).
  virtual float BannerGetHeight() = 0;
  virtual void RateApp(int _language) = 0;
  virtual std::string GetPathRateApp() = 0;
  virtual std::string GetUrlSite(const std::string& _urlYourSite) = 0;
  virtual std::string GetUrlMoreGames(const std::string& _developerName) = 0;
  virtual void SharedLink(const std::string& _title, const std::string& _link) = 0;
  virtual void SharedImage(const std::string& _titleOrUrl, const std::string& _imageName, const std::string& _imageType) = 0;
  virtual void CheckPermissionCamera() = 0;
  // The controller catches the error of this one call (and quits at once).
  virtual void AppQuitTry(int _language) = 0;
  virtual void AppQuit() = 0;
};

// What the plugin calls back, each passed unchanged to the controller.
class IOnClient {
 public:
  virtual ~IOnClient() = default;

  virtual void OnGetClientID(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                             const std::string& _bundle_code) = 0;
  virtual void OnGetInstallRefferer(const std::string& _installRefferer) = 0;
  virtual void OnSetVideoVolume(int _videoVolume) = 0;
  virtual void OnRateApp(int _rateResult) = 0;
  virtual void OnCheckPermissionCamera(int _buttonResponse) = 0;
  virtual void OnAppTryQuit(int _buttonResponse) = 0;
  virtual void OnCrashReport(const std::string& _crashDetails, const std::string& _messageError) = 0;
};

}  // namespace Zelk::Ads::SDK
