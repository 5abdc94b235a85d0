/*
 * Carries the SDK's calls into the plugin's Java object and the plugin's answers back to the
 * controller. The constructor prepares the proxy, fetches the activity, creates the plugin object
 * from both and then calls Init, so its steps cannot be reordered. After that, most outward
 * methods are calls by name on mc_sdk, with enums sent as ints, and the answers go to mi_onMain.
 * The store and site addresses are put together here from the package name, without asking the
 * plugin.
 */
#include "sdk/bridge/Client.h"

#include "sdk/core/DevInfo.h"

namespace Zelk::Ads::SDK {

// The texts given to Implement are the names the plugin calls, spelling included, so renaming a
// C++ method must leave its text unchanged. _onMain is kept as a plain pointer and not owned, so
// it has to stay valid for as long as answers can arrive.
Client::Client(const PlatformServices& _services, IOnMain* _onMain, bool _isTesting, const std::string& _zelkAdsToken,
               const std::string& _authToken, EContentRating _eContentRating, int _videoVolume, bool _isBackground,
               const std::string& _backgroundColor)
    : m_services(_services), mi_onMain(_onMain), m_proxy(std::make_shared<engine::JavaProxy>(kPluginInterface)) {
  // 1. This object answers the plugin's interface.
  m_proxy->Implement("OnGetClientID", this, &Client::OnGetClientID)
      .Implement("OnGetInstallRefferer", this, &Client::OnGetInstallRefferer)
      .Implement("OnSetVideoVolume", this, &Client::OnSetVideoVolume)
      .Implement("OnRateApp", this, &Client::OnRateApp)
      .Implement("OnCheckPermissionCamera", this, &Client::OnCheckPermissionCamera)
      .Implement("OnAppTryQuit", this, &Client::OnAppTryQuit)
      .Implement("OnCrashReport", this, &Client::OnCrashReport);
  // 2. The app's current activity, from the engine's player class.
  engine::JavaBridge& bridge = m_services.bridge;
  // std::get throws if the static field holds something other than an object reference, which ends
  // construction before a plugin object is made.
  m_activity =
      std::get<engine::JavaObjectRef>(bridge.GetStatic(engine::JavaBridge::kPlayerClass, engine::JavaBridge::kCurrentActivity));
  // 3. The plugin's main object.
  mc_sdk = bridge.New(kPluginClass, m_activity, m_proxy);
  // 4. Started with its ten values.
  const IDevInfo* devInfo = m_services.DevInfo();
  // Values are matched by position. Both gravities are read from adsGet at this moment, and the
  // orientation is sent as 0 while there is no device info.
  mc_sdk->Call("Init", _isTesting, _zelkAdsToken, _authToken, _videoVolume, ToInt(_eContentRating), _isBackground,
               _backgroundColor, ToInt(m_services.adsGet._eBannerGravity()), ToInt(m_services.adsGet._eGameTopGravity()),
               devInfo ? devInfo->_SCREEN_ORIENTATION() : 0);
}

// mc_sdk is the last field, so it would be destroyed first anyway; the explicit reset keeps that
// order even if the fields are rearranged.
Client::~Client() { mc_sdk.reset(); }

void Client::GetClientID() { mc_sdk->Call("GetClientID"); }

void Client::SetDevInfo(const std::string& _packageName, const std::string& _sdkVersion, const std::string& _operatingSystem,
                        int _screenHeight, int _screenWidth, int _screenOrientation, const std::string& _clientId,
                        int _clientType, const std::string& _languageCode, const std::string& _deviceName,
                        const std::string& _deviceModel, const std::string& _urlCrashReport) {
  // Twelve values go by position, height before width. Neighbours often share a type, so a swapped
  // pair would still compile.
  mc_sdk->Call("SetDevInfo", _packageName, _sdkVersion, _operatingSystem, _screenHeight, _screenWidth, _screenOrientation,
               _clientId, _clientType, _languageCode, _deviceName, _deviceModel, _urlCrashReport);
}

void Client::GetInstallRefferer(int _storeType) { mc_sdk->Call("GetInstallRefferer", _storeType); }
void Client::OnApplicationPause(bool _isPause) { mc_sdk->Call("OnApplicationPause", _isPause); }
void Client::ChangeOrientationDevice() { mc_sdk->Call("ChangeOrientationDevice"); }

void Client::AddUrlDomins(const std::string& _domenUrlClick, const std::string& _domenUrlImage,
                          const std::string& _domenUrlVideo) {
  mc_sdk->Call("AddUrlDomins", _domenUrlClick, _domenUrlImage, _domenUrlVideo);
}

void Client::AddNetworkInit(EAdNetworkType::E _eAdNetworkType, const std::string& _appId) {
  mc_sdk->Call("AddNetworkInit", ToInt(_eAdNetworkType), _appId);
}

void Client::BackgroundSet(bool _isShow) { mc_sdk->Call("BackgroundSet", _isShow); }
void Client::BackgroundSetColor(const std::string& _color) { mc_sdk->Call("BackgroundSetColor", _color); }
// The gravity is read afresh from adsGet on each call, so a change made after Init can be passed
// on this way.
void Client::BackgroundSetGravity() { mc_sdk->Call("BackgroundSetGravity", ToInt(m_services.adsGet._eBannerGravity())); }

// Turns the plugin's pixel height into a share of the screen height: 192 pixels on a screen 1920
// high give 0.1.
float Client::BannerGetHeight() {
  float pixels = mc_sdk->Call<float>("BannerGetHeight");
  const IDevInfo* devInfo = m_services.DevInfo();
  int screen = devInfo ? devInfo->_SCREEN_HEIGHT() : 0;
  // No screen height known yet: no share to give (rather than a division by zero).
  return screen > 0 ? pixels / static_cast<float>(screen) : 0.0f;
}

void Client::RateApp(int _language) { mc_sdk->Call("RateApp", _language); }

// Empty while there is no device info, in which case the addresses below are built without a
// package name.
std::string Client::PackageName() const {
  const IDevInfo* devInfo = m_services.DevInfo();
  return devInfo ? devInfo->_PACKAGE_NAME() : std::string();
}

std::string Client::GetPathRateApp() {
  // Huawei is the special case here and every other store type gets the market address;
  // GetUrlMoreGames below singles out Google Play instead.
  if (m_services.adsGet._eStoreType() == EStoreType::_HUAWEI) return m_services.urlHuaweiAppPage + PackageName();
  return "market://details?id=" + PackageName();
}

// The slash is added here, so the site should come without one at its end: "site" and package
// "a.b" give "site/game/a.b".
std::string Client::GetUrlSite(const std::string& _urlYourSite) { return _urlYourSite + "/game/" + PackageName(); }

std::string Client::GetUrlMoreGames(const std::string& _developerName) {
  if (m_services.adsGet._eStoreType() == EStoreType::_GOOGLE_PLAY) return "market://search?q=pub:" + _developerName;
  // The developer name plays no part here: every store type except Google Play gets this app's own
  // Huawei page.
  return m_services.urlHuaweiAppPage + PackageName();
}

void Client::SharedLink(const std::string& _title, const std::string& _link) { mc_sdk->Call("SharedLink", _title, _link); }

void Client::SharedImage(const std::string& _titleOrUrl, const std::string& _imageName, const std::string& _imageType) {
  mc_sdk->Call("SharedImage", _titleOrUrl, _imageName, _imageType);
}

void Client::CheckPermissionCamera() { mc_sdk->Call("CheckPermissionCamera"); }
void Client::AppQuitTry(int _language) { mc_sdk->Call("AppQuitTry", _language); }
void Client::AppQuit() { mc_sdk->Call("AppQuit"); }

// Like the other answers below, this is dropped when the constructor was given a null _onMain.
void Client::OnGetClientID(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                           const std::string& _bundle_code) {
  if (mi_onMain) mi_onMain->OnGetClientID(_clientType, _clientId, _operating_system_version, _bundle_code);
}
void Client::OnGetInstallRefferer(const std::string& _installRefferer) {
  if (mi_onMain) mi_onMain->OnGetInstallRefferer(_installRefferer);
}
void Client::OnSetVideoVolume(int _videoVolume) {
  if (mi_onMain) mi_onMain->OnSetVideoVolume(_videoVolume);
}
void Client::OnRateApp(int _rateResult) {
  if (mi_onMain) mi_onMain->OnRateApp(_rateResult);
}
void Client::OnCheckPermissionCamera(int _buttonResponse) {
  if (mi_onMain) mi_onMain->OnCheckPermissionCamera(_buttonResponse);
}
void Client::OnAppTryQuit(int _buttonResponse) {
  if (mi_onMain) mi_onMain->OnAppTryQuit(_buttonResponse);
}
void Client::OnCrashReport(const std::string& _crashDetails, const std::string& _messageError) {
  if (mi_onMain) mi_onMain->OnCrashReport(_crashDetails, _messageError);
}

}  // namespace Zelk::Ads::SDK
