/*
 * BridgeFixture ties the pieces together: its constructor decides what answers behind the Java
 * bridge, and Start then builds the client, the networks and the scenarios over it. Calls run from
 * a test or an ad unit through the client and the bridge to the plugin side, where the recorders
 * append them to one shared log. Ad events come back into EventNet and the plugin's answers into
 * RecordingMain, so a test compares plain text at either end. RecordingMain locks its list because
 * answers can arrive on another thread; the other logs are bare vectors and must stay on the
 * test's thread. A test sets the gravities and other configuration before Start, because starting
 * the client already sends them.
 */
#pragma once
// Shared pieces of the plugin-bridge tests: a request sender that records the ad
// events, a controller that records the plugin's answers (from any thread), a
// plugin stand-in that records the calls it gets, and a fixture with the real
// scenarios and either the desktop plugin or that recorder behind the bridge.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/platform/JavaBridge.h"
#include "plugin/DesktopPlugin.h"
#include "sdk/bridge/AdUnitsData.h"
#include "sdk/bridge/Client.h"
#include "sdk/bridge/ExampleBanner.h"
#include "sdk/bridge/ExampleGameTop.h"
#include "sdk/bridge/ExampleInterstitial.h"
#include "sdk/bridge/ExampleReward.h"
#include "sdk/bridge/Platform.h"
#include "sdk/core/ARule.h"
#include "sdk/core/DevInfo.h"
#include "sdk/net/QuratorDocuments.h"
#include "tests/sdk/CoreTestSupport.h"

namespace testsupport::bridge {

using namespace testsupport::core;
using namespace std::chrono_literals;

// The ad events the units send, as text: "LoadFailed(2,0,2,,3)" is network, ad
// type, price level, ad identifier, code.
class EventNet final : public INetRequest {
 public:
  std::vector<std::string> events;
  // Errors and warnings share this list and the third argument is dropped, so an entry doesn't
  // show which of the two calls made it.
  std::vector<std::string> crashes;

  void OnInstallRefferer(const std::string&) override {}
  // The receiver is dropped without being called, so code that waits for a reply from this sender
  // never gets one.
  void QuratorInit(DL_OnReceive, AdType, const std::string&, bool) override {}
  void QuratorScenarioGet(DL_OnReceive, AdType, bool) override {}
  void SendSessionTime(int) override {}
  void SendEventLoaded(Network n, AdType t, int p, const std::string& id) override { Add("Loaded", {I(n), I(t), p}, id); }
  void SendEventLoadFailed(Network n, AdType t, int p, const std::string& id, int code) override {
    Add("LoadFailed", {I(n), I(t), p}, id, std::to_string(code));
  }
  // The rule comes after the price level: network 3, type 1, level 0, rule 7 and identifier "x"
  // give "Showing(3,1,0,7,x)".
  void SendEventShowing(Network n, AdType t, int p, int rule, const std::string& id) override {
    Add("Showing", {I(n), I(t), p, rule}, id);
  }
  void SendEventShowingError(Network, int, const std::string&, AdType, const std::string&) override {}
  void SendEventClick(Network n, AdType t, int p, int rule, const std::string& id) override {
    Add("Click", {I(n), I(t), p, rule}, id);
  }
  // No ad type is passed here, so the numbers are network, price level and rule, and the flag
  // closes the text: 3, 0, 7, "x" and false give "Rewarded(3,0,7,x,0)".
  void SendEventRewarded(DL_OnReceive, Network n, int p, int rule, const std::string& id, bool ignore) override {
    Add("Rewarded", {I(n), p, rule}, id, ignore ? "1" : "0");
  }
  void SendRateAppResult(DL_OnReceive, int) override {}
  void CrashError(const std::string& c, const std::string& m, const std::string&, const std::string& msg) override {
    crashes.push_back(c + ": " + m + ": " + msg);
  }
  void CrashWarn(const std::string& c, const std::string& m, const std::string&, const std::string& msg) override {
    crashes.push_back(c + ": " + m + ": " + msg);
  }
  void SendCrashReport(const std::string&, const std::string&) override {}

