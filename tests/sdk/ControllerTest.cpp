// The SDK controller and the facade with the desktop plugin: the start-up chain, the
// dialogs (rate, camera, quit) and what reaches the servers. Where a test checks the
// calls the plugin gets, a recording stand-in of the plugin's main object takes its
// place.
#include <gtest/gtest.h>

#include <any>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include "engine/platform/JavaBridge.h"
#include "engine/ui/Text.h"
#include "plugin/DesktopPlugin.h"
#include "sdk/bridge/AdUnitsData.h"
#include "sdk/core/Ads.h"
#include "sdk/core/Main.h"
#include "sdk/core/Scenario.h"
#include "sdk/core/ThreadTimer.h"
#include "sdk/core/dbLocal.h"
#include "sdk/net/QuratorDocuments.h"
#include "support/AdsSdkRun.h"

namespace {

using namespace Zelk::Ads::SDK;
using testsupport::AdsSdkRun;
using testsupport::Listener;
using testsupport::Reply;
using EButtonResponse = Zelk::Ads::EButtonResponse;
using namespace std::chrono_literals;

// The facade as a test builds it: the SDK's object made in code, its configuration set
// field by field, and the start-up the first ZelkAds::Create would run.
class TestAds final : public Ads {
 public:
  using Ads::CreateLocal;
};

// Only builds the object; nothing starts until CreateLocal is called on it. The test's configure
// runs last, so it can override any value set here, and it must do its work before the start, when
// the values are read.
TestAds& MakeSdkObject(engine::Engine& e, const std::function<void(TestAds&)>& configure = {}) {
  engine::GameObject& o = e.CreateObject("ZelkAds");
  // Keeps the object alive when a scene is replaced.
  e.DontDestroyOnLoad(o);
  TestAds& ads = o.AddComponent<TestAds>();
  o.AddComponent<AdUnitsAndroid>();
  o.AddComponent<AdUnitsDummyAndroid>();
  ads.m_isAdmob = true;
  ads.m_bannerIsUse = true;
  ads.m_interstitialIsUse = true;
  ads.m_rewardIsUse = true;
  ads.m_GooglePlay_PackageName = "com.zelk.test";
  // The account is copied from the engine's Deployment module, so a run that changes the
  // deployment also changes what the SDK sends.
  const BuildConfig& deployment = e.Module<Deployment>().config;
  ads.m_zelkAdsAccountId = deployment.m_zelkAdsAccountId;
  ads.m_zelkAdsToken = deployment.m_zelkAdsToken;
  if (configure) configure(ads);
  return ads;
}

// The controller seen through the interface on which the plugin answers, to play the plugin's part
// by hand. It needs a started controller; the cast to a reference throws if the object lacks the
// interface.
IOnMain& Plugin() { return dynamic_cast<IOnMain&>(*Main::_get()); }

// Runs the SDK with the desktop plugin and the scripted servers. The controller is global, so it
// is destroyed after each test, while the engine, servers and listener below still exist.
class ControllerTest : public testing::Test {
 protected:
  ~ControllerTest() override { Main::Destroy(); }

  // Starts the SDK and waits for its Done().
  TestAds& Start(const std::function<void(TestAds&)>& configure = {}) {
    TestAds& ads = MakeSdkObject(h.engine(), configure);
    ads.CreateLocal(&listener);
    // Waits for exactly one Done, not for at least one. A test that starts the SDK again must set
    // listener.done back to 0, or the count reaches 2 and the wait runs out.
    EXPECT_TRUE(run.Pump([&] { return listener.done == 1; })) << "the plugin never gave a client identifier";
    return ads;
  }

