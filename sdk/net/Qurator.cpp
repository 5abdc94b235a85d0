/*
 * Takes the rule server's replies from text to running ad scenarios. A reply handler finds the
 * current instance, the text is parsed once, and its queues are filtered by the ad types in use,
 * with stored defaults standing in for an unreadable document. The queues become rule lists per ad
 * type, kept in a map only until ScenarioUpdate starts the networks they name and moves each list
 * to its scenario. Reward and rate replies take shorter paths that only parse and report errors.
 */
#include "sdk/net/Qurator.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "sdk/core/ScenarioBanner.h"
#include "sdk/core/ScenarioGameTop.h"
#include "sdk/core/ScenarioInterstitial.h"
#include "sdk/core/ScenarioReward.h"
#include "sdk/core/ThreadTimer.h"
#include "sdk/net/NetRequest.h"

namespace Zelk::Ads::SDK::Qurators {
namespace {

// The ad types that have a scenario. For _ALL, this order is also the order in which defaults are
// read, rules handed over and loads started.
constexpr EAdUnitType::E kScenarioTypes[] = {EAdUnitType::E::_BANNER, EAdUnitType::E::_INTERSTITIAL, EAdUnitType::E::_REWARD,
                                             EAdUnitType::E::_GAME_TOP};

// The ad type a request carried as its extra object.
EAdUnitType::E AdTypeOf(const std::any& _object) {
  // The pointer form of any_cast gives null on an empty or differently typed object instead of
  // throwing. The resulting _ERROR selects neither defaults nor a scenario.
  if (const auto* type = std::any_cast<EAdUnitType::E>(&_object)) return *type;
  return EAdUnitType::E::_ERROR;
}

}  // namespace

// After construction either `document` is set or parsing threw and `error` is filled; empty text
// counts as a parse failure. `text` is only a reference, so the string must outlive the Reading.
struct Qurator::Reading {
  const std::string& text;
  std::optional<nlohmann::json> document;
  std::string error;

