/*
 * Writes particle templates as JSON files and instantiates them, to check how their fields reach
 * the settings of a ParticleSystem and how bad fields are reported. The fixture gives each test
 * its own temporary directory as the resource root, and Make replaces the one template there
 * before loading it. Good fields are then read back from the component, while bad ones must throw
 * an Error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/fx/FxRegistration.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/testing/Harness.h"

namespace {

using namespace engine;

class FxTemplateTest : public ::testing::Test {
 protected:
  FxTemplateTest() {
    // mkdtemp overwrites the six X in place, so it needs this writable string and not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "zelk-fx-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    e.Module<Resources>().SetRoot(dir);
    RegisterFxComponents(e.Module<ComponentRegistry>());
  }
  ~FxTemplateTest() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  GameObject& Make(const std::string& fields) {
    // The stream is a temporary: it closes at the end of this statement, so the file is complete
    // before Instantiate reads it.
    std::ofstream(dir / "Smoke.json") << R"({"name": "Smoke", "components": [{"type": "ParticleSystem", "fields": )" + fields +
                                             "}]}";
    // The template's name is the same on each call, so a cached Smoke from an earlier case could
    // otherwise be used in place of the new file.
    e.Module<Resources>().ClearCache();
    return Instantiate(e, "Smoke");
  }

  Harness h;
  // Declared after h because it is initialised from it; the constructor body already relies on
  // both.
  Engine& e = h.engine();
  std::filesystem::path dir;
};

TEST_F(FxTemplateTest, TemplatesSetTheEmitter) {
  GameObject& o = Make(R"({"looping": false, "duration": 2, "playOnAwake": false, "rateOverTime": 3,
      "bursts": [[0, 4], [1, 2]], "lifetime": [1, 2], "startSpeed": 7, "gravity": [0, -9.8],
      "startColor": "#ff000080", "endSize": 0, "startRotation": [-10, 10], "worldSpace": true})");
  ParticleSystem& p = o.RequireComponent<ParticleSystem>();
  const ParticleSettings& s = p.settings();
  EXPECT_FALSE(s.looping);
  EXPECT_EQ(s.duration, 2);
  EXPECT_FALSE(s.playOnAwake);
  EXPECT_TRUE(s.worldSpace);
  EXPECT_EQ(s.rateOverTime, 3);
  ASSERT_EQ(s.bursts.size(), 2u);
  EXPECT_EQ(s.bursts[1].time, 1);
  EXPECT_EQ(s.bursts[1].count, 2);
  EXPECT_EQ(s.lifetimeMin, 1);
  EXPECT_EQ(s.lifetimeMax, 2);
  // A single number sets both ends of a range, where a pair such as the lifetime [1, 2] sets them
  // apart.
  EXPECT_EQ(s.speedMin, 7);
  EXPECT_EQ(s.speedMax, 7);
  EXPECT_FLOAT_EQ(s.gravity.y, -9.8f);
  // The alpha byte 80 is 128 of 255, about 0.502, hence the tolerance.
  EXPECT_NEAR(s.startColor.a, 0.5f, 0.01f);
  EXPECT_EQ(s.endSize, 0);
  EXPECT_EQ(s.rotationMin, -10);
  EXPECT_TRUE(p.isStopped()) << "no play on awake";
  EXPECT_EQ(p.sprite(), nullptr);
}

TEST_F(FxTemplateTest, BadFieldsAreErrorsNamingTheField) {
  struct Case {
    const char* fields;
    const char* message;
  } cases[] = {
      {R"({"lifetime": [2, 1]})", "lifetime"},
      {R"({"startSpeed": "fast"})", "startSpeed"},
      {R"({"bursts": [[0, 1.5]]})", "bursts"},
      {R"({"duration": 0})", "duration"},
      {R"({"rate": 3})", "rate"},
  };
  for (const Case& c : cases) {
    try {
      Make(c.fields);
      ADD_FAILURE() << "accepted " << c.fields;
    } catch (const Error& err) {
      std::string what = err.what();
      // The message has to name the file as well as the field, so that a bad template can be found
      // from the log.
      EXPECT_NE(what.find("Smoke.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

}  // namespace
