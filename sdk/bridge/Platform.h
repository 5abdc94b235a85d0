#pragma once
// Makes the plugin-side objects: the plugin client, the ad units of the four kinds
// and the factory the scenarios make their units through, and picks the identifier
// sets on the SDK's object.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/JavaBridge.h"
#include "sdk/bridge/IClient.h"
#include "sdk/core/IAdsGet.h"
#include "sdk/core/IExampleAdUnit.h"

namespace Zelk::Ads::SDK {

class IDevInfo;
class IMain;
class IOnMain;
class IOnExampleAdUnit;
class IClientAdUnit;
class AdUnitsData;
namespace Net {
class INetRequest;
}

// What the plugin objects need of the platform and the SDK. The references outlive them.
struct PlatformServices {
  // The Java bridge the plugin is registered with (engine.Module<engine::JavaBridge>()).
  engine::JavaBridge& bridge;
  IAdsGet& adsGet;
  // The device information; null: DevInfo::_get, read at each use (it is made after
  // the scenarios that need the ad-unit factory).
  std::function<const IDevInfo*()> devInfo = nullptr;
  // The request sender; null: Net::NetRequest::_get, read at each use.
  std::function<Net::INetRequest*()> net = nullptr;
  // The Huawei store's share page of an app, followed by the package name.
  std::string urlHuaweiAppPage = "https://appgallery.huawei.com/app/detail?id=";

  const IDevInfo* DevInfo() const;
  Net::INetRequest* Net() const;
};

class Platform final {
 public:
  // Constructs the plugin client with these values; engine::JavaException when the
  // plugin is not there.
  static std::unique_ptr<IClient> GetPlatformIClient(const PlatformServices& _services, IOnMain* _onMain, bool _isTesting,
                                                     const std::string& _zelkAdsToken, const std::string& _authToken,
                                                     EContentRating _eContentRating, int _videoVolume, bool _isBackground,
                                                     const std::string& _backgroundColor);
  // The plugin-side unit of that kind and network, reporting to `_onExampleAdUnit`.
  static std::unique_ptr<IClientAdUnit> GetIExampleAdUnitBanner(const PlatformServices& _services,
                                                                IOnExampleAdUnit* _onExampleAdUnit,
                                                                EAdNetworkType::E _eAdNetworkType);
  static std::unique_ptr<IClientAdUnit> GetIExampleAdUnitInterstitial(const PlatformServices& _services,
                                                                      IOnExampleAdUnit* _onExampleAdUnit,
                                                                      EAdNetworkType::E _eAdNetworkType);
  static std::unique_ptr<IClientAdUnit> GetIExampleAdUnitReward(const PlatformServices& _services,
                                                                IOnExampleAdUnit* _onExampleAdUnit,
                                                                EAdNetworkType::E _eAdNetworkType);
  static std::unique_ptr<IClientAdUnit> GetIExampleAdUnitGameTop(const PlatformServices& _services,
                                                                 IOnExampleAdUnit* _onExampleAdUnit,
                                                                 EAdNetworkType::E _eAdNetworkType);
  // The factory the scenarios make their units through: ExampleBanner,
  // ExampleInterstitial, ExampleReward or ExampleGameTop by ad type. A unit the
  // plugin cannot make is reported and left out (null).
  static std::shared_ptr<IAdUnitFactory> GetAdUnitFactory(const PlatformServices& _services);
  // The identifier-set component of the SDK's object: AdUnitsDummyAndroid in test
  // mode, AdUnitsAndroid otherwise; null when the object has none.
  static AdUnitsData* GetAdUnitsData(engine::GameObject& _sdkObject, bool _isTesting);
};

}  // namespace Zelk::Ads::SDK