 private:
  // The explicit cast also takes scoped enums, which don't turn into int by themselves.
  template <class T>
  static int I(T v) {
    return static_cast<int>(v);
  }
  // Each number brings its own comma, so an empty identifier still holds its place and shows as
  // two commas in a row before a tail. An empty tail adds nothing, not even a comma.
  void Add(const char* what, std::vector<int> numbers, const std::string& id, const std::string& tail = "") {
    std::string s = std::string(what) + "(";
    for (int n : numbers) s += std::to_string(n) + ",";
    s += id;
    if (!tail.empty()) s += "," + tail;
    events.push_back(s + ")");
  }
};

// The controller's side of the plugin's answers, recorded with their thread.
class RecordingMain final : public IOnMain {
 public:
  struct Heard {
    std::string call;
    std::thread::id thread;
  };
  // Returns a copy made under the lock, so a test can walk the list while another thread is still
  // adding to it.
  std::vector<Heard> heard() const {
    std::lock_guard lock(mutex_);
    return heard_;
  }
  // The count is the total since the start, not the number of new answers: after two answers, the
  // next one is awaited with WaitFor(3). The list is looked at before the clock, so answers
  // already there succeed at once. No engine frames run in here; an answer that needs a frame has
  // to be driven by the test first.
  bool WaitFor(std::size_t count, std::chrono::milliseconds limit = 5s) const {
    // The steady clock keeps the limit right even if the system time is changed meanwhile.
    auto giveUp = std::chrono::steady_clock::now() + limit;
    while (heard().size() < count) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  void OnGetClientID(int type, const std::string& id, const std::string& version, const std::string& build) override {
    Add("OnGetClientID(" + std::to_string(type) + "," + id + "," + version + "," + build + ")");
  }
  void OnGetInstallRefferer(const std::string& r) override { Add("OnGetInstallRefferer(" + r + ")"); }
  void OnSetVideoVolume(int v) override { Add("OnSetVideoVolume(" + std::to_string(v) + ")"); }
  void OnRateApp(int r) override { Add("OnRateApp(" + std::to_string(r) + ")"); }
  void OnCheckPermissionCamera(int r) override { Add("OnCheckPermissionCamera(" + std::to_string(r) + ")"); }
  void OnAppTryQuit(int r) override { Add("OnAppTryQuit(" + std::to_string(r) + ")"); }
  void OnCrashReport(const std::string& d, const std::string& m) override { Add("OnCrashReport(" + d + "," + m + ")"); }

 private:
  // Runs on the thread that gives the answer, which is why the thread identifier is taken here and
  // not when the list is read.
  void Add(std::string call) {
    std::lock_guard lock(mutex_);
    heard_.push_back({std::move(call), std::this_thread::get_id()});
  }
  // Mutable so that the const heard() can lock it.
  mutable std::mutex mutex_;
  std::vector<Heard> heard_;
};

// A plugin-side object that records every call made of it, as "Load(text,3)".
class RecordingJavaObject final : public engine::JavaClassObject {
 public:
  // The log is held by reference and belongs to the fixture, so it has to outlive the calls made
  // on this object. The name is copied into the base, not moved, because the body still needs it.
  RecordingJavaObject(std::string className, std::vector<std::string>& log, std::string created)
      : JavaClassObject(className), log_(log) {
    // Creation is logged too, with the constructor's arguments in brackets, so a test sees which
    // constructor was used and when.
    log_.push_back(className + created);
    // AppQuitTry must stay unregistered: ClientTest calls it to get the bridge's error for an
    // unknown method.
    Method("SetGravity", [this](int g) { Log("SetGravity(" + std::to_string(g) + ")"); });
    Method("Load", [this](std::string a, int b) { Log("Load(" + a + "," + std::to_string(b) + ")"); });
    Method("Show", [this](int t) { Log("Show(" + std::to_string(t) + ")"); });
    Method("Hide", [this] { Log("Hide()"); });
    Method("Destroy", [this] { Log("Destroy()"); });
    // The two flags are written by to_string as 1 or 0, so test mode on starts the text with
    // "Init(1,".
    Method("Init", [this](bool test, std::string token, std::string query, int volume, int rating, bool background,
                          std::string colour, int bannerGravity, int topGravity, int orientation) {
      Log("Init(" + std::to_string(test) + "," + token + "," + query + "," + std::to_string(volume) + "," +
          std::to_string(rating) + "," + std::to_string(background) + "," + colour + "," + std::to_string(bannerGravity) + "," +
          std::to_string(topGravity) + "," + std::to_string(orientation) + ")");
    });
    Method("BackgroundSetGravity", [this](int g) { Log("BackgroundSetGravity(" + std::to_string(g) + ")"); });
    Method("AddNetworkInit", [this](int n, std::string id) { Log("AddNetworkInit(" + std::to_string(n) + "," + id + ")"); });
    // Answers without logging, so asking for the height doesn't shift the entries a test counts.
    // The fixed 150 is a tenth of a screen 1500 pixels high.
    Method("BannerGetHeight", []() -> float { return 150.0f; });
  }

