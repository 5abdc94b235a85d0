// The ad units over the plugin, against the desktop plugin with fixed fills and the
// real scenarios: price-level locks, refused loads, which failures are reported,
// the game-top's failures, and what each network's unit hands to the plugin's "Load".
#include <gtest/gtest.h>

#include "tests/sdk/BridgeTestSupport.h"

namespace {

using namespace testsupport::bridge;

// AdMob never fills at the high level (no fill) and always below it; the maker's
// channels fail with the code each case needs; game offers fill when the rule
// carries an offer.
constexpr const char* kFills = R"({
  "seed": 5,
  "default": { "fill": 1, "latency": 0.2 },
  "networks": {
    "admob": { "levels": [ {"fill": 1, "latency": 0.2}, {"fill": 1, "latency": 0.2}, {"fill": 0, "latency": 0.5} ],
               "failCodes": { "3": 1 } },
    "exchange": { "fill": 0, "latency": 0.2, "failCodes": { "2": 1 } },
    "zelk_advertising": { "fill": 0, "latency": 0.2, "failCodes": { "3": 1 } },
    "cross_promotion": { "fill": 0, "latency": 0.2, "failCodes": { "0": 1 } }
  }
})";

class AdUnitBridgeTest : public BridgeFixture {
 public:
  AdUnitBridgeTest() : BridgeFixture(kFills) { Start(); }
};

TEST_F(AdUnitBridgeTest, AFailedHighLevelIsLockedAndANewRuleStepsPastItWithoutAPluginCall) {
  banner().SetScenario({Rule(Network::_ADMOB, 1, -1)})();
  auto* unit = UnitOf<ExampleBanner>(banner(), Network::_ADMOB);
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->_adUnitPrice(), 2);
  Play(0.6);  // the high load fails; the medium one starts and loads
  EXPECT_EQ(unit->_adUnitPrice(), 1);
  Play(0.3);
  EXPECT_EQ(unit->_adUnitLoadStatus(), EAdUnitLoadStatus::_READY);
  EXPECT_TRUE(unit->IsReady());

  // Within 89 s a new rule asking for the high level: refused at once, the medium
  // load is already on its way before any frame ran.
  localStart += 60;
  localNow += 60;
  banner().SetScenario({Rule(Network::_ADMOB, 1, -1)})();
  EXPECT_EQ(unit->_adUnitPrice(), 1);
  EXPECT_EQ(unit->_adUnitLoadStatus(), EAdUnitLoadStatus::_LOADING);
  Play(0.3);
  EXPECT_TRUE(unit->IsReady());

  // Once the lock has run out, the high level is asked for again.
  localStart += 30;
  localNow += 30;
  banner().SetScenario({Rule(Network::_ADMOB, 1, -1)})();
  EXPECT_EQ(unit->_adUnitPrice(), 2);
  EXPECT_TRUE(events.events.empty()) << "outside networks' failures are not reported";
}

TEST_F(AdUnitBridgeTest, ARewardedUnitThatIsReadyRefusesANewLoadAndTheLoaderStepsDown) {
  reward().SetScenario({Rule(Network::_ADMOB, 0, -1)})();
  Play(0.8);  // high fails, medium loads
  auto* unit = UnitOf<ExampleReward>(reward(), Network::_ADMOB);
  ASSERT_TRUE(unit && unit->IsReady());
  std::size_t requests = net.ruleRequests.size();

  // A rule of the high level only: the ready unit refuses (-9999), nothing is left
  // of the rule, so it is dropped and new rules are asked for.
  reward().SetScenario({Rule(Network::_ADMOB, 2, -1)})();
  EXPECT_EQ(unit->_adUnitLoadStatus(), EAdUnitLoadStatus::_FAILED);
  EXPECT_TRUE(reward()._listRules()->empty());
  EXPECT_EQ(net.ruleRequests.size(), requests + 1);
  EXPECT_TRUE(events.events.empty()) << "a refused load is never reported";
  // The next load, from a failure, is accepted again.
  reward().SetScenario({Rule(Network::_ADMOB, 0, -1)})();
  EXPECT_EQ(unit->_adUnitLoadStatus(), EAdUnitLoadStatus::_LOADING);
}

