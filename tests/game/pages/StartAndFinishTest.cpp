// The screens around a car level: the main menu's buttons, the start page's
// animation during the drive-in, and the finish popup's touch, send-off and fade.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "game/repair/AnimationControllCar.h"
#include "game/repair/GameCar.h"
#include "game/repair/GamePage.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

static constexpr const char* kTouch = "CanvasPopup/FinishPopup/TuchButton";
static constexpr const char* kBack = "CanvasPopup/FinishPopup/Button_Back/Button_Back";

TEST_F(GameSceneTest, ThePagesAreBuiltInTableOrderAndTheMainMenuComesFirst) {
  std::vector<Enumerators::Page> keys;
  // Keys are collected in iteration order, so the comparison below pins the order of the pages as
  // well as which ones exist.
  for (auto& [key, element] : AppManager::UiManager().ElementsPage()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<Enumerators::Page>{Page::MAIN_MENU_PAGE, Page::CHOOSE_CAR_PAGE, Page::START_PAGE, Page::GAME_PAGE,
                                                  Page::FINISH_PAGE}));
  EXPECT_NE(h.Find("Canvas/MainMenu"), nullptr);
  EXPECT_EQ(h.Find("Canvas/ChooseCarPage"), nullptr) << "every other page starts hidden";
  EXPECT_EQ(h.Find("CanvasPopup/FinishPopup"), nullptr);
}

// Rating is for a grown-up: the star clicks and opens the settings scene to rate, where
// the parental gate comes first (tests/settings/SettingsGameTest.cpp follows it on).
TEST_F(GameSceneTest, TheRateButtonClicksAndOpensTheSettingsToRate) {
  std::vector<std::string> opened;
  e.scenes().Register(1, "Settings", [&](engine::Scene&) { opened.push_back(e.scenes().loadPurpose()); });
  h.TapOn("Canvas/MainMenu/Button_Rat/Button_Rat");
  EXPECT_TRUE(Started(SoundCode::CLICK_1));
  EXPECT_EQ(opened, std::vector<std::string>{"rate"});
}

TEST_F(GameSceneTest, PlayGoesToTheCars) {
  h.TapOn("Canvas/MainMenu/Button_Play");
  EXPECT_TRUE(Started(SoundCode::CLICK_1));
  EXPECT_EQ(State(), AppState::CHOOSE_CAR);
  EXPECT_NE(h.Find("Canvas/ChooseCarPage"), nullptr);
  EXPECT_EQ(h.Find("Canvas/MainMenu"), nullptr);
}

TEST_F(GameSceneTest, TheStartPageAnimatesAtHalfSpeedUntilTheSmokeStarts) {
  ToChooseCar();
  h.TapOn(Item(11));
  h.Seconds(0.5f);
  ASSERT_EQ(State(), AppState::START);
  // Taken just after the page appears, half a second after the tap, so the times below count from
  // the start of the level.
  double started = GameTime();
  EXPECT_FLOAT_EQ(Start().PageAnimator().speed(), 0.5f) << "from the moment it is shown";
  EXPECT_FALSE(Start().Smoke().isPlaying());

  // Stops 0.1 s short of the smoke to show that the speed holds until then; the loop after it goes
  // frame by frame to catch the moment the smoke starts.
  GameSeconds(3.3);
  EXPECT_FLOAT_EQ(Start().PageAnimator().speed(), 0.5f);
  while (!Start().Smoke().isPlaying()) h.Frame();
  EXPECT_NEAR(GameTime() - started, 3.4, 0.05) << "the smoke comes 3.4 s into the level";
  EXPECT_EQ(Start().PageAnimator().speed(), 0) << "and freezes the page";
  double frozen = Start().PageAnimator().stateTime();
  h.Frames(10);
  EXPECT_EQ(Start().PageAnimator().stateTime(), frozen);
}

// Plays CAR_12 as far as an open finish popup. A failed ASSERT during SetUp keeps gtest from
// running the test body, so the tests can rely on the FINISH state and the popup being there.
class FinishPopupTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    ToChooseCar();
    PlayMiddleCar();
    h.Seconds(6.5f);
    ASSERT_EQ(State(), AppState::GAME);
    // What "next" does at the end of stage three: the finish state and its popup.
    static_cast<GamePage&>(AppManager::UiManager().Get(Page::GAME_PAGE)).SetActiveTools(Enumerators::StateRepair::Finish);
    h.Frame();
    ASSERT_EQ(State(), AppState::FINISH);
    ASSERT_NE(h.Find("CanvasPopup/FinishPopup"), nullptr);
  }
  // The cover's alpha: 0 is clear, 1 is fully black.
  float Cover() { return Finish().Frontground().color.a; }
};

