#pragma once
// The scenario engine: for one ad type, walks the rule queue front to back, has the
// loader load the front rule's network, drops rules that are used up or cannot be
// served, asks for new rules when the queue runs empty (no more often than the time
// limits allow) and shows what the loader has ready. The four kinds add their own
// show logic (ScenarioBanner, ScenarioInterstitial, ScenarioReward, ScenarioGameTop).
//
// Main-thread state; ad-unit events reach it on the thread the plugin delivers them on.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/WallClock.h"
#include "sdk/core/ARule.h"
#include "sdk/core/AdUnitLoader.h"
#include "sdk/core/Enumerations.h"
#include "sdk/core/IAdsGet.h"
#include "sdk/core/IExampleAdUnit.h"
#include "sdk/core/dbLocal.h"

namespace Zelk::Ads::SDK {

namespace Net {
class INetRequest;
}

// Starts a scenario's next load; SetScenario hands one back to the rule holder.
using DL_RunLoadNextAdUnit = std::function<void()>;

// What a scenario works with. The references outlive the scenarios.
struct ScenarioServices {
  IAdsGet& adsGet;
  IdbLocal& local;
  // The SDK's component: the waiting routines run on it.
  engine::Component& host;
  // Makes the ad units; shared by the four scenarios.
  std::shared_ptr<IAdUnitFactory> adUnitFactory;
  // A network's identifiers for an ad type, from the identifier sets in use; none
  // when the set is missing. Null: no identifiers for any network.
  std::function<std::optional<AdUnitIds>(EAdNetworkType::E, EAdUnitType::E)> adUnitIds = nullptr;
  // The request sender (rule requests, show errors, crash reports). Null:
  // Net::NetRequest::_get, read at each use (it is made after the scenarios).
  std::function<Net::INetRequest*()> net = nullptr;
};

class Scenario {
 public:
  // The two clocks. Local seconds: the local wall-clock time in whole seconds since
  // the start of year 1 (only differences matter); every scenario, loader and ad-unit
  // timer uses it. Unix seconds: rewarded-ad and rate-app times.
  using LocalClock = std::function<std::int64_t()>;
  using UnixClock = std::function<std::int32_t()>;
  static std::int64_t ReturnCurrentSeconds();
  static std::int32_t GetUnixTimeStamp();
  // Replaces the clocks (tests move time with them); null restores the real one.
  static void SetClocks(LocalClock _local, UnixClock _unix);
  // The engine's calendar clock both read (the controller hands it over at start;
  // null: the system's), unless SetClocks replaced them.
  static void SetWallClock(std::shared_ptr<const engine::WallClock> _clock);

  // Least local seconds between two rule requests, and between two uses of the
  // stored default rules, for one ad type.
  static constexpr std::int64_t _TIMER_TO_NEXT_LOAD_SCENARIO = 55;
  static constexpr std::int64_t _TIMER_TO_NEXT_LOAD_SCENARIO_LOCAL = 21;

  // The process-wide scenario of that ad type (banner, interstitial, rewarded, game
  // top); null for other types and before it was made.
  static Scenario* _get(EAdUnitType::E _eAdUnitType);

  Scenario(EAdUnitType::E _eAdUnitType, ScenarioServices _services);
  virtual ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  // What the ad units call to move on to the next rule (this scenario's RunLoadNextAdUnit).
  DL_RunLoadNextAdUnit AC_RunLoadNextAdUnit;

  // A new rule list: replaces the queue, makes the units of networks not seen
  // before, forgets the loader's rule. The returned delegate starts the next load.
  virtual DL_RunLoadNextAdUnit SetScenario(ListRules _listRules);
  // The kind's ad unit for the network, from the factory (which is told this
  // scenario's ad type and loader); null without a factory.
  virtual std::shared_ptr<IExampleAdUnit> CreateTemplateAdUnit(EAdNetworkType::E _eAdNetworkType,
                                                               std::optional<AdUnitIds> _adUnits);
  // Loads the first rule that still has showings and a unit; asks for new rules
  // when none is left.
  virtual void RunLoadNextAdUnit();
  // Counts a showing of the front rule (also called when a rule's last price level
  // failed, with that level) and drops it when it is used up.
  virtual void OnShowing(int _adUnitPrice);

  // Makes and keeps the unit of a network (if it has none yet).
  void AddNetworks(EAdNetworkType::E _eAdNetworkType);
  // Gives the network's unit to the loader; false when there is none.
  bool SetTypeAdUnit(EAdNetworkType::E _eAdNetworkType);
  // Asks the server for rules, or uses the stored default ones, or waits for the
  // time that allows either.
  void GetNewScenario();
  // Drops the front rule.
  void RemovedRules();
  // Shows the loader's unit if it is ready; reports one show error per run of failures.
  EAdUnitLoadStatus ShowFirstAvailableAdUnit();
  void OnFailedToLoad(int) {}

  EAdUnitType::E _adUnitType() const { return me_adUnitType; }
  // The rule queue, front first; null before the first SetScenario.
  const std::deque<std::shared_ptr<ARule>>* _listRules() const;
  IAdUnitLoader& _adUnitLoader() { return *mi_adUnitLoader; }
  IOnAdUnitLoader& _onAdUnitLoader() { return *mi_adUnitLoader; }
  const AdUnitLoader& _loader() const { return *mi_adUnitLoader; }
  const std::map<EAdNetworkType::E, std::shared_ptr<IExampleAdUnit>>& _adUnitExample() const { return md_adUnitExample; }
  // A wait before the next rule request is pending.
  bool _isWaiting() const;
  std::int64_t _timeLastScenarioGet() const { return m_timeLastScenarioGet; }
  std::int64_t _timeLastScenarioGetLocal() const { return m_timeLastScenarioGetLocal; }

 protected:
  // Waits that many seconds of frame time, then asks for rules again.
  virtual engine::Routine IEWaitingLoadNextScenario(float _secondWating);

  // The walk of RunLoadNextAdUnit: the first rule with showings left and a unit is
  // loaded, the others dropped; new rules are asked for when none is left.
  void LoadFirstUsableRule(bool _isLoadedAndShowing);
  // Runs the loader on rule `R`.
  void RunLoaderOn(const ARule& R, bool _isLoadedAndShowing);
  IAdsGet& AdsGet() const { return m_services.adsGet; }
  IdbLocal& Local() const { return m_services.local; }
  Net::INetRequest* Net() const;

  std::optional<std::deque<std::shared_ptr<ARule>>> ml_listRules;
  std::map<EAdNetworkType::E, std::shared_ptr<IExampleAdUnit>> md_adUnitExample;
  std::unique_ptr<AdUnitLoader> mi_adUnitLoader;

 private:
  ScenarioServices m_services;
  engine::Ref<engine::Component> m_host;
  EAdUnitType::E me_adUnitType;
  std::int64_t m_timeLastScenarioGet = 0;
  std::int64_t m_timeLastScenarioGetLocal = -22;
  std::optional<engine::RoutineId> m_threadScenarioLoadNext;
  bool m_isSend = true;
};

}  // namespace Zelk::Ads::SDK
