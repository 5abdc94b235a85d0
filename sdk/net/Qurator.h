#pragma once
// The rule holder: reads the rule server's documents, stores what belongs in the
// local store, builds showing rules per ad type, starts the ad networks those rules
// need (each once per process, in order of first appearance) and hands the rules to
// the scenarios, which then start loading.
//
// Main-thread state: it runs inside the transport's reply step or a scenario's call.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/core/ARule.h"
#include "sdk/core/IAdsGet.h"
#include "sdk/core/dbLocal.h"
#include "sdk/net/NetInfo.h"
#include "sdk/net/QuratorDocuments.h"

namespace Zelk::Ads::SDK::Net {
class INetRequest;
}

namespace Zelk::Ads::SDK::Qurators {

// What the rule holder works with; the references outlive it.
struct QuratorServices {
  IAdsGet& adsGet;
  IdbLocal& local;
  // Hands the click, image and video domains to the plugin (the controller's AddUrlDomins).
  std::function<void(const std::string& _domenUrlClick, const std::string& _domenUrlImage, const std::string& _domenUrlVideo)>
      addUrlDomins = nullptr;
  // Starts a network in the plugin (the controller's AddNetworkInit).
  std::function<void(EAdNetworkType::E)> addNetworkInit = nullptr;
  // The crash reporter. Null: Net::NetRequest::_get, read at each use.
  std::function<Net::INetRequest*()> net = nullptr;
};

class Qurator final {
 public:
  // Where the rules a scenario was last given came from.
  enum class RulesSource { NONE, RULE_SERVER, RESERVE_COPY, BUILT_IN };
  // "none yet", "rule server", "reserve copy", "built-in rules".
  static const char* RulesSourceName(RulesSource _source);

  struct AdNetworkInitStatus {
    EAdNetworkType::E me_adNetworkType;
    bool m_status;  // the network has been started
  };

  explicit Qurator(QuratorServices _services);

  // The process-wide rule holder; later calls do nothing.
  static void Create(QuratorServices _services);
  // Null before Create.
  static Qurator* _get();
  // Ends the process-wide instance (tests, a restarted SDK).
  static void Release();

  // Reply handlers for requests, with the ad type carried as the extra object. Each
  // forwards to the process-wide rule holder, if there is one.
  static Net::DL_OnReceive ReceiveInit();        // OnInit
  static Net::DL_OnReceive ReceiveScenario();    // OnScenarioGet, not default
  static Net::DL_OnReceive ReceiveRewardData();  // OnRewardData
  static Net::DL_OnReceive ReceiveRate();        // TRate::Parse (the rate result's reply)

  // A start-up document has been read and applied.
  bool _isInitDone() const { return m_isInitDone; }

  // The start-up reply (or the reserve document, or the empty text).
  void OnInit(EAdUnitType::E _eAdUnitType, const std::string& _json);
  // A scenario reply.
  void OnScenarioGet(EAdUnitType::E _eAdUnitType, const std::string& _json, bool _isDefault);
  // Builds the rules of a scenario document (the stored defaults of the type when it
  // is unreadable) and hands them over.
  void ParseScenarioNew(EAdUnitType::E _eAdUnitType, const std::string& _json, bool _isDefault);
  // The queues of a scenario document for ad types in use; when it is unreadable,
  // warns (unless `_isDefault`) and gives the stored default queues instead.
  std::vector<TQueue> ParseScenario(EAdUnitType::E _eAdUnitType, const std::string& _json, bool _isDefault);
  bool IsUsedAdType(EAdUnitType::E _eAdUnitType) const;
  // Builds a queue's rules into md_scenarioRulesAdType and notes their networks.
  void CreateRulesInScenario(const TQueue& _queue);
  // Starts networks not started yet, then hands the rules of that ad type (all four
  // for _SELECT and _ALL) to their scenarios and starts their loads.
  void ScenarioUpdate(EAdUnitType::E _eAdUnitType);
  // The reward event's reply: new reward limits.
  void OnRewardData(const std::string& _json, const std::any& _object);

  const std::map<EAdUnitType::E, ListRules>& _scenarioRulesAdType() const { return md_scenarioRulesAdType; }
  const std::vector<AdNetworkInitStatus>& _adNetworkInitStatus() const { return ml_adNetworkInitStatus; }
  RulesSource _rulesSource(EAdUnitType::E _eAdUnitType) const;

 private:
  // A reply text read once, for the init document and the scenario document in it.
  struct Reading;
  void ParseScenarioNew(EAdUnitType::E _eAdUnitType, const Reading& _reading, bool _isDefault, RulesSource _source);
  // `_fellBack` (if given) tells whether the stored default queues were used.
  std::vector<TQueue> ParseScenario(EAdUnitType::E _eAdUnitType, const Reading& _reading, bool _isDefault,
                                    bool* _fellBack = nullptr);
  Net::INetRequest* Net() const;
  bool IsNetworkOn(EAdNetworkType::E _eAdNetworkType) const;

  QuratorServices m_services;
  bool m_isInitDone = false;
  std::map<EAdUnitType::E, ListRules> md_scenarioRulesAdType;
  // Every network any rule has named, in order of first appearance; never cleared.
  std::vector<AdNetworkInitStatus> ml_adNetworkInitStatus;
  // The source of the document being handed over, and of what each scenario got.
  RulesSource m_pendingSource = RulesSource::RULE_SERVER;
  std::map<EAdUnitType::E, RulesSource> md_rulesSource;
  static std::unique_ptr<Qurator> mc_this;
};

}  // namespace Zelk::Ads::SDK::Qurators
