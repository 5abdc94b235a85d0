#pragma once
// The seam between the scenarios and the ad units. A scenario keeps one unit per
// network and drives it through IExampleAdUnit; the unit reports its loads back
// through the scenario's IOnAdUnitLoader and calls the scenario itself for the rest
// (next rule, showings, show on load). Units are made by an IAdUnitFactory, so the
// plugin's units and the tests' fakes plug in alike.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "sdk/core/Enumerations.h"

namespace Zelk::Ads::SDK {

class IOnAdUnitLoader;

class IExampleAdUnit {
 public:
  virtual ~IExampleAdUnit() = default;

  virtual void SetGravity(EGravity _eGravity) = 0;
  // Starts a load at that price level; the answer comes later (or at once) through
  // the loader: SetLoadReady, or SetLoadFailed and what follows it.
  virtual void Load(bool _isLoadedAndShowing, int _adUnitPrice, int _ruleId, const std::string& _ruleJson) = 0;
  virtual bool IsReady() = 0;
  // False when nothing is ready to show.
  virtual bool Show(int _showTime) = 0;
  virtual void Hide() = 0;
  // A banner's or game-top's show period ended: the unit is ended in the plugin.
  // Interstitial and rewarded units do nothing here.
  virtual void Destroy() = 0;
};

// A network's three ad-unit identifiers for one ad type, indexed by EAdUnitPrice.
using AdUnitIds = std::array<std::string, 3>;

class IAdUnitFactory {
 public:
  virtual ~IAdUnitFactory() = default;
  // Makes the unit of that ad type (the scenario's kind: _BANNER, _INTERSTITIAL,
  // _REWARD or _GAME_TOP) for the network. `_adUnits` holds the network's
  // identifiers for that ad type; none for the maker's own channels and game offers.
  // `_loader` is the scenario's loader, which the unit tells how its loads went.
  // Null: no unit for that network (its rules are dropped when they reach the front).
  virtual std::shared_ptr<IExampleAdUnit> CreateAdUnit(EAdUnitType::E _eAdUnitType, EAdNetworkType::E _eAdNetworkType,
                                                       std::optional<AdUnitIds> _adUnits, IOnAdUnitLoader& _loader) = 0;
};

}  // namespace Zelk::Ads::SDK
