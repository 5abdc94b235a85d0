// The rule holder: what each document stores, which rules it builds, which networks
// it starts, what reaches the scenarios, and every report of a failure.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"

namespace {

using namespace testsupport::core;

// Feeds JSON documents straight into the rule holder and checks what comes out at its far ends. A
// start-up or scenario document is parsed into queues, the queues become rules, the networks they
// need are started, and the rules are handed to the scenarios, which begin loading on fake units.
// Reward and rating replies instead change stored limits and the prompt's settings. Reports and
// started networks pile up within a test, so the expected counts cover everything done since its
// start or the last clear.
class QuratorTest : public CoreFixture {
 public:
  // Both must exist before the first document: rules are handed to the scenarios, and the session
  // period to the timer.
  QuratorTest() {
    CreateScenarios();
    CreateTimer();
  }

  // The rules a scenario holds, as (network, price, limit, count, rule id).
  static std::vector<std::tuple<Network, int, int, int, int>> Rules(const Scenario& s) {
    // A scenario without a list gives an empty result here, the same as an empty list would. Tests
    // that care about the difference look at _listRules() itself.
    std::vector<std::tuple<Network, int, int, int, int>> out;
    if (const auto* list = s._listRules())
      for (const auto& r : *list)
        out.emplace_back(r->GetAdNetworkType(), ToInt(r->GetAdUnitPrice()), r->GetCountShowingLimit(), r->GetCountShowingValue(),
                         r->GetRuleId());
    return out;
  }
  // The odd default makes a key that was never written stand out from real values such as -1 and
  // 0.
  int Stored(const char* key) const { return prefs.GetInt(key, -12345); }
};

// What the banner falls back to: AdMob at falling prices, with limits of -1, 2 and 3. The rule id
// is 0 throughout, which sets these rules apart from the rules with their own "U" in the documents
// below.
const std::vector<std::tuple<Network, int, int, int, int>> kDefaultBannerRules = {
    {Network::_ADMOB, 2, -1, 0, 0}, {Network::_ADMOB, 1, 2, 0, 0}, {Network::_ADMOB, 0, 3, 0, 0}};

TEST_F(QuratorTest, InitReplyStoresOnlyTheClickDomainAndASessionPeriodOfTen) {
  qurator().OnInit(
      AdType::_SELECT,
      R"({"G":{"P":"","RD":"x","V":"","SessionPeriod":5,"TopShowTime":7},"R":{"I":false,"D":3,"S":0,"N":0},"E":"","Q":[]})");
  EXPECT_TRUE(qurator()._isInitDone());
  EXPECT_EQ(local->_domenUrlClick(), "x");
  EXPECT_EQ(local->_domenUrlImage(), "");
  EXPECT_EQ(local->_domenUrlVideo(), "");
  // The document says 5, but 10 is stored, and the timer is given the stored value rather than the
  // one received.
  EXPECT_EQ(local->_sessionPeriod(), 10);
  EXPECT_EQ(timer()._sessionSendPeriod(), 10);
  EXPECT_EQ(ScenarioGameTop::m_showTime, 7);
  // From section "R": "D" becomes the daily maximum, "S" the count shown and "N" the time of the
  // next showing.
  EXPECT_EQ(Stored(dbLocal::mk_rewardCountPerDayMax), 3);
  EXPECT_EQ(Stored(dbLocal::mk_rewardCountShowing24), 0);
  EXPECT_EQ(Stored(dbLocal::mk_rewardNextShowAvailable), 0);
  ASSERT_EQ(domains.size(), 1u);
  EXPECT_EQ(domains[0].click, "x");
  for (AdType t : {AdType::_BANNER, AdType::_INTERSTITIAL, AdType::_REWARD, AdType::_GAME_TOP})
    EXPECT_EQ(ScenarioOf(t)->_listRules(), nullptr) << EAdUnitType::Name(t);
  EXPECT_TRUE(net.reports.empty());
}

// A non-empty "E" marks a server error. The document still counts as an accepted start-up reply,
// but its domains, period, limits and rating section are all passed over, so the values found
// below are those from before the call.
TEST_F(QuratorTest, InitReplyWithServerErrorStoresNothingButIsAccepted) {
  qurator().OnInit(
      AdType::_SELECT,
      R"({"G":{"P":"p","RD":"x","V":"v","SessionPeriod":50,"TopShowTime":7},"R":{"I":false,"D":3,"S":0,"N":0},"A":{"N":5,"Q":1,"R":3},"E":"x","Q":[]})");
  EXPECT_TRUE(qurator()._isInitDone());
  EXPECT_EQ(local->_domenUrlClick(), "");
  EXPECT_EQ(local->_domenUrlImage(), "");
  EXPECT_EQ(local->_sessionPeriod(), 13);  // the first-run value
  EXPECT_EQ(ScenarioGameTop::m_showTime, 3);
  EXPECT_EQ(Stored(dbLocal::mk_rewardCountPerDayMax), -1);
  EXPECT_EQ(Stored(dbLocal::mk_rewardCountShowing24), 55);
  EXPECT_EQ(TRate::_RATE_APP_TIME_SHOW_NEXT, -1);
  // The domains and period still in the store are handed on all the same.
  ASSERT_EQ(domains.size(), 1u);
  EXPECT_EQ(timer()._sessionSendPeriod(), 13);
}

// Without this the rating prompt could never open: the only other rating document is
// the reply to a prompt that was opened.
TEST_F(QuratorTest, InitReplyAppliesItsRatingSection) {
  // "N" sets when the prompt may open, "Q" its question id and "R" the fewest stars.
  qurator().OnInit(AdType::_SELECT, R"({"A":{"N":1700000000,"Q":4,"R":3},"E":"","Q":[]})");
  EXPECT_EQ(TRate::_RATE_APP_TIME_SHOW_NEXT, 1700000000);
  EXPECT_EQ(TRate::_QID, 4);
  EXPECT_EQ(TRate::_MIN_COUNT_STAR_FOR_SHOW, 3);
  // A later start-up document without the section leaves the settings alone.
  qurator().OnInit(AdType::_SELECT, R"({"E":"","Q":[]})");
  EXPECT_EQ(TRate::_QID, 4);
}

// An empty result from a readable document is an answer in its own right: no rules, no report and
// no defaults. The last document does hold a rule, but its limit "L" of 0 drops it, which comes to
// the same.
TEST_F(QuratorTest, ReadableDocumentWithoutRulesGivesNoRulesAndNoFallback) {
  for (const char* json :
       {R"({"Q":[]})", R"({"Q":[{"A":0}]})", R"({"Q":[{"A":0,"R":[]}]})", R"({"Q":[{"A":0,"R":[{"U":1,"A":3,"L":0,"P":2}]}]})"}) {
    qurator().OnScenarioGet(AdType::_BANNER, json, false);
    EXPECT_EQ(banner()._listRules(), nullptr) << json;
  }
  EXPECT_TRUE(net.reports.empty());
  EXPECT_TRUE(Unit(AdType::_BANNER) == nullptr);
}

// One value of the wrong type is enough to reject the whole document, as with "U" given as a
// string. Each rejected text gives one warning, and the banner receives its default rules.
TEST_F(QuratorTest, UnreadableDocumentWarnsAndFallsBackToTheStoredDefaults) {
  for (const std::string json : {"", "not json", R"({"X":1})", R"([1])", R"({"Q":{"A":0}})", R"({"Q":[{"A":"0"}]})",
                                 R"({"Q":[{"A":0,"R":[{"U":"5"}]}]})"}) {
    SCOPED_TRACE(json);
    // Cleared per document, so that the count of one below speaks for this text alone.
    net.reports.clear();
    qurator().OnScenarioGet(AdType::_BANNER, json, false);
    ASSERT_EQ(net.reports.size(), 1u);
    const FakeNet::Report& r = net.reports[0];
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.className, "TQurator_Scenario");
    EXPECT_EQ(r.methodName, "ParseScenario : _BANNER");
    EXPECT_EQ(r.code, "402");
    // The tail gives the length of the received text: 8 for "not json", 0 for the empty one.
    const std::string tail = " :: _json.count = " + std::to_string(json.size());
    // The message must be longer than its tail, so some text comes before it; this also keeps the
    // subtraction on the next line from wrapping below zero.
    ASSERT_GT(r.message.size(), tail.size());
    EXPECT_EQ(r.message.substr(r.message.size() - tail.size()), tail);
    EXPECT_EQ(Rules(banner()), kDefaultBannerRules);
  }
}

