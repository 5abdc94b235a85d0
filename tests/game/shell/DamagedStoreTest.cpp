// The player's store damaged or unusable when the program starts: the game and its
// ads start as on a first launch, with every default, and the program says so once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/OpenPrefsStore.h"
#include "engine/platform/SqlitePrefs.h"
#include "game/GameScene.h"
#include "sdk/core/dbLocal.h"
#include "support/AdsSdkRun.h"
#include "support/LogCapture.h"

namespace {

using namespace ZelkProject;

namespace fs = std::filesystem;
using Zelk::Ads::SDK::dbLocal;
using Zelk::Ads::SDK::EAdUnitType;

// One way to spoil the store: make gets the path where the file belongs and leaves something
// unusable there, and warning is a piece of the log line the start must then give.
struct Damage {
  const char* name;
  std::function<void(const fs::path& file)> make;
  const char* warning;
  bool keptOnDisk;  // a fresh file store, or one in memory for the run
};

class DamagedStoreTest : public testing::TestWithParam<Damage> {
 protected:
  DamagedStoreTest() {
    // mkdtemp writes the folder's final name over the X's, so it needs a writable buffer. A folder
    // for each test keeps one kind of damage from reaching the next.
    std::string pattern = (fs::temp_directory_path() / "damaged-store-XXXXXX").string();
    dir = mkdtemp(pattern.data());
  }
  ~DamagedStoreTest() override {
    std::error_code ec;
    // The error_code form reports a failed removal instead of throwing, which out of a destructor
    // would end the test program.
    fs::remove_all(dir, ec);
  }

  // What the SDK's first run and the game's sound settings leave in a store.
  static void ExpectEveryDefault(const engine::Prefs& prefs) {
    EXPECT_TRUE(prefs.HasKey(dbLocal::mk_dbLocalVersion));
    // The fallback of 0 differs from the numbers expected here (13, 21 and -1), so a missing key
    // fails the check instead of passing for a default.
    EXPECT_EQ(prefs.GetInt(dbLocal::mk_sessionPeriod, 0), 13);
    EXPECT_EQ(prefs.GetInt(dbLocal::mk_videoVolume, 0), 21);
    for (auto type : {EAdUnitType::E::_BANNER, EAdUnitType::E::_INTERSTITIAL, EAdUnitType::E::_REWARD, EAdUnitType::E::_GAME_TOP})
      EXPECT_EQ(prefs.GetString(dbLocal::mk_scenarioRules + EAdUnitType::GetString(type)), dbLocal::DefaultScenarioRules(type));
    EXPECT_EQ(prefs.GetInt(dbLocal::mk_rewardCountPerDayMax, 0), -1);
  }

  fs::path dir;
  testsupport::LogCapture log;
  // The warnings about the settings' store.
  std::vector<std::string> SettingsWarnings() const {
    std::vector<std::string> out;
    // Lines without the word "settings" are passed over, so a warning about something else does
    // not spoil the count of one.
    for (const std::string& w : log.Warnings())
      if (w.find("settings") != std::string::npos) out.push_back(w);
    return out;
  }
};

TEST_P(DamagedStoreTest, TheGameAndItsAdsStartWithEveryDefault) {
  const Damage& d = GetParam();
  const fs::path file = dir / "data" / "prefs.db";
  fs::create_directories(file.parent_path());
  d.make(file);
  {
    // The harness and its store must be gone before the file is read back below, since the values
    // are written out at the end.
    engine::Harness h;
    testsupport::AdsSdkRun run{h};
    // The store goes in before the scene is loaded, so the game and the SDK start on it and not on
    // the harness's own.
    h.engine().SetPrefs(engine::OpenPrefsStore(file));
    h.engine().scenes().Register(2, "Game", BuildGameScene);
    h.LoadScene(2);
    ASSERT_TRUE(run.Pump([] { return dbLocal::_get() != nullptr; }));
    run.Play(1);
    ExpectEveryDefault(h.engine().prefs());
    EXPECT_FALSE(h.backend().audio.IsGroupMuted(engine::AudioGroup::Music)) << "music plays, as on a first launch";
    EXPECT_FALSE(h.backend().audio.IsGroupMuted(engine::AudioGroup::Effects));
    EXPECT_EQ(h.errors(), 0);
    const std::vector<std::string> warnings = SettingsWarnings();
    ASSERT_EQ(warnings.size(), 1u) << "said once";
    EXPECT_THAT(warnings[0], ::testing::HasSubstr(d.warning));
  }
  if (d.keptOnDisk) {
    ExpectEveryDefault(engine::SqlitePrefs(file));  // written out when the program ended
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreTest,
                         ::testing::Values(Damage{"NotADatabase",
                                                  [](const fs::path& f) {
                                                    // 4096 bytes of 'z' lack the header an SQLite file
                                                    // starts with, so the file exists and can be read
                                                    // but is refused as a database.
                                                    std::ofstream(f, std::ios::binary) << std::string(4096, 'z');
                                                  },
                                                  "file is not a database", true},
                                           Damage{"AFolderInItsPlace", [](const fs::path& f) { fs::create_directories(f / "x"); },
                                                  "a folder is where", true},
                                           Damage{"CannotBeWritten",
                                                  [](const fs::path& f) {
                                                    // With an ordinary file where the folder was, no
                                                    // path below it can be created, so the values last
                                                    // only for the run and the read-back is skipped.
                                                    fs::remove_all(f.parent_path());
                                                    std::ofstream(f.parent_path()) << "a file where the data folder belongs";
                                                  },
                                                  "kept for this run only", false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