TEST_F(AdUnitBridgeTest, OwnNetworksReportTheirFailuresExceptNetworkErrors) {
  struct Case {
    Network network;
    std::shared_ptr<ARule> rule;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {Network::_EXCHANGE, Rule(Network::_EXCHANGE, 2, 1, 4), {}},
      {Network::_ZELK_ADVERTISING, Rule(Network::_ZELK_ADVERTISING, 2, 1, 5), {"LoadFailed(2,0,2,,3)"}},
      {Network::_CROSS_PROMOTION, Cross(6, "Paint a boat"), {"LoadFailed(0,0,2,,0)"}},
  };
  for (const Case& c : cases) {
    events.events.clear();
    banner().SetScenario({c.rule})();
    Play(0.3);
    EXPECT_EQ(events.events, c.events) << EAdNetworkType::Name(c.network);
    auto* unit = UnitOf<ExampleBanner>(banner(), c.network);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->_adUnitLoadStatus(), EAdUnitLoadStatus::_FAILED);
  }
}

TEST_F(AdUnitBridgeTest, AGameTopFailureIsReportedAndTheNextRuleLoads) {
  // The first offer has no title: the plugin cannot draw it (invalid argument).
  gameTop().SetScenario({Offer("", 3, "com.zelk.none"), Offer("Trucks", 4, "com.zelk.trucks")})();
  Play(0.5);
  EXPECT_EQ(events.events, std::vector<std::string>{"LoadFailed(9,3,0,,8)"});
  auto* unit = UnitOf<ExampleGameTop>(gameTop(), Network::_GAME_OFFERS);
  ASSERT_TRUE(unit);
  EXPECT_TRUE(unit->IsReady());
  EXPECT_EQ(unit->_ruleId(), 1) << "the second rule (by index) loaded";
  EXPECT_EQ(unit->_zelkAdId(), "com.zelk.trucks");
}

TEST_F(AdUnitBridgeTest, ShownAdsReportTheirShowingsClicksAndRewards) {
  banner().SetScenario({Rule(Network::_ADMOB, 0, -1, 21, 50)})();
  banner().SetPause(false);
  Play(1);
  EXPECT_TRUE(banner()._isShow());
  EXPECT_EQ(events.events, std::vector<std::string>{"Showing(3,0,1,0,)"});
  EXPECT_EQ(timer()._bannerTime(), 50 - 0) << "the period runs";

  reward().SetScenario({Rule(Network::_ADMOB, 1, -1, 22, 2)})();
  Play(1);  // high fails, medium loads
  bool finished = false;
  reward().Show([&](bool f, const std::string&, const std::string&) { finished = f; }, true, "k", "v");
  Play(2.5);  // the countdown runs out
  std::string close = std::string(plugin::kOverlayName) + "/Rewarded/Card/Close";
  h.TapOn(close);
  Play(0.1);
  EXPECT_TRUE(finished);
  EXPECT_EQ(events.events.back(), "Rewarded(3,1,0,,1)");
}

// What each network's unit hands to the plugin's "Load", and how units are made.
class LoadArgumentsTest : public BridgeFixture {
 public:
  LoadArgumentsTest() : BridgeFixture(nullptr) { Start(); }
};

