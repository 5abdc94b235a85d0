// From the game's main menu into the settings and back: the switches silence the
// game's music or effects once it starts again.
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "game/GameScene.h"

namespace settingstest {
namespace {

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

}  // namespace
}  // namespace settingstest
