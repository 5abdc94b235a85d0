// Leaving the game and the keyboard in it: "yes" to the quit question ends the game
// for the child at once, however long the last report takes; Esc goes back the way
// each screen's own back button does, and asks the quit question on the main menu.
#include <gtest/gtest.h>

#include "game/GameScene.h"
#include "sdk/core/Deployment.h"
#include "sdk/core/Main.h"
#include "support/AdsSdkRun.h"
#include "support/SilentHttpPeer.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

using engine::Key;
using testsupport::AdsSdkRun;

constexpr const char* kNothingFills = R"({"seed": 1, "default": {"fill": 0, "latency": 0.1}})";
constexpr const char* kQuitDialog = "ZelkPluginOverlay/QuitDialog";
constexpr const char* kPlay = "Canvas/MainMenu/Button_Play";

class LeavingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(silent.ok());
    // The session server takes the last report and never answers it.
    h.engine().Module<Zelk::Ads::SDK::Deployment>().config._URL_SESSION = silent.Url("/s");
    h.engine().scenes().Register(2, "Game", BuildGameScene);
    h.LoadScene(2);
    ASSERT_TRUE(run.Pump([&] { return run.Arrived(testsupport::kInitPath); })) << "the SDK started";
  }
  void TearDown() override { EXPECT_EQ(h.errors(), 0); }
  bool Shown(const char* path) { return h.Find(path) != nullptr; }
  AppState State() { return AppManager::StateManager().State(); }

  engine::Harness h;
  AdsSdkRun run{h, kNothingFills};
  testsupport::SilentHttpPeer silent;
};

TEST_F(LeavingTest, EscOnTheMainMenuAsksToLeaveAndEscOnTheQuestionStays) {
  h.PressKey(Key::Escape);
  ASSERT_TRUE(run.Pump([&] { return Shown(kQuitDialog); })) << "Esc on the main menu is its exit button";
  h.PressKey(Key::Escape);
  EXPECT_FALSE(Shown(kQuitDialog)) << "Esc on the question is its no";
  run.Play(0.5f);
  EXPECT_FALSE(h.engine().closing());
  EXPECT_FALSE(h.engine().quitRequested());
  h.TapOn(kPlay);
  EXPECT_EQ(State(), AppState::CHOOSE_CAR) << "the game goes on";
}

TEST_F(LeavingTest, YesEndsTheGameAtOnceAndTheLoopAtTheLimitWhenTheReportHangs) {
  h.TapOn("Canvas/MainMenu/Button_Exit/Button_Exit");
  ASSERT_TRUE(run.Pump([&] { return Shown(kQuitDialog); }));
  h.TapOn("ZelkPluginOverlay/QuitDialog/Card/Body/Yes");
  // The child taps on at once, while the answer is still on its way to the SDK.
  const glm::vec2 play = h.ScreenPointOf(kPlay);
  while (!h.engine().closing()) {
    h.Tap(play);
    ASSERT_EQ(State(), AppState::MAIN) << "a tap after yes reached the game";
    ASSERT_LT(h.engine().time().realtimeSinceStartup(), 60) << "yes never closed the game";
  }
  const double closedAt = h.engine().time().realtimeSinceStartup();
  for (int i = 0; i < 10; ++i) h.Tap(play);
  h.PressKey(Key::Escape);
  EXPECT_EQ(State(), AppState::MAIN);
  EXPECT_FALSE(Shown(kQuitDialog));
  EXPECT_GT(h.backend().lastFrame.commands.back().quad.color.a, 0.5f) << "the screen fades out";

  ASSERT_TRUE(run.Pump([&] { return h.engine().quitRequested(); }, std::chrono::seconds(20)));
  const double waited = h.engine().time().realtimeSinceStartup() - closedAt;
  EXPECT_LE(waited, Zelk::Ads::SDK::Main::kQuitReportWait + 1.5 * h.step);
  EXPECT_GE(waited, Zelk::Ads::SDK::Main::kQuitReportWait - 1.5 * h.step) << "the report never got through";
  EXPECT_LE(Zelk::Ads::SDK::Main::kQuitReportWait, 1.5f) << "the rest of 2 s is the teardown's";
  EXPECT_NE(silent.Received().find("/s/api/session"), std::string::npos) << "the last report went out";
}

// The pages and popups without the ads.
class EscTest : public GameSceneTest {};

TEST_F(EscTest, GoesBackTheWayEachScreensBackButtonDoes) {
  ToChooseCar();
  h.PressKey(Key::Escape);
  EXPECT_EQ(State(), AppState::MAIN) << "the strip's main-menu button";

  PlayToStageOne();
  h.PressKey(Key::Escape);
  GameSeconds(0.5);
  EXPECT_EQ(State(), AppState::CHOOSE_CAR) << "the stage's back button";
  EXPECT_EQ(Game().GetGameCarActiv(), nullptr);
}

TEST_F(EscTest, OnAPopupClosesThePopupAndLeavesThePageAlone) {
  PlayToStageThree();
  for (Popup popup : {Popup::COLORS, Popup::STICKER, Popup::SUBSTITITION_DISC}) {
    Ui().ShowPopup(popup);
    h.Frame();
    h.PressKey(Key::Escape);
    GameSeconds(0.5);
    EXPECT_FALSE(static_cast<UiElement&>(Ui().Get(popup)).IsShown()) << static_cast<int>(popup);
    EXPECT_EQ(State(), AppState::GAME) << static_cast<int>(popup);
    EXPECT_NE(Game().GetGameCarActiv(), nullptr) << "the car stays";
  }
}

TEST_F(EscTest, OnTheStartPageNothingHappensAndOnTheFinishTheCarLeaves) {
  Play();
  h.Frame();
  h.PressKey(Key::Escape);
  GameSeconds(0.5);
  EXPECT_EQ(State(), AppState::START) << "the drive-in has no way back";

  GameSeconds(6.5);
  ASSERT_EQ(State(), AppState::GAME);
  // What "next" does at the end of stage three: the finish state and its popup.
  Page().SetActiveTools(StateRepair::Finish);
  h.Frame();
  ASSERT_EQ(State(), AppState::FINISH);
  ASSERT_TRUE(Finish().IsShown());
  h.PressKey(Key::Escape);
  GameSeconds(3.0);
  EXPECT_EQ(State(), AppState::CHOOSE_CAR) << "the finish's back button";
}

}  // namespace
