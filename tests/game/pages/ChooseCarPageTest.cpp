// The car strip: which car takes a tap, how the arrows step and when they hide, the
// time scale of a move, and what a second tap or a hidden page does.
#include <gtest/gtest.h>

#include "game/pages/ChooseCarPage.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

class ChooseCarPageTest : public GameSceneTest {
 protected:
  // The one car whose PointButton is enabled; -1 when none or several are.
  int TappableCar() {
    int found = -1;
    for (int k = 0; k < Enumerators::LevelCount; ++k)
      if (Choose().Car(static_cast<Level>(k)).ButtonHandle->enabled()) {
        if (found >= 0) return -1;
        found = k;
      }
    return found;
  }
  // Active in the scene (Find sees only active objects).
  bool Shown(const char* path) { return h.Find(path) != nullptr; }
  bool ShownAlt(const char* name) { return Shown((std::string("Canvas/ChooseCarPage/") + name).c_str()); }
};

TEST_F(ChooseCarPageTest, OnlyTheMiddleCarTakesATapAndItStartsThatCarsLevel) {
  ToChooseCar();
  EXPECT_EQ(TappableCar(), 11) << "at entry only CAR_12";
  EXPECT_FALSE(Shown(kLastArrow)) << "nothing lies past CAR_12";
  EXPECT_FALSE(ShownAlt("Button_Last_Car_Alt"));
  EXPECT_TRUE(Shown(kNextArrow));

  Step(kNextArrow);
  EXPECT_EQ(Choose().Index(), 10);
  EXPECT_EQ(TappableCar(), 10) << "one step toward CAR_1: only CAR_11";
  EXPECT_TRUE(Shown(kLastArrow));
  EXPECT_TRUE(ShownAlt("Button_Last_Car_Alt"));

  h.TapOn(Item(10));
  EXPECT_TRUE(Started(SoundCode::SELECT_CAR));
  EXPECT_FLOAT_EQ(TimeScale(), 1) << "choosing a car puts time back to normal";
  h.Seconds(0.45f);
  EXPECT_EQ(State(), AppState::CHOOSE_CAR) << "the start page comes half a second after the tap";
  h.Seconds(0.1f);
  EXPECT_EQ(State(), AppState::START);
  ASSERT_NE(AppManager::GameManager().GetGameCarActiv(), nullptr);
  EXPECT_EQ(AppManager::GameManager().GetGameCarActiv()->Level(), Level::CAR_11);
}

