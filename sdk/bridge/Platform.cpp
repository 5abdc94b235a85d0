/*
 * Builds the objects that face the plugin: the main client, the plugin side of each ad unit, the
 * unit factory, and the lookup of the identifier component. The factory makes a unit, and the
 * unit's constructor calls back into the functions here for its plugin side. An error raised there
 * therefore travels out through the constructor to CreateAdUnit, which reports it and returns
 * null.
 */
#include "sdk/bridge/Platform.h"

#include <typeinfo>

#include "sdk/bridge/AdUnitsData.h"
#include "sdk/bridge/Client.h"
#include "sdk/bridge/ClientAdUnitType.h"
#include "sdk/bridge/ExampleBanner.h"
#include "sdk/bridge/ExampleGameTop.h"
#include "sdk/bridge/ExampleInterstitial.h"
#include "sdk/bridge/ExampleReward.h"
#include "sdk/core/DevInfo.h"
#include "sdk/net/NetRequest.h"

namespace Zelk::Ads::SDK {

// A supplied function replaces the shared instance entirely: if it returns null, there is no
// second try with DevInfo::_get().
const IDevInfo* PlatformServices::DevInfo() const { return devInfo ? devInfo() : DevInfo::_get(); }

// Looked up at each call, so units hold no pointer that could go stale. The result may be null,
// and the units test it before sending an event.
Net::INetRequest* PlatformServices::Net() const { return net ? net() : Net::NetRequest::_get(); }

std::unique_ptr<IClient> Platform::GetPlatformIClient(const PlatformServices& _services, IOnMain* _onMain, bool _isTesting,
                                                      const std::string& _zelkAdsToken, const std::string& _authToken,
                                                      EContentRating _eContentRating, int _videoVolume, bool _isBackground,
                                                      const std::string& _backgroundColor) {
  // The caller owns the client, while _onMain is handed on as a plain pointer.
  return std::make_unique<Client>(_services, _onMain, _isTesting, _zelkAdsToken, _authToken, _eContentRating, _videoVolume,
                                  _isBackground, _backgroundColor);
}

std::unique_ptr<IClientAdUnit> Platform::GetIExampleAdUnitBanner(const PlatformServices& _services,
                                                                 IOnExampleAdUnit* _onExampleAdUnit,
                                                                 EAdNetworkType::E _eAdNetworkType) {
  // The calling unit passes itself as the event target and then owns the result. Gravity is read
  // once, at creation; later changes have to go through the unit's SetGravity.
  return ClientAdUnitType::CreateBanner(_services.bridge, _onExampleAdUnit, _eAdNetworkType, _services.adsGet._eBannerGravity());
}

std::unique_ptr<IClientAdUnit> Platform::GetIExampleAdUnitInterstitial(const PlatformServices& _services,
                                                                       IOnExampleAdUnit* _onExampleAdUnit,
                                                                       EAdNetworkType::E _eAdNetworkType) {
  // Full-screen kinds take no gravity, here and in the rewarded case below.
  return ClientAdUnitType::CreateInterstitial(_services.bridge, _onExampleAdUnit, _eAdNetworkType);
}

std::unique_ptr<IClientAdUnit> Platform::GetIExampleAdUnitReward(const PlatformServices& _services,
                                                                 IOnExampleAdUnit* _onExampleAdUnit,
                                                                 EAdNetworkType::E _eAdNetworkType) {
  return ClientAdUnitType::CreateReward(_services.bridge, _onExampleAdUnit, _eAdNetworkType);
}

std::unique_ptr<IClientAdUnit> Platform::GetIExampleAdUnitGameTop(const PlatformServices& _services,
                                                                  IOnExampleAdUnit* _onExampleAdUnit,
                                                                  EAdNetworkType::E _eAdNetworkType) {
  // The strip has a gravity setting of its own, separate from the banner's.
  return ClientAdUnitType::CreateGameTop(_services.bridge, _onExampleAdUnit, _eAdNetworkType,
                                         _services.adsGet._eGameTopGravity());
}

namespace {

class PlatformAdUnitFactory final : public IAdUnitFactory {
 public:
  explicit PlatformAdUnitFactory(PlatformServices services) : services_(std::move(services)) {}

  std::shared_ptr<IExampleAdUnit> CreateAdUnit(EAdUnitType::E _eAdUnitType, EAdNetworkType::E _eAdNetworkType,
                                               std::optional<AdUnitIds> _adUnits, IOnAdUnitLoader& _loader) override {
    // Covers the whole construction, since the plugin side is made inside each unit's constructor.
    // Only the bridge's error is turned into null; other exceptions pass through to the caller.
    try {
      switch (_eAdUnitType) {
        case EAdUnitType::E::_BANNER:
          return std::make_shared<ExampleBanner>(_eAdNetworkType, std::move(_adUnits), _loader, services_);
        case EAdUnitType::E::_INTERSTITIAL:
          return std::make_shared<ExampleInterstitial>(_eAdNetworkType, std::move(_adUnits), _loader, services_);
        case EAdUnitType::E::_REWARD:
          return std::make_shared<ExampleReward>(_eAdNetworkType, std::move(_adUnits), _loader, services_);
        case EAdUnitType::E::_GAME_TOP:
          // Identifiers given for a game-top unit are ignored.
          return std::make_shared<ExampleGameTop>(_eAdNetworkType, _loader, services_);
        default:
          // Types without a unit end here, such as _GAME_LIST, which the game-top unit uses only
          // to label clicks.
          return nullptr;
      }
    } catch (const engine::JavaException& e) {
      // The plugin has no unit of that kind for the network: its rules are dropped
      // when they reach the front, and the SDK's makers hear of it.
      if (Net::INetRequest* net = services_.Net())
        net->CrashError("Platform", "CreateAdUnit: " + EAdUnitType::Name(_eAdUnitType), "", e.what());
      // The same answer as for an unknown type, so a caller needs just one null test.
      return nullptr;
    }
  }

 private:
  // The factory's own copy; each unit receives a further copy because its constructor takes the
  // services by value.
  PlatformServices services_;
};

// The component of exactly that kind (a test set derives from the live kind, and
// must not stand in for it).
template <class T>
T* ExactComponent(engine::GameObject& object) {
  // The search can return derived components too, so the runtime type is compared. The first exact
  // match wins, and null means there is none.
  for (auto* c : object.GetComponents<T>())
    if (typeid(*c) == typeid(T)) return c;
  return nullptr;
}

}  // namespace

std::shared_ptr<IAdUnitFactory> Platform::GetAdUnitFactory(const PlatformServices& _services) {
  return std::make_shared<PlatformAdUnitFactory>(_services);
}

AdUnitsData* Platform::GetAdUnitsData(engine::GameObject& _sdkObject, bool _isTesting) {
  // There is no fallback between the two sets: in testing, an object that carries only the live
  // set gives null, and a live run never picks up the test set.
  if (_isTesting) return ExactComponent<AdUnitsDummyAndroid>(_sdkObject);
  return ExactComponent<AdUnitsAndroid>(_sdkObject);
}

}  // namespace Zelk::Ads::SDK
