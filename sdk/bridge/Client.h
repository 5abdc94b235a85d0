#pragma once
// The SDK's one link to the plugin's main object "com.zelkads.zelkplugin.ZelkAds".
// It is at the same time the implementation of the plugin's Java interface
// "com.zelkads.zelkplugin.IOnClient": each answer of the plugin reaches the
// controller unchanged, on the thread the plugin answers on. Every call into the
// plugin is synchronous, on the caller's (the main) thread; the bridge's error for a
// method the plugin lacks goes up to the caller.
#include <memory>
#include <string>

#include "engine/platform/JavaBridge.h"
#include "sdk/bridge/IClient.h"
#include "sdk/bridge/Platform.h"
#include "sdk/core/IMain.h"

namespace Zelk::Ads::SDK {

class Client final : public IClient, public IOnClient {
 public:
  static constexpr const char* kPluginClass = "com.zelkads.zelkplugin.ZelkAds";
  static constexpr const char* kPluginInterface = "com.zelkads.zelkplugin.IOnClient";

  // Makes the plugin object and starts it ("Init" with its ten arguments).
  Client(const PlatformServices& _services, IOnMain* _onMain, bool _isTesting, const std::string& _zelkAdsToken,
         const std::string& _authToken, EContentRating _eContentRating, int _videoVolume, bool _isBackground,
         const std::string& _backgroundColor);
  // The plugin object goes first, so no answer of its thread reaches a client half gone.
  ~Client() override;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void GetClientID() override;
  void SetDevInfo(const std::string& _packageName, const std::string& _sdkVersion, const std::string& _operatingSystem,
                  int _screenHeight, int _screenWidth, int _screenOrientation, const std::string& _clientId, int _clientType,
                  const std::string& _languageCode, const std::string& _deviceName, const std::string& _deviceModel,
                  const std::string& _urlCrashReport) override;
  void GetInstallRefferer(int _storeType) override;
  void OnApplicationPause(bool _isPause) override;
  void ChangeOrientationDevice() override;
  void AddUrlDomins(const std::string& _domenUrlClick, const std::string& _domenUrlImage,
                    const std::string& _domenUrlVideo) override;
  void AddNetworkInit(EAdNetworkType::E _eAdNetworkType, const std::string& _appId) override;
  void BackgroundSet(bool _isShow) override;
  void BackgroundSetColor(const std::string& _color) override;
  void BackgroundSetGravity() override;
  float BannerGetHeight() override;
  void RateApp(int _language) override;
  std::string GetPathRateApp() override;
  std::string GetUrlSite(const std::string& _urlYourSite) override;
  std::string GetUrlMoreGames(const std::string& _developerName) override;
  void SharedLink(const std::string& _title, const std::string& _link) override;
  void SharedImage(const std::string& _titleOrUrl, const std::string& _imageName, const std::string& _imageType) override;
  void CheckPermissionCamera() override;
  void AppQuitTry(int _language) override;
  void AppQuit() override;

  void OnGetClientID(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                     const std::string& _bundle_code) override;
  void OnGetInstallRefferer(const std::string& _installRefferer) override;
  void OnSetVideoVolume(int _videoVolume) override;
  void OnRateApp(int _rateResult) override;
  void OnCheckPermissionCamera(int _buttonResponse) override;
  void OnAppTryQuit(int _buttonResponse) override;
  void OnCrashReport(const std::string& _crashDetails, const std::string& _messageError) override;

 private:
  std::string PackageName() const;

  PlatformServices m_services;
  IOnMain* mi_onMain;
  engine::JavaObjectRef m_activity;
  std::shared_ptr<engine::JavaProxy> m_proxy;
  engine::JavaObjectRef mc_sdk;
};

}  // namespace Zelk::Ads::SDK