TEST_F(QuratorTest, KeysAreCaseSensitiveAndUnknownKeysAreIgnored) {
  qurator().OnScenarioGet(AdType::_BANNER,
                          R"({"Extra":[1,2],"Q":[{"A":0,"X":true,"R":[{"U":5,"A":3,"L":-1,"s":9,"S":null,"P":1,"New":{}}]}]})",
                          false);
  EXPECT_TRUE(net.reports.empty());
  ASSERT_EQ(Rules(banner()), (std::vector<std::tuple<Network, int, int, int, int>>{{Network::_ADMOB, 1, -1, 0, 5}}));
  // The small "s" with 9 is not taken for "S", and the null given for "S" reads as 0.
  EXPECT_EQ(banner()._listRules()->front()->GetShowTime(), 0);
}

TEST_F(QuratorTest, RewardLimitsFromTheRewardReply) {
  qurator().OnRewardData(R"({"I":false,"D":4,"S":2,"N":1800000100})", {});
  EXPECT_EQ(Stored(dbLocal::mk_rewardCountPerDayMax), 4);
  EXPECT_EQ(Stored(dbLocal::mk_rewardCountShowing24), 2);
  EXPECT_EQ(Stored(dbLocal::mk_rewardNextShowAvailable), 1800000100);
  // With "I" true the reply is ignored as a whole: the limits from the reply before stay, and
  // nothing is reported.
  qurator().OnRewardData(R"({"I":true,"D":9,"S":9,"N":9})", {});
  EXPECT_EQ(Stored(dbLocal::mk_rewardCountPerDayMax), 4);
  EXPECT_TRUE(net.reports.empty());

  // Empty and malformed texts fail at different places. The rule holder itself rejects the empty
  // one with code 403, while the malformed one gets as far as the reward parser and is reported
  // from there with 401.
  qurator().OnRewardData("", {});
  qurator().OnRewardData("{oops", {});
  ASSERT_EQ(net.reports.size(), 2u);
  EXPECT_TRUE(net.reports[0].error);
  EXPECT_EQ(net.reports[0].className, "Qurator");
  EXPECT_EQ(net.reports[0].methodName, "OnRewardData");
  EXPECT_EQ(net.reports[0].code, "403");
  EXPECT_EQ(net.reports[0].message, "_json.Length = 0");
  EXPECT_TRUE(net.reports[1].error);
  EXPECT_EQ(net.reports[1].className, "TQurator_Reward");
  EXPECT_EQ(net.reports[1].methodName, "Parse");
  EXPECT_EQ(net.reports[1].code, "401");
  EXPECT_FALSE(net.reports[1].message.empty());
  EXPECT_EQ(Stored(dbLocal::mk_rewardCountPerDayMax), 4);
}