 private:
  void Log(const std::string& s) { log_.push_back(s); }
  std::vector<std::string>& log_;
};

class BridgeFixture : public CoreFixture {
 public:
  // With `fills`, the desktop plugin answers; without, recorders stand in for every
  // plugin class and `pluginCalls` lists what they were asked.
  explicit BridgeFixture(const char* fills) {
    // Set before DevInfo is made from the same backend.
    auto& facts = h.backend().device.facts;
    facts.bundleIdentifier = "com.zelk.carfix";
    devInfo = std::make_unique<DevInfo>(h.backend(), *local, "com.zelk.carfix", EStoreType::_GOOGLE_PLAY);
    if (fills) {
      // The process number and the test's name keep parallel test programs apart: process 4242
      // running StoreLinks would use "zelk_bridge_test_4242_StoreLinks". GoogleTest has a current
      // test only while one runs, so this branch can't be taken outside a test.
      dataDir = std::filesystem::temp_directory_path() / ("zelk_bridge_test_" + std::to_string(::getpid()) + "_" +
                                                          testing::UnitTest::GetInstance()->current_test_info()->name());
      ::plugin::Register(h.engine(), {.dataDirectory = dataDir, .fills = ::plugin::FillConfig::Parse(fills, "test fills")});
    } else {
      RegisterRecorders();
    }
  }
  ~BridgeFixture() override {
    // The client goes before the folder is deleted.
    client.reset();
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
  }

  engine::JavaBridge& bridge() { return h.engine().Module<engine::JavaBridge>(); }
  // Device information and event sender are handed over as functions that capture this, so the
  // fixture must outlive whatever is built from the result.
  PlatformServices PluginServices() {
    return PlatformServices{
        .bridge = bridge(), .adsGet = ads, .devInfo = [this] { return devInfo.get(); }, .net = [this] { return &events; }};
  }
  // The client, the networks started, the four real scenarios over the plugin's units, the timer.
  void Start(std::initializer_list<Network> networks = {Network::_CROSS_PROMOTION, Network::_EXCHANGE, Network::_ZELK_ADVERTISING,
                                                        Network::_ADMOB, Network::_FACEBOOK, Network::_GAME_OFFERS}) {
    client = Platform::GetPlatformIClient(PluginServices(), &onMain, true, "tok", "?id=acc&token=tok", EContentRating::_CHILDREN,
                                          50, true, "#FF7F00");
    // Start({}) gives an empty list and starts no network; the default list applies only when the
    // argument is left out.
    for (Network n : networks) client->AddNetworkInit(n, "");
    ScenarioServices s = Services();
    // Replaced before the scenarios are created, because they get their units through the services
    // passed to them.
    s.adUnitFactory = Platform::GetAdUnitFactory(PluginServices());
    ScenarioBanner::Create(s);
    ScenarioInterstitial::Create(s);
    ScenarioReward::Create(s);
    ScenarioGameTop::Create(s);
    CreateTimer();
  }
  // Null means either that the scenario has no unit for the network or that the unit isn't a T.
  // The scenario keeps ownership.
  template <class T>
  T* UnitOf(Scenario& scenario, Network network) {
    auto it = scenario._adUnitExample().find(network);
    return it == scenario._adUnitExample().end() ? nullptr : dynamic_cast<T*>(it->second.get());
  }

