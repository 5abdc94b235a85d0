/*
 * Creates the plugin-side ad unit for a network and links it both ways with the SDK's unit. Each
 * Create function first makes the C++ object, whose constructor fills the proxy with handlers, and
 * then builds the Java object around that proxy, so events have a receiver from the start.
 * Commands then go out through mc_sdk, and events come back through the proxy to
 * mi_onExampleAdUnit. The game-top query differs: it is answered from ScenarioGameTop and returns
 * data to the plugin.
 */
#include "sdk/bridge/ClientAdUnitType.h"

#include "sdk/core/ScenarioGameTop.h"

namespace Zelk::Ads::SDK {

namespace {

// The name is a plain join, so if Name gives "_ADMOB", the banner base ends in
// "ExampleBanner_ADMOB". Renaming a network's member name therefore changes which Java class is
// looked up.
std::string ClassName(const char* base, EAdNetworkType::E _eAdNetworkType) {
  return std::string(base) + EAdNetworkType::Name(_eAdNetworkType);
}

}  // namespace

// Leaves mc_sdk empty; the Create functions set it, so commands work only on a unit made by one of
// them. The receiver is not owned and must outlive the unit.
ClientAdUnitType::ClientAdUnitType(IOnExampleAdUnit* _onExampleAdUnit)
    : m_proxy(std::make_shared<engine::JavaProxy>(kInterface)), mi_onExampleAdUnit(_onExampleAdUnit) {
  // The handlers are bound to this object's address, which stays fixed because copying is deleted
  // and the unit is held by unique_ptr.
  m_proxy->Implement("OnCrossData", this, &ClientAdUnitType::OnCrossData)
      .Implement("OnLoaded", this, &ClientAdUnitType::OnLoaded)
      .Implement("OnFailedToLoad", this, &ClientAdUnitType::OnFailedToLoad)
      .Implement("OnShowing", this, &ClientAdUnitType::OnShowing)
      .Implement("OnClicked", this, &ClientAdUnitType::OnClicked)
      .Implement("OnClickedGameList", this, &ClientAdUnitType::OnClickedGameList)
      .Implement("OnClosed", this, &ClientAdUnitType::OnClosed)
      .Implement("OnDestroy", this, &ClientAdUnitType::OnDestroy)
      .Implement("OnRewarded", this, &ClientAdUnitType::OnRewarded)
      .Implement("GetBlockInfoGameTopAll", this, &ClientAdUnitType::GetBlockInfoGameTopAll);
}

std::unique_ptr<ClientAdUnitType> ClientAdUnitType::CreateBanner(engine::JavaBridge& _bridge, IOnExampleAdUnit* _onExampleAdUnit,
                                                                 EAdNetworkType::E _eAdNetworkType, EGravity _eGravity) {
  auto unit = std::make_unique<ClientAdUnitType>(_onExampleAdUnit);
  // If New throws, the unique_ptr frees the half-made unit and the caller gets the exception.
  unit->mc_sdk = _bridge.New(ClassName(kBanner, _eAdNetworkType), unit->m_proxy, ToInt(_eGravity));
  return unit;
}

std::unique_ptr<ClientAdUnitType> ClientAdUnitType::CreateInterstitial(engine::JavaBridge& _bridge,
                                                                       IOnExampleAdUnit* _onExampleAdUnit,
                                                                       EAdNetworkType::E _eAdNetworkType) {
  auto unit = std::make_unique<ClientAdUnitType>(_onExampleAdUnit);
  // No gravity argument here or for rewarded units, unlike banner and game top, whose Java
  // constructors take it as an int after the proxy.
  unit->mc_sdk = _bridge.New(ClassName(kInterstitial, _eAdNetworkType), unit->m_proxy);
  return unit;
}

std::unique_ptr<ClientAdUnitType> ClientAdUnitType::CreateReward(engine::JavaBridge& _bridge, IOnExampleAdUnit* _onExampleAdUnit,
                                                                 EAdNetworkType::E _eAdNetworkType) {
  auto unit = std::make_unique<ClientAdUnitType>(_onExampleAdUnit);
  unit->mc_sdk = _bridge.New(ClassName(kReward, _eAdNetworkType), unit->m_proxy);
  return unit;
}

std::unique_ptr<ClientAdUnitType> ClientAdUnitType::CreateGameTop(engine::JavaBridge& _bridge, IOnExampleAdUnit* _onExampleAdUnit,
                                                                  EAdNetworkType::E _eAdNetworkType, EGravity _eGravity) {
  auto unit = std::make_unique<ClientAdUnitType>(_onExampleAdUnit);
  unit->mc_sdk = _bridge.New(ClassName(kGameTop, _eAdNetworkType), unit->m_proxy, ToInt(_eGravity));
  return unit;
}

void ClientAdUnitType::SetGravity(EGravity _eGravity) { mc_sdk->Call("SetGravity", ToInt(_eGravity)); }
void ClientAdUnitType::Load(const std::string& _adUnitId, int _ruleId) { mc_sdk->Call("Load", _adUnitId, _ruleId); }
void ClientAdUnitType::Show(int _showTime) { mc_sdk->Call("Show", _showTime); }
void ClientAdUnitType::Hide() { mc_sdk->Call("Hide"); }
void ClientAdUnitType::Destroy() { mc_sdk->Call("Destroy"); }

// This and the event handlers below use the receiver without a null check, so the Create functions
// must be given a real one.
void ClientAdUnitType::OnCrossData(int _ruleId, const std::string& _zelkAdId) {
  mi_onExampleAdUnit->OnCrossData(_ruleId, _zelkAdId);
}
void ClientAdUnitType::OnLoaded() { mi_onExampleAdUnit->OnLoaded(); }
void ClientAdUnitType::OnFailedToLoad(int _adUnitLoadFailed, const std::string& _errorMessage) {
  mi_onExampleAdUnit->OnFailedToLoad(_adUnitLoadFailed, _errorMessage);
}
void ClientAdUnitType::OnShowing() { mi_onExampleAdUnit->OnShowing(); }
void ClientAdUnitType::OnClicked() { mi_onExampleAdUnit->OnClicked(); }
void ClientAdUnitType::OnClickedGameList(const std::string& _zelkAdId) { mi_onExampleAdUnit->OnClickedGameList(_zelkAdId); }
void ClientAdUnitType::OnClosed() { mi_onExampleAdUnit->OnClosed(); }
void ClientAdUnitType::OnDestroy() { mi_onExampleAdUnit->OnDestroy(); }
void ClientAdUnitType::OnRewarded() { mi_onExampleAdUnit->OnRewarded(); }

std::vector<std::string> ClientAdUnitType::GetBlockInfoGameTopAll() {
  // With no scenario present the plugin gets an empty list, not a null.
  ScenarioGameTop* scenario = ScenarioGameTop::_get();
  return scenario ? scenario->GetBlockInfoGameTopAll() : std::vector<std::string>{};
}

}  // namespace Zelk::Ads::SDK
