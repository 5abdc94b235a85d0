#pragma once
// The bridge object of one ad unit: the caller of the plugin-side unit
// (IClientAdUnit) and, as the implementation of the plugin's Java interface
// "com.zelkads.zelkplugin.exampleNetworks.IOnExampleAdUnit", the receiver of its
// events, each passed unchanged to the SDK unit (IOnExampleAdUnit) on the thread the
// plugin delivers it on.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "sdk/core/Enumerations.h"

namespace Zelk::Ads::SDK {

class IClientAdUnit {
 public:
  virtual ~IClientAdUnit() = default;
  virtual void SetGravity(EGravity _eGravity) = 0;
  // An identifier and a price level (outside networks), or a rule's data text and
  // its identifier (the maker's own channels).
  virtual void Load(const std::string& _adUnitId, int _ruleId) = 0;
  virtual void Show(int _showTime) = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
};

class IOnExampleAdUnit {
 public:
  virtual ~IOnExampleAdUnit() = default;
  virtual void OnCrossData(int _ruleId, const std::string& _zelkAdId) = 0;
  virtual void OnLoaded() = 0;
  virtual void OnFailedToLoad(int _adUnitLoadFailed, const std::string& _errorMessage) = 0;
  virtual void OnShowing() = 0;
  virtual void OnClicked() = 0;
  virtual void OnClickedGameList(const std::string& _zelkAdId) = 0;
  virtual void OnClosed() = 0;
  virtual void OnDestroy() = 0;
  virtual void OnRewarded() = 0;
};

class ClientAdUnitType final : public IClientAdUnit, public IOnExampleAdUnit {
 public:
  static constexpr const char* kInterface = "com.zelkads.zelkplugin.exampleNetworks.IOnExampleAdUnit";
  static constexpr const char* kBanner = "com.zelkads.zelkplugin.exampleNetworks.ExampleBanner";
  static constexpr const char* kInterstitial = "com.zelkads.zelkplugin.exampleNetworks.ExampleInterstitial";
  static constexpr const char* kReward = "com.zelkads.zelkplugin.exampleNetworks.ExampleReward";
  static constexpr const char* kGameTop = "com.zelkads.zelkplugin.exampleNetworks.ExampleGameTop";

  // The unit of that kind for the network (class: the kind's base name followed by
  // the network's member name); engine::JavaException when the plugin has no such class.
  static std::unique_ptr<ClientAdUnitType> CreateBanner(engine::JavaBridge& _bridge, IOnExampleAdUnit* _onExampleAdUnit,
                                                        EAdNetworkType::E _eAdNetworkType, EGravity _eGravity);
  static std::unique_ptr<ClientAdUnitType> CreateInterstitial(engine::JavaBridge& _bridge, IOnExampleAdUnit* _onExampleAdUnit,
                                                              EAdNetworkType::E _eAdNetworkType);
  static std::unique_ptr<ClientAdUnitType> CreateReward(engine::JavaBridge& _bridge, IOnExampleAdUnit* _onExampleAdUnit,
                                                        EAdNetworkType::E _eAdNetworkType);
  static std::unique_ptr<ClientAdUnitType> CreateGameTop(engine::JavaBridge& _bridge, IOnExampleAdUnit* _onExampleAdUnit,
                                                         EAdNetworkType::E _eAdNetworkType, EGravity _eGravity);

  explicit ClientAdUnitType(IOnExampleAdUnit* _onExampleAdUnit);
  ClientAdUnitType(const ClientAdUnitType&) = delete;
  ClientAdUnitType& operator=(const ClientAdUnitType&) = delete;

  void SetGravity(EGravity _eGravity) override;
  void Load(const std::string& _adUnitId, int _ruleId) override;
  void Show(int _showTime) override;
  void Hide() override;
  void Destroy() override;

  void OnCrossData(int _ruleId, const std::string& _zelkAdId) override;
  void OnLoaded() override;
  void OnFailedToLoad(int _adUnitLoadFailed, const std::string& _errorMessage) override;
  void OnShowing() override;
  void OnClicked() override;
  void OnClickedGameList(const std::string& _zelkAdId) override;
  void OnClosed() override;
  void OnDestroy() override;
  void OnRewarded() override;
  // The data texts of every game-top rule, in queue order (the plugin asks for them).
  std::vector<std::string> GetBlockInfoGameTopAll();

 private:
  std::shared_ptr<engine::JavaProxy> m_proxy;
  engine::JavaObjectRef mc_sdk;
  IOnExampleAdUnit* mi_onExampleAdUnit;
};

}  // namespace Zelk::Ads::SDK