  engine::Harness h;
  AdsSdkRun run{h};
  Listener listener;
};

TEST_F(ControllerTest, CreateTwiceMakesOneObjectAndAnswersTheSecondCallerAtOnce) {
  Listener first, second;
  // Goes through the public entry point instead of MakeSdkObject, so the object comes from the
  // shipped configuration.
  ZelkAds::Create(h.engine(), &first);
  ASSERT_NE(ZelkAds::_get(), nullptr);
  ZelkAds::Create(h.engine(), &second);
  EXPECT_EQ(second.done, 1) << "at once";
  EXPECT_EQ(first.done, 0) << "only once the client identifier has arrived";
  ASSERT_TRUE(run.Pump([&] { return first.done == 1; }));
  // Half a second more, so that a second Done for either caller would show in the counts below.
  run.Play(0.5f);
  EXPECT_EQ(first.done, 1);
  EXPECT_EQ(second.done, 1);
  // Looks through the top level of all loaded scenes, because the object may be in a different
  // scene from the one it was made in. Each match adds 1.
  int objects = 0;
  for (engine::Scene* s : h.engine().LoadedScenes())
    for (const auto& child : s->root().children()) objects += child->name() == "ZelkAds";
  EXPECT_EQ(objects, 1);
  EXPECT_TRUE(h.engine().backend().GetDevice().facts.neverSleep);
}

// The SDK's local seconds and Unix time come from the engine's calendar clock: a
// stepped one (a scripted run's) moves them with the frames and nothing else, and the
// SDK's end gives the system's clock back.
TEST_F(ControllerTest, TheSdkClocksFollowTheEnginesCalendarClock) {
  // The last constant is the time from the start of year 1 to the start of Unix time: 719,162 days
  // of 86,400 seconds.
  constexpr std::int64_t kStart = 1'700'000'000, kOffset = 3600, kYearOneToUnix = 62135596800;
  auto clock = std::make_shared<engine::SteppedWallClock>(kStart, kOffset);
  h.engine().SetWallClock(clock);
  Start();
  // Read after Start, because the frames run while waiting for the client identifier may already
  // have moved the clock past kStart.
  const std::int64_t unix = clock->UnixSeconds();
  EXPECT_GE(unix, kStart);
  EXPECT_EQ(Scenario::GetUnixTimeStamp(), unix);
  // Local seconds count from year 1 and include the hour of offset; the Unix time above must not
  // include it.
  EXPECT_EQ(Scenario::ReturnCurrentSeconds(), unix + kOffset + kYearOneToUnix);
  // The last value is a moment in Unix time, 100 seconds ahead, so 100 seconds remain now and 98
  // after two more seconds of frames.
  dbLocal::_get()->SetRewardData(3, 2, static_cast<int>(unix + 100));
  EXPECT_EQ(dbLocal::_get()->_isRewardTimeOk(), 100);
  h.Frames(120);  // two seconds of frames
  EXPECT_EQ(Scenario::GetUnixTimeStamp(), unix + 2);
  EXPECT_EQ(Scenario::ReturnCurrentSeconds(), unix + 2 + kOffset + kYearOneToUnix);
  EXPECT_EQ(dbLocal::_get()->_isRewardTimeOk(), 98);
  // Ending the SDK must drop the engine's clock, or later code would go on reading stepped time.
  // The tolerance of 5 seconds allows for the two separate readings.
  Main::Destroy();
  EXPECT_NEAR(static_cast<double>(Scenario::GetUnixTimeStamp()), static_cast<double>(std::time(nullptr)), 5);
}

// Uses the shipped values, not those of MakeSdkObject: a changed package name, publisher or site
// address there makes this test fail. The links are compared in the order of the three calls.
TEST_F(ControllerTest, TheShippedConfigurationOpensItsStoreAndSiteLinks) {
  ZelkAds::Create(h.engine(), &listener);
  ASSERT_TRUE(run.Pump([&] { return listener.done == 1; }));
  IAds& ads = *ZelkAds::_get();
  ads.RateAppGotoMarket();
  ads.MoreGames();
  ads.OpenSite();
  EXPECT_EQ(h.backend().device.openedUrls,
            (std::vector<std::string>{"market://details?id=com.zelk.carfix", "market://search?q=pub:ZelkGames",
                                      "https://zelk.example/game/com.zelk.carfix"}));
}

TEST_F(ControllerTest, TheStartUpRequestNamesTheAdTypesInUse) {
  // The list is optional because a missing field and an empty one are different requests; with no
  // type in use the field must be missing.
  struct Case {
    const char* name;
    bool banner, interstitial, reward, gameTop;
    std::optional<std::string> list;  // none: the field is left out
  } const cases[] = {{"none", false, false, false, false, std::nullopt}, {"all four", true, true, true, true, "0,1,2,3"}};
  for (const Case& c : cases) {
    // Requests of earlier cases stay in the record, so the wait is for one more than before and
    // the newest is the one checked.
    const std::size_t before = run.To(testsupport::kInitPath).size();
    Start([&](TestAds& a) {
      a.m_bannerIsUse = c.banner;
      a.m_interstitialIsUse = c.interstitial;
      a.m_rewardIsUse = c.reward;
      a.m_gameTopIsUse = c.gameTop;
      // Game offers are switched together with the game-top type, so "all four" has both on.
      a.m_isGameOffers = c.gameTop;
    });
    ASSERT_TRUE(run.Pump([&] { return run.To(testsupport::kInitPath).size() > before; })) << c.name;
    const auto init = run.To(testsupport::kInitPath).back();
    EXPECT_EQ(init.Field("AdTypeList"), c.list) << c.name;
    EXPECT_EQ(init.Field("AdTypeId"), "-2") << c.name;
    EXPECT_EQ(init.Field("ResetQueue"), "1") << c.name;
    // The next case starts from nothing, as a new process would.
    Main::Destroy();
    listener.done = 0;
  }
}

TEST_F(ControllerTest, TheInstallReferrerIsReportedUntilOneReportGotThrough) {
  // Set before the start, since the report goes out during it. The 500 makes the report fail and
  // the referrer stay stored.
  run.server.On("/e/api/install", Reply::Status(500));
  Start();
  ASSERT_TRUE(run.Pump([&] { return run.Arrived("/e/api/install"); }));
  EXPECT_EQ(run.To("/e/api/install").back().Field("UtmRaw"), plugin::kDesktopReferrer);
  // Moved to the main thread before it was stored.
  EXPECT_EQ(dbLocal::_get()->_installRefferer(), plugin::kDesktopReferrer);

  // The next start (the same store): the stored referrer again, this time accepted.
  ASSERT_TRUE(run.Pump([&] { return h.engine().mainThread().Pending() == 0; }));
  // Counted only after the main thread's queue is empty, so work left from the first start can't
  // add to the number or clear the store later.
  const std::size_t reports = run.To("/e/api/install").size();
  Main::Destroy();
  // Changed only once the first controller is gone, so that acceptance can only come from the
  // second start.
  run.server.On("/e/api/install", Reply::Text(""));
  listener.done = 0;
  Start();
  // An empty stored referrer is the sign that a report was accepted; until then it is kept for the
  // next start.
  ASSERT_TRUE(run.Pump([&] { return dbLocal::_get()->_installRefferer().empty(); }));
  const auto installs = run.To("/e/api/install");
  ASSERT_EQ(installs.size(), reports + 1) << "reported once more, from the store";
  EXPECT_EQ(installs.back().Field("UtmRaw"), plugin::kDesktopReferrer);
}

TEST_F(ControllerTest, RateAppOpensOnlyOnceARatingTimeHasPassedAndOneDialogAtATime) {
  // The start-up document carries a rating section whose time has passed.
  run.server.On(testsupport::kInitPath, Reply::Gzipped(R"({"A":{"N":1000,"Q":5,"R":3},"E":"","Q":[]})"));
  // Start isn't used here because it waits for the client identifier, and by then the server's
  // document could have arrived and made the first refusal impossible to see.
  TestAds& ads = MakeSdkObject(h.engine());
  ads.CreateLocal(&listener);
  bool called = false;
  EXPECT_FALSE(ads.RateApp([&](EButtonResponse) { called = true; })) << "no rating document yet";
  // Puts a rating time 100 seconds ahead in place by hand, to reach the state where a document
  // exists but isn't due.
  Qurators::TRate{.N = Scenario::GetUnixTimeStamp() + 100, .Q = 5, .R = 3}.Apply();
  EXPECT_FALSE(ads.RateApp([&](EButtonResponse) { called = true; })) << "not yet due";

  // The server's document replaces that time with 1000, which lies far in the past, so the rating
  // is due from here on.
  ASSERT_TRUE(run.Pump([] { return Qurators::TRate::_RATE_APP_TIME_SHOW_NEXT == 1000; }));
  std::optional<EButtonResponse> answer;
  ASSERT_TRUE(ads.RateApp([&](EButtonResponse r) { answer = r; }));
  EXPECT_FALSE(ads.RateApp([&](EButtonResponse) { called = true; })) << "one is open";
  EXPECT_TRUE(ThreadTimer::_get()->_isAppPause()) << "active time stops while the dialog is open";

  // Gives the dialog time to appear before the tap.
  run.Play(0.1f);
  h.TapOn("ZelkPluginOverlay/RateDialog/Card/Body/Star5");
  ASSERT_TRUE(run.Pump([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, EButtonResponse::_YES);
  // The refused requests share this flag: a request that returned false must not have its callback
  // called later.
  EXPECT_FALSE(called);
  EXPECT_FALSE(ThreadTimer::_get()->_isAppPause());
  ASSERT_TRUE(run.Pump([&] { return run.Arrived("/e/api/ETRateApp"); }));
  // The answer given to the game is not the end of it; the result also goes to the server, in a
  // request of its own.
  const auto rate = run.To("/e/api/ETRateApp").back();
  EXPECT_EQ(rate.Field("AdPriceLevel"), "0");
  EXPECT_EQ(rate.Field("RuleId"), "5");
}

TEST_F(ControllerTest, ASecondCameraRequestBeforeTheAnswerIsIgnored) {
  Start();
  // Pairs the number of the request with its answer, so the test can tell whose callback was
  // called.
  std::vector<std::pair<int, EButtonResponse>> answers;
  Main::_get()->CheckPermissionCamera([&](EButtonResponse r) { answers.push_back({1, r}); });
  Main::_get()->CheckPermissionCamera([&](EButtonResponse r) { answers.push_back({2, r}); });
  run.Play(0.1f);
  h.TapOn("ZelkPluginOverlay/CameraDialog/Card/Body/Allow");
  ASSERT_TRUE(run.Pump([&] { return !answers.empty(); }));
  // Runs on for a moment, in case the ignored request were answered late.
  run.Play(0.2f);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::make_pair(1, EButtonResponse::_YES));

  // Answered: the next request is asked again.
  Main::_get()->CheckPermissionCamera([&](EButtonResponse r) { answers.push_back({3, r}); });
  run.Play(0.1f);
  h.TapOn("ZelkPluginOverlay/CameraDialog/Card/Body/Deny");
  ASSERT_TRUE(run.Pump([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers[1], std::make_pair(3, EButtonResponse::_NO));
}

TEST_F(ControllerTest, OnlyYesToTheQuitQuestionEndsTheAppAndOnlyAfterTheSessionReport) {
  Start();
  // Collects two seconds of active time, which the session report below must contain.
  run.Play(2.0f);
  // The plugin answers on a thread of its own.
  for (int answer : {1, 2, 3}) {
    // Joined before the frames run, so the answer is surely handed over by then and a wrong quit
    // would show within the 0.2 seconds.
    std::thread([answer] { Plugin().OnAppTryQuit(answer); }).join();
    run.Play(0.2f);
    EXPECT_FALSE(h.engine().quitRequested()) << answer;
  }
  EXPECT_FALSE(run.Arrived(testsupport::kSessionPath));

  // Held back for 300 ms, so that the report isn't over in the same instant as the tap.
  run.server.On(testsupport::kSessionPath, Reply::Text("").Delayed(300ms));
  Main::_get()->AppQuitTry();
  run.Play(0.1f);
  h.TapOn("ZelkPluginOverlay/QuitDialog/Card/Body/Yes");
  ASSERT_TRUE(run.Pump([&] { return h.engine().quitRequested(); }));
  const auto sessions = run.To(testsupport::kSessionPath);
  ASSERT_EQ(sessions.size(), 1u) << "the report went out before the app ended";
  // At least the two seconds played at the start; the later frames may add to it, so no exact
  // number is expected.
  EXPECT_GE(std::stoi(*sessions[0].Field("TimerSec")), 2);
  // Quitting also stops the SDK's timer.
  EXPECT_FALSE(ThreadTimer::_get()->_isRun());
}

TEST_F(ControllerTest, TheDialogsSpeakTheLanguageChosenInTheSettingsElseTheDevices) {
  // Set before the start, so that German is the language wherever the device decides.
  h.backend().device.facts.systemLanguage = engine::SystemLanguage::German;
  Start();
  run.Play(0.5f);
  struct Case {
    std::optional<int> chosen;  // the settings' "mk_languageZelkSetting"
    const char* title;
  } cases[] = {
      {std::nullopt, "Spiel verlassen?"},  // nothing chosen yet: the device's language
      {30, "Выйти из игры?"},
      {42, "Spiel verlassen?"},  // "unknown": the device's again
      {10, "Leave the game?"},
  };
  // The SDK isn't started again between cases, so the language must be worked out for each dialog.
  // 30 gives Russian and 10 English, while 42 and a missing setting fall back to the device.
  for (const Case& c : cases) {
    if (c.chosen)
      h.engine().prefs().SetInt("mk_languageZelkSetting", *c.chosen);
    else
      h.engine().prefs().DeleteKey("mk_languageZelkSetting");
    Main::_get()->AppQuitTry();
    run.Play(0.1f);
    EXPECT_EQ(h.Get("ZelkPluginOverlay/QuitDialog/Card/Body/Title").RequireComponent<engine::Text>().text, c.title);
    // Closes the dialog so that the next case opens its own; the frames after it let the answer
    // arrive.
    h.TapOn("ZelkPluginOverlay/QuitDialog/Card/Body/No");
    run.Play(0.2f);
  }
  EXPECT_FALSE(h.engine().quitRequested());
}

// A stand-in of the plugin's main object that records every call it gets, and
// answers the client identifier from a thread of its own.
class RecordingPlugin final : public engine::JavaClassObject {
 public:
  // The arguments keep their Java types, so std::get with the wrong type throws instead of
  // converting.
  struct Call {
    std::string method;
    engine::JavaArgs args;
  };

  // The list and the mutex belong to the fixture and are only referred to here. The bridge raises
  // an error for a method that isn't registered, so a new plugin call made during start-up has to
  // be added below as well.
  RecordingPlugin(engine::JavaObjectRef proxy, std::vector<Call>& calls, std::mutex& mutex)
      : JavaClassObject(plugin::kMainClass), proxy_(std::move(proxy)), calls_(calls), mutex_(mutex) {
    Record<bool, std::string, std::string, int, int, bool, std::string, int, int, int>("Init");
    // The answer comes from a separate thread, as the plugin's would. That thread is detached, so
    // it takes its own copy of the proxy and doesn't depend on this object still existing.
    Method("GetClientID", std::function<void()>([this] {
             Note("GetClientID", {});
             std::thread([proxy = proxy_] {
               proxy->Call("OnGetClientID", 1, std::string("cid"), std::string("13"), std::string("7"));
             }).detach();
           }));
    // Twelve values; the tests read them by position, so changing the order here and in the SDK
    // means changing the indexes too.
    Record<std::string, std::string, std::string, int, int, int, std::string, int, std::string, std::string, std::string,
           std::string>("SetDevInfo");
    Record<int>("GetInstallRefferer");
    Record<std::string, std::string, std::string>("AddUrlDomins");
    Record<int, std::string>("AddNetworkInit");
    Record<bool>("BackgroundSet");
    Record<std::string>("BackgroundSetColor");
    Record<int>("BackgroundSetGravity");
  }

 private:
  // The argument types are spelled out by the caller, because the method's signature has to be
  // known when it is registered. The name is copied into the function, which outlives this call.
  template <class... A>
  void Record(const std::string& name) {
    Method(name, std::function<void(A...)>([this, name](A... a) { Note(name, {engine::ToJava(a)...}); }));
  }
  // Locked because the test's thread reads the list while calls may arrive on another one.
  void Note(const std::string& name, engine::JavaArgs args) {
    std::lock_guard lock(mutex_);
    calls_.push_back({name, std::move(args)});
  }

  engine::JavaObjectRef proxy_;
  std::vector<Call>& calls_;
  std::mutex& mutex_;
};

// Looks at the calls the main plugin object gets, in order and with their values. It uses no
// scripted servers, only the engine and the recorder.
class RecordedControllerTest : public testing::Test {
 protected:
  RecordedControllerTest() {
    // Registered in the constructor, since the SDK makes the plugin object as soon as it starts.
    h.engine().Module<engine::JavaBridge>().RegisterConstructor<engine::JavaObjectRef, engine::JavaObjectRef>(
        plugin::kMainClass, [this](engine::JavaObjectRef, engine::JavaObjectRef proxy) -> engine::JavaObjectRef {
          return std::make_shared<RecordingPlugin>(std::move(proxy), calls, mutex);
        });
  }
  ~RecordedControllerTest() override { Main::Destroy(); }

  // No ad type in use, so no ad unit is ever made: only the main object is called.
  void Start(const std::function<void(TestAds&)>& configure) {
    // The three types are switched off before the test's own settings, so a test can still switch
    // one on.
    TestAds& ads = MakeSdkObject(h.engine(), [&](TestAds& a) {
      a.m_bannerIsUse = a.m_interstitialIsUse = a.m_rewardIsUse = false;
      configure(a);
    });
    ads.CreateLocal(&listener);
    // The identifier comes from another thread and is handled in a frame, so frames are run with
    // short pauses until Done arrives or ten seconds have passed.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (listener.done == 0 && std::chrono::steady_clock::now() < giveUp) {
      h.Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_EQ(listener.done, 1);
  }
  // Copies the matching calls under the lock, in the order they came, so the result stays valid
  // while new calls are recorded.
  std::vector<RecordingPlugin::Call> CallsOf(const std::string& method) {
    std::lock_guard lock(mutex);
    std::vector<RecordingPlugin::Call> out;
    for (const auto& c : calls)
      if (c.method == method) out.push_back(c);
    return out;
  }

  engine::Harness h;
  Listener listener;
  std::mutex mutex;
  std::vector<RecordingPlugin::Call> calls;
};

// The strip behind the banner is asked for, but the banner is off, and the plugin must then be
// told false. The colour and the gravity are sent all the same. The green part of 0.5 gives 127.5,
// which is cut to 127, hence 7F.
TEST_F(RecordedControllerTest, TheBackgroundIsOffAtStartWhenTheBannerIsNotInUse) {
  Start([](TestAds& a) {
    a.m_isBackground = true;
    a.m_backgroungColor = {1, 0.5f, 0, 1};
    a.me_bannerGravity = EGravity::TOP;
  });
  const auto init = CallsOf("Init");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(std::get<bool>(init[0].args[5]), false) << "the strip is off with the banner off";
  EXPECT_EQ(std::get<std::string>(init[0].args[6]), "#FF7F00");
  EXPECT_EQ(std::get<int>(init[0].args[7]), ToInt(EGravity::TOP));
}

TEST_F(RecordedControllerTest, TheDeviceDescriptionGoesToThePluginOnceTheIdentifierArrived) {
  // A screen 1500 wide and 900 high reaches the plugin as 900 and then 1500.
  h.backend().screen = {1500, 900};
  Start([](TestAds&) {});
  const auto dev = CallsOf("SetDevInfo");
  ASSERT_EQ(dev.size(), 1u);
  const engine::JavaArgs& a = dev[0].args;
  EXPECT_EQ(std::get<std::string>(a[0]), "com.zelk.test");
  EXPECT_EQ(std::get<std::string>(a[1]), "6.0.3h");
  EXPECT_EQ(std::get<std::string>(a[2]), "0");
  EXPECT_EQ(std::get<int>(a[3]), 900);
  EXPECT_EQ(std::get<int>(a[4]), 1500);
  // "cid" and the 1 after it are the recorder's own answer to GetClientID, which shows that the
  // description was sent after that answer and not before.
  EXPECT_EQ(std::get<std::string>(a[6]), "cid");
  EXPECT_EQ(std::get<int>(a[7]), 1);
  EXPECT_EQ(std::get<std::string>(a[8]), "EN");
  // The first start of the installation asks for the referrer with the store code.
  const auto referrer = CallsOf("GetInstallRefferer");
  ASSERT_EQ(referrer.size(), 1u);
  EXPECT_EQ(std::get<int>(referrer[0].args[0]), 0);
}

// AdMob gets its identifier under Google Play but not under Huawei, HuAds the other way round, and
// cross promotion has none to send. Only the number of calls is checked, not the identifier
// itself.
TEST_F(RecordedControllerTest, NetworksStartWithTheirAppIdentifierWhereTheStoreAllowsIt) {
  struct Case {
    EStoreType store;
    EAdNetworkType::E network;
    int callsWithAppId;
  } const cases[] = {
      {EStoreType::_GOOGLE_PLAY, EAdNetworkType::E::_ADMOB, 1},
      {EStoreType::_HUAWEI, EAdNetworkType::E::_ADMOB, 0},
      {EStoreType::_HUAWEI, EAdNetworkType::E::_HUADS, 1},
      {EStoreType::_GOOGLE_PLAY, EAdNetworkType::E::_HUADS, 0},
      {EStoreType::_GOOGLE_PLAY, EAdNetworkType::E::_UNITY_ADS, 1},
      {EStoreType::_GOOGLE_PLAY, EAdNetworkType::E::_CROSS_PROMOTION, 0},
  };
  for (const Case& c : cases) {
    Start([&](TestAds& a) { a.me_storeType = c.store; });
    {
      // Removes the calls made during start-up. The lock must be released before AddNetworkInit is
      // called, because the recorder takes the same mutex and it can't be locked twice by one
      // thread.
      std::lock_guard lock(mutex);
      calls.clear();
    }
    Main::_get()->AddNetworkInit(c.network);
    const auto started = CallsOf("AddNetworkInit");
    // One call more than those with an identifier: two for AdMob under Google Play, one for AdMob
    // under Huawei.
    ASSERT_EQ(started.size(), static_cast<std::size_t>(c.callsWithAppId + 1)) << EAdNetworkType::Name(c.network);
    for (const auto& call : started) EXPECT_EQ(std::get<int>(call.args[0]), ToInt(c.network));
    // Always last, and always: the call with the empty identifier.
    EXPECT_EQ(std::get<std::string>(started.back().args[1]), "");
    // The store is read at start-up, so each case needs a new controller.
    Main::Destroy();
    listener.done = 0;
  }
}

}  // namespace
