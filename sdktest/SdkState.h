#pragma once
// A snapshot of what the ad SDK holds right now, read from its singletons without
// changing any of them: per ad type the rule queue, the loader and the units with
// their price-level locks; the networks started; the session timer; the transport;
// the SDK's values in the local store. The test screen draws it every frame and
// writes it into the saved report.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/core/Enumerations.h"

namespace sdktest {

using Zelk::Ads::SDK::EAdUnitType;

struct RuleState {
  std::string network;
  std::string price;  // the lowest level the loader may step down to
  int limit = -1;     // -1 no limit
  int count = 0;
  int ruleId = -1;
  int showTime = 0;
  bool front = false;
};

struct LockState {
  std::string price;
  std::int64_t secondsLeft = 0;
};

struct UnitState {
  std::string network;
  std::string status;  // "NONE" .. "SHOWING"; "?" for a unit not of the plugin
  std::string price;   // the level of its last load
  std::vector<LockState> locks;
  std::string lastFailure;  // why its last failed load failed ("no fill (3)"); "" none yet
};

struct AdTypeState {
  EAdUnitType::E type = EAdUnitType::E::_ERROR;
  bool exists = false;      // the scenario has been made
  bool hasRules = false;    // a rule list has arrived
  std::string rulesSource;  // "rule server", "reserve copy", "built-in rules"; "" not through the rule holder
  std::vector<RuleState> rules;
  std::string loaderStep;  // the level being loaded
  std::string loaderMin;
  int loaderRuleId = -1;
  std::string loaderNetwork;  // "" without a unit
  std::vector<UnitState> units;
  // Local seconds since the last rule request (-1: none yet), and until the next may go.
  std::int64_t lastRuleRequestAgo = -1;
  std::int64_t nextRuleRequestIn = 0;
  bool waiting = false;
};

struct NetworkState {
  std::string network;
  bool started = false;
};

struct TimerState {
  bool exists = false;
  int activeSeconds = 0;
  int reportedSeconds = 0;
  int sessionPeriod = 0;
  int bannerTime = -1;
  bool bannerShow = false;
  int gameTopTime = -1;
  bool gameTopShow = false;
  bool paused = false;
};

struct RequestState {
  std::string command;
  bool ok = false;
  std::size_t replySize = 0;
  double time = 0;
};

struct TransportState {
  bool exists = false;
  std::size_t queueLength = 0;
  std::vector<std::string> inFlight;
  std::vector<RequestState> lastRequests;  // newest first
  float retryIn = 0;
  std::string addresses;  // the servers in use; the account and token never shown
};

struct StoreState {
  bool exists = false;
  int rewardCountPerDayMax = -1;
  int rewardCountShowing24 = 0;
  int rewardNextShowAvailable = 0;
  bool rewardAvailable = false;
  int rewardWait = 0;
  int sessionPeriod = 0;
  int videoVolume = 0;
  std::string domenUrlClick, domenUrlImage, domenUrlVideo;
  bool firstStartSeen = false;
  std::string clientIdShort;  // never the whole identifier
  bool installReffererPending = false;
};

struct SdkState {
  std::vector<AdTypeState> adTypes;  // banner, interstitial, rewarded, game-top
  bool quratorExists = false;
  bool quratorInitDone = false;
  std::vector<NetworkState> networks;
  TimerState timer;
  TransportState transport;
  StoreState store;
};

// Reads the SDK as it is; parts that do not exist yet are marked so.
SdkState ReadSdkState();

// "ab12…ef90": enough to tell two devices apart, too little to be the identifier.
std::string ShortenClientId(const std::string& id);
// "LOW", "MEDIUM", "HIGH", or the number.
std::string PriceName(int price);
// "Banner", "Interstitial", "Rewarded", "Game top".
std::string AdTypeTitle(EAdUnitType::E type);

nlohmann::json ToJson(const SdkState& state);

// The panel texts, one line per item.
std::string AdTypeText(const AdTypeState& state);
std::string NetworksText(const SdkState& state);
std::string TimerText(const TimerState& state);
std::string TransportText(const TransportState& state);
std::string StoreText(const StoreState& state);

}  // namespace sdktest
