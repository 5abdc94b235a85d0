// The logo scene's timing: when the fade to the game starts and when the game
// scene loads, for the orders in which the logo and the SDK can finish.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/testing/Harness.h"
#include "preloader/PreloaderScene.h"
#include "preloader/ZelkPreloader.h"

namespace {

using namespace Zelk::Preloader;

// Plays the logo scene frame by frame against a clock of its own and notes when the fade and the
// game load happen. SetUp registers both scenes, loads the first and runs one frame, after which
// `now` counts from zero. The tests give the SDK's signal through Done() and the logo's through
// OnFinishAnime() or the animation itself, then move on with RunUntil, whose argument is a time
// since the start and not a duration. In these cases the game loads about 1.12 s after the fade
// begins.
class PreloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.engine().scenes().Register(0, "Preloader", [this](engine::Scene& scene) {
      std::vector<std::function<void(engine::Engine&)>> steps;
      for (int i = 0; i < 3; ++i) steps.push_back([this](engine::Engine& e) { warmedInFrames.push_back(e.time().frameCount()); });
      BuildPreloaderScene(scene, std::move(steps));
      // The SDK's answer is the test's to give.
      preloader().startSdk = [this](ZelkPreloader&) { ++sdkStarts; };
    });
    h.engine().scenes().Register(ZelkPreloader::kGameScene, "Game", [this](engine::Scene& scene) {
      ++gameLoads;
      // `now` moves on only after h.Frame() returns, so a load is noted with the time before its
      // frame, while fadeStartedAt gets the time after.
      gameLoadedAt = now;
      languageChosenBeforeGame = scene.root().engine().prefs().HasKey("mk_languageZelkSetting");
      scene.root().engine().CreateObject("GameMarker");
    });
    h.LoadScene(0);
    h.Frame();  // the preloader starts: the clock of every case begins here
  }

  ZelkPreloader& preloader() { return *h.Get("Preloader/Main Camera").GetComponent<ZelkPreloader>(); }
  engine::SpriteRenderer& fader() { return *h.Find("Preloader/Fader")->GetComponent<engine::SpriteRenderer>(); }
  float logoTypeAlpha() { return h.Get("Preloader/LogoType").GetComponent<engine::SpriteRenderer>()->color.a; }
  // The fader is looked up afresh each time and may be missing, since the preloader's objects need
  // not outlive the change of scene.
  bool fading() { return h.Find("Preloader/Fader") && h.Find("Preloader/Fader")->activeInHierarchy(); }
  // The logo's own end event is held back, for cases where the test says when it comes.
  void HoldLogo() { h.Get("anime").GetComponent<engine::Animator>()->SetSpeed(0); }

  // Runs frames until `seconds` after the start, noting when the fade began.
  void RunUntil(float seconds) {
    // The small margin absorbs rounding in the summed steps; without it a sum just under the
    // target would run one frame too many.
    while (now + 1e-4f < seconds) {
      h.Frame();
      now += h.step;
      // Only the first sighting is kept, and once the game has loaded the preloader's objects are
      // no longer looked at.
      if (!fadeStartedAt && gameLoads == 0 && fading()) fadeStartedAt = now;
    }
  }

  engine::Harness h;
  float now = 0;
  int sdkStarts = 0;
  int gameLoads = 0;
  std::optional<float> fadeStartedAt;
  std::optional<float> gameLoadedAt;
  bool languageChosenBeforeGame = false;
  std::vector<long> warmedInFrames;
};

