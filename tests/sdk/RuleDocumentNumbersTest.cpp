// Numbers from the rule server beyond the range of their fields: the document is
// unreadable (and reported as such), never a value made up by an undefined conversion.
#include <gtest/gtest.h>

#include "engine/platform/MemoryPrefs.h"
#include "sdk/core/dbLocal.h"
#include "sdk/net/QuratorDocuments.h"

namespace {

using namespace Zelk::Ads::SDK;

TEST(RuleDocumentNumbersTest, AnIntFieldBeyondItsRangeMakesTheDocumentUnreadable) {
  for (const char* period : {"5e100", "-5e100", "2147483648", "-2147483649", "1e19"}) {
    engine::MemoryPrefs prefs;
    dbLocal local(prefs, [] { return std::int32_t{1'700'000'000}; });
    const std::string init = std::string(R"({"G":{"SessionPeriod":)") + period + R"(},"E":"","Q":[]})";
    EXPECT_FALSE(Qurators::TQurator_Init::Parse(init, local)) << period;
    EXPECT_EQ(local._sessionPeriod(), 13) << "the first-run value stays for " << period;
    std::string error;
    EXPECT_FALSE(Qurators::TQurator_Reward::Parse(std::string(R"({"D":)") + period + "}", local, &error)) << period;
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
  }
  engine::MemoryPrefs prefs;
  dbLocal local(prefs, [] { return std::int32_t{1'700'000'000}; });
  EXPECT_TRUE(Qurators::TQurator_Init::Parse(R"({"G":{"SessionPeriod":2147483647.0},"E":"","Q":[]})", local));
  EXPECT_EQ(local._sessionPeriod(), 2147483647);
}

// A show time of -2147483648 overflowed the banner's once-a-second count down (ASan
// stopped; a release build's banner never rotated). Numbers the SDK counts with are
// read into what they can mean, or the document is refused.
TEST(RuleDocumentNumbersTest, NumbersTheSdkCountsWithMustMeanSomething) {
  struct Case {
    const char* rule;
    int adType;
    bool readable;
  };
  const Case cases[] = {
      {R"({"S":-2147483648})", 0, false},
      {R"({"S":-1})", 0, false},
      {R"({"S":86400})", 0, true},
      {R"({"S":86401})", 0, false},
      {R"({"L":-2})", 1, false},
      {R"({"L":-1})", 1, true},
      {R"({"L":1000000})", 1, true},
      {R"({"L":2147483647})", 1, false},
      {R"({"V":-1})", 2, false},
      {R"({"V":2147483647})", 2, false},
      {R"({"P":3})", 0, false},
      {R"({"P":-1})", 2, false},
      {R"({"P":2})", 0, true},
      {R"({"P":7})", 3, true},  // the game top's "P" is a priority
  };
  for (const Case& c : cases) {
    const std::string queue = "{\"A\":" + std::to_string(c.adType) + ",\"R\":[" + c.rule + "]}";
    SCOPED_TRACE(queue);
    if (c.readable) {
      EXPECT_NO_THROW(Qurators::TQueue::Read(queue));
      EXPECT_NO_THROW(Qurators::TQurator_Scenario::Read("{\"Q\":[" + queue + "]}"));
    } else {
      EXPECT_THROW(Qurators::TQueue::Read(queue), std::exception);
      EXPECT_THROW(Qurators::TQurator_Scenario::Read("{\"Q\":[" + queue + "]}"), std::exception);
    }
  }
  for (const char* top : {"-2147483648", "-1", "86401"}) {
    engine::MemoryPrefs prefs;
    dbLocal local(prefs, [] { return std::int32_t{1'700'000'000}; });
    EXPECT_FALSE(Qurators::TQurator_Init::Parse(std::string(R"({"G":{"TopShowTime":)") + top + R"(},"E":"","Q":[]})", local))
        << top;
  }
}

// A creative title of 300,000 characters from the rule server froze the game for
// most of a minute in its line breaking: texts are cut before anything lays them out.
TEST(RuleDocumentNumbersTest, ServerTextsAreCutBetweenCharactersToWhatAnAdCanShow) {
  std::string title;
  while (title.size() < 300'000) title += "Ünïcödé ";
  const std::string rule =
      R"({"A":3,"R":[{"U":1,"A":9,"L":-1,"T":")" + title + R"(","B":[{"T":")" + title + R"(","D":")" + title + R"("}]}]})";
  const Qurators::TQueue queue = Qurators::TQueue::Read(rule);
  ASSERT_TRUE(queue.R && queue.R->size() == 1);
  for (const std::string* cut : {&(*queue.R)[0].T, &(*queue.R)[0].B[0].T, &(*queue.R)[0].B[0].D}) {
    EXPECT_GT(cut->size(), 100u);
    EXPECT_LE(cut->size(), 1024u);
    EXPECT_EQ(title.compare(0, cut->size(), *cut), 0) << "the start of the text";
    // Never half a character: the next byte of the original starts one.
    EXPECT_NE(static_cast<unsigned char>(title[cut->size()]) & 0xC0, 0x80);
  }
  EXPECT_LE((*queue.R)[0].T.size(), 256u);
}

}  // namespace
