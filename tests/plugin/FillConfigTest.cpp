// The fill file is read before its numbers are used: a seed of 1e300 turned into the
// draws' unsigned was undefined, an endless weight left nothing to draw from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "plugin/FillConfig.h"
#include "support/LogCapture.h"

namespace {

using plugin::FillConfig;
using ::testing::HasSubstr;

// Each bad value must be refused with a message that starts with the name of the file, and the
// values at the edge of a range must still pass.
TEST(FillConfigTest, NumbersOutsideTheirRangeAreRefused) {
  struct Case {
    const char* json;
    const char* error;  // empty: accepted
  };
  // The largest seed is 4294967295, which is 2^32 - 1; one more no longer fits 32 bits. A fill of
  // 1e300 is a valid double and fails the range check, while 1e400 exceeds a double and already
  // fails as JSON. Two weights of 1e308 are finite on their own, but their sum would be infinite.
  const Case cases[] = {
      {R"({"seed": 0})", ""},
      {R"({"seed": 4294967295})", ""},
      {R"({"seed": 1e300})", "\"seed\" is a whole number"},
      {R"({"seed": 4294967296})", "\"seed\" is a whole number"},
      {R"({"seed": -1})", "\"seed\" is a whole number"},
      {R"({"seed": 7.5})", "\"seed\" is a whole number"},
      {R"({"seed": "7"})", "\"seed\" is a whole number"},
      {R"({"default": {"fill": 1e300}})", "a fill rate lies between 0 and 1"},
      {R"({"default": {"fill": 1e400}})", "not valid JSON"},
      {R"({"default": {"fill": -0.1}})", "a fill rate lies between 0 and 1"},
      {R"({"default": {"latency": 1e300}})", "a latency is 0 to 600 seconds"},
      {R"({"default": {"latency": 600}})", ""},
      {R"({"default": {"failCodes": {"3": 1e308, "2": 1e308}}})", "weight is 0 to 1000000"},
      {R"({"default": {"failCodes": {"3": -1}}})", "weight is 0 to 1000000"},
      {R"({"default": {"failCodes": {"99999999999": 1}}})", "fuzz"},  // any message: a code beyond an int
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    if (*c.error == '\0') {
      EXPECT_NO_THROW(FillConfig::Parse(c.json, "fuzz"));
      continue;
    }
    try {
      FillConfig::Parse(c.json, "fills.json");
      ADD_FAILURE() << "accepted";
    } catch (const engine::Error& e) {
      EXPECT_THAT(e.what(), HasSubstr("fills.json: "));
      // The word "fuzz" in the error column stands for any message, so for that case just the file
      // prefix is checked.
      if (std::string(c.error) != "fuzz") {
        EXPECT_THAT(e.what(), HasSubstr(c.error));
      }
    }
  }
  // The largest seed must also arrive unchanged, not merely be accepted.
  EXPECT_EQ(FillConfig::Parse(R"({"seed": 4294967295})", "x").seed, 4294967295u);
}

// Opening a FIFO for reading normally blocks until someone writes to it, and here nobody does. A
// loader that did not look at the kind of file first would hang this test instead of failing it.
TEST(FillConfigTest, AFillFileThatIsNoFileGivesTheDefaultsAndOneLine) {
  std::string pattern = (std::filesystem::temp_directory_path() / "fills-XXXXXX").string();
  // mkdtemp replaces the X signs in the buffer it is given, which is why the pattern is a string
  // that can be changed.
  const std::filesystem::path dir = mkdtemp(pattern.data());
  const std::filesystem::path fifo = dir / "fills.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  testsupport::LogCapture log;
  // The lambda takes the place of the environment lookup and answers for one variable only, so the
  // real environment of the test run has no influence.
  const FillConfig config = FillConfig::FromDeployment(
      [&](const char* name) -> const char* { return std::string_view(name) == "ZELK_PLUGIN_FILLS" ? fifo.c_str() : nullptr; });
  const std::vector<std::string> warnings = log.Warnings();
  EXPECT_EQ(config.seed, FillConfig::Defaults().seed);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("is a FIFO"));
  EXPECT_THAT(warnings[0], HasSubstr("the built-in fills are used"));
  std::filesystem::remove_all(dir);
}

}  // namespace