TEST_F(FinishPopupTest, TheCarSoundsAsOftenAsItIsTouchedUntilTheBackButtonIsPressed) {
  for (int i = 1; i <= 3; ++i) {
    h.TapOn(kTouch);
    // Played counts from the start of the test, so this also shows that the sound was not heard
    // before the first touch.
    EXPECT_EQ(Played(SoundCode::FUFU_1), i);
  }
  h.TapOn(kBack);
  EXPECT_TRUE(Started(SoundCode::CLICK_1));
  EXPECT_EQ(AppManager::GameManager().GetGameCarActiv()->AnimationControllCar->StatAnimation, Enumerators::AnimationCar::FINISH)
      << "the car drives off";
  // One touch right after the press and one a second later, both before the popup hides at 2.5 s.
  // The total must stay at the three from the loop.
  h.TapOn(kTouch);
  h.Seconds(1);
  h.TapOn(kTouch);
  EXPECT_EQ(Played(SoundCode::FUFU_1), 3) << "the cover takes the touches";
}

TEST_F(FinishPopupTest, TheBalloonsAreTiedToTheCarAndLeaveWithIt) {
  engine::GameObject* driving = AppManager::GameManager().GetGameCarActiv()->AnimationObject();
  ASSERT_NE(driving, nullptr);
  engine::GameObject& balloons = driving->RequireChild("Road/Car/Balloons");
  EXPECT_TRUE(balloons.activeInHierarchy()) << "the finish ties them to the car";
  // Both positions are read before the press, so that the two displacements can be compared. One
  // second of driving stays inside the 2.5 s after which the level is torn down and the car is
  // gone.
  const glm::vec3 car = driving->RequireChild("Road/Car").transform().position();
  const glm::vec3 before = balloons.transform().position();
  h.TapOn(kBack);
  h.Seconds(1);
  const glm::vec3 moved = driving->RequireChild("Road/Car").transform().position() - car;
  // Without this check a car that never moved would pass the next line, with both displacements
  // zero.
  ASSERT_GT(glm::length(moved), 100.0f) << "the car drives off";
  EXPECT_LT(glm::distance(balloons.transform().position() - before, moved), 0.01f) << "and the balloons go with it";
}

TEST_F(FinishPopupTest, BackWorksOnceAndTheCoverIsBlackOnlyFromOnePointTwoToTwoPointFiveSeconds) {
  h.TapOn(kBack);
  double pressed = GameTime();
  EXPECT_FALSE(Finish().Back().interactable);
  // The cover takes touches at once, while it is still invisible; the fade starts later.
  EXPECT_TRUE(Finish().Frontground().raycastTarget);
  // The result is dropped on purpose: the call marks the first click as seen, so the check after
  // the second tap reports only a new one.
  Started(SoundCode::CLICK_1);

  // Each wait is the target time less what has passed since the press, so the frames spent on taps
  // in between do not add up and shift the later checks.
  GameSeconds(1.15 - (GameTime() - pressed));
  EXPECT_EQ(Cover(), 0) << "no fade before 1.2 s";
  h.TapOn(kBack);
  EXPECT_FALSE(Started(SoundCode::CLICK_1)) << "the button cannot be pressed twice";

  GameSeconds(2.45 - (GameTime() - pressed));
  EXPECT_GE(Cover(), 1) << "black after ten steps of 0.1";
  // Leaves room for rounding in the sum of ten steps but not for an eleventh, which would give
  // 1.1.
  EXPECT_LE(Cover(), 1.05f);
  EXPECT_EQ(State(), AppState::FINISH);
  EXPECT_FALSE(Finish().Back().interactable) << "still not interactable until the popup hides";

  // Together with the check at 2.45 s, this places the change of state between 2.45 and 2.52 s.
  GameSeconds(2.52 - (GameTime() - pressed));
  EXPECT_EQ(State(), AppState::CHOOSE_CAR);
  EXPECT_EQ(AppManager::GameManager().GetGameCarActiv(), nullptr) << "the level is torn down";
  EXPECT_EQ(h.Find("CanvasPopup/FinishPopup"), nullptr);
  EXPECT_EQ(Cover(), 0) << "the cover is cleared for the next time";
  EXPECT_FALSE(Finish().Frontground().raycastTarget);
  EXPECT_TRUE(Finish().Back().interactable);
  auto& background = static_cast<SoundManager&>(Sounds()).background();
  ASSERT_TRUE(background);
  EXPECT_TRUE(background->isPlaying()) << "the music starts again";
  EXPECT_EQ(h.errors(), 0);

  // Shown directly, with no level running, because only the state of the cover matters here.
  AppManager::UiManager().ShowPopup(Popup::FINISH_POPUP);
  EXPECT_EQ(Cover(), 0) << "shown again, it starts clear";
}

}  // namespace
