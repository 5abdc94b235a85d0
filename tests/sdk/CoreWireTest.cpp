// The decision core over the real request sender and a real HTTP server on
// 127.0.0.1: a scenario's rule requests, the answer reaching it through the rule
// holder, and its show error on the wire.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "SdkTestSupport.h"

namespace {

using namespace testsupport::sdk;

using Zelk::Ads::SDK::Qurators::Qurator;
using Zelk::Ads::SDK::Qurators::QuratorServices;

// Drives the rule holder and the banner scenario through the real request sender against a local
// HTTP server, with a fake factory standing in for the ad networks. A test registers the server's
// answers, calls StartCore, sets the scenario going and then pumps until the awaited request or ad
// unit turns up, rather than expecting it right after the call. The rule holder and the scenario
// are global objects, so a test that starts the core twice has to release both in between.
class CoreWireTest : public NetFixture {
 public:
  CoreWireTest() {
    Scenario::SetClocks([this] { return localNow; }, nullptr);
    for (const char* path : {"/e/api/ETShowError", "/c/report"}) server.On(path, Reply::Text("ok"));
  }
  // The scenario goes before the rule holder, the reverse of StartCore. The clock is reset because
  // the lambda set in the constructor captures this fixture and would outlive it.
  ~CoreWireTest() override {
    ScenarioBanner::Release();
    Qurator::Release();
    Scenario::SetClocks(nullptr, nullptr);
  }
  void StartCore() {
    Start();
    // The request sender is passed as a lambda, so the core looks up the fixture's current net at
    // each call instead of holding a pointer to one.
    Qurator::Create(QuratorServices{.adsGet = ads, .local = *local, .net = [this] { return net.get(); }});
    ScenarioBanner::Create(ScenarioServices{
        .adsGet = ads, .local = *local, .host = *host, .adUnitFactory = factory, .net = [this] { return net.get(); }});
  }
  ScenarioBanner& banner() { return *ScenarioBanner::_get(); }
  // Gives a copy of the first request recorded for the path, or nullopt if none has come yet,
  // which lets a test use it directly as a Pump condition. Later requests to the same path are not
  // seen through it.
  std::optional<RecordedRequest> Request(const std::string& path) const {
    for (const RecordedRequest& r : server.Requests())
      if (r.path == path) return r;
    return std::nullopt;
  }

  // Local time in seconds, read by the scenario through the clock lambda; it moves only when a
  // test changes it.
  std::int64_t localNow = 63'900'000'000;
  std::shared_ptr<testsupport::core::FakeFactory> factory = std::make_shared<testsupport::core::FakeFactory>();
};

TEST_F(CoreWireTest, AnEmptyQueueAsksTheRuleServerAndTheAnswerIsLoaded) {
  server.On("/q/api/init", Reply::Gzipped(R"({"E":"","Q":[{"A":0,"R":[{"U":7,"A":3,"L":-1,"S":20,"P":1}]}]})"));
  // Rule id 8 differs from the 7 of the start-up document, so the second load shows which of the
  // two replies it came from.
  server.On("/q/api/gs", Reply::Gzipped(R"({"Q":[{"A":0,"R":[{"U":8,"A":3,"L":2,"S":20,"P":0}]}]})"));
  StartCore();

  banner().SetScenario({})();
  ASSERT_TRUE(Pump([&] { return !factory->made.empty(); }));
  const std::optional<RecordedRequest> init = Request("/q/api/init");
  ASSERT_TRUE(init);
  EXPECT_EQ(init->Field("AdTypeId"), "0");
  EXPECT_EQ(init->Field("ResetQueue"), "1");
  // The field must be absent altogether, not sent empty.
  EXPECT_FALSE(init->Field("AdTypeList"));
  EXPECT_TRUE(Qurator::_get()->_isInitDone());
  testsupport::core::FakeAdUnit& unit = *factory->made[0];
  EXPECT_EQ(unit.network, EAdNetworkType::E::_ADMOB);
  ASSERT_EQ(unit.loads.size(), 1u);
  EXPECT_EQ(unit.loads[0].ruleId, 7);
  // The rule's "P" is 1 while the load is expected at price 2, so the number in the reply is not
  // the one to look for here.
  EXPECT_EQ(unit.loads[0].price, 2);

  // Nothing ready to show: one show error.
  EXPECT_EQ(banner().ShowFirstAvailableAdUnit(), EAdUnitLoadStatus::_FAILED);
  ASSERT_TRUE(Pump([&] { return Request("/e/api/ETShowError").has_value(); }));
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
  // The second load is awaited on the same fake unit: the unit made for rule 7 is used again for
  // rule 8.
  ASSERT_TRUE(Pump([&] { return unit.loads.size() == 2; }));
  EXPECT_TRUE(Request("/q/api/gs"));
  EXPECT_EQ(unit.loads[1].ruleId, 8);
  EXPECT_EQ(banner()._listRules()->size(), 1u);
}

TEST_F(CoreWireTest, AFailedScenarioRequestFallsBackToTheStoredDefaults) {
  server.On("/q/api/gs", Reply::Status(503));
  StartCore();
  // Handing over an accepted start-up document directly, without a request, makes the scenario ask
  // "/q/api/gs" next. Its empty queue leaves the banner without rules, so the three found below
  // can come only from the fallback.
  Qurator::_get()->OnInit(EAdUnitType::E::_SELECT, R"({"E":"","Q":[]})");
  banner().SetScenario({})();
  ASSERT_TRUE(Pump([&] { return !factory->made.empty(); }));
  EXPECT_EQ(banner()._listRules()->size(), 3u);
  ASSERT_TRUE(Pump([&] { return Request("/c/report").has_value(); }));
  EXPECT_EQ(Request("/c/report")->Field("Details"), "U_SDK: TQurator_Scenario: ParseScenario : _BANNER: !!!");
}

// A broken rule reply once went whole into its crash report: a megabyte of text,
// queued and retried every 8.9 s in front of every event.
TEST_F(CoreWireTest, ABrokenRuleReplyIsQuotedShortInItsCrashReport) {
  // An unclosed string: 6 bytes of opening plus 1048576 letters, 1048582 bytes in all.
  const std::string broken = R"({"Q":")" + std::string(1 << 20, 'a');
  server.On("/q/api/init", Reply::Gzipped(broken));
  StartCore();

