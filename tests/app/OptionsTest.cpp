// The command line as the program reads it: both spellings of a value, the version,
// the refusals in words that name the option, and a help text that lists every scene.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/platform/null/NullBackend.h"

namespace {

using namespace app;

TEST(OptionsTest, ValuesAreTakenSeparateOrAfterAnEqualsSign) {
  struct Case {
    std::vector<std::string> args;
    int width, height, scene;
    std::string assetRoot;
  };
  // The empty row pins the defaults. In --asset-root=/a=b the split falls at the first equals
  // sign, so the value keeps its own: /a=b. The last row mixes both spellings.
  const Case cases[] = {
      {{}, 1280, 720, 0, ""},
      {{"--width", "800", "--height", "600"}, 800, 600, 0, ""},
      {{"--width=800", "--height=600"}, 800, 600, 0, ""},
      {{"--scene=3", "--asset-root=/a=b"}, 1280, 720, 3, "/a=b"},
      {{"--scene", "2", "--width=1024"}, 1024, 720, 2, ""},
  };
  for (const Case& c : cases) {
    const Options o = ParseOptions(c.args);
    EXPECT_EQ(o.width, c.width) << testing::PrintToString(c.args);
    EXPECT_EQ(o.height, c.height) << testing::PrintToString(c.args);
    EXPECT_EQ(o.scene, c.scene) << testing::PrintToString(c.args);
    EXPECT_EQ(o.assetRoot, c.assetRoot) << testing::PrintToString(c.args);
  }
  EXPECT_TRUE(ParseOptions({"--fullscreen"}).fullscreen);
  EXPECT_EQ(ParseOptions({"--seed=7"}).seed, 7u);
  EXPECT_EQ(ParseOptions({"--log-level=warning"}).logLevel, "warning");
}

TEST(OptionsTest, RefusalsNameTheOptionAndTheProblem) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Messages are compared as substrings, so a row may give just the part that matters: for --width
  // without a value, the option's name is enough. 4294967296 is 2^32, one past the largest seed,
  // and --bogus=1 is quoted whole, value included.
  const Case cases[] = {
      {{"--width", "9000"}, "--width expects a whole number from 320 to 8192, got '9000'"},
      {{"--width=9000"}, "--width expects a whole number from 320 to 8192, got '9000'"},
      {{"--height=abc"}, "--height expects a whole number from 180 to 8192, got 'abc'"},
      {{"--scene=-1"}, "--scene expects a whole number from 0 to 1000"},
      {{"--seed", "4294967296"}, "--seed expects a whole number from 0 to 4294967295"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=1"}, "unknown option '--bogus=1'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--log-level=loud"}, "--log-level expects info, warning or error, got 'loud'"},
      {{"--width"}, "--width"},
  };
  for (const Case& c : cases) {
    try {
      ParseOptions(c.args);
      // Reached when nothing was thrown; the failure is recorded and the loop goes on to the next
      // row.
      ADD_FAILURE() << testing::PrintToString(c.args) << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << testing::PrintToString(c.args) << ": " << e.what();
    }
  }
}

TEST(OptionsTest, HelpAndVersionAreAnswersNotRuns) {
  // Each of these parses without a throw and sets a flag, leaving the caller to give the answer.
  EXPECT_TRUE(ParseOptions({"--help"}).help);
  EXPECT_TRUE(ParseOptions({"-h"}).help);
  EXPECT_TRUE(ParseOptions({"--version"}).version);
  // One version, set once in the build.
  EXPECT_EQ(VersionText(), std::string("carfix ") + CARFIX_TEST_VERSION);
}

// Every scene the program registers is listed by --help, under its build index.
TEST(OptionsTest, HelpListsEveryRegisteredScene) {
  engine::NullBackend backend;
  engine::Engine engine(backend);
  RegisterScenes(engine);
  const std::string usage = Usage();
  int listed = 0;
  // The bounds match the range --scene accepts, 0 to 1000; unused build indices in between are
  // skipped.
  for (int index = 0; index <= 1000; ++index) {
    if (!engine.scenes().IsRegistered(index)) continue;
    ++listed;
    // The line break and the spaces around the number make the match exact: index 1 is not found
    // inside the entry for 11.
    EXPECT_NE(usage.find("\n  " + std::to_string(index) + "  "), std::string::npos) << "scene " << index << "\n" << usage;
  }
  // Without this floor the loop would pass with no scene registered at all.
  EXPECT_GE(listed, 4);
  for (const char* option :
       {"--width", "--height", "--asset-root", "--data-dir", "--scene", "--script", "--version", "--log-level", "--help"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