TEST_F(QuratorTest, RatingReplySetsThePromptAndReportsWhatItCannotRead) {
  // Drops what the setup logged, because the lines are counted and indexed below.
  log.Clear();
  const DL_OnReceive rate = Qurator::ReceiveRate();
  rate(R"({"N":1700000000,"Q":9})", {});
  EXPECT_EQ(TRate::_RATE_APP_TIME_SHOW_NEXT, 1700000000);
  EXPECT_EQ(TRate::_QID, 9);
  EXPECT_EQ(TRate::_MIN_COUNT_STAR_FOR_SHOW, 2);  // no "R"
  rate(R"({"Q":3,"R":4})", {});
  EXPECT_EQ(TRate::_RATE_APP_TIME_SHOW_NEXT, -1);  // no "N": the prompt stays closed
  EXPECT_EQ(TRate::_MIN_COUNT_STAR_FOR_SHOW, 4);
  EXPECT_TRUE(net.reports.empty());

  for (const char* bad : {"", "nope", R"({"N":"soon"})"}) rate(bad, {});
  // The broken replies leave the question id of the last good one in place.
  EXPECT_EQ(TRate::_QID, 3);
  ASSERT_EQ(net.reports.size(), 3u);
  for (const auto& r : net.reports) {
    EXPECT_TRUE(r.error);
    EXPECT_EQ(r.className, "TRate");
    EXPECT_EQ(r.methodName, "Parse");
    EXPECT_EQ(r.code, "401");
  }
  const std::vector<std::string> logged = log.Errors();
  // One line for each of the five replies, good or bad, so index 2 is the first bad one, the empty
  // text.
  ASSERT_EQ(logged.size(), 5u);
  EXPECT_EQ(logged[0], R"(--->> TRate: Parse: _json = {"N":1700000000,"Q":9})");
  EXPECT_EQ(logged[2], "--->> TRate: Parse: _json = ");
}