  explicit Reading(const std::string& _text) : text(_text) {
    try {
      document = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
      error = ReaderMessage(e);
    }
  }
};

std::unique_ptr<Qurator> Qurator::mc_this;

Qurator::Qurator(QuratorServices _services) : m_services(std::move(_services)) {}

void Qurator::Create(QuratorServices _services) {
  if (!mc_this) mc_this = std::make_unique<Qurator>(std::move(_services));
}

Qurator* Qurator::_get() { return mc_this.get(); }

void Qurator::Release() { mc_this.reset(); }

// Captures nothing and looks the instance up when the reply arrives, so a reply that comes after
// Release is dropped instead of reaching a dead object.
Net::DL_OnReceive Qurator::ReceiveInit() {
  return [](const std::string& _json, const std::any& _object) {
    if (Qurator* q = _get()) q->OnInit(AdTypeOf(_object), _json);
  };
}

Net::DL_OnReceive Qurator::ReceiveScenario() {
  return [](const std::string& _json, const std::any& _object) {
    if (Qurator* q = _get()) q->OnScenarioGet(AdTypeOf(_object), _json, false);
  };
}

Net::DL_OnReceive Qurator::ReceiveRewardData() {
  return [](const std::string& _json, const std::any& _object) {
    if (Qurator* q = _get()) q->OnRewardData(_json, _object);
  };
}

// Unlike the other handlers, this one parses even without a rule holder, and then reports through
// the request builder.
Net::DL_OnReceive Qurator::ReceiveRate() {
  return [](const std::string& _json, const std::any&) {
    Qurator* q = _get();
    TRate::Parse(_json, q ? q->Net() : Net::NetRequest::_get());
  };
}

Net::INetRequest* Qurator::Net() const { return m_services.net ? m_services.net() : Net::NetRequest::_get(); }

void Qurator::OnInit(EAdUnitType::E _eAdUnitType, const std::string& _json) {
  IdbLocal& local = m_services.local;
  const Reading reading(_json);
  // Empty text, as after a failed request, leaves the flag as it was, while an unreadable text
  // sets it to false. This comes before the lines below because they read the domains and session
  // period from the store Parse was given; after a failure they use what is already there.
  if (!_json.empty()) m_isInitDone = reading.document && TQurator_Init::Parse(*reading.document, local);
  if (m_services.addUrlDomins) m_services.addUrlDomins(local._domenUrlClick(), local._domenUrlImage(), local._domenUrlVideo());
  if (ThreadTimer* timer = ThreadTimer::_get()) timer->SetSessionPeriod(local._sessionPeriod());
  const Net::INetRequest* net = Net();
  ParseScenarioNew(_eAdUnitType, reading, false,
                   net && net->_isReserveReply() ? RulesSource::RESERVE_COPY : RulesSource::RULE_SERVER);
}

void Qurator::OnScenarioGet(EAdUnitType::E _eAdUnitType, const std::string& _json, bool _isDefault) {
  ParseScenarioNew(_eAdUnitType, _json, _isDefault);
}

void Qurator::ParseScenarioNew(EAdUnitType::E _eAdUnitType, const std::string& _json, bool _isDefault) {
  ParseScenarioNew(_eAdUnitType, Reading(_json), _isDefault, RulesSource::RULE_SERVER);
}

void Qurator::ParseScenarioNew(EAdUnitType::E _eAdUnitType, const Reading& _reading, bool _isDefault, RulesSource _source) {
  bool fellBack = false;
  const std::vector<TQueue> queues = ParseScenario(_eAdUnitType, _reading, _isDefault, &fellBack);
  // Drops rules left from an earlier document for ad types that were never handed over.
  md_scenarioRulesAdType = {};
  for (const TQueue& queue : queues)
    if (queue.R) CreateRulesInScenario(queue);
  // Set before ScenarioUpdate, which copies it for each ad type that receives rules, and put back
  // afterwards so that a direct ScenarioUpdate call is not labelled with an old source.
  m_pendingSource = _isDefault || fellBack ? RulesSource::BUILT_IN : _source;
  ScenarioUpdate(_eAdUnitType);
  m_pendingSource = RulesSource::RULE_SERVER;
}

const char* Qurator::RulesSourceName(RulesSource _source) {
  switch (_source) {
    case RulesSource::RULE_SERVER:
      return "rule server";
    case RulesSource::RESERVE_COPY:
      return "reserve copy";
    case RulesSource::BUILT_IN:
      return "built-in rules";
    case RulesSource::NONE:
      break;
  }
  return "none yet";
}

Qurator::RulesSource Qurator::_rulesSource(EAdUnitType::E _eAdUnitType) const {
  const auto it = md_rulesSource.find(_eAdUnitType);
  return it == md_rulesSource.end() ? RulesSource::NONE : it->second;
}

std::vector<TQueue> Qurator::ParseScenario(EAdUnitType::E _eAdUnitType, const std::string& _json, bool _isDefault) {
  return ParseScenario(_eAdUnitType, Reading(_json), _isDefault);
}

// A document with a "Q" array is final even if no queue survives the filter: the result is then
// empty and no defaults are used. `_fellBack` is written only on the fallback path, so the caller
// must start it at false.
std::vector<TQueue> Qurator::ParseScenario(EAdUnitType::E _eAdUnitType, const Reading& _reading, bool _isDefault,
                                           bool* _fellBack) {
  const std::string& _json = _reading.text;
  std::vector<TQueue> kept;
  std::string error = _reading.error;
  if (_reading.document) {
    try {
      TQurator_Scenario document = TQurator_Scenario::Read(*_reading.document);
      if (document.Q) {
        for (TQueue& queue : *document.Q)
          if (IsUsedAdType(EAdUnitType::GetName(queue.A))) kept.push_back(std::move(queue));
        return kept;
      }
      error = "the document has no \"Q\" array";
    } catch (const std::exception& e) {
      error = ReaderMessage(e);
    }
  }
  // A default document is expected to be replaced quietly, so only real replies are reported. For
  // an empty reply the message ends in "_json.count = 0".
  if (!_isDefault)
    if (Net::INetRequest* net = Net())
      net->CrashWarn("TQurator_Scenario", "ParseScenario : " + EAdUnitType::Name(_eAdUnitType), "402",
                     error + " :: _json.count = " + std::to_string(_json.size()));
  // Reading may have thrown after some queues were kept; they must not mix with the defaults.
  kept.clear();
  if (_fellBack) *_fellBack = true;
  auto addDefault = [&](EAdUnitType::E type) {
    if (!IsUsedAdType(type)) return;
    try {
      kept.push_back(TQueue::Read(m_services.local.GetScenarioRules(type)));
    } catch (const std::exception&) {
      // A stored default that cannot be read gives that type nothing.
    }
  };
  // _SELECT lands in the last branch and gets nothing, because IsUsedAdType answers false for it.
  switch (_eAdUnitType) {
    case EAdUnitType::E::_GAME_LIST:
    case EAdUnitType::E::_ERROR:
      break;
    case EAdUnitType::E::_ALL:
      for (EAdUnitType::E type : kScenarioTypes) addDefault(type);
      break;
    default:
      addDefault(_eAdUnitType);
      break;
  }
  return kept;
}

bool Qurator::IsUsedAdType(EAdUnitType::E _eAdUnitType) const {
  const IAdsGet& ads = m_services.adsGet;
  switch (_eAdUnitType) {
    case EAdUnitType::E::_BANNER:
      return ads._bannerIsUse();
    case EAdUnitType::E::_INTERSTITIAL:
      return ads._interstitialIsUse();
    case EAdUnitType::E::_REWARD:
      return ads._rewardIsUse();
    case EAdUnitType::E::_GAME_TOP:
      return ads._gameTopIsUse();
    default:
      return false;
  }
}

// _CROSS_PROMOTION is not listed and gives false; CreateRulesInScenario checks its switch
// separately.
bool Qurator::IsNetworkOn(EAdNetworkType::E _eAdNetworkType) const {
  const IAdsGet& ads = m_services.adsGet;
  switch (_eAdNetworkType) {
    case EAdNetworkType::E::_EXCHANGE:
      return ads._isExchange();
    case EAdNetworkType::E::_ZELK_ADVERTISING:
      return ads._isZelkAdvertising();
    case EAdNetworkType::E::_ADMOB:
      return ads._isAdmob();
    case EAdNetworkType::E::_FACEBOOK:
      return ads._isFacebook();
    case EAdNetworkType::E::_UNITY_ADS:
      return ads._isUnityAds();
    case EAdNetworkType::E::_HUADS:
      return ads._isHuAds();
    case EAdNetworkType::E::_APPLOVIN:
      return ads._isAppLovin();
    case EAdNetworkType::E::_IRON_SOURCE:
      return ads._isIronSource();
    default:
      return false;
  }
}

void Qurator::CreateRulesInScenario(const TQueue& _queue) {
  if (!_queue.R) return;
  const IAdsGet& ads = m_services.adsGet;
  ListRules list;
  if (_queue.A == ToInt(EAdUnitType::E::_GAME_TOP)) {
    if (ads._isGameOffers())
      for (const TRules& rule : *_queue.R) list.push_back(std::make_shared<RuleGameTop>(rule));
  } else {
    for (const TRules& rule : *_queue.R) {
      // Only 0 to 8 reach GetName, so a rule with A of 9 or -1 is skipped, as is one with L of 0.
      if (rule.A < 0 || rule.A > 8 || rule.L == 0) continue;
      const EAdNetworkType::E network = EAdNetworkType::GetName(rule.A);
      if (network == EAdNetworkType::E::_CROSS_PROMOTION) {
        if (!ads._isCrossPromotion()) continue;
        // Each block becomes its own rule with the same U and S: three blocks give three entries,
        // none gives none. Other networks get one entry per rule.
        for (const TBlock& block : rule.B) {
          auto cross = std::make_shared<RuleCross>();
          cross->Set(network, rule.U, rule.S, block);
          list.push_back(std::move(cross));
        }
      } else if (IsNetworkOn(network)) {
        auto other = std::make_shared<RuleOther>();
        other->Set(network, rule);
        list.push_back(std::move(other));
      }
    }
  }
  // Leaves no map entry, so ScenarioUpdate passes this type by and its scenario keeps the rules it
  // has.
  if (list.empty()) return;
  // A second queue for the same ad type adds its rules after the first one's.
  ListRules& slot = md_scenarioRulesAdType[EAdUnitType::GetName(_queue.A)];
  slot.insert(slot.end(), list.begin(), list.end());
  for (const std::shared_ptr<ARule>& rule : list) {
    const EAdNetworkType::E network = rule->GetAdNetworkType();
    // A known network keeps its entry and status, so naming it again does not start it again.
    const bool known = std::any_of(ml_adNetworkInitStatus.begin(), ml_adNetworkInitStatus.end(),
                                   [&](const AdNetworkInitStatus& s) { return s.me_adNetworkType == network; });
    if (!known) ml_adNetworkInitStatus.push_back({network, false});
  }
}

void Qurator::ScenarioUpdate(EAdUnitType::E _eAdUnitType) {
  // Index and size are read afresh on each pass, so entries added during addNetworkInit do no harm
  // and are reached too.
  for (std::size_t i = 0; i < ml_adNetworkInitStatus.size(); ++i) {
    if (ml_adNetworkInitStatus[i].m_status) continue;
    // Marked before the call, so a nested ScenarioUpdate cannot start the same network twice.
    ml_adNetworkInitStatus[i].m_status = true;
    if (m_services.addNetworkInit) m_services.addNetworkInit(ml_adNetworkInitStatus[i].me_adNetworkType);
  }
  std::vector<EAdUnitType::E> types;
  switch (_eAdUnitType) {
    case EAdUnitType::E::_SELECT:
    case EAdUnitType::E::_ALL:
      types.assign(std::begin(kScenarioTypes), std::end(kScenarioTypes));
      break;
    case EAdUnitType::E::_BANNER:
    case EAdUnitType::E::_INTERSTITIAL:
    case EAdUnitType::E::_REWARD:
    case EAdUnitType::E::_GAME_TOP:
      types.push_back(_eAdUnitType);
      break;
    default:
      break;
  }
  std::vector<DL_RunLoadNextAdUnit> loads;
  for (EAdUnitType::E type : types) {
    const auto it = md_scenarioRulesAdType.find(type);
    if (it == md_scenarioRulesAdType.end()) continue;
    // Moving the list out and erasing its entry means rules are handed over once; a second call
    // without a new document finds nothing.
    ListRules list = std::move(it->second);
    md_scenarioRulesAdType.erase(it);
    md_rulesSource[type] = m_pendingSource;
    if (Scenario* scenario = Scenario::_get(type)) loads.push_back(scenario->SetScenario(std::move(list)));
  }
  // Every scenario has its rules before the first of them starts loading.
  for (const DL_RunLoadNextAdUnit& load : loads)
    if (load) load();
}

void Qurator::OnRewardData(const std::string& _json, const std::any&) {
  Net::INetRequest* net = Net();
  if (_json.empty()) {
    if (net) net->CrashError("Qurator", "OnRewardData", "403", "_json.Length = 0");
    return;
  }
  std::string error;
  // Parse stands first in the condition so that the new limits are read even when there is no
  // reporter.
  if (!TQurator_Reward::Parse(_json, m_services.local, &error) && net) net->CrashError("TQurator_Reward", "Parse", "401", error);
}

}  // namespace Zelk::Ads::SDK::Qurators