TEST_F(ChooseCarPageTest, ElevenStepsReachCarOneAndTheArrowsHideOnlyAtTheEnds) {
  ToChooseCar();
  for (int i = 1; i <= 11; ++i) {
    Step(kNextArrow);
    ASSERT_EQ(Choose().Index(), 11 - i);
    if (i < 11) {
      EXPECT_NEAR(Choose().PositionScroll(), 1 - ChooseCarPage::kCarStep * i, 2e-3f) << "step " << i;
      EXPECT_TRUE(Shown(kNextArrow)) << "step " << i;
    }
    EXPECT_TRUE(Shown(kLastArrow)) << "step " << i;
  }
  EXPECT_EQ(Choose().PositionScroll(), 0) << "the last step goes to the very end";
  EXPECT_NEAR(Choose().Scroll().horizontalNormalizedPosition(), 0, 1e-3f);
  EXPECT_EQ(TappableCar(), 0);
  EXPECT_FALSE(Shown(kNextArrow));
  EXPECT_FALSE(ShownAlt("Button_Next_Car_Alt"));

  for (int i = 1; i <= 11; ++i) {
    Step(kLastArrow);
    ASSERT_EQ(Choose().Index(), i);
    EXPECT_TRUE(Shown(kNextArrow)) << "back step " << i;
    EXPECT_EQ(Shown(kLastArrow), i < 11) << "the last arrows hide only when a step would pass 0.91 (back step " << i << ")";
  }
  EXPECT_EQ(Choose().PositionScroll(), 1);
  EXPECT_EQ(TappableCar(), 11);
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(ChooseCarPageTest, ArrowPressesDuringAMoveAreIgnored) {
  ToChooseCar();
  h.TapOn(kNextArrow);
  double pressed = GameTime();
  double pressedReal = h.engine().time().unscaledTime();
  EXPECT_FLOAT_EQ(TimeScale(), 0.5f) << "a move runs slowed down";
  EXPECT_TRUE(Started(SoundCode::CLICK_1));
  EXPECT_TRUE(Choose().IsMove());

  h.TapOn(kNextArrow);  // the arrows are not interactable in the first 0.2 s
  EXPECT_EQ(Choose().Index(), 10);
  EXPECT_FALSE(Started(SoundCode::CLICK_1)) << "a press on a disabled arrow is not even a click";

  GameSeconds(0.3 - (GameTime() - pressed));
  EXPECT_FLOAT_EQ(TimeScale(), 0.8f) << "the car has stopped its animation";
  EXPECT_TRUE(h.Get(kNextArrow).RequireComponent<engine::Button>().interactable);
  h.TapOn(kNextArrow);
  h.TapOn(kLastArrow);
  EXPECT_EQ(Choose().Index(), 10) << "still moving: both arrows are ignored";
  EXPECT_FALSE(Started(SoundCode::CLICK_1));

  while (Choose().IsMove()) h.Frame();
  EXPECT_NEAR(GameTime() - pressed, 0.65, 0.03) << "a move lasts 0.65 s of game time";
  EXPECT_NEAR(h.engine().time().unscaledTime() - pressedReal, 0.2 / 0.5 + 0.45 / 0.8, 0.05)
      << "0.2 s at half speed, the rest at 0.8";
  h.TapOn(kNextArrow);
  EXPECT_EQ(Choose().Index(), 9);
}

// A car tapped within 0.2 s of an arrow press used to play its whole level at 0.8x:
// the move's pending step back to 0.8 ran after the tap had set the scale to 1.
TEST_F(ChooseCarPageTest, ACarTappedRightAfterAnArrowPlaysItsLevelAtNormalSpeed) {
  ToChooseCar();
  for (int frames = 5; frames <= 14; ++frames) {
    SCOPED_TRACE(::testing::Message() << "tap " << frames << " frames after the arrow");
    h.TapOn(kNextArrow);
    ASSERT_TRUE(Choose().IsMove());
    h.Frames(frames - 2);  // the arrow's tap took two frames
    const int car = Choose().Index();
    // The arriving car still lies partly under the side arrow's tap area: the player
    // taps its part toward the middle.
    h.Tap(h.ScreenPointOf(Item(car)) + glm::vec2(120, 0));
    EXPECT_TRUE(Started(SoundCode::SELECT_CAR));
    h.Seconds(0.6f);
    ASSERT_EQ(State(), AppState::START);
    EXPECT_FLOAT_EQ(TimeScale(), 1) << "the tap wins";
    GameSeconds(7.2);
    ASSERT_EQ(State(), AppState::GAME);
    EXPECT_FLOAT_EQ(TimeScale(), 1);

    // Back to the strip for the next try: the arrows work again.
    h.TapOn("Canvas/GamePage/Button_Back/Button_Back");
    h.Seconds(1);
    ASSERT_EQ(State(), AppState::CHOOSE_CAR);
    GameSeconds(0.7);
    EXPECT_TRUE(h.Get(kNextArrow).RequireComponent<engine::Button>().interactable);
    EXPECT_EQ(Choose().Index(), car);
  }
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(ChooseCarPageTest, ASecondTapOnTheChosenCarOrATapWhileHiddenDoesNothing) {
  ToChooseCar();
  PointButton& car12 = *Choose().Car(Level::CAR_12).ButtonHandle;

  h.TapOn("Canvas/ChooseCarPage/Button_MainMenu");
  ASSERT_EQ(State(), AppState::MAIN);
  car12.OnCkick.Invoke();  // as if a touch reached the hidden page
  EXPECT_FALSE(Started(SoundCode::SELECT_CAR));
  h.Seconds(0.6f);
  EXPECT_EQ(State(), AppState::MAIN);

  ToChooseCar();
  h.TapOn(Item(11));
  EXPECT_TRUE(Started(SoundCode::SELECT_CAR));
  h.TapOn(Item(11));
  EXPECT_FALSE(Started(SoundCode::SELECT_CAR)) << "the second tap on the chosen car";
  h.Seconds(0.6f);
  EXPECT_EQ(State(), AppState::START);
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(ChooseCarPageTest, ReturningToThePageKeepsTheStripWhereItWasLeft) {
  ToChooseCar();
  for (int i = 0; i < 3; ++i) Step(kNextArrow);
  float left = Choose().Scroll().horizontalNormalizedPosition();
  h.TapOn("Canvas/ChooseCarPage/Button_MainMenu");
  ASSERT_EQ(State(), AppState::MAIN);
  EXPECT_TRUE(Started(SoundCode::CLICK_1));
  ToChooseCar();
  EXPECT_EQ(Choose().Index(), 8);
  EXPECT_FLOAT_EQ(Choose().Scroll().horizontalNormalizedPosition(), left);
  EXPECT_EQ(TappableCar(), 8);
  EXPECT_TRUE(Shown(kLastArrow));
}

// A swipe along the strip steps it as the arrow of that direction does: finger to the
// right shows the car to the left (toward CAR_1), with the arrow's sound and slowed
// move; during a move, and past an end, a swipe does nothing.
TEST_F(ChooseCarPageTest, ASwipeStepsTheStripOneCarAsTheArrowDoes) {
  ToChooseCar();
  const glm::vec2 middle = h.ScreenPointOf(Item(11));
  h.Drag(middle + glm::vec2(-200, 0), middle + glm::vec2(-20, 0), 6);  // from a side car
  EXPECT_EQ(Choose().Index(), 10);
  EXPECT_TRUE(Started(SoundCode::CLICK_1));
  EXPECT_FLOAT_EQ(TimeScale(), 0.5f);
  EXPECT_NEAR(Choose().PositionScroll(), 1 - ChooseCarPage::kCarStep, 2e-3f);
  EXPECT_EQ(TappableCar(), 10);

  // Begun on the car coming in, it is still a swipe: refused while the move runs, and
  // no choice of that car either.
  h.Drag(middle + glm::vec2(-200, 0), middle + glm::vec2(0, 0), 6);
  EXPECT_EQ(Choose().Index(), 10) << "refused while the move runs";
  while (Choose().IsMove()) h.Frame();

  h.Drag(middle + glm::vec2(200, 40), middle + glm::vec2(-40, 20), 6);
  EXPECT_EQ(Choose().Index(), 11) << "finger to the left: back toward CAR_12";
  while (Choose().IsMove()) h.Frame();
  h.Drag(middle + glm::vec2(200, 0), middle + glm::vec2(-40, 0), 6);
  EXPECT_EQ(Choose().Index(), 11) << "nothing lies past CAR_12";
  h.Drag(middle + glm::vec2(-40, -150), middle + glm::vec2(0, 150), 6);
  EXPECT_EQ(Choose().Index(), 11) << "up the screen is no swipe";
  EXPECT_EQ(State(), AppState::CHOOSE_CAR);
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(ChooseCarPageTest, ASwipeThatStartsOnTheMiddleCarDoesNotChooseIt) {
  ToChooseCar();
  const glm::vec2 middle = h.ScreenPointOf(Item(11));
  h.Drag(middle, middle + glm::vec2(220, 0), 8);
  EXPECT_EQ(Choose().Index(), 10);
  h.Seconds(1);
  EXPECT_EQ(State(), AppState::CHOOSE_CAR) << "the touch was the start of a swipe, not a choice";
  EXPECT_FALSE(Choose().Car(Level::CAR_12).IsActiv());
  h.TapOn(Item(10));
  h.Seconds(0.6f);
  EXPECT_EQ(State(), AppState::START) << "and the strip still plays what is tapped";
}

}  // namespace