// Rules are built, and networks started, for each queue in the document, but only the requested ad
// type receives its rules. The others wait in _scenarioRulesAdType, and the next document empties
// that store, so the interstitial rules here are dropped without having reached their scenario.
TEST_F(QuratorTest, BannerReplyWithAnInterstitialQueueBuildsBothButHandsOnOnlyTheBanner) {
  ads.facebook = true;
  qurator().OnScenarioGet(
      AdType::_BANNER, R"({"Q":[{"A":0,"R":[{"U":1,"A":3,"L":-1,"S":20,"P":2}]},{"A":1,"R":[{"U":2,"A":4,"L":1,"S":3,"P":0}]}]})",
      false);
  EXPECT_EQ(networksStarted, (std::vector<Network>{Network::_ADMOB, Network::_FACEBOOK}));
  EXPECT_EQ(Rules(banner()).size(), 1u);
  EXPECT_EQ(interstitial()._listRules(), nullptr);
  ASSERT_TRUE(qurator()._scenarioRulesAdType().contains(AdType::_INTERSTITIAL));
  EXPECT_FALSE(qurator()._scenarioRulesAdType().contains(AdType::_BANNER));
  // The banner started loading at once.
  ASSERT_NE(Unit(AdType::_BANNER), nullptr);
  EXPECT_EQ(Unit(AdType::_BANNER)->loads.size(), 1u);

  qurator().OnScenarioGet(AdType::_REWARD, R"({"Q":[]})", false);
  EXPECT_TRUE(qurator()._scenarioRulesAdType().empty());
  EXPECT_EQ(interstitial()._listRules(), nullptr);
}

// One rule with three entries in "B" becomes three rules that share id 8 and show time 6. Each has
// a limit of 1, although the document says -1.
TEST_F(QuratorTest, CrossPromotionRuleGivesOneRulePerCreative) {
  ads.crossPromotion = true;
  qurator().OnScenarioGet(AdType::_INTERSTITIAL,
                          R"({"Q":[{"A":1,"R":[{"U":8,"A":0,"L":-1,"S":6,"P":0,"B":[{"Y":"1"},{"Y":"2","D":"d"},{"Y":"3"}]}]}]})",
                          false);
  const auto* list = interstitial()._listRules();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const ARule& r = *(*list)[i];
    EXPECT_EQ(r.GetRuleId(), 8);
    EXPECT_EQ(r.GetShowTime(), 6);
    EXPECT_EQ(r.GetCountShowingLimit(), 1);
    EXPECT_EQ(r.GetAdUnitPrice(), EAdUnitPrice::_HIGH);
    EXPECT_EQ(r.GetAdNetworkType(), Network::_CROSS_PROMOTION);
  }
  // The creative is written out again with a fixed set of keys in a fixed order; those missing
  // from the document become empty strings.
  EXPECT_EQ((*list)[1]->GetJson(), R"({"Y":"2","C":"","S":"","I":"","V":"","T":"","D":"d"})");
  EXPECT_EQ(networksStarted, (std::vector<Network>{Network::_CROSS_PROMOTION}));

  ads.crossPromotion = false;
  qurator().OnScenarioGet(AdType::_INTERSTITIAL, R"({"Q":[{"A":1,"R":[{"U":8,"A":0,"L":-1,"B":[{"Y":"1"}]}]}]})", false);
  // With the network switched off no rule is built, and the scenario keeps the three from the
  // document before instead of being emptied.
  EXPECT_EQ(interstitial()._listRules()->size(), 3u);  // nothing new reached it
}