TEST_F(LoadArgumentsTest, EachNetworkPassesItsOwnLoadArguments) {
  struct Case {
    const char* what;
    std::function<void()> run;
    std::vector<std::string> calls;
  };
  const std::string cross = R"({"Y":"offer-7","C":"","S":"","I":"","V":"","T":"Boats","D":""})";
  const std::string offer = R"({"C":"com.zelk.trucks","I":"","T":"Trucks","R":4})";
  const std::string banner = ClientAdUnitType::kBanner;
  const std::vector<Case> cases = {
      {"cross promotion: the rule's data and its identifier",
       [&] { this->banner().SetScenario({Cross(7, "Boats")})(); },
       {banner + "_CROSS_PROMOTION(1)", "Load(" + cross + ",7)"}},
      {"exchange: nothing and the rule's identifier",
       [&] { this->banner().SetScenario({Rule(Network::_EXCHANGE, 2, 1, 8)})(); },
       {banner + "_EXCHANGE(1)", "Load(,8)"}},
      {"own advertising: nothing and the rule's identifier",
       [&] { this->banner().SetScenario({Rule(Network::_ZELK_ADVERTISING, 2, 1, 9)})(); },
       {banner + "_ZELK_ADVERTISING(1)", "Load(,9)"}},
      {"an outside network: the identifier at the level and the level",
       [&] { interstitial().SetScenario({Rule(Network::_ADMOB, 1, -1, 10)})(); },
       {std::string(ClientAdUnitType::kInterstitial) + "_ADMOB()", "Load(admob-Interstitial-high,2)"}},
      {"game top: the offer and its index in the queue",
       [&] { gameTop().SetScenario({Offer("Trucks", 4, "com.zelk.trucks")})(); },
       {std::string(ClientAdUnitType::kGameTop) + "_GAME_OFFERS(4)", "Load(" + offer + ",0)"}},
  };
  for (const Case& c : cases) {
    pluginCalls.clear();
    c.run();
    EXPECT_EQ(pluginCalls, c.calls) << c.what;
  }
}

TEST_F(LoadArgumentsTest, AnOutsideNetworkWithoutIdentifiersLoadsWithAnEmptyOne) {
  AdUnitsAndroid sets;
  AdUnitIds ids = sets.m_admobAds.GetUnitType(EAdUnitType::E::_GAME_TOP);
  ExampleBanner unit(Network::_ADMOB, ids, banner()._onAdUnitLoader(), PluginServices());
  pluginCalls.clear();
  unit.Load(false, 2, 0, "");
  EXPECT_EQ(pluginCalls, std::vector<std::string>{"Load(,2)"});
}

TEST_F(LoadArgumentsTest, BannersShowWithTheirLevelOnAdmobOnlyAndFollowTheGravity) {
  banner().SetScenario({Rule(Network::_ADMOB, 1, -1)})();
  auto* unit = UnitOf<ExampleBanner>(banner(), Network::_ADMOB);
  unit->OnLoaded();
  pluginCalls.clear();
  EXPECT_TRUE(unit->Show(40));
  ads.bannerGravity = EGravity::TOP;
  banner().SetGravity();
  unit->Hide();
  unit->Destroy();
  EXPECT_EQ(pluginCalls, (std::vector<std::string>{"Show(2)", "SetGravity(0)", "Hide()", "Hide()", "Destroy()"}));
  EXPECT_EQ(unit->_adUnitLoadStatus(), EAdUnitLoadStatus::_NONE);
  EXPECT_FALSE(unit->Show(40)) << "nothing ready";
}

TEST_F(LoadArgumentsTest, AUnitThePluginCannotMakeIsReportedAndLeftOut) {
  auto plugin = Platform::GetAdUnitFactory(PluginServices());
  engine::JavaBridge isolated(h.engine());
  PlatformServices none{.bridge = isolated, .adsGet = ads, .net = [this] { return &events; }};
  auto empty = Platform::GetAdUnitFactory(none);
  EXPECT_TRUE(plugin->CreateAdUnit(AdType::_BANNER, Network::_ADMOB, std::nullopt, banner()._onAdUnitLoader()));
  EXPECT_FALSE(empty->CreateAdUnit(AdType::_BANNER, Network::_ADMOB, std::nullopt, banner()._onAdUnitLoader()));
  ASSERT_EQ(events.crashes.size(), 1u);
  EXPECT_NE(events.crashes[0].find("ExampleBanner_ADMOB"), std::string::npos) << events.crashes[0];
}

}  // namespace