TEST_F(PreloaderTest, LogoEndsFirstThenTheSdkStartsTheFade) {
  EXPECT_EQ(sdkStarts, 1);
  HoldLogo();
  RunUntil(3);
  preloader().OnFinishAnime();  // the logo's end
  RunUntil(5);
  EXPECT_FALSE(fadeStartedAt);
  preloader().Done();
  RunUntil(8);
  ASSERT_TRUE(fadeStartedAt);
  EXPECT_NEAR(*fadeStartedAt, 5.0f, 0.05f);
  ASSERT_EQ(gameLoads, 1);
  // The signal at 5 s plus 1.12 s gives 6.12 s.
  EXPECT_NEAR(*gameLoadedAt, 6.12f, 0.06f);
  EXPECT_TRUE(languageChosenBeforeGame);
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(PreloaderTest, TheLogoAnimationSignalsItsOwnEnd) {
  RunUntil(1);
  preloader().Done();
  RunUntil(2.5f);
  EXPECT_FALSE(fadeStartedAt);
  RunUntil(5);
  ASSERT_TRUE(fadeStartedAt);
  // The SDK was ready at 1 s, so the logo's end is what the fade waited for.
  EXPECT_NEAR(*fadeStartedAt, 2.6f, 0.05f);  // the animation's last event
  EXPECT_EQ(gameLoads, 1);
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(PreloaderTest, WithoutTheLogoEventTheTimeoutMovesOn) {
  HoldLogo();
  RunUntil(1);
  preloader().Done();
  RunUntil(10.9f);
  EXPECT_FALSE(fadeStartedAt);
  RunUntil(13);
  ASSERT_TRUE(fadeStartedAt);
  EXPECT_NEAR(*fadeStartedAt, 11.0f, 0.05f);
  EXPECT_EQ(gameLoads, 1);
}

TEST_F(PreloaderTest, ASdkThatNeverAnswersStillReachesTheGame) {
  // The logo is not held here and ends by itself near 2.6 s, but one signal is not enough: the
  // fade waits for the timeout at 11 s, and the load follows at 11 + 1.12 = 12.12 s.
  RunUntil(12.3f);
  ASSERT_TRUE(fadeStartedAt);
  EXPECT_NEAR(*fadeStartedAt, 11.0f, 0.05f);
  ASSERT_EQ(gameLoads, 1);
  EXPECT_NEAR(*gameLoadedAt, 12.12f, 0.06f);
  EXPECT_NE(h.Find("GameMarker"), nullptr);
}

TEST_F(PreloaderTest, BothSignalsEarlyFadeAtOnceAndTheLogoTypeNeverShows) {
  HoldLogo();
  RunUntil(0.3f);
  preloader().Done();
  preloader().OnFinishAnime();
  RunUntil(0.35f);
  ASSERT_TRUE(fadeStartedAt);
  EXPECT_NEAR(*fadeStartedAt, 0.3f, 0.05f);
  // Stops just short of the load due at 0.3 + 1.12 = 1.42 s, while the logo type can still be
  // read. Without the early fade it would be half visible by about 1.3 s.
  RunUntil(1.4f);
  EXPECT_EQ(logoTypeAlpha(), 0.0f);
}

TEST_F(PreloaderTest, TheNextScenesStepsRunOneAFrameDuringTheLogo) {
  RunUntil(0.2f);
  ASSERT_EQ(warmedInFrames.size(), 3u);
  EXPECT_EQ(warmedInFrames[1], warmedInFrames[0] + 1);
  EXPECT_EQ(warmedInFrames[2], warmedInFrames[1] + 1);
}

TEST_F(PreloaderTest, TheLogoTypeFadesInAfterItsPause) {
  HoldLogo();
  RunUntil(0.65f);
  EXPECT_EQ(logoTypeAlpha(), 0.0f);
  RunUntil(1.3f);
  EXPECT_GT(logoTypeAlpha(), 0.3f);
  EXPECT_LT(logoTypeAlpha(), 0.7f);
  RunUntil(2.0f);
  EXPECT_EQ(logoTypeAlpha(), 1.0f);
}

TEST_F(PreloaderTest, ManySignalsGiveOneFadeAndOneLoad) {
  HoldLogo();
  RunUntil(0.5f);
  for (int i = 0; i < 5; ++i) preloader().OnFinishAnime();
  RunUntil(1.0f);
  preloader().Done();
  preloader().Done();
  RunUntil(13);  // past the timeout as well
  EXPECT_EQ(gameLoads, 1);
  // The time counts from the repeated logo ends at 0.5 s, not from Done() at 1.0 s: several ends
  // are enough to start the fade without the SDK, and the later signals and the timeout must not
  // start another.
  EXPECT_NEAR(*gameLoadedAt, 0.5f + 1.12f, 0.06f);
  EXPECT_EQ(h.errors(), 0);
}

}  // namespace
