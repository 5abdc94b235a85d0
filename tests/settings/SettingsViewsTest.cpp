// The settings views in their scene: the press animation and the switches, the
// portrait fit, the parental gate, the language grid, and leaving the menu.
#include <gtest/gtest.h>

#include <set>

#include "SettingsFixture.h"

namespace {

using namespace Zelk::Setting;
using namespace testsupport::settings;

glm::vec3 LocalPosition(engine::GameObject& o) { return o.transform().localPosition(); }

// Times from the first press: the second press comes at 0.1 s, nothing has run at 0.25 s, and the
// first action has run by 0.35 s. The second action adds 10, so the count tells the outcomes
// apart: 1 if it was dropped, 10 if it replaced the first, 11 if both ran.
TEST_F(SettingsTest, APressActsOnceAfterItsAnimationAndASecondPressMeanwhileIsDropped) {
  Open();
  engine::GameObject& o = e.CreateObject("Plain");
  auto& button = o.AddComponent<Button>();
  int actions = 0;
  button.Click([&] { ++actions; });
  h.Seconds(0.1f);
  EXPECT_LT(o.transform().localScale().x, 1) << "the press curve runs";
  button.Click([&] { actions += 10; });
  h.Seconds(0.15f);
  EXPECT_EQ(actions, 0) << "nothing before about 0.29 s";
  h.Seconds(0.1f);
  EXPECT_EQ(actions, 1);
  // The scale must return to exactly 1, or repeated presses would leave the button a little off
  // its size.
  EXPECT_EQ(o.transform().localScale(), glm::vec3(1));
  h.Seconds(0.5f);
  EXPECT_EQ(actions, 1);
  button.Click([&] { ++actions; });
  h.Seconds(0.4f);
  EXPECT_EQ(actions, 2) << "idle again afterwards";
}

TEST_F(SettingsTest, TheMusicSwitchStoresOffAtTheEndOfItsAnimationAndAnotherPressMeanwhileChangesNothing) {
  Open();
  PassGate();
  const std::string sw = MainPath("Body/Music/Switch");
  engine::GameObject& knob = h.Get(sw + "/Knob");
  EXPECT_FLOAT_EQ(LocalPosition(knob).x, 0.05f);
  h.TapOn(sw);
  EXPECT_EQ(prefs().GetInt("mk_musicZelkSetting", -1), 1) << "stored only when the switch has moved";
  // Were this press taken, it would turn the switch back and the store would end at 1 instead of
  // 0.
  h.TapOn(sw);
  h.Seconds(0.3f);
  EXPECT_EQ(prefs().GetInt("mk_musicZelkSetting", -1), 0);
  // Compared without tolerance: the knob has to be set on its end point, not left where the last
  // frame of the animation put it.
  EXPECT_EQ(LocalPosition(knob).x, -0.05f) << "exactly";
  EXPECT_EQ(h.Get(sw).RequireComponent<engine::SpriteRenderer>().color, ZelkSetting::GetColor(false));
  EXPECT_EQ(prefs().GetInt("mk_soundZelkSetting", -1), 1);

  // Once the animation is over the switch takes presses again, and this one runs the way back from
  // off to on.
  h.TapOn(sw);
  h.Seconds(0.3f);
  EXPECT_EQ(prefs().GetInt("mk_musicZelkSetting", -1), 1);
  EXPECT_EQ(LocalPosition(knob).x, 0.05f);
}

// The value is stored before the scene opens and nothing is pressed, so the knob and the colour
// can only come from the store.
TEST_F(SettingsTest, TheSwitchesOpenShowingWhatIsStored) {
  ZelkSetting::SetMusic(e, false);
  Open();
  EXPECT_EQ(LocalPosition(h.Get(MainPath("Body/Music/Switch/Knob"))).x, -0.05f);
  EXPECT_EQ(LocalPosition(h.Get(MainPath("Body/Sound/Switch/Knob"))).x, 0.05f);
  EXPECT_EQ(h.Get(MainPath("Body/Music/Switch")).RequireComponent<engine::SpriteRenderer>().color, ZelkSetting::GetColor(false));
}

// `bodyWidth` is in world units; the two scales are what the body and the exit's parent should
// have after the fit.
struct PortraitCase {
  const char* what;
  float bodyWidth;
  float bodyScale;
  float exitParentScale;
};

class PortraitFitTest : public SettingsTest, public ::testing::WithParamInterface<PortraitCase> {};

TEST_P(PortraitFitTest, ABodyWiderThanFourFifthsOfTheScreenIsScaledDown) {
  const PortraitCase& c = GetParam();
  // Five units visible across a portrait screen.
  h.backend().screen = {500, 1000};
  // An orthographic size of 5 is half the visible height, so 10 units are visible vertically and
  // 10 * 500 / 1000 = 5 across.
  afterBuild = [&] {
    engine::Camera::main(e)->orthographicSize = 5;
    e.FindObjectOfType<ViewMain>()->m_widthBodyF = c.bodyWidth;
  };
  Open();
  EXPECT_FLOAT_EQ(ZelkSetting::_widthF(), 5);
  EXPECT_TRUE(Main()._isPortabled());
  glm::vec3 s = h.Get(MainPath("Body")).transform().localScale();
  EXPECT_NEAR(s.x, c.bodyScale, 1e-3) << c.what;
  EXPECT_NEAR(s.y, c.bodyScale, 1e-3) << c.what;
  EXPECT_NEAR(h.Get(MainPath("ExitParent")).transform().localScale().x, c.exitParentScale, 1e-6) << c.what;
}

// Four fifths of 5 units is 4. A body of 6 is scaled by 4 / 6, about 0.667, while its exit gets a
// factor of its own, 0.64. A body of exactly 4 counts as fitting, and a narrower one is not
// enlarged.
INSTANTIATE_TEST_SUITE_P(Cases, PortraitFitTest,
                         ::testing::Values(PortraitCase{"six units wide", 6, 0.8f * 5 / 6, 0.64f},
                                           PortraitCase{"four units wide, exactly four fifths", 4, 1, 1},
                                           PortraitCase{"three units wide", 3, 1, 1}));

// The screen is twice as wide as high and its edges lie at -2 and 2. The policy view is hidden at
// this point, so its exit must be placed without waiting for the view to be shown.
TEST_F(SettingsTest, TheExitsStickToTheScreensEdgesShownOrNot) {
  h.backend().screen = {1000, 500};
  Open();
  EXPECT_FLOAT_EQ(h.Get(MainPath("ExitParent")).transform().position().x, -2);
  EXPECT_FLOAT_EQ(Policy().mh_objButExit->transform().parent()->position().x, 2) << "the hidden policy view's, on the right";
}

// A width of 10 would be far too much for the portrait rule, so an untouched scale shows that the
// fit is skipped in landscape.
TEST_F(SettingsTest, ALandscapeScreenLeavesTheBodiesAsTheyAre) {
  afterBuild = [&] { e.FindObjectOfType<ViewMain>()->m_widthBodyF = 10; };
  Open();
  EXPECT_FALSE(Main()._isPortabled());
  EXPECT_EQ(h.Get(MainPath("Body")).transform().localScale(), glm::vec3(1));
}

// The set drops duplicates, so a size of 4 proves the answers differ, and `right` counts the
// answers equal to the product. Wrong answers must stay within 0 to 99.
TEST_F(SettingsTest, TheGateAsksFourDifferentAnswersWithExactlyOneRight) {
  Open();
  h.Seconds(0.6f);
  std::set<std::string> questions;
  for (int round = 0; round < 25; ++round) {
    const int a = std::stoi(FactorA()), b = std::stoi(FactorB());
    ASSERT_TRUE(a >= 2 && a <= 9 && b >= 2 && b <= 9) << a << " x " << b;
    EXPECT_EQ(Gate()._result(), a * b);
    EXPECT_EQ(ResultText(), "?");
    std::set<int> shown;
    int right = 0;
    for (int i = 0; i < 4; ++i) {
      int n = std::stoi(Text(AnswerPath(i) + "/Number"));
      shown.insert(n);
      right += n == a * b;
      EXPECT_TRUE(n == a * b || (n >= 0 && n <= 99)) << n;
    }
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(right, 1);
    questions.insert(FactorA() + "x" + FactorB());
    // A wrong answer asks anew after its pause (every second one after the lock), and
    // the main view stays locked.
    h.TapOn(AnswerPath(AnswerIndex(false)));
    // 0.3 s covers the press animation and 0.1 s is a margin. Round 0 is a first wrong answer and
    // only pauses; round 1 is the second in a row and locks. The count then starts again, so round
    // 2 pauses.
    h.Seconds(0.3f + (round % 2 == 0 ? ViewParentControl::kWrongPause : ViewParentControl::kLockSeconds) + 0.1f);
    EXPECT_FALSE(Main()._isActive());
    EXPECT_TRUE(h.Find(kGate) != nullptr);
  }
  EXPECT_GT(questions.size(), 5u) << "the questions vary";
}

// The eight factors share the range of a draw equally, which puts the first border at 1 / 8 =
// 0.125: 0.124 still gives 2 and 0.126 gives 3. A draw just below 1 gives 9, not an entry past the
// end.
TEST_F(SettingsTest, TheFactorsRunFromTwoToNineAtBothEndsOfTheRandomSource) {
  struct Case {
    float draw;
    const char* factor;
  } const cases[] = {{0.0f, "2"}, {0.124f, "2"}, {0.126f, "3"}, {0.999f, "9"}};
  for (const Case& c : cases) {
    // The source is replaced before Open because the question is drawn while the scene opens.
    e.SetRandom(std::make_unique<ScriptedRandom>(std::deque<float>{c.draw, c.draw}));
    Open();
    EXPECT_EQ(FactorA(), c.factor) << c.draw;
    EXPECT_EQ(FactorB(), c.factor) << c.draw;
  }
}

// A child tapping at random: each wrong answer shows a moment with the answers dead,
// and two in a row lock the answers for a while.
TEST_F(SettingsTest, AWrongAnswerPausesAndTwoInARowLockTheGate) {
  Open();
  h.Seconds(0.6f);
  const std::string question = FactorA() + "x" + FactorB();
  const int wrong = AnswerIndex(false);
  const std::string wrongNumber = Text(AnswerPath(wrong) + "/Number");
  const int right = AnswerIndex(true);
  h.TapOn(AnswerPath(wrong));
  // Long enough for the press animation of about 0.29 s, after which the answer counts and the
  // pause begins.
  h.Seconds(0.35f);
  EXPECT_EQ(ResultText(), wrongNumber) << "the pressed number shows";
  EXPECT_EQ(FactorA() + "x" + FactorB(), question) << "the question stays during the pause";
  EXPECT_TRUE(Gate()._isWaiting());
  h.TapOn(AnswerPath(right));
  h.Seconds(0.35f);
  EXPECT_EQ(ResultText(), wrongNumber) << "the right answer pressed during the pause counts for nothing";
  // The pause began within the last 0.7 s, so waiting its full length from here is sure to pass
  // its end.
  h.Seconds(ViewParentControl::kWrongPause);
  EXPECT_FALSE(Gate()._isWaiting());
  EXPECT_EQ(ResultText(), "?");
  EXPECT_FALSE(Gate()._isLocked()) << "one wrong answer does not lock";

  // The second wrong answer in a row: the answers go grey and take nothing.
  h.TapOn(AnswerPath(AnswerIndex(false)));
  // This wait goes past an ordinary pause, so what still holds the answers now is the lock.
  h.Seconds(0.3f + ViewParentControl::kWrongPause + 0.1f);
  ASSERT_TRUE(Gate()._isLocked());
  // Looks the answer up on each call, so the same helper reads the colour during the lock and
  // after it.
  auto tint = [&](int i) { return h.Get(AnswerPath(i)).RequireComponent<engine::SpriteRenderer>().color; };
  EXPECT_EQ(tint(0), ZelkSetting::GetColor(false));
  h.TapOn(AnswerPath(AnswerIndex(true)));
  // Enough for the press and the gate's slide together, so an accepted answer would have opened
  // the main view by now.
  h.Seconds(0.7f);
  EXPECT_FALSE(Main()._isActive()) << "locked: the right answer does not open it";
  EXPECT_TRUE(h.Find(kGate) != nullptr);
  // The waits since the second wrong answer add up to kLockSeconds + 0.4: the press, the lock and
  // a margin of 0.1 s. The lock therefore runs from the moment the answer counts, not from the end
  // of a pause.
  h.Seconds(ViewParentControl::kLockSeconds - ViewParentControl::kWrongPause - 0.7f);
  EXPECT_FALSE(Gate()._isLocked());
  EXPECT_EQ(tint(0), engine::Color::White());
  EXPECT_EQ(ResultText(), "?");
  PassGate();
}

// 81 is the largest product the factors can give, so it checks the upper end of the answers. The
// right one may stand at any of the four places, hence the count.
TEST_F(SettingsTest, NineTimesNineHasEightyOneAmongItsAnswers) {
  // Factor draws land on the ninth entry of the table; the other answers follow.
  e.SetRandom(std::make_unique<ScriptedRandom>(std::deque<float>{0.95f, 0.99f}));
  Open();
  EXPECT_EQ(FactorA(), "9");
  EXPECT_EQ(FactorB(), "9");
  EXPECT_EQ(Gate()._result(), 81);
  int found = 0;
  for (int i = 0; i < 4; ++i) found += Text(AnswerPath(i) + "/Number") == "81";
  EXPECT_EQ(found, 1);
}

TEST_F(SettingsTest, TheMainViewTakesNoPressUntilTheGateHasSlidDownAfterTheRightAnswer) {
  Open();
  h.Seconds(0.6f);
  // The switch lies under the gate's backdrop: nothing happens.
  h.TapOn(MainPath("Body/Music/Switch"));
  // Long enough for a switch to move and store its value, so the 1 below means the press never
  // reached it.
  h.Seconds(0.3f);
  EXPECT_EQ(prefs().GetInt("mk_musicZelkSetting", -1), 1);

  // From this tap, the answer has counted at 0.3 s but the gate is still moving; at 0.65 s it is
  // gone. Only then may the main view become active, or a press could reach it through the sliding
  // gate.
  h.TapOn(AnswerPath(AnswerIndex(true)));
  h.Seconds(0.3f);
  EXPECT_EQ(ResultText(), std::to_string(Gate()._result())) << "the right answer stays shown while the gate goes";
  EXPECT_FALSE(Main()._isActive()) << "still sliding down";
  h.Seconds(0.35f);
  EXPECT_TRUE(Main()._isActive());
  EXPECT_EQ(h.Find(kGate), nullptr);
  h.TapOn(MainPath("Body/Music/Switch"));
  h.Seconds(0.3f);
  EXPECT_EQ(prefs().GetInt("mk_musicZelkSetting", -1), 0);
}

// The second tap falls into the first one's press animation. The fade is running at 0.8 s and the
// game is loaded by 2.1 s; the last second would reveal a second load.
TEST_F(SettingsTest, TheGatesExitPressedTwiceLeavesOnceWithOneFade) {
  Open();
  h.Seconds(0.6f);
  const std::string exitPath = std::string(kGate) + "/Slide/ExitParent/Exit";
  h.TapOn(exitPath);
  h.Seconds(0.1f);
  h.TapOn(exitPath);
  h.Seconds(0.3f);
  EXPECT_FALSE(Main()._isActive());
  h.Seconds(0.4f);
  EXPECT_TRUE(h.Find("SettingsScene/Fader") != nullptr) << "fading";
  EXPECT_EQ(gameLoads, 0);
  h.Seconds(1.3f);
  EXPECT_EQ(gameLoads, 1);
  h.Seconds(1);
  EXPECT_EQ(gameLoads, 1);
}

// The presses are 0.35 s apart, longer than the press animation, so each comes when the button
// could be idle again. The single load therefore does not rest on the button dropping presses in
// mid-animation.
TEST_F(SettingsTest, TheMainExitFadesToTheGameOnceWhateverTheNumberOfPresses) {
  Open();
  PassGate();
  for (int i = 0; i < 3; ++i) {
    h.TapOn(MainPath("ExitParent/Exit"));
    h.Seconds(0.35f);
  }
  h.Seconds(1.2f);
  EXPECT_EQ(gameLoads, 1);
}

// Esc is each view's way back: the gate's and the main view's exits leave for the
// game, a secondary view slides down.
TEST_F(SettingsTest, EscIsTheWayBackOfTheViewOnTop) {
  struct Case {
    const char* name;
    bool passGate;
    const char* open;  // a main view button that opens a secondary view first
    bool leaves;
  } const cases[] = {{"gate", false, nullptr, true},
                     {"main view", true, nullptr, true},
                     {"language grid", true, "Body/Language", false},
                     {"privacy policy", true, "Body/Privacy", false}};
  for (const Case& c : cases) {
    // One test opens the scene four times, so the count starts from zero for each case.
    gameLoads = 0;
    Open();
    if (c.passGate) PassGate();
    if (c.open) {
      h.TapOn(MainPath(c.open));
      h.Seconds(0.3f + 0.5f);
      // Makes sure the secondary view has taken over before Esc is pressed; otherwise the key
      // would test the main view's exit instead.
      ASSERT_FALSE(Main()._isActive()) << c.name;
    } else {
      h.Seconds(0.6f);
    }
    h.PressKey(engine::Key::Escape);
    // Press, slide and fade in turn. The views that only slide down wait just as long, so a wrong
    // load of the game would show in the count too.
    h.Seconds(0.3f + 0.4f + 1.2f);
    EXPECT_EQ(gameLoads, c.leaves ? 1 : 0) << c.name;
    if (!c.leaves) {
      EXPECT_TRUE(Main()._isActive()) << c.name << ": back on the main view";
    }
  }
}

}  // namespace