  static std::shared_ptr<ARule> Rule(Network network, int price, int limit, int id = 0, int showTime = 30) {
    TRules t;
    t.U = id;
    t.P = price;
    t.L = limit;
    t.S = showTime;
    auto rule = std::make_shared<RuleOther>();
    rule->Set(network, t);
    return rule;
  }
  // The identifier also makes the offer's key, so Cross(7, ...) carries "offer-7" and rules with
  // different identifiers stay distinguishable.
  static std::shared_ptr<ARule> Cross(int id, const std::string& title) {
    TBlock b;
    b.Y = "offer-" + std::to_string(id);
    b.T = title;
    auto rule = std::make_shared<RuleCross>();
    rule->Set(Network::_CROSS_PROMOTION, id, 5, b);
    return rule;
  }
  // Unlike the two builders above, this one hands the document to the constructor and passes no
  // network.
  static std::shared_ptr<ARule> Offer(const std::string& title, int stars, const std::string& click) {
    TRules t;
    t.T = title;
    t.R = stars;
    t.C = click;
    return std::make_shared<RuleGameTop>(t);
  }

  std::unique_ptr<DevInfo> devInfo;
  // Stays empty when the recorders are used, and the destructor then deletes nothing.
  std::filesystem::path dataDir;
  EventNet events;
  RecordingMain onMain;
  // One list for all recorders, so the order of calls across different plugin objects is kept.
  std::vector<std::string> pluginCalls;
  // Declared last, so it would be destroyed before onMain, to which it was given a pointer.
  std::unique_ptr<IClient> client;

 private:
  // Must run before Start, which already creates the plugin object.
  void RegisterRecorders() {
    auto& b = bridge();
    b.RegisterConstructor<engine::JavaObjectRef, engine::JavaObjectRef>(
        Client::kPluginClass, [this](engine::JavaObjectRef, engine::JavaObjectRef) {
          return std::make_shared<RecordingJavaObject>(Client::kPluginClass, pluginCalls, "()");
        });
    // Four kinds times the numbers 0 to 9 give 40 class names. A network numbered above 9 has no
    // recorder until the loop is widened.
    for (const char* kind :
         {ClientAdUnitType::kBanner, ClientAdUnitType::kInterstitial, ClientAdUnitType::kReward, ClientAdUnitType::kGameTop})
      for (int n = 0; n <= 9; ++n) {
        std::string name = kind + EAdNetworkType::Name(EAdNetworkType::GetName(n));
        // Both constructors are registered under the same name, and the log tells them apart:
        // "(0)" for one with gravity 0, "()" for the one without. The name is captured by value
        // because it ends with the loop pass.
        b.RegisterConstructor<engine::JavaObjectRef, int>(name, [this, name](engine::JavaObjectRef, int gravity) {
          return std::make_shared<RecordingJavaObject>(name, pluginCalls, "(" + std::to_string(gravity) + ")");
        });
        b.RegisterConstructor<engine::JavaObjectRef>(
            name, [this, name](engine::JavaObjectRef) { return std::make_shared<RecordingJavaObject>(name, pluginCalls, "()"); });
      }
  }
};

}  // namespace testsupport::bridge
