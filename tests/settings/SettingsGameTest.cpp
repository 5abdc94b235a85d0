// From the game's main menu into the settings and back: the switches silence the
// game's music or effects once it starts again; the star rates the game past the gate.
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "game/GameScene.h"
#include "sdk/net/QuratorDocuments.h"
#include "support/AdsSdkRun.h"

namespace {

using namespace Zelk::Setting;
using namespace testsupport::settings;

// Plays whole round trips through the real game scene: it starts on the main menu, enters the
// settings, and comes back through an exit. The switch tests then read the stored preference and
// the null mixer's group mutes. Only a reloaded game applies the switches, so the mutes are
// checked after the return.
class SettingsAndGameTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    e.scenes().Register(2, "Game", ZelkProject::BuildGameScene);
    h.LoadScene(2);
    h.Seconds(0.5f);
  }
  engine::NullAudioMixer& mixer() { return h.backend().audio; }

  // Home button, gate, the switch, and out through the main view's exit.
  void SwitchOffAndReturn(const char* row) {
    h.TapOn("Canvas/MainMenu/Button_Home/Button_Home");
    h.Frame();
    ASSERT_TRUE(h.Find("SettingsScene")) << "the settings scene is loaded";
    h.Frame();
    PassGate();
    h.TapOn(MainPath(std::string("Body/") + row + "/Switch"));
    h.Seconds(0.3f);
    h.TapOn(MainPath("ExitParent/Exit"));
    h.Seconds(0.3f + 1.2f);
    h.Frame();
    ASSERT_TRUE(h.Find("Canvas/MainMenu")) << "back on the game's main menu";
    EXPECT_EQ(h.Find("SettingsScene"), nullptr);
  }
};

