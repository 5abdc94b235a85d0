/*
 * Fills each network's set of ad-unit identifiers from a template or from given sets, and looks
 * them up by network and ad type. RegisterBridgeComponents ties each component kind to a reader,
 * and the readers pass every network's JSON object through ReadSet into the component's public
 * fields. A lookup goes the other way: GetAdUnitIds has ForNetwork pick the set, then GetUnitType
 * pick three texts from it. Until a set is filled its texts are empty, and a lookup returns them
 * as they are.
 */
#include "sdk/bridge/AdUnitsData.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/assets/ComponentRegistry.h"

namespace Zelk::Ads::SDK {

AdUnitIds AdUnitsDataShort::GetUnitType(EAdUnitType::E _eAdUnitType) const {
  switch (_eAdUnitType) {
    case EAdUnitType::E::_BANNER:
      return {m_bannerLow, m_bannerMedium, m_bannerHigh};
    case EAdUnitType::E::_INTERSTITIAL:
      return {m_interstitialLow, m_interstitialMedium, m_interstitialHigh};
    case EAdUnitType::E::_REWARD:
      return {m_rewardLow, m_rewardMedium, m_rewardHigh};
    default:
      return {"", "", ""};
  }
}

// The fifth set is left unnamed because this base has no field for it; AdUnitsAndroid overrides
// the method to keep it. The sets are copied, so later changes to the arguments do not show here.
void AdUnitsData::SetDummyData(const AdUnitsDataFull& _admobAds, const AdUnitsDataShort& _facebookAds,
                               const AdUnitsDataFull& _unityAds, const AdUnitsDataShort& _appLovinAds, const AdUnitsDataShort&,
                               const AdUnitsDataFull& _ironSource) {
  m_admobAds = _admobAds;
  m_facebookAds = _facebookAds;
  m_unityAds = _unityAds;
  m_appLovinAds = _appLovinAds;
  m_ironSource = _ironSource;
}

void AdUnitsAndroid::SetDummyData(const AdUnitsDataFull& _admobAds, const AdUnitsDataShort& _facebookAds,
                                  const AdUnitsDataFull& _unityAds, const AdUnitsDataShort& _appLovinAds,
                                  const AdUnitsDataShort& _huAds, const AdUnitsDataFull& _ironSource) {
  AdUnitsData::SetDummyData(_admobAds, _facebookAds, _unityAds, _appLovinAds, _huAds, _ironSource);
  m_huaweiAds = _huAds;
}

// The pointer leads into this component, so it must not outlive it, and it sees later changes to
// the set.
const IAdUnitsData* AdUnitsData::ForNetwork(EAdNetworkType::E _eAdNetworkType) const {
  switch (_eAdNetworkType) {
    case EAdNetworkType::E::_ADMOB:
      return &m_admobAds;
    case EAdNetworkType::E::_FACEBOOK:
      return &m_facebookAds;
    case EAdNetworkType::E::_UNITY_ADS:
      return &m_unityAds;
    case EAdNetworkType::E::_HUADS:
      // Virtual, so the answer depends on the kind: AdUnitsAndroid gives its own set, AdUnitsiOS
      // gives null.
      return GetHuAds();
    case EAdNetworkType::E::_APPLOVIN:
      return &m_appLovinAds;
    case EAdNetworkType::E::_IRON_SOURCE:
      return &m_ironSource;
    default:
      return nullptr;
  }
}

std::optional<AdUnitIds> AdUnitsData::GetAdUnitIds(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType) const {
  const IAdUnitsData* set = ForNetwork(_eAdNetworkType);
  // Only a missing set gives nullopt. A known network with an unlisted ad type still gives a
  // value, holding three empty texts.
  if (!set) return std::nullopt;
  return set->GetUnitType(_eAdUnitType);
}

namespace {

// Takes the short base so that one reader serves both kinds of set; `appId` points to the full
// set's extra field. With null there, an "m_AppId" in the template is refused like any unknown
// name.
void ReadSet(engine::FieldReader& f, const char* key, AdUnitsDataShort& set, std::string* appId) {
  const nlohmann::json* j = f.Raw(key);
  // An absent key leaves the set as it was.
  if (!j) return;
  if (!j->is_object()) f.Fail(key, "an object of identifier texts was expected");
  std::vector<std::pair<const char*, std::string*>> fields = {
      {"m_bannerLow", &set.m_bannerLow},
      {"m_bannerMedium", &set.m_bannerMedium},
      {"m_bannerHigh", &set.m_bannerHigh},
      {"m_interstitialLow", &set.m_interstitialLow},
      {"m_interstitialMedium", &set.m_interstitialMedium},
      {"m_interstitialHigh", &set.m_interstitialHigh},
      {"m_rewardLow", &set.m_rewardLow},
      {"m_rewardMedium", &set.m_rewardMedium},
      {"m_rewardHigh", &set.m_rewardHigh},
  };
  if (appId) fields.emplace_back("m_AppId", appId);
  // Walks the template's names, not the table's, so a misspelt one is reported while an omitted
  // one keeps its text: {"m_bannerLow": "a"} changes that field alone.
  for (const auto& item : j->items()) {
    const std::string& name = item.key();
    const nlohmann::json& value = item.value();
    auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& p) { return name == p.first; });
    // Fail must not return here, since `it` is dereferenced below.
    if (it == fields.end()) f.Fail(key, "has no field " + name);
    if (!value.is_string()) f.Fail(key, name + " is an identifier text");
    *it->second = value.get<std::string>();
  }
}

void ReadData(AdUnitsData& c, engine::FieldReader& f) {
  ReadSet(f, "m_admobAds", c.m_admobAds, &c.m_admobAds.m_AppId);
  ReadSet(f, "m_facebookAds", c.m_facebookAds, nullptr);
  ReadSet(f, "m_unityAds", c.m_unityAds, &c.m_unityAds.m_AppId);
  ReadSet(f, "m_appLovinAds", c.m_appLovinAds, nullptr);
  ReadSet(f, "m_ironSource", c.m_ironSource, &c.m_ironSource.m_AppId);
}

void ReadAndroid(AdUnitsAndroid& c, engine::FieldReader& f) {
  ReadData(c, f);
  ReadSet(f, "m_huaweiAds", c.m_huaweiAds, nullptr);
}

}  // namespace

void RegisterBridgeComponents(engine::ComponentRegistry& registry) {
  registry.Register<AdUnitsAndroid>("AdUnitsAndroid", ReadAndroid);
  // The iOS kinds use ReadData, which does not look for "m_huaweiAds".
  registry.Register<AdUnitsiOS>("AdUnitsiOS", [](AdUnitsiOS& c, engine::FieldReader& f) { ReadData(c, f); });
  registry.Register<AdUnitsDummyAndroid>("AdUnitsDummyAndroid",
                                         [](AdUnitsDummyAndroid& c, engine::FieldReader& f) { ReadAndroid(c, f); });
  registry.Register<AdUnitsDummyiOS>("AdUnitsDummyiOS", [](AdUnitsDummyiOS& c, engine::FieldReader& f) { ReadData(c, f); });
}

}  // namespace Zelk::Ads::SDK
