#pragma once
// The outside networks' identifiers of this app: per network an app identifier and,
// per ad type and price level, an ad-unit identifier. They are configuration, set
// on the SDK's template object as components (the test sets on AdUnitsDummyAndroid,
// the live ones on AdUnitsAndroid); none is written in the code.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "sdk/core/Enumerations.h"
#include "sdk/core/IExampleAdUnit.h"

namespace engine {
class ComponentRegistry;
}

namespace Zelk::Ads::SDK {

// One network's set.
class IAdUnitsData {
 public:
  virtual ~IAdUnitsData() = default;
  virtual std::string GetAppId() const = 0;
  // Low, medium and high for banner, interstitial and rewarded; three empty texts
  // for any other type.
  virtual AdUnitIds GetUnitType(EAdUnitType::E _eAdUnitType) const = 0;
};

// A set without an app identifier.
class AdUnitsDataShort : public IAdUnitsData {
 public:
  std::string m_bannerLow, m_bannerMedium, m_bannerHigh;
  std::string m_interstitialLow, m_interstitialMedium, m_interstitialHigh;
  std::string m_rewardLow, m_rewardMedium, m_rewardHigh;

  std::string GetAppId() const override { return ""; }
  AdUnitIds GetUnitType(EAdUnitType::E _eAdUnitType) const override;
};

// A set with an app identifier.
class AdUnitsDataFull final : public AdUnitsDataShort {
 public:
  std::string m_AppId;
  std::string GetAppId() const override { return m_AppId; }
};

// The sets of all outside networks (a component of the SDK's object).
class AdUnitsData : public engine::Component {
 public:
  AdUnitsDataFull m_admobAds;
  AdUnitsDataShort m_facebookAds;
  AdUnitsDataFull m_unityAds;
  AdUnitsDataShort m_appLovinAds;
  AdUnitsDataFull m_ironSource;

  // Fills every set at once (the Huawei set only where the kind has one).
  virtual void SetDummyData(const AdUnitsDataFull& _admobAds, const AdUnitsDataShort& _facebookAds,
                            const AdUnitsDataFull& _unityAds, const AdUnitsDataShort& _appLovinAds,
                            const AdUnitsDataShort& _huAds, const AdUnitsDataFull& _ironSource);
  // None on this kind.
  virtual const IAdUnitsData* GetHuAds() const { return nullptr; }

  // The set serving a network; none for the maker's own channels and unknown networks.
  const IAdUnitsData* ForNetwork(EAdNetworkType::E _eAdNetworkType) const;
  // That network's identifiers for the ad type; none without a set.
  std::optional<AdUnitIds> GetAdUnitIds(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType) const;
};

class AdUnitsAndroid : public AdUnitsData {
 public:
  AdUnitsDataShort m_huaweiAds;
  void SetDummyData(const AdUnitsDataFull& _admobAds, const AdUnitsDataShort& _facebookAds, const AdUnitsDataFull& _unityAds,
                    const AdUnitsDataShort& _appLovinAds, const AdUnitsDataShort& _huAds,
                    const AdUnitsDataFull& _ironSource) override;
  const IAdUnitsData* GetHuAds() const override { return &m_huaweiAds; }
};

class AdUnitsiOS : public AdUnitsData {};

// The kinds that carry the test identifiers.
class AdUnitsDummyAndroid final : public AdUnitsAndroid {};
class AdUnitsDummyiOS final : public AdUnitsiOS {};

// Registers the four kinds for templates, each set as an object of its string fields:
//   "AdUnitsAndroid": { "m_admobAds": { "m_AppId": "...", "m_bannerLow": "...", ... }, ..., "m_huaweiAds": {...} }
void RegisterBridgeComponents(engine::ComponentRegistry& registry);

}  // namespace Zelk::Ads::SDK
