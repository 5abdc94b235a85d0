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

}  // namespace
