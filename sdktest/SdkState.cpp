/*
 * Takes a snapshot of the running SDK and turns it into JSON or into text blocks for the test
 * screen. ReadSdkState asks the SDK's global objects for their state and copies it into plain
 * structs, through ReadAdType and ReadUnit for each ad type. ToJson and the text functions work
 * from those structs alone, so they can run later without the SDK. A part of the SDK that has not
 * been created leaves its `exists` flag unset, and the text functions then print a short notice
 * instead of values.
 */
#include "sdktest/SdkState.h"

#include <algorithm>
#include <cstdio>

#include "sdk/bridge/ExampleAdUnit.h"
#include "sdk/core/Scenario.h"
#include "sdk/core/ThreadTimer.h"
#include "sdk/core/dbLocal.h"
#include "sdk/net/NetRequest.h"
#include "sdk/net/Qurator.h"

namespace sdktest {

using namespace Zelk::Ads::SDK;

namespace {

std::string StatusName(EAdUnitLoadStatus status) {
  switch (status) {
    case EAdUnitLoadStatus::_NONE:
      return "NONE";
    case EAdUnitLoadStatus::_LOADING:
      return "LOADING";
    case EAdUnitLoadStatus::_FAILED:
      return "FAILED";
    case EAdUnitLoadStatus::_READY:
      return "READY";
    case EAdUnitLoadStatus::_SHOWING:
      return "SHOWING";
  }
  return "?";
}

// What a load failure code means, for a reader of the screen.
std::string FailureName(int code) {
  // The position in this table is the failure code, so entries must keep their order: code 3 reads
  // "no fill (3)", while 12, one past the end, reads "code 12".
  static constexpr const char* kNames[] = {
      "internal error",     "invalid request",    "network error",       "no fill",
      "reloaded too often", "server error",       "network not started", "network start failed",
      "invalid argument",   "video player error", "start check failed",  "ad blocker"};
  // Tested ahead of the table, so the unit's own refusal keeps this wording whatever number it
  // has.
  if (code == ExampleAdUnit::kRefusedLoad)
    return "refused by the unit: level locked or ad still held (" + std::to_string(code) + ")";
  // The size is cast to int to keep the comparison signed; a negative code fails the first test
  // and falls through to the plain number.
  if (code >= 0 && code < static_cast<int>(std::size(kNames)))
    return std::string(kNames[code]) + " (" + std::to_string(code) + ")";
  return "code " + std::to_string(code);
}

// The values shown here are read from the concrete ExampleAdUnit, not from the interface. A null
// pointer or a unit of another class fails the cast and comes back with its network name and
// status "?" only.
UnitState ReadUnit(EAdNetworkType::E network, const IExampleAdUnit* unit, std::int64_t now) {
  UnitState u{.network = EAdNetworkType::GetString(network), .status = "?", .price = "", .locks = {}, .lastFailure = ""};
  const auto* example = dynamic_cast<const ExampleAdUnit*>(unit);
  if (!example) return u;
  u.status = StatusName(example->_adUnitLoadStatus());
  u.price = PriceName(example->_adUnitPrice());
  // -1 means no load failure is recorded, so the text stays empty and AdTypeText leaves the remark
  // out.
  if (example->_lastLoadFailed() != -1) u.lastFailure = FailureName(example->_lastLoadFailed());
  const auto& locks = example->_timeLock();
  // Runs from level 2 down to 0, so the locks are listed from HIGH to LOW.
  for (int p = 2; p >= 0; --p) {
    if (locks[p] == 0) continue;
    // A lock is stored as the time it was set, with 0 for none. With a period of 30, a lock set at
    // 1000 has 20 seconds left at 1010; at 1030 it is still listed with 0, and at 1031 it is
    // skipped as -1.
    const std::int64_t left = locks[p] + ExampleAdUnit::_MIN_REQUEST_PERIOD_ADUTIN - now;
    if (left >= 0) u.locks.push_back({PriceName(p), left});
  }
  return u;
}

// `now` comes from the caller, so the lock times and request ages of all ad types are measured
// from the same moment.
AdTypeState ReadAdType(EAdUnitType::E type, std::int64_t now) {
  AdTypeState s;
  s.type = type;
  const Scenario* scenario = Scenario::_get(type);
  if (!scenario) return s;
  s.exists = true;
  // A null list and an empty one are kept apart: null leaves hasRules unset, shown as "no rules
  // yet", while an empty list sets it and shows as "queue empty".
  if (const auto* rules = scenario->_listRules()) {
    s.hasRules = true;
    bool first = true;
    for (const auto& r : *rules) {
      s.rules.push_back({.network = EAdNetworkType::GetString(r->GetAdNetworkType()),
                         .price = PriceName(ToInt(r->GetAdUnitPrice())),
                         .limit = r->GetCountShowingLimit(),
                         .count = r->GetCountShowingValue(),
                         .ruleId = r->GetRuleId(),
                         .showTime = r->GetShowTime(),
                         .front = first});
      // Only the first rule of the list is marked as the front; AdTypeText puts "> " before it.
      first = false;
    }
  }
  const AdUnitLoader& loader = scenario->_loader();
  s.loaderStep = PriceName(loader._eAdUnitPriceStep());
  s.loaderMin = PriceName(loader._eAdUnitPriceMin());
  s.loaderRuleId = loader._ruleId();
  for (const auto& [network, unit] : scenario->_adUnitExample()) {
    // The loader hands out its unit but not the network's name, so the name is found by comparing
    // addresses with the scenario's units. Without a match loaderNetwork keeps its initial value.
    if (unit.get() == loader._exampleAdUnit()) s.loaderNetwork = EAdNetworkType::GetString(network);
    s.units.push_back(ReadUnit(network, unit.get(), now));
  }
  const std::int64_t last = scenario->_timeLastScenarioGet();
  // Before the first request there is no time to count from, so both fields keep their initial
  // values; AdTypeText takes a negative age as "none yet".
  if (last > 0) {
    s.lastRuleRequestAgo = now - last;
    // Clamped at 0 once the interval has passed. With an interval of 60 and a last request at
    // 1000, the result is 10 at 1050 and 0 at 1100, which the text shows as "allowed".
    s.nextRuleRequestIn = std::max<std::int64_t>(0, last + Scenario::_TIMER_TO_NEXT_LOAD_SCENARIO - now);
  }
  s.waiting = scenario->_isWaiting();
  return s;
}

std::string Seconds(std::int64_t s) { return std::to_string(s) + " s"; }

}  // namespace

std::string ShortenClientId(const std::string& id) {
  if (id.empty()) return "(none)";
  // Up to eight characters, the first four and last four would together give away the whole id, so
  // only its length is shown. Nine characters such as "abcdefghi" become "abcd...fghi".
  if (id.size() <= 8) return std::string(id.size(), '*');
  return id.substr(0, 4) + "..." + id.substr(id.size() - 4);
}

// Numbers other than 0 to 2 print as they are, which matters for the game-top queue, where a
// rule's "P" is a priority and may lie outside the three levels.
std::string PriceName(int price) {
  switch (price) {
    case 0:
      return "LOW";
    case 1:
      return "MEDIUM";
    case 2:
      return "HIGH";
    default:
      return std::to_string(price);
  }
}

std::string AdTypeTitle(EAdUnitType::E type) {
  switch (type) {
    case EAdUnitType::E::_BANNER:
      return "Banner";
    case EAdUnitType::E::_INTERSTITIAL:
      return "Interstitial";
    case EAdUnitType::E::_REWARD:
      return "Rewarded";
    case EAdUnitType::E::_GAME_TOP:
      return "Game top";
    default:
      return EAdUnitType::GetString(type);
  }
}

// Reads the SDK without changing it through any pointer of its own: the objects it looks at are
// held as const.
SdkState ReadSdkState() {
  SdkState s;
  const std::int64_t now = Scenario::ReturnCurrentSeconds();
  const auto* qurator = Qurators::Qurator::_get();
  // This order is also the order of the blocks in adTypes, and so of the JSON array.
  for (auto type : {EAdUnitType::E::_BANNER, EAdUnitType::E::_INTERSTITIAL, EAdUnitType::E::_REWARD, EAdUnitType::E::_GAME_TOP}) {
    s.adTypes.push_back(ReadAdType(type, now));
    // For NONE the source text is left alone. AdTypeText adds "from the ..." only when that text
    // is not empty.
    if (qurator && qurator->_rulesSource(type) != Qurators::Qurator::RulesSource::NONE)
      s.adTypes.back().rulesSource = Qurators::Qurator::RulesSourceName(qurator->_rulesSource(type));
  }

  if (qurator) {
    s.quratorExists = true;
    s.quratorInitDone = qurator->_isInitDone();
    for (const auto& n : qurator->_adNetworkInitStatus())
      s.networks.push_back({EAdNetworkType::GetString(n.me_adNetworkType), n.m_status});
  }

  // The whole struct is replaced in one assignment, so a field not named in the list would fall
  // back to its default.
  if (const ThreadTimer* t = ThreadTimer::_get()) {
    s.timer = {.exists = true,
               .activeSeconds = t->_activeTimeSecond(),
               .reportedSeconds = t->_sessionTime(),
               .sessionPeriod = t->_sessionSendPeriod(),
               .bannerTime = t->_bannerTime(),
               .bannerShow = t->_isBannerShow(),
               .gameTopTime = t->_GameTopTime(),
               .gameTopShow = t->_isGameTopShow(),
               .paused = t->_isAppPause()};
  }

  // The queue and request details belong to NetBase, not to the interface _get() returns. With no
  // sender, or one of another class, the cast gives null and the transport is shown as not
  // started.
  if (const auto* net = dynamic_cast<const Net::NetBase*>(Net::NetRequest::_get())) {
    s.transport.exists = true;
    s.transport.queueLength = net->QueueLength();
    s.transport.inFlight = net->_inFlight();
    const auto& last = net->_lastRequests();
    // Copied back to front, so the snapshot lists the requests in the reverse of the transport's
    // own order.
    for (auto it = last.rbegin(); it != last.rend(); ++it)
      s.transport.lastRequests.push_back({it->command, it->ok, it->replySize, it->time});
    s.transport.retryIn = net->_retryIn();
    s.transport.addresses = net->DescribeConfig();
  }

  if (const auto* local = dynamic_cast<const dbLocal*>(dbLocal::_get())) {
    // Despite its name, _isRewardTimeOk() supplies a number here: StoreText prints it as seconds
    // to wait when it is above 0. The client id is shortened before it enters the snapshot, so
    // neither the JSON nor the text can show a long id in full, and the referrer is reduced to
    // whether one is pending.
    s.store = {.exists = true,
               .rewardCountPerDayMax = local->_rewardCountPerDayMax(),
               .rewardCountShowing24 = local->_rewardCountShowing24(),
               .rewardNextShowAvailable = local->_rewardNextShowAvailable(),
               .rewardAvailable = local->_isRewardAvailable(),
               .rewardWait = local->_isRewardTimeOk(),
               .sessionPeriod = local->_sessionPeriod(),
               .videoVolume = local->_videoVolume(),
               .domenUrlClick = local->_domenUrlClick(),
               .domenUrlImage = local->_domenUrlImage(),
               .domenUrlVideo = local->_domenUrlVideo(),
               .firstStartSeen = local->_isFirstStartSeen(),
               .clientIdShort = ShortenClientId(local->_clientID()),
               .installReffererPending = !local->_installRefferer().empty()};
  }
  return s;
}

nlohmann::json ToJson(const SdkState& s) {
  using nlohmann::json;
  // The arrays are created with json::array() because a default json value is null: an empty list
  // must come out as [] for a reader that loops over it.
  json adTypes = json::array();
  for (const auto& a : s.adTypes) {
    json rules = json::array();
    for (const auto& r : a.rules)
      rules.push_back({{"network", r.network},
                       {"price", r.price},
                       {"limit", r.limit},
                       {"count", r.count},
                       {"ruleId", r.ruleId},
                       {"showTime", r.showTime},
                       {"front", r.front}});
    json units = json::array();
    for (const auto& u : a.units) {
      json locks = json::array();
      for (const auto& l : u.locks) locks.push_back({{"price", l.price}, {"secondsLeft", l.secondsLeft}});
      units.push_back(
          {{"network", u.network}, {"status", u.status}, {"price", u.price}, {"locks", locks}, {"lastFailure", u.lastFailure}});
    }
    // The type is written with EAdUnitType::Name, not the screen title from AdTypeTitle, so
    // rewording a title does not alter the JSON.
    adTypes.push_back(
        {{"type", EAdUnitType::Name(a.type)},
         {"exists", a.exists},
         {"hasRules", a.hasRules},
         {"rulesSource", a.rulesSource},
         {"rules", rules},
         {"loader", {{"step", a.loaderStep}, {"min", a.loaderMin}, {"ruleId", a.loaderRuleId}, {"network", a.loaderNetwork}}},
         {"units", units},
         {"lastRuleRequestAgo", a.lastRuleRequestAgo},
         {"nextRuleRequestIn", a.nextRuleRequestIn},
         {"waiting", a.waiting}});
  }
  json networks = json::array();
  for (const auto& n : s.networks) networks.push_back({{"network", n.network}, {"started", n.started}});
  json last = json::array();
  for (const auto& r : s.transport.lastRequests)
    last.push_back({{"command", r.command}, {"ok", r.ok}, {"replySize", r.replySize}, {"time", r.time}});
  const TimerState& t = s.timer;
  const StoreState& st = s.store;
  // nlohmann turns a braced list into an object when every element is a pair that starts with a
  // string. The top-level "rules" tells only about the rule holder; the rules themselves sit under
  // each entry of "adTypes".
  return {{"adTypes", adTypes},
          {"rules", {{"exists", s.quratorExists}, {"initDone", s.quratorInitDone}}},
          {"networks", networks},
          {"timer",
           {{"exists", t.exists},
            {"activeSeconds", t.activeSeconds},
            {"reportedSeconds", t.reportedSeconds},
            {"sessionPeriod", t.sessionPeriod},
            {"bannerTime", t.bannerTime},
            {"bannerShow", t.bannerShow},
            {"gameTopTime", t.gameTopTime},
            {"gameTopShow", t.gameTopShow},
            {"paused", t.paused}}},
          {"transport",
           {{"exists", s.transport.exists},
            {"queueLength", s.transport.queueLength},
            {"inFlight", s.transport.inFlight},
            {"lastRequests", last},
            {"retryIn", s.transport.retryIn},
            {"addresses", s.transport.addresses}}},
          {"store",
           {{"exists", st.exists},
            {"rewardCountPerDayMax", st.rewardCountPerDayMax},
            {"rewardCountShowing24", st.rewardCountShowing24},
            {"rewardNextShowAvailable", st.rewardNextShowAvailable},
            {"rewardAvailable", st.rewardAvailable},
            {"rewardWait", st.rewardWait},
            {"sessionPeriod", st.sessionPeriod},
            {"videoVolume", st.videoVolume},
            {"domenUrlClick", st.domenUrlClick},
            {"domenUrlImage", st.domenUrlImage},
            {"domenUrlVideo", st.domenUrlVideo},
            {"firstStartSeen", st.firstStartSeen},
            {"clientId", st.clientIdShort},
            {"installReffererPending", st.installReffererPending}}}};
}

// The heading covers four cases in turn: not started, no rules yet, an empty queue, and a count
// such as "Banner: 2 rules". Only the first ends the text; the others still get the loader, unit
// and request lines.
std::string AdTypeText(const AdTypeState& a) {
  std::string out = AdTypeTitle(a.type);
  if (!a.exists) return out + ": not started";
  if (!a.hasRules) {
    out += ": no rules yet";
  } else if (a.rules.empty()) {
    out += ": queue empty";
  } else {
    out += ": " + std::to_string(a.rules.size()) + (a.rules.size() == 1 ? " rule" : " rules");
  }
  if (a.hasRules && !a.rulesSource.empty()) out += " from the " + a.rulesSource;
  for (const auto& r : a.rules) {
    // A negative limit means unlimited: 3 showings read "shown 3 (no limit)" with limit -1 and
    // "shown 3/10" with limit 10.
    out += "\n" + std::string(r.front ? "> " : "   ") + r.network + "  min " + r.price + "  shown " + std::to_string(r.count) +
           (r.limit < 0 ? std::string(" (no limit)") : "/" + std::to_string(r.limit)) + "  id " + std::to_string(r.ruleId) +
           "  " + std::to_string(r.showTime) + " s";
  }
  out += "\nloader: " + (a.loaderNetwork.empty() ? std::string("no unit") : a.loaderNetwork) + " at " + a.loaderStep + " (min " +
         a.loaderMin + ", rule " + std::to_string(a.loaderRuleId) + ")";
  for (const auto& u : a.units) {
    // A unit that ReadUnit could not look into has no price, so its line ends after "?" without a
    // stray space.
    out += "\nunit " + u.network + ": " + u.status + (u.price.empty() ? "" : " " + u.price);
    if (!u.lastFailure.empty()) out += ", last failure: " + u.lastFailure;
    for (const auto& l : u.locks) out += "  lock " + l.price + " " + Seconds(l.secondsLeft);
  }
  out += "\nrule request: ";
  // With an age of 50 and 10 seconds to go this reads "last 50 s ago, next in 10 s"; at 0 the
  // ending becomes "next allowed".
  if (a.lastRuleRequestAgo < 0) {
    out += "none yet";
  } else {
    out += "last " + Seconds(a.lastRuleRequestAgo) + " ago, next " +
           (a.nextRuleRequestIn > 0 ? "in " + Seconds(a.nextRuleRequestIn) : std::string("allowed"));
  }
  if (a.waiting) out += ", waiting";
  return out;
}

std::string NetworksText(const SdkState& s) {
  std::string out = "Networks";
  if (!s.quratorExists) return out + ": rule holder not started";
  // Recognised by its wording, so this literal has to stay equal to the text RulesSourceName gives
  // for the built-in rules. One ad type playing them is enough.
  const bool builtIn = std::any_of(s.adTypes.begin(), s.adTypes.end(),
                                   [](const AdTypeState& a) { return a.hasRules && a.rulesSource == "built-in rules"; });
  // Start-up rules that were read win over the built-in ones, so the second text appears only
  // while the init is not done.
  out += s.quratorInitDone ? " (start-up rules read)"
         : builtIn         ? " (no start-up rules read: the built-in rules play)"
                           : " (waiting for start-up rules)";
  std::string list;
  // The separator depends on what is already in the list, so the first name gets none: two
  // networks, the second not started, read "A, B (off)".
  for (const auto& n : s.networks) list += (list.empty() ? "" : ", ") + n.network + (n.started ? "" : " (off)");
  return out + "\n" + (list.empty() ? "none started" : list);
}

std::string TimerText(const TimerState& t) {
  if (!t.exists) return "Session timer: not started";
  // A negative time means there is no show time to report and hides the on-screen state as well; 0
  // is a real value and prints "0 s".
  auto period = [](int time, bool show) {
    if (time < 0) return std::string("none");
    return std::to_string(time) + " s" + (show ? " on screen" : " hidden");
  };
  return "Session timer" + std::string(t.paused ? " (paused)" : "") + "\nactive " + Seconds(t.activeSeconds) + ", reported " +
         Seconds(t.reportedSeconds) + ", every " + Seconds(t.sessionPeriod) + "\nbanner " + period(t.bannerTime, t.bannerShow) +
         ", game top " + period(t.gameTopTime, t.gameTopShow);
}

std::string TransportText(const TransportState& n) {
  if (!n.exists) return "Transport: not started";
  std::string out = "Transport: queue " + std::to_string(n.queueLength);
  std::string flying;
  for (const auto& c : n.inFlight) flying += (flying.empty() ? "" : ", ") + c;
  out += ", on the wire: " + (flying.empty() ? std::string("nothing") : flying);
  // Zero or less means no retry is pending, and the remark is left out.
  if (n.retryIn > 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", n.retryIn);
    out += ", retry in " + std::string(buf) + " s";
  }
  if (!n.addresses.empty()) out += "\nservers: " + n.addresses;
  for (const auto& r : n.lastRequests) {
    char at[32];
    // Padded to seven characters so the columns line up: 12.5 becomes three spaces and "12.5".
    std::snprintf(at, sizeof at, "%7.1f", r.time);
    out +=
        "\n" + std::string(at) + "  " + r.command + "  " + (r.ok ? "ok" : "FAILED") + "  " + std::to_string(r.replySize) + " B";
  }
  return out;
}

// A negative daily maximum reads "no limit", while 0 is a real limit and reads "0 a day". The wait
// is added only when above 0, and an empty domain shows as "-" so the gap is visible.
std::string StoreText(const StoreState& s) {
  if (!s.exists) return "Local store: not open";
  return "Local store\nclient " + s.clientIdShort + ", first start " + (s.firstStartSeen ? "seen" : "not yet") +
         (s.installReffererPending ? ", referrer to send" : "") + "\nrewards: " +
         (s.rewardCountPerDayMax < 0 ? std::string("no limit") : std::to_string(s.rewardCountPerDayMax) + " a day") + ", shown " +
         std::to_string(s.rewardCountShowing24) + ", " + (s.rewardAvailable ? std::string("available") : "not available") +
         (s.rewardWait > 0 ? " (wait " + Seconds(s.rewardWait) + ")" : "") + "\nsession period " + Seconds(s.sessionPeriod) +
         ", video volume " + std::to_string(s.videoVolume) + "\ndomains: click " +
         (s.domenUrlClick.empty() ? "-" : s.domenUrlClick) + ", image " + (s.domenUrlImage.empty() ? "-" : s.domenUrlImage) +
         ", video " + (s.domenUrlVideo.empty() ? "-" : s.domenUrlVideo);
}

}  // namespace sdktest
