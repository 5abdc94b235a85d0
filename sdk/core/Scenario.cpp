/*
 * Drives one ad type from its rule list to a loaded ad. SetScenario fills the queue and prepares a
 * unit per network, and the delegate it returns starts the walk that hands the front usable rule
 * to the loader. OnShowing retires rules as they are used, and an emptied queue leads to
 * GetNewScenario, which picks between a server request, the stored rules and a timed wait that
 * calls it again. The queue, the unit map, the loader and the two request times are shared by
 * these steps, and the clocks are shared by all scenarios.
 */
#include "sdk/core/Scenario.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "sdk/core/ScenarioBanner.h"
#include "sdk/core/ScenarioGameTop.h"
#include "sdk/core/ScenarioInterstitial.h"
#include "sdk/core/ScenarioReward.h"
#include "sdk/net/NetRequest.h"
#include "sdk/net/Qurator.h"

namespace Zelk::Ads::SDK {

Scenario* Scenario::_get(EAdUnitType::E _eAdUnitType) {
  switch (_eAdUnitType) {
    case EAdUnitType::E::_BANNER:
      return ScenarioBanner::_get();
    case EAdUnitType::E::_INTERSTITIAL:
      return ScenarioInterstitial::_get();
    case EAdUnitType::E::_REWARD:
      return ScenarioReward::_get();
    case EAdUnitType::E::_GAME_TOP:
      return ScenarioGameTop::_get();
    default:
      return nullptr;
  }
}
namespace {

// Seconds from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kSecondsToUnixEpoch = 62135596800;

// A function-local static is built on first use, so a clock can be set or read whatever the order
// in which static objects are initialised.
Scenario::LocalClock& LocalSource() {
  static Scenario::LocalClock clock;
  return clock;
}

Scenario::UnixClock& UnixSource() {
  static Scenario::UnixClock clock;
  return clock;
}

std::shared_ptr<const engine::WallClock>& WallSource() {
  static std::shared_ptr<const engine::WallClock> clock;
  return clock;
}

const engine::WallClock& Wall() {
  static const engine::SystemWallClock system;
  const auto& clock = WallSource();
  return clock ? *clock : system;
}

}  // namespace

// A replaced local clock wins outright. Otherwise the sum is taken in seconds: Unix time 0 at an
// offset of +3600 gives 62135600400.
std::int64_t Scenario::ReturnCurrentSeconds() {
  if (LocalSource()) return LocalSource()();
  const engine::WallClock& clock = Wall();
  return clock.UnixSeconds() + clock.UtcOffsetSeconds() + kSecondsToUnixEpoch;
}

std::int32_t Scenario::GetUnixTimeStamp() {
  return UnixSource() ? UnixSource()() : static_cast<std::int32_t>(Wall().UnixSeconds());
}

void Scenario::SetWallClock(std::shared_ptr<const engine::WallClock> _clock) { WallSource() = std::move(_clock); }

void Scenario::SetClocks(LocalClock _local, UnixClock _unix) {
  LocalSource() = std::move(_local);
  UnixSource() = std::move(_unix);
}

Scenario::Scenario(EAdUnitType::E _eAdUnitType, ScenarioServices _services)
    : mi_adUnitLoader(std::make_unique<AdUnitLoader>()),
      m_services(std::move(_services)),
      m_host(m_services.host),
      me_adUnitType(_eAdUnitType) {
  // Captures this and calls a virtual method, so a call made after construction reaches a derived
  // class's override. The delegate must not be called once the scenario is gone.
  AC_RunLoadNextAdUnit = [this] { RunLoadNextAdUnit(); };
}

Scenario::~Scenario() {
  // The wait resumes this scenario; it must not outlive it.
  if (engine::Component* host = m_host.Get(); host && m_threadScenarioLoadNext) host->StopRoutine(*m_threadScenarioLoadNext);
}

Net::INetRequest* Scenario::Net() const { return m_services.net ? m_services.net() : Net::NetRequest::_get(); }

const std::deque<std::shared_ptr<ARule>>* Scenario::_listRules() const { return ml_listRules ? &*ml_listRules : nullptr; }

// The stored id alone proves nothing, since the host may have ended the routine itself; the host
// must still exist and report it as running.
bool Scenario::_isWaiting() const {
  const engine::Component* host = m_host.Get();
  return m_threadScenarioLoadNext && host && host->IsRoutineRunning(*m_threadScenarioLoadNext);
}

DL_RunLoadNextAdUnit Scenario::SetScenario(ListRules _listRules) {
  if (ml_listRules)
    ml_listRules->clear();
  else
    ml_listRules.emplace();
  mi_adUnitLoader->Clear();
  for (std::shared_ptr<ARule>& rule : _listRules) {
    if (!rule) continue;
    // Read before the move below, which leaves `rule` empty.
    const EAdNetworkType::E network = rule->GetAdNetworkType();
    ml_listRules->push_back(std::move(rule));
    AddNetworks(network);
  }
  return [this] { RunLoadNextAdUnit(); };
}

void Scenario::AddNetworks(EAdNetworkType::E _eAdNetworkType) {
  // Units outlive rule lists: a network that appears in a later list keeps its first unit and
  // identifiers.
  if (md_adUnitExample.contains(_eAdNetworkType)) return;
  std::optional<AdUnitIds> ids;
  switch (_eAdNetworkType) {
    case EAdNetworkType::E::_ADMOB:
    case EAdNetworkType::E::_FACEBOOK:
    case EAdNetworkType::E::_UNITY_ADS:
    case EAdNetworkType::E::_HUADS:
    case EAdNetworkType::E::_APPLOVIN:
      if (m_services.adUnitIds) ids = m_services.adUnitIds(_eAdNetworkType, me_adUnitType);
      break;
    case EAdNetworkType::E::_CROSS_PROMOTION:
    case EAdNetworkType::E::_EXCHANGE:
    case EAdNetworkType::E::_ZELK_ADVERTISING:
    case EAdNetworkType::E::_GAME_OFFERS:
      break;
    default:
      // No unit is made for the others (IronSource among them); their rules are
      // dropped when they reach the front.
      return;
  }
  // A null unit is not stored, so a later rule list with this network tries again.
  if (std::shared_ptr<IExampleAdUnit> unit = CreateTemplateAdUnit(_eAdNetworkType, std::move(ids)))
    md_adUnitExample.emplace(_eAdNetworkType, std::move(unit));
}

std::shared_ptr<IExampleAdUnit> Scenario::CreateTemplateAdUnit(EAdNetworkType::E _eAdNetworkType,
                                                               std::optional<AdUnitIds> _adUnits) {
  if (!m_services.adUnitFactory) return nullptr;
  return m_services.adUnitFactory->CreateAdUnit(me_adUnitType, _eAdNetworkType, std::move(_adUnits), *mi_adUnitLoader);
}

bool Scenario::SetTypeAdUnit(EAdNetworkType::E _eAdNetworkType) {
  const auto it = md_adUnitExample.find(_eAdNetworkType);
  if (it == md_adUnitExample.end()) return false;
  mi_adUnitLoader->SetAdUnit(it->second);
  return true;
}

void Scenario::RunLoadNextAdUnit() { LoadFirstUsableRule(false); }

void Scenario::LoadFirstUsableRule(bool _isLoadedAndShowing) {
  if (!ml_listRules) return;
  while (!ml_listRules->empty()) {
    // Held: the unit may answer at once and change the queue.
    const std::shared_ptr<ARule> R = ml_listRules->front();
    // The order matters: a rule with nothing left to show is dropped without its network's unit
    // being given to the loader.
    if (R->IsHaveSomethingToShow() && SetTypeAdUnit(R->GetAdNetworkType())) {
      RunLoaderOn(*R, _isLoadedAndShowing);
      return;
    }
    ml_listRules->pop_front();
  }
  mi_adUnitLoader->SetNoRule();
  GetNewScenario();
}

void Scenario::RunLoaderOn(const ARule& R, bool _isLoadedAndShowing) {
  mi_adUnitLoader->RunLoader(_isLoadedAndShowing, ToInt(R.GetAdUnitPrice()), R.GetRuleId(), R.GetShowTime(), R.GetJson());
}

// A limit of zero or more counts showings: with limit 3 and value 2, this call makes it 3 and the
// rule goes, while limit 0 drops it on the first call. A negative limit means no counting: the
// rule goes when the price equals its own, or at any price for cross promotion. `R` must not be
// used after RemovedRules, as the queue may have held its last reference.
void Scenario::OnShowing(int _adUnitPrice) {
  if (!ml_listRules || ml_listRules->empty()) return;
  try {
    ARule& R = *ml_listRules->front();
    if (R.GetCountShowingLimit() >= 0) {
      R.SetCountShowingValue(R.GetCountShowingValue() + 1);
      if (R.GetCountShowingLimit() == 0 || R.GetCountShowingValue() >= R.GetCountShowingLimit()) RemovedRules();
    } else if (R.GetAdNetworkType() == EAdNetworkType::E::_CROSS_PROMOTION || _adUnitPrice == ToInt(R.GetAdUnitPrice())) {
      RemovedRules();
    }
  } catch (const std::exception& e) {
    if (Net::INetRequest* net = Net())
      net->CrashError("Scenario", "OnShowing: " + EAdUnitType::Name(me_adUnitType), "401", e.what());
  }
}

void Scenario::RemovedRules() {
  if (ml_listRules && !ml_listRules->empty()) ml_listRules->pop_front();
}

EAdUnitLoadStatus Scenario::ShowFirstAvailableAdUnit() {
  const EAdUnitLoadStatus status = mi_adUnitLoader->ShowAdUnitReady();
  if (status == EAdUnitLoadStatus::_READY) {
    // Re-arms the error report. Only a failure clears the flag, so a status other than ready or
    // failed leaves the current run of failures as it is.
    m_isSend = true;
  } else if (status == EAdUnitLoadStatus::_FAILED && m_isSend) {
    m_isSend = false;
    if (Net::INetRequest* net = Net())
      net->SendEventShowingError(EAdNetworkType::E::_CROSS_PROMOTION, 0, "not333", me_adUnitType, "_ShowFirstAvailableAdUnit");
  }
  return status;
}

// Tries the server first, then the stored rules, then a wait; a pending wait turns further calls
// into no-ops. The starting times of 0 and -22 let the first call through to the server with a
// real clock, and to the stored rules with a clock that starts at 0, since 0 - (-22) is at least
// 21.
void Scenario::GetNewScenario() {
  if (_isWaiting()) return;
  const std::int64_t now = ReturnCurrentSeconds();
  Qurators::Qurator* qurator = Qurators::Qurator::_get();
  if (now - m_timeLastScenarioGet >= _TIMER_TO_NEXT_LOAD_SCENARIO) {
    // Stamped before the sender is looked up, so a call that finds no sender also uses up the
    // interval.
    m_timeLastScenarioGet = now;
    Net::INetRequest* net = Net();
    if (!net) return;
    if (qurator && qurator->_isInitDone())
      net->QuratorScenarioGet(Qurators::Qurator::ReceiveScenario(), me_adUnitType, true);
    else
      net->QuratorInit(Qurators::Qurator::ReceiveInit(), me_adUnitType, "", true);
    return;
  }
  if (now - m_timeLastScenarioGetLocal >= _TIMER_TO_NEXT_LOAD_SCENARIO_LOCAL) {
    m_timeLastScenarioGetLocal = now;
    if (qurator) qurator->ParseScenarioNew(me_adUnitType, "", true);
    return;
  }
  engine::Log::Error("--->> GetNewScenario: " + EAdUnitType::Name(me_adUnitType) + " WAIT");
  // The earlier of the two permitted times. With the server asked at 100 and the stored rules used
  // at 110, `next` is min(131, 155) = 131; at 120 the wait below is 131 - 120 + 1 = 12 seconds,
  // one past the limit.
  const std::int64_t next = std::min(m_timeLastScenarioGetLocal + _TIMER_TO_NEXT_LOAD_SCENARIO_LOCAL,
                                     m_timeLastScenarioGet + _TIMER_TO_NEXT_LOAD_SCENARIO);
  engine::Component* host = m_host.Get();
  if (!host || !host->gameObject().activeInHierarchy()) {
    engine::Log::Warning("sdk: the SDK's object is missing or inactive; no wait for new rules");
    return;
  }
  // The id is kept so that _isWaiting can see the wait and the destructor can stop it.
  m_threadScenarioLoadNext = host->StartRoutine(IEWaitingLoadNextScenario(static_cast<float>(next - now + 1)));
}

// Counts down by frame time, not by the scenario clock, so GetNewScenario checks the limits afresh
// afterwards and may start another wait.
engine::Routine Scenario::IEWaitingLoadNextScenario(float _secondWating) {
  float remaining = _secondWating;
  while (remaining > 0) {
    co_await engine::NextFrame();
    remaining -= m_host->engine().time().deltaTime();
  }
  // Must come before GetNewScenario: this routine is still running here, so with the id kept
  // _isWaiting would answer true and the request would be skipped.
  m_threadScenarioLoadNext.reset();
  GetNewScenario();
}

}  // namespace Zelk::Ads::SDK