  banner().SetScenario({})();
  ASSERT_TRUE(Pump([&] { return Request("/c/report").has_value(); }));
  const std::optional<std::string> report = Request("/c/report")->Field("Report");
  ASSERT_TRUE(report);
  EXPECT_LT(report->size(), 600u) << "the reader's message quotes a few hundred bytes of the input at most";
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" check.
  EXPECT_EQ(report->rfind("402: ", 0), 0u) << *report;
  EXPECT_NE(report->find(" :: _json.count = " + std::to_string(broken.size())), std::string::npos) << *report;
}

TEST_F(CoreWireTest, ALongCrashReportIsCutOnACharacterBoundaryAndSaysSo) {
  StartCore();
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "\xc3\xa9";  // 'e' with an acute accent, two bytes
  // The one-byte "x" shifts the two-byte characters to odd offsets, so a cut at an even limit
  // would fall inside one. With a limit of 8, for example, 7 bytes are kept: the "x" and three
  // whole characters.
  net->SendCrashReport("from the plugin", "x" + text);
  ASSERT_TRUE(Pump([&] { return Request("/c/report").has_value(); }));
  const std::string report = Request("/c/report")->Field("Report").value_or("");
  const std::string mark = " ... [cut: 10001 bytes in all]";
  ASSERT_GT(report.size(), mark.size());
  // The mark is added on top of the limit, not taken out of it.
  EXPECT_LE(report.size(), NetRequest::kCrashReportMax + mark.size());
  EXPECT_EQ(report.substr(report.size() - mark.size()), mark);
  const std::string kept = report.substr(0, report.size() - mark.size());
  EXPECT_EQ(kept, "x" + text.substr(0, NetRequest::kCrashReportMax - 2)) << "no character is split";
}

// The test screen says where the rules in play came from.
TEST_F(CoreWireTest, TheRuleHolderKnowsWhereTheRulesItHandedOverCameFrom) {
  using Source = Qurator::RulesSource;
  const std::string doc = R"({"E":"","Q":[{"A":0,"R":[{"U":7,"A":3,"L":-1,"S":20,"P":1}]}]})";
  struct Case {
    const char* name;
    std::optional<Reply> init, reserve;
    Source expected;
  };
  const Case cases[] = {
      {"the rule server answers", Reply::Gzipped(doc), std::nullopt, Source::RULE_SERVER},
      {"the reserve host answers", Reply::Status(500), Reply::Gzipped(doc), Source::RESERVE_COPY},
      {"neither answers", Reply::Status(500), Reply::Status(404), Source::BUILT_IN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.On("/q/api/init", *c.init);
    // A case without a reserve answer gets a 404 here. The route is set anew for each case, so the
    // answer of the case before does not linger.
    server.On("/r/stat/init/a/" + std::string(kAccount), c.reserve.value_or(Reply::Status(404)));
    StartCore();
    // Also proves that the releases at the end of the loop cleared the source left by the previous
    // case.
    EXPECT_EQ(Qurator::_get()->_rulesSource(EAdUnitType::E::_BANNER), Source::NONE);
    banner().SetScenario({})();
    ASSERT_TRUE(Pump([&] { return Qurator::_get()->_rulesSource(EAdUnitType::E::_BANNER) != Source::NONE; }));
    EXPECT_EQ(Qurator::_get()->_rulesSource(EAdUnitType::E::_BANNER), c.expected);
    EXPECT_FALSE(net->_isReserveReply()) << "only while the reply is handed over";
    ScenarioBanner::Release();
    Qurator::Release();
  }
}

}  // namespace
