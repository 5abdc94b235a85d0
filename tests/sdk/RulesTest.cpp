// Showing rules: what each kind takes from its template and hands to the loader.
#include <gtest/gtest.h>

#include "sdk/core/ARule.h"
#include "sdk/net/QuratorDocuments.h"

namespace {

using namespace Zelk::Ads::SDK;
using Zelk::Ads::SDK::Qurators::TBlock;
using Zelk::Ads::SDK::Qurators::TRules;

// "L" is the limit and "V" the showings already made, so 2 and 1 leave one. Setting the count to 2
// uses up the last, as the rule serves only while the count is below the limit.
TEST(RulesTest, RuleOtherTakesItsTemplateAndCountsDownItsShowings) {
  TRules t;
  t.U = 17;
  t.S = 40;
  t.P = 1;
  t.L = 2;
  t.V = 1;
  RuleOther rule;
  rule.Set(EAdNetworkType::E::_FACEBOOK, t);
  EXPECT_EQ(rule.GetAdNetworkType(), EAdNetworkType::E::_FACEBOOK);
  EXPECT_EQ(rule.GetRuleId(), 17);
  EXPECT_EQ(rule.GetShowTime(), 40);
  EXPECT_EQ(rule.GetAdUnitPrice(), EAdUnitPrice::_MEDIUM);
  EXPECT_EQ(rule.GetCountShowingLimit(), 2);
  EXPECT_TRUE(rule.IsHaveSomethingToShow());  // one showing left
  EXPECT_EQ(rule.GetJson(), "");
  rule.SetCountShowingValue(2);
  EXPECT_FALSE(rule.IsHaveSomethingToShow());
}

TEST(RulesTest, ShowingsLeftByLimitAndCount) {
  struct Case {
    int limit, count;
    bool left;
  };
  // Only -1 means no limit, so 50 showings still leave more. Another negative limit, -2, leaves
  // none, and with a limit of 3 the count of 3 is already too many.
  for (const Case c :
       {Case{-1, 0, true}, Case{-1, 50, true}, Case{0, 0, false}, Case{3, 2, true}, Case{3, 3, false}, Case{-2, 0, false}}) {
    TRules t;
    t.L = c.limit;
    t.V = c.count;
    RuleOther rule;
    rule.Set(EAdNetworkType::E::_ADMOB, t);
    EXPECT_EQ(rule.IsHaveSomethingToShow(), c.left) << "limit " << c.limit << " count " << c.count;
  }
}

TEST(RulesTest, RuleCrossIsOneHighShowingOfItsCreative) {
  // The creative is filled by position, in the same order as the keys of the expected JSON. The
  // quotes in the title check that the writer escapes texts.
  TBlock b{"y", "c", "s", "i", "v", "t \"quoted\"", "d"};
  RuleCross rule;
  rule.Set(EAdNetworkType::E::_CROSS_PROMOTION, 23, 15, b);
  EXPECT_EQ(rule.GetRuleId(), 23);
  EXPECT_EQ(rule.GetShowTime(), 15);
  EXPECT_EQ(rule.GetAdUnitPrice(), EAdUnitPrice::_HIGH);
  EXPECT_EQ(rule.GetCountShowingLimit(), 1);
  EXPECT_EQ(rule.GetCountShowingValue(), 0);
  EXPECT_EQ(rule.GetJson(), R"({"Y":"y","C":"c","S":"s","I":"i","V":"v","T":"t \"quoted\"","D":"d"})");
}

TEST(RulesTest, RuleGameTopWritesClickImageTitleAndBareStarProgress) {
  TRules t;
  t.C = "a";
  t.I = "b";
  t.T = "c";
  t.R = 4;
  t.P = 7;
  t.U = 99;
  t.S = 12;
  // "P" is read as a priority here and not as a price, which is why 7 is accepted and the price
  // stays low. "U" and "S" are ignored: the rule id is -1 and the show time 0 in spite of 99 and
  // 12.
  const RuleGameTop rule(t);
  EXPECT_EQ(rule.GetJson(), R"({"C":"a","I":"b","T":"c","R":4})");
  EXPECT_EQ(rule.GetRuleId(), -1);
  EXPECT_EQ(rule.GetPriority(), 7);
  EXPECT_EQ(rule.GetShowTime(), 0);
  EXPECT_EQ(rule.GetAdNetworkType(), EAdNetworkType::E::_GAME_OFFERS);
  EXPECT_EQ(rule.GetAdUnitPrice(), EAdUnitPrice::_LOW);
  EXPECT_EQ(rule.GetCountShowingLimit(), -1);
}

}  // namespace
