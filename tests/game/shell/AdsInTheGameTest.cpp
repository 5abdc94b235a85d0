// The game scene with its ads, end to end: the real game, the real SDK with its
// shipped configuration, the desktop plugin, and a loopback server in the place of
// the rule, event and session servers.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/EventSystem.h"
#include "game/GameScene.h"
#include "game/shell/AppManager.h"
#include "game/shell/StateManager.h"
#include "sdk/core/Ads.h"
#include "sdk/core/ScenarioInterstitial.h"
#include "sdk/net/Qurator.h"
#include "support/AdsSdkRun.h"

namespace {

using namespace ZelkProject;

using testsupport::AdsSdkRun;
using testsupport::Reply;
using Zelk::Ads::SDK::Qurators::Qurator;

bool InterstitialReady() {
  auto* interstitial = Zelk::Ads::SDK::ScenarioInterstitial::_get();
  return interstitial && interstitial->_adUnitLoader().IsReady();
}

// Three rules, each on another simulated network, and a short session period. The
// banner's network is one of the maker's own, whose units report the rule they show.
constexpr const char* kInitDocument = R"({"G":{"P":"","RD":"","V":"","SessionPeriod":12,"TopShowTime":5},)"
                                      R"("R":{"I":true},"E":"",)"
                                      R"("Q":[{"A":0,"R":[{"U":101,"A":1,"L":-1,"V":0,"S":50,"P":2}]},)"
                                      R"({"A":1,"R":[{"U":201,"A":5,"L":-1,"V":0,"S":2,"P":1}]},)"
                                      R"({"A":2,"R":[{"U":301,"A":7,"L":-1,"V":0,"S":5,"P":0}]}]})";

class AdsInTheGameTest : public testing::Test {
 protected:
  void StartGame() {
    h.engine().scenes().Register(2, "Game", BuildGameScene);
    h.LoadScene(2);
  }
  Enumerators::AppState State() { return AppManager::StateManager().State(); }
  bool Active(const char* path) { return h.Find(path) != nullptr; }
  void TearDown() override {
    EXPECT_EQ(h.errors(), 0);
    if (HasFailure())
      for (const auto& r : run.server.Requests())
        std::cerr << "REQ " << r.path << " type=" << r.Field("AdTypeId").value_or("")
                  << " net=" << r.Field("AdNetworkId").value_or("") << " rule=" << r.Field("RuleId").value_or("")
                  << " err=" << r.Field("ErrorType").value_or("") << " " << r.Field("Details").value_or("")
                  << r.Field("Report").value_or("") << r.Field("Error").value_or("") << "\n";
  }

  engine::Harness h;
  AdsSdkRun run{h};
};

TEST_F(AdsInTheGameTest, TheServersRulesBringABannerAnInterstitialOnPlayAndTheSessionReport) {
  run.server.On(testsupport::kInitPath, Reply::Gzipped(kInitDocument));
  StartGame();

  ASSERT_TRUE(run.Pump([&] { return run.Arrived(testsupport::kInitPath); }));
  const auto init = run.To(testsupport::kInitPath).front();
  EXPECT_EQ(init.Field("AdTypeList"), "0,1,2");
  EXPECT_EQ(init.Field("Bundle"), "com.zelk.carfix");

  // The three networks the rules name are started, in the order the rules name them.
  ASSERT_TRUE(run.Pump([&] { return Qurator::_get() && Qurator::_get()->_adNetworkInitStatus().size() == 3; }));
  std::vector<int> started;
  for (const auto& s : Qurator::_get()->_adNetworkInitStatus()) {
    EXPECT_TRUE(s.m_status);
    started.push_back(static_cast<int>(s.me_adNetworkType));
  }
  EXPECT_EQ(started, (std::vector<int>{1, 5, 7}));

  // The banner the game asked for: loaded, on screen, its showing reported with its rule.
  ASSERT_TRUE(run.Pump([&] { return !run.Shows(0).empty(); }));
  EXPECT_TRUE(Active("ZelkPluginOverlay/Banner"));
  EXPECT_EQ(run.Shows(0)[0].Field("RuleId"), "101");
  EXPECT_EQ(run.Shows(0)[0].Field("AdNetworkId"), "1");
  EXPECT_LT(run.IndexOf(testsupport::kInitPath), run.IndexOf(testsupport::kShowPath));

  // "Play" with an interstitial loaded: the strip comes up behind it.
  ASSERT_TRUE(run.Pump(InterstitialReady));
  h.TapOn("Canvas/MainMenu/Button_Play");
  EXPECT_EQ(State(), Enumerators::AppState::CHOOSE_CAR);
  ASSERT_TRUE(run.Pump([&] { return Active("ZelkPluginOverlay/Interstitial"); }));
  ASSERT_TRUE(run.Pump([&] { return !run.Shows(1).empty(); }));
  EXPECT_EQ(run.Shows(1)[0].Field("AdNetworkId"), "5");
  // Its close button after its two seconds; closed, the strip is the child's again.
  ASSERT_TRUE(run.Pump([&] { return Active("ZelkPluginOverlay/Interstitial/Card/Close"); }));
  h.TapOn("ZelkPluginOverlay/Interstitial/Card/Close");
  ASSERT_TRUE(run.Pump([&] { return !Active("ZelkPluginOverlay/Interstitial"); }));
  EXPECT_TRUE(Active("Canvas/ChooseCarPage"));

  // The session report after its period of active seconds.
  ASSERT_TRUE(run.Pump([&] { return run.Arrived(testsupport::kSessionPath); }, std::chrono::seconds(40)));
  EXPECT_EQ(run.To(testsupport::kSessionPath).front().Field("TimerSec"), "12");
}

TEST_F(AdsInTheGameTest, WithTheRuleServerDownTheReserveThenTheBuiltInRulesStillBringAds) {
  run.server.On(testsupport::kInitPath, Reply::Status(503));
  StartGame();
  // The reserve document, asked for after the failed start-up request, fails too.
  ASSERT_TRUE(run.Pump([&] {
    for (const auto& r : run.server.Requests())
      if (r.path.rfind("/r/stat/init/a/", 0) == 0) return true;
    return false;
  }));
  EXPECT_GT(run.IndexOf("/r/stat/init/a/acc-7"), run.IndexOf(testsupport::kInitPath));

  // The built-in rules: AdMob for the banner and the interstitial.
  ASSERT_TRUE(run.Pump([&] { return !run.Shows(0).empty(); }));
  EXPECT_EQ(run.Shows(0)[0].Field("AdNetworkId"), "3");
  EXPECT_TRUE(Active("ZelkPluginOverlay/Banner"));
  ASSERT_TRUE(run.Pump(InterstitialReady));
  h.TapOn("Canvas/MainMenu/Button_Play");
  ASSERT_TRUE(run.Pump([&] { return !run.Shows(1).empty(); }));
  EXPECT_EQ(run.Shows(1)[0].Field("AdNetworkId"), "3");
  EXPECT_TRUE(Active("ZelkPluginOverlay/Interstitial"));
}

}  // namespace
