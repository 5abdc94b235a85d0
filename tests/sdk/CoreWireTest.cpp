// The decision core over the real request sender and a real HTTP server on
// 127.0.0.1: a scenario's rule requests, the answer reaching it through the rule
// holder, and its show error on the wire.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "SdkTestSupport.h"

namespace sdktest {
namespace {

using Zelk::Ads::SDK::Qurators::Qurator;
using Zelk::Ads::SDK::Qurators::QuratorServices;

// Fixture that runs both singletons, Qurator and ScenarioBanner, against the local server. Its
// callbacks capture this, so neither singleton nor the clock may outlive the fixture.
class CoreWireTest : public NetFixture {
 public:
  CoreWireTest() {
    // Local time comes from localNow, so a test moves the clock by changing that field.
    Scenario::SetClocks([this] { return localNow; }, nullptr);
    for (const char* path : {"/e/api/ETShowError", "/c/report"}) server.On(path, Reply::Text("ok"));
  }
  // The singletons go first, while the services they were given still exist, and then the clock
  // that captures this is taken out.
  ~CoreWireTest() override {
    ScenarioBanner::Release();
    Qurator::Release();
    Scenario::SetClocks(nullptr, nullptr);
  }
  // The net callback looks the sender up at each call instead of keeping a pointer to it.
  void StartCore() {
    Start();
    Qurator::Create(QuratorServices{.adsGet = ads, .local = *local, .net = [this] { return net.get(); }});
    ScenarioBanner::Create(ScenarioServices{
        .adsGet = ads, .local = *local, .host = *host, .adUnitFactory = factory, .net = [this] { return net.get(); }});
  }
  ScenarioBanner& banner() { return *ScenarioBanner::_get(); }
  // Copies the first recorded request for the path. An empty result means none has arrived so far,
  // which lets Pump poll it; a second request to the same path can't be seen here.
  std::optional<RecordedRequest> Request(const std::string& path) const {
    for (const RecordedRequest& r : server.Requests())
      if (r.path == path) return r;
    return std::nullopt;
  }

  std::int64_t localNow = 63'900'000'000;
  std::shared_ptr<coretest::FakeFactory> factory = std::make_shared<coretest::FakeFactory>();
};

TEST_F(CoreWireTest, AnEmptyQueueAsksTheRuleServerAndTheAnswerIsLoaded) {
  // U comes out as the ruleId of a load, so 7 marks a load from this document and 8 one from the
  // scenario document below.
  server.On("/q/api/init", Reply::Gzipped(R"({"E":"","Q":[{"A":0,"R":[{"U":7,"A":3,"L":-1,"S":20,"P":1}]}]})"));
  server.On("/q/api/gs", Reply::Gzipped(R"({"Q":[{"A":0,"R":[{"U":8,"A":3,"L":2,"S":20,"P":0}]}]})"));
  StartCore();

  banner().SetScenario({})();
  ASSERT_TRUE(Pump([&] { return !factory->made.empty(); }));
  const std::optional<RecordedRequest> init = Request("/q/api/init");
  ASSERT_TRUE(init);
  EXPECT_EQ(init->Field("AdTypeId"), "0");
  EXPECT_EQ(init->Field("ResetQueue"), "1");
  // The field must be absent from the request, not merely blank.
  EXPECT_FALSE(init->Field("AdTypeList"));
  EXPECT_TRUE(Qurator::_get()->_isInitDone());
  coretest::FakeAdUnit& unit = *factory->made[0];
  EXPECT_EQ(unit.network, EAdNetworkType::E::_ADMOB);
  ASSERT_EQ(unit.loads.size(), 1u);
  EXPECT_EQ(unit.loads[0].ruleId, 7);
  EXPECT_EQ(unit.loads[0].price, 2);

  // Nothing ready to show: one show error.
  EXPECT_EQ(banner().ShowFirstAvailableAdUnit(), EAdUnitLoadStatus::_FAILED);
  ASSERT_TRUE(Pump([&] { return Request("/e/api/ETShowError").has_value(); }));
  // With no unit to name, the error carries zeros and the fixed identifier "not333".
  const RecordedRequest error = *Request("/e/api/ETShowError");
  EXPECT_EQ(error.Field("AdNetworkId"), "0");
  EXPECT_EQ(error.Field("AdPriceLevel"), "0");
  EXPECT_EQ(error.Field("ZelkAdId"), "not333");
  EXPECT_EQ(error.Field("AdTypeId"), "0");
  EXPECT_EQ(error.Field("Error"), "_ShowFirstAvailableAdUnit");

  // A minute later the queue runs empty again: the start-up document was accepted,
  // so the scenario document is asked for.
  localNow += 60;
  banner().SetScenario({})();
  // The reference still points at the first unit made: the second rule must reach that same object
  // as its second load.
  ASSERT_TRUE(Pump([&] { return unit.loads.size() == 2; }));
  EXPECT_TRUE(Request("/q/api/gs"));
  EXPECT_EQ(unit.loads[1].ruleId, 8);
  EXPECT_EQ(banner()._listRules()->size(), 1u);
}

TEST_F(CoreWireTest, AFailedScenarioRequestFallsBackToTheStoredDefaults) {
  server.On("/q/api/gs", Reply::Status(503));
  StartCore();
  // Completing the start-up by hand with an empty queue sends the next request to the scenario
  // endpoint, which answers 503.
  Qurator::_get()->OnInit(EAdUnitType::E::_SELECT, R"({"E":"","Q":[]})");
  banner().SetScenario({})();
  ASSERT_TRUE(Pump([&] { return !factory->made.empty(); }));
  // The default banner document holds three rules.
  EXPECT_EQ(banner()._listRules()->size(), 3u);
  // Request returns the earliest match, so this text must be in the first report sent.
  ASSERT_TRUE(Pump([&] { return Request("/c/report").has_value(); }));
  EXPECT_EQ(Request("/c/report")->Field("Details"), "U_SDK: TQurator_Scenario: ParseScenario : _BANNER: !!!");
}

}  // namespace
}  // namespace sdktest