TEST_F(SettingsAndGameTest, TheMusicSwitchedOffLeavesTheGameQuietButItsSounds) {
  EXPECT_FALSE(mixer().IsGroupMuted(engine::AudioGroup::Music));
  SwitchOffAndReturn("Music");
  // The fallback -1 tells a key never written from a stored 0.
  EXPECT_EQ(prefs().GetInt("mk_musicZelkSetting", -1), 0);
  EXPECT_TRUE(mixer().IsGroupMuted(engine::AudioGroup::Music));
  EXPECT_FALSE(mixer().IsGroupMuted(engine::AudioGroup::Effects));
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(SettingsAndGameTest, TheSoundsSwitchedOffSilenceTheEffectsOnly) {
  SwitchOffAndReturn("Sound");
  EXPECT_FALSE(mixer().IsGroupMuted(engine::AudioGroup::Music));
  EXPECT_TRUE(mixer().IsGroupMuted(engine::AudioGroup::Effects));
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(SettingsAndGameTest, TheGatesExitGoesBackToTheMainMenuChangingNothing) {
  h.TapOn("Canvas/MainMenu/Button_Home/Button_Home");
  h.Frames(2);
  h.Seconds(0.6f);
  h.TapOn("SettingsScene/ViewParentControl/Slide/ExitParent/Exit");
  // Waits 0.3 s longer than the main view's exit in SwitchOffAndReturn, which needs 0.3 + 1.2.
  h.Seconds(0.3f + 0.3f + 1.2f);
  h.Frame();
  EXPECT_TRUE(h.Find("Canvas/MainMenu"));
  EXPECT_FALSE(mixer().IsGroupMuted(engine::AudioGroup::Music));
  EXPECT_EQ(h.errors(), 0);
}

using testsupport::AdsSdkRun;
using testsupport::Reply;

// The main menu's star with the SDK running: the settings' parental gate, then the
// SDK's rate dialog, then back to the game.
class StarTest : public SettingsTest {
 protected:
  void Start(bool rateDue) {
    // A rating section whose next-show time has long passed, or none at all.
    run.server.On(testsupport::kInitPath, rateDue ? Reply::Gzipped(R"({"A":{"N":1000,"Q":5,"R":3},"E":"","Q":[]})")
                                                  : Reply::Gzipped(R"({"E":"","Q":[]})"));
    SettingsTest::SetUp();
    e.scenes().Register(2, "Game", ZelkProject::BuildGameScene);
    h.LoadScene(2);
    ASSERT_TRUE(run.Pump([&] { return run.Arrived(testsupport::kInitPath); }));
    run.Play(0.5f);
  }
  void SetUp() override {}
  // The star, then the gate up.
  void Star() {
    h.TapOn("Canvas/MainMenu/Button_Rat/Button_Rat");
    h.Frames(2);
    ASSERT_TRUE(h.Find("SettingsScene")) << "the star opens the settings' gate";
    h.Seconds(0.6f);
    ASSERT_TRUE(h.Find(kGate));
  }
  bool BackInTheGame() {
    return run.Pump([&] { return h.Find("Canvas/MainMenu") != nullptr; }, std::chrono::seconds(5));
  }
  const std::vector<std::string>& Opened() { return h.backend().device.openedUrls; }
  static constexpr const char* kStore = "market://details?id=com.zelk.carfix";
  static constexpr const char* kDialog = "ZelkPluginOverlay/RateDialog";

  AdsSdkRun run{h, R"({"seed": 1, "default": {"fill": 0, "latency": 0.1}})"};
};

TEST_F(StarTest, PastTheGateTheRateDialogAndAHighRatingGoesOnToTheStore) {
  struct Case {
    const char* press;
    bool toStore;
  } const cases[] = {{"Star5", true}, {"Star4", true}, {"Star2", false}, {"Later", false}};
  Start(true);
  for (const Case& c : cases) {
    // Each answer brings the next rating time from the server: make it due again.
    Zelk::Ads::SDK::Qurators::TRate{.N = 1000, .Q = 5, .R = 3}.Apply();
    const std::size_t opened = Opened().size();
    const std::size_t results = run.To("/e/api/ETRateApp").size();
    Star();
    EXPECT_FALSE(h.Find(kDialog)) << "no rating before the gate";
    h.TapOn(AnswerPath(AnswerIndex(true)));
    ASSERT_TRUE(run.Pump([&] { return h.Find(kDialog) != nullptr; }, std::chrono::seconds(5))) << c.press;
    EXPECT_FALSE(Main()._isActive()) << "the menu takes nothing under the dialog";
    h.TapOn(std::string(kDialog) + "/Card/Body/" + c.press);
    ASSERT_TRUE(BackInTheGame()) << c.press;
    EXPECT_EQ(Opened().size(), opened + (c.toStore ? 1 : 0)) << c.press;
    if (c.toStore) {
      EXPECT_EQ(Opened().back(), kStore);
    }
    ASSERT_TRUE(run.Pump([&] { return run.To("/e/api/ETRateApp").size() == results + 1; })) << "the answer is reported";
  }
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(StarTest, WhenTheSdkWillNotAskNowTheStoreOpensAtOnce) {
  Start(false);
  Star();
  h.TapOn(AnswerPath(AnswerIndex(true)));
  ASSERT_TRUE(BackInTheGame());
  EXPECT_EQ(Opened(), std::vector<std::string>{kStore});
  EXPECT_FALSE(h.Find(kDialog));
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(StarTest, TheGatesExitGoesBackWithoutRating) {
  Start(true);
  Star();
  h.TapOn(std::string(kGate) + "/Slide/ExitParent/Exit");
  ASSERT_TRUE(BackInTheGame());
  EXPECT_TRUE(Opened().empty());
  EXPECT_FALSE(h.Find(kDialog));
  EXPECT_FALSE(run.Arrived("/e/api/ETRateApp"));
  // The home button opens the settings as ever: past the gate, the menu.
  h.TapOn("Canvas/MainMenu/Button_Home/Button_Home");
  h.Frames(2);
  PassGate();
  h.Seconds(0.5f);
  EXPECT_FALSE(h.Find(kDialog));
  EXPECT_TRUE(Main()._isActive());
  EXPECT_EQ(h.errors(), 0);
}

}  // namespace