// The networks appear as 3, 3, 4 in the first document and 4, 5, 3 in the second, which gives the
// start order 3, 4, 5 with no repeats.
TEST_F(QuratorTest, NetworksStartOnceInOrderOfFirstAppearanceAcrossDocuments) {
  ads.facebook = ads.unityAds = true;
  qurator().OnScenarioGet(AdType::_BANNER, R"({"Q":[{"A":0,"R":[{"A":3,"L":-1},{"A":3,"L":2},{"A":4,"L":-1}]}]})", false);
  qurator().OnScenarioGet(AdType::_REWARD, R"({"Q":[{"A":2,"R":[{"A":4,"L":-1},{"A":5,"L":1},{"A":3,"L":-1}]}]})", false);
  EXPECT_EQ(networksStarted, (std::vector<Network>{Network::_ADMOB, Network::_FACEBOOK, Network::_UNITY_ADS}));
  ASSERT_EQ(qurator()._adNetworkInitStatus().size(), 3u);
  for (const auto& s : qurator()._adNetworkInitStatus()) EXPECT_TRUE(s.m_status);
}

// One queue gathers the ways a rule can fall out: a game offers network in a banner queue, numbers
// out of range, a limit of 0 and a network that is switched off. Only rule 7 reaches the banner's
// list.
TEST_F(QuratorTest, RulesThatCannotServeAreSkippedAndTheirNetworksNotStarted) {
  ads.ironSource = true;
  qurator().OnScenarioGet(AdType::_BANNER,
                          R"({"Q":[{"A":0,"R":[{"U":1,"A":9,"L":-1},{"U":2,"A":-1,"L":-1},{"U":3,"A":12,"L":-1},
                                              {"U":4,"A":3,"L":0},{"U":5,"A":4,"L":-1},{"U":6,"A":8,"L":-1},
                                              {"U":7,"A":3,"L":2,"V":1,"P":1}]}]})",
                          false);
  // Facebook is switched off; IronSource rules are built (and the network started)
  // but no unit is ever made for them.
  EXPECT_EQ(networksStarted, (std::vector<Network>{Network::_IRON_SOURCE, Network::_ADMOB}));
  EXPECT_EQ(Rules(banner()), (std::vector<std::tuple<Network, int, int, int, int>>{{Network::_ADMOB, 1, 2, 1, 7}}));
  EXPECT_EQ(Unit(AdType::_BANNER, Network::_IRON_SOURCE), nullptr);
  ASSERT_NE(Unit(AdType::_BANNER), nullptr);
  EXPECT_EQ(Unit(AdType::_BANNER)->loads.size(), 1u);
}

// The document is taken for all ad types at once, so the dropped interstitial queue must not keep
// the reward queue after it from arriving.
TEST_F(QuratorTest, QueueOfAnAdTypeNotInUseIsDropped) {
  ads.interstitialIsUse = false;
  qurator().OnScenarioGet(AdType::_ALL, R"({"Q":[{"A":1,"R":[{"A":3,"L":-1}]},{"A":2,"R":[{"A":3,"L":-1}]}]})", false);
  EXPECT_EQ(interstitial()._listRules(), nullptr);
  EXPECT_EQ(Rules(reward()).size(), 1u);
}

TEST_F(QuratorTest, GameTopQueueNeedsGameOffers) {
  const char* doc = R"({"Q":[{"A":3,"R":[{"A":9,"P":1,"T":"one","R":2},{"A":4,"P":0,"T":"two"}]}]})";
  ads.gameOffers = false;
  qurator().OnScenarioGet(AdType::_GAME_TOP, doc, false);
  EXPECT_EQ(gameTop()._listRules(), nullptr);
  ads.gameOffers = true;
  qurator().OnScenarioGet(AdType::_GAME_TOP, doc, false);
  ASSERT_NE(gameTop()._listRules(), nullptr);
  ASSERT_EQ(gameTop()._listRules()->size(), 2u);  // no filter by network
  // Each block is written with its own keys, and missing ones get defaults: an empty text for "C"
  // and "I", and 0 for "R" in the second rule.
  EXPECT_EQ(gameTop().GetBlockInfoGameTopAll(),
            (std::vector<std::string>{R"({"C":"","I":"","T":"one","R":2})", R"({"C":"","I":"","T":"two","R":0})"}));
  // The second rule names network 4, yet only the game offers network is started for this queue.
  EXPECT_EQ(networksStarted, (std::vector<Network>{Network::_GAME_OFFERS}));
}

