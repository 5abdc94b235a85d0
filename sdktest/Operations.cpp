/*
 * Builds the table of test buttons, each pairing a name and a label with a call on IAds that
 * answers its own log line. Run picks an entry by index, makes the call and sends the line through
 * a shared Relay to the screen's report. Callbacks handed to the SDK write through the same Relay,
 * which holds their lines back while a call is still running, so the log shows the call first and
 * its answers after it. Some buttons step through small tables of arguments, using counters kept
 * in the Operations object.
 */
#include "sdktest/Operations.h"

#include <array>
#include <cstdio>

namespace sdktest {

using namespace Zelk::Ads::SDK;
using Zelk::Ads::DL_OnRewardFinished;

namespace {

std::string Quote(const std::string& s) { return "\"" + s + "\""; }
std::string Bool(bool b) { return b ? "true" : "false"; }

std::string Response(EButtonResponse r) {
  switch (r) {
    case EButtonResponse::_YES:
      return "_YES";
    case EButtonResponse::_NO:
      return "_NO";
    case EButtonResponse::_LAITER:
      return "_LAITER";
    case EButtonResponse::_ESC:
      return "_ESC";
  }
  // A value outside the four named ones, which an enum variable can still hold, is logged as its
  // number instead of being lost.
  return std::to_string(ToInt(r));
}

std::string StoreName(EStoreType s) {
  switch (s) {
    case EStoreType::_GOOGLE_PLAY:
      return "_GOOGLE_PLAY";
    case EStoreType::_HUAWEI:
      return "_HUAWEI";
    case EStoreType::_APPLE:
      return "_APPLE";
  }
  return std::to_string(ToInt(s));
}

// The shipped configuration puts both at the top: the first press moves them away.
constexpr std::array<EGravity, 6> kGravities{EGravity::BOTTOM,      EGravity::TOP_LEFT,     EGravity::TOP_RIGHT,
                                             EGravity::BOTTOM_LEFT, EGravity::BOTTOM_RIGHT, EGravity::TOP};
struct NamedColour {
  const char* name;
  engine::Color colour;
};
const std::array<NamedColour, 3> kColours{
    {{"orange", {1.0f, 0.5f, 0.0f, 1}}, {"sky blue", {0.35f, 0.7f, 1.0f, 1}}, {"white", {1, 1, 1, 1}}}};
constexpr std::array<int, 3> kPeriods{30, 90, 0};

// Both rewarded buttons send this pair and the callback logs the pair it receives, so a changed
// key or value shows up in the log.
const std::string kRewardKey = "coins";
const std::string kRewardValue = "10";

}  // namespace

// Has no default case, so a compiler that warns about unhandled enum values can point here when
// EGravity grows; until then a new value prints as its number.
std::string GravityName(EGravity gravity) {
  switch (gravity) {
    case EGravity::TOP:
      return "TOP";
    case EGravity::BOTTOM:
      return "BOTTOM";
    case EGravity::TOP_LEFT:
      return "TOP_LEFT";
    case EGravity::TOP_RIGHT:
      return "TOP_RIGHT";
    case EGravity::BOTTOM_LEFT:
      return "BOTTOM_LEFT";
    case EGravity::BOTTOM_RIGHT:
      return "BOTTOM_RIGHT";
  }
  return std::to_string(ToInt(gravity));
}

// During a call the line is only queued, and Run sends it on later. Outside a call it goes
// straight to the report; with an empty report it is dropped, since calling an empty std::function
// would throw.
void Operations::Relay::operator()(const std::string& line) {
  if (inCall) {
    pending.push_back(line);
  } else if (report) {
    report(line);
  }
}

// The relay lives in a shared_ptr because the SDK may answer after this object is gone. The
// stepping buttons capture `this` for their counters, so their entries may run only while this
// object exists at the same address.
Operations::Operations(Report report) : m_relay(std::make_shared<Relay>(Relay{std::move(report), false, {}})) {
  // Captures the shared relay and not `this`: each callback keeps the relay alive by itself and
  // never touches the Operations object.
  const Report r = [relay = m_relay](const std::string& line) { (*relay)(line); };  // what the callbacks keep
  // `what` is kept as a bare pointer until the callback runs, so it has to be a string literal or
  // something else that lives as long.
  auto rewardDone = [r](const char* what) {
    return DL_OnRewardFinished([r, what](bool finished, const std::string& key, const std::string& value) {
      r(std::string("  <- ") + what + "(" + Bool(finished) + ", " + Quote(key) + ", " + Quote(value) + ")");
    });
  };
  auto answered = [r](const char* what) {
    return [r, what](EButtonResponse answer) { r(std::string("  <- ") + what + "(" + Response(answer) + ")"); };
  };
  m_operations = {
      {"BannerShow", "Banner show",
       [](IAds& a) {
         a.BannerShow();
         return std::string("BannerShow()");
       }},
      {"BannerHide", "Banner hide",
       [](IAds& a) {
         a.BannerHide();
         return std::string("BannerHide()");
       }},
      {"BannerSetGravity", "Banner gravity",
       [this](IAds& a) {
         // The counter moves on after its value is used: the first press takes index 0 (BOTTOM),
         // the sixth index 5 (TOP), and the seventh wraps to 6 % 6 = 0, BOTTOM again.
         const EGravity g = kGravities[m_bannerGravity++ % kGravities.size()];
         a.BannerSetGravity(g);
         return "BannerSetGravity(" + GravityName(g) + ")";
       }},
      {"BannerGetHeight", "Banner height",
       [](IAds& a) {
         char buf[48];
         // The fixed text takes 21 characters, which leaves 26 for the number and one for the
         // terminator; snprintf cuts anything longer.
         std::snprintf(buf, sizeof buf, "BannerGetHeight() -> %.3f", a.BannerGetHeight());
         return std::string(buf);
       }},
      {"BackgroundOn", "Background on",
       [](IAds& a) {
         a.BackgroundSet(true);
         return std::string("BackgroundSet(true)");
       }},
      {"BackgroundOff", "Background off",
       [](IAds& a) {
         a.BackgroundSet(false);
         return std::string("BackgroundSet(false)");
       }},
      {"BackgroundSetColor", "Background colour",
       [this](IAds& a) {
         const NamedColour& c = kColours[m_colour++ % kColours.size()];
         a.BackgroundSetColor(c.colour);
         return "BackgroundSetColor(" + std::string(c.name) + ")";
       }},
      {"InterstitialSetPeriodShow", "Interstitial period",
       [this](IAds& a) {
         // Presses give 30, 90, 0 and then 30 again.
         const int p = kPeriods[m_period++ % kPeriods.size()];
         a.InterstitialSetPeriodShow(p);
         return "InterstitialSetPeriodShow(" + std::to_string(p) + ")";
       }},
      {"InterstitialShow", "Interstitial show",
       [r](IAds& a) {
         // The closing callback has its own copy of `r`, so it can log long after this lambda has
         // returned. If the SDK calls it before InterstitialShow returns, the relay holds its line
         // until the result has been logged.
         const bool shown = a.InterstitialShow([r] { r("  <- OnInterstitialClosed()"); });
         return "InterstitialShow() -> " + Bool(shown);
       }},
      {"RewardIsReady", "Rewarded ready?", [](IAds& a) { return "RewardIsReady() -> " + Bool(a.RewardIsReady()); }},
      {"RewardShow", "Rewarded show",
       [rewardDone](IAds& a) {
         a.RewardShow(rewardDone("OnRewardFinished"), kRewardKey, kRewardValue);
         return "RewardShow(" + Quote(kRewardKey) + ", " + Quote(kRewardValue) + ")";
       }},
      {"RewardShowIgnore", "Rewarded, ignore",
       [rewardDone](IAds& a) {
         a.RewardShowIgnore(rewardDone("OnRewardFinished"), kRewardKey, kRewardValue);
         return "RewardShowIgnore(" + Quote(kRewardKey) + ", " + Quote(kRewardValue) + ")";
       }},
      {"RewardGetTimeToShowing", "Rewarded wait",
       [](IAds& a) { return "RewardGetTimeToShowing() -> " + std::to_string(a.RewardGetTimeToShowing()); }},
      {"GameTopShow", "Game top show",
       [](IAds& a) {
         a.GameTopShow();
         return std::string("GameTopShow()");
       }},
      {"GameTopHide", "Game top hide",
       [](IAds& a) {
         a.GameTopHide();
         return std::string("GameTopHide()");
       }},
      {"GameTopSetGravity", "Game top gravity",
       [this](IAds& a) {
         // Uses a counter of its own, so pressing the banner's gravity button does not shift the
         // game top's sequence.
         const EGravity g = kGravities[m_gameTopGravity++ % kGravities.size()];
         a.GameTopSetGravity(g);
         return "GameTopSetGravity(" + GravityName(g) + ")";
       }},
      {"RateApp", "Rate app", [answered](IAds& a) { return "RateApp() -> " + Bool(a.RateApp(answered("OnRateApp"))); }},
      {"RateAppGotoMarket", "Go to market",
       [](IAds& a) {
         a.RateAppGotoMarket();
         return std::string("RateAppGotoMarket()");
       }},
      {"OpenSite", "Open site",
       [](IAds& a) {
         a.OpenSite();
         return "OpenSite() site " + Quote(a._urlYourSite());
       }},
      {"MoreGames", "More games",
       [](IAds& a) {
         a.MoreGames();
         return std::string("MoreGames()");
       }},
      {"SharedLink", "Share link",
       [](IAds& a) {
         a.SharedLink("Carfix", "https://example.com/carfix");
         return std::string("SharedLink(\"Carfix\", \"https://example.com/carfix\")");
       }},
      {"SharedImage", "Share image",
       [](IAds& a) {
         a.SharedImage("Look that i drew!", "drawing", "png");
         return std::string("SharedImage(\"Look that i drew!\", \"drawing\", \"png\")");
       }},
      {"CheckPermissionCamera", "Ask for camera",
       [answered](IAds& a) {
         a.CheckPermissionCamera(answered("OnCheckPermissionCamera"));
         return std::string("CheckPermissionCamera()");
       }},
      {"StoreType", "Store type", [](IAds& a) { return "_eStoreType() -> " + StoreName(a._eStoreType()); }},
      {"AppQuitTry", "Quit try",
       [](IAds& a) {
         a.AppQuitTry();
         return std::string("AppQuitTry()");
       }},
      {"AppQuit", "Quit",
       [](IAds& a) {
         a.AppQuit();
         return std::string("AppQuit()");
       }},
  };
}

// An index past the end of the table makes `at` throw std::out_of_range before anything is called
// or logged.
void Operations::Run(std::size_t index, IAds* ads) {
  const Operation& op = m_operations.at(index);
  Relay& relay = *m_relay;
  if (!ads) {
    relay(op.name + ": the SDK is not started");
    return;
  }
  // From here until the flag is cleared, callback lines are queued. The flag must be down again
  // before the call's own line is sent, or that line would land in the queue too.
  relay.inCall = true;
  std::string line = op.run(*ads);
  relay.inCall = false;
  relay(line);
  // The queue is moved to a local before it is replayed, so the loop does not walk a vector that a
  // report could change by starting another call. The clear() gives the moved-from member a known
  // empty state.
  std::vector<std::string> pending = std::move(relay.pending);
  relay.pending.clear();
  for (const auto& p : pending) relay(p);
}

}  // namespace sdktest