// Unlike a reply for a single ad type, a start-up reply for _SELECT has no defaults to fall back
// on. It is reported, but no scenario gets rules and no network starts.
TEST_F(QuratorTest, UnreadableStartUpReplyGivesNoAdTypeAnyRules) {
  qurator().OnInit(AdType::_SELECT, "<html>busy</html>");
  EXPECT_FALSE(qurator()._isInitDone());
  ASSERT_EQ(net.reports.size(), 1u);
  EXPECT_EQ(net.reports[0].code, "402");
  EXPECT_EQ(net.reports[0].methodName, "ParseScenario : _SELECT");
  for (AdType t : {AdType::_BANNER, AdType::_INTERSTITIAL, AdType::_REWARD, AdType::_GAME_TOP})
    EXPECT_EQ(ScenarioOf(t)->_listRules(), nullptr);
  EXPECT_TRUE(networksStarted.empty());

  // An empty text leaves the accepted state as it was.
  qurator().OnInit(AdType::_SELECT, R"({"E":"","Q":[]})");
  // The banner still receives its default rules, as this reply names one ad type.
  qurator().OnInit(AdType::_BANNER, "");
  EXPECT_TRUE(qurator()._isInitDone());
  EXPECT_EQ(Rules(banner()), kDefaultBannerRules);
}

TEST_F(QuratorTest, StoredDefaultBannerQueueFollowsTheAdMobSwitch) {
  // The last argument asks for the stored defaults, so the empty text is not reported as
  // unreadable here.
  qurator().ParseScenarioNew(AdType::_BANNER, "", true);
  EXPECT_EQ(Rules(banner()), kDefaultBannerRules);
  const auto* list = banner()._listRules();
  EXPECT_EQ((*list)[0]->GetShowTime(), 50);
  EXPECT_EQ((*list)[2]->GetShowTime(), 30);
  EXPECT_TRUE(net.reports.empty());

  // The interstitial is left without rules once AdMob is off.
  ads.admob = false;
  qurator().ParseScenarioNew(AdType::_INTERSTITIAL, "", true);
  EXPECT_EQ(interstitial()._listRules(), nullptr);
}

TEST_F(QuratorTest, AllFallsBackToTheDefaultsOfEveryTypeInUse) {
  const std::vector<TQueue> queues = qurator().ParseScenario(AdType::_ALL, "", true);
  // One queue per ad type, in the order of their numbers 0 to 3; a type not in use drops out,
  // which makes it three further down.
  ASSERT_EQ(queues.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(queues[static_cast<std::size_t>(i)].A, i);
  EXPECT_FALSE(queues[3].R.has_value());  // the game top's default has no rules
  ads.rewardIsUse = false;
  EXPECT_EQ(qurator().ParseScenario(AdType::_ALL, "", true).size(), 3u);
  for (AdType none : {AdType::_SELECT, AdType::_GAME_LIST, AdType::_ERROR})
    EXPECT_TRUE(qurator().ParseScenario(none, "", true).empty());
}

// Rules must reach all the scenarios before any of them starts to load, or the first load would
// run while the others still have none. The hook looks at the interstitial at the moment the
// banner loads, because a check after OnInit could not tell the two orders apart.
TEST_F(QuratorTest, EveryScenarioHasItsRulesBeforeTheFirstLoadStarts) {
  bool interstitialHadRules = false;
  // Set before the document arrives, since the unit is made and loaded within OnInit.
  factory->onMake = [&](FakeAdUnit& unit) {
    if (unit.kind == AdType::_BANNER)
      unit.onLoad = [&](FakeAdUnit&) { interstitialHadRules = interstitial()._listRules() != nullptr; };
  };
  qurator().OnInit(
      AdType::_SELECT,
      R"({"E":"","Q":[{"A":0,"R":[{"U":1,"A":3,"L":-1,"S":20,"P":2}]},{"A":1,"R":[{"U":2,"A":3,"L":-1,"S":3,"P":1}]}]})");
  EXPECT_TRUE(interstitialHadRules);
  ASSERT_NE(Unit(AdType::_INTERSTITIAL), nullptr);
  // Handing over rules first must not cost the interstitial its own load, nor start it twice.
  EXPECT_EQ(Unit(AdType::_INTERSTITIAL)->loads.size(), 1u);
}

}  // namespace
