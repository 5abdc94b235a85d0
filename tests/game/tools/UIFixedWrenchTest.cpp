// The wrench knob: turned by a finger or by the held wrench, it counts turns, snaps,
// stops at its ends and its maximum, and drives what the scene connects to it.
#include <cmath>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/tools/KnobFan.h"
#include "tests/game/tools/StageFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

constexpr float kPi = 3.14159265f;

// A knob of its own on the game canvas, over the main menu, turned by a finger going
// round its centre.
class KnobTest : public StageTwoTest {
 protected:
  static constexpr float kRadius = 40;  // inside the knob's 120 x 120 rectangle

  UIFixedWrench& MakeKnob() {
    engine::GameObject& o = e.CreateObject("TestKnob", &Game().CanvasGame().transform());
    o.transform().SetLocalPosition({200, 100, 0});
    o.AddComponent<engine::RectTransform>().sizeDelta = {120, 120};
    o.AddComponent<engine::Image>();
    UIFixedWrench& knob = o.AddComponent<UIFixedWrench>();
    knob.OnValueChanged += [this](float v) { values.push_back(v); };
    h.Frame();
    return knob;
  }
  glm::vec2 Centre(const engine::Component& c) { return h.ScreenPointOf(c.gameObject().Path()); }
  glm::vec2 OnCircle(glm::vec2 centre, float degrees, float radius) {
    float a = degrees * kPi / 180;
    return centre + radius * glm::vec2(std::cos(a), std::sin(a));
  }
  // Puts the finger down on the knob and moves it until the drag begins, which anchors
  // the turn at the given angle (degrees, 0 to the right).
  void Grab(UIFixedWrench& knob, float degrees) {
    centre_ = Centre(knob);
    angle_ = degrees + 20;
    Press(OnCircle(centre_, angle_, kRadius));
    Turn(-20);
  }
  // Goes round by `degrees` (negative: clockwise) in steps of at most 10.
  void Turn(float degrees, float radius = kRadius) {
    int steps = static_cast<int>(std::ceil(std::fabs(degrees) / 10));
    for (int i = 0; i < steps; ++i) {
      angle_ += degrees / static_cast<float>(steps);
      MoveTo(OnCircle(centre_, angle_, radius));
    }
  }
  float Z(const UIFixedWrench& knob) { return knob.transform().localEulerAngles().z; }
  float Last() { return values.empty() ? NAN : values.back(); }
  bool Overlay() {
    return Game().CanvasGame().RequireComponent<engine::Canvas>().renderMode() == engine::RenderMode::ScreenSpaceOverlay;
  }

  std::vector<float> values;
  glm::vec2 centre_{0, 0};
  float angle_ = 0;
};

TEST_F(KnobTest, OneLoopHoldsAtZeroBackwardsAndAtAFullTurnForwards) {
  UIFixedWrench& knob = MakeKnob();
  Grab(knob, 90);
  Turn(-90);
  EXPECT_TRUE(Overlay());
  EXPECT_NEAR(Last(), 0.25f, 0.01f);
  EXPECT_NEAR(Z(knob), 270, 1);
  Turn(-250);
  EXPECT_NEAR(Last(), 340.0f / 360, 0.01f);
  // Past the full turn: held there, shown at 0 degrees, reporting 1.
  Turn(-40);
  EXPECT_EQ(Last(), 1);
  EXPECT_NEAR(Z(knob), 0, 0.01f);
  Turn(-30);
  EXPECT_EQ(Last(), 1);
  EXPECT_NEAR(Z(knob), 0, 0.01f);
  LetGo();
  EXPECT_FALSE(Overlay());

  // Backwards past zero from rest: held at 0.
  UIFixedWrench& other = MakeKnob();
  values.clear();
  Grab(other, 0);
  Turn(60);
  EXPECT_FALSE(values.empty());
  for (float v : values) EXPECT_EQ(v, 0);
  EXPECT_NEAR(Z(other), 0, 0.01f);
  LetGo();
}

TEST_F(KnobTest, ThreeLoopsCountTurnsUpToThreeOrOneWhenClamped) {
  for (bool clamp : {false, true}) {
    SCOPED_TRACE(clamp);
    UIFixedWrench& knob = MakeKnob();
    knob.loops = 3;
    knob.clampOutput01 = clamp;
    float scale = clamp ? 1.0f / 3 : 1;
    values.clear();
    Grab(knob, 90);
    Turn(-540);
    EXPECT_EQ(knob.CurrentLoops(), 1);
    EXPECT_NEAR(Last(), 1.5f * scale, 0.01f);
    Turn(-360);
    EXPECT_EQ(knob.CurrentLoops(), 2);
    EXPECT_NEAR(Last(), 2.5f * scale, 0.01f);
    // No third completed turn: it holds at the end.
    Turn(-360);
    EXPECT_EQ(knob.CurrentLoops(), 2);
    EXPECT_NEAR(Last(), 3 * scale, 1e-5f);
    for (float v : values) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 3 * scale + 1e-5f);
    }
    // Turning back undoes a turn at each crossing.
    Turn(360);
    EXPECT_EQ(knob.CurrentLoops(), 1);
    LetGo();
    e.Destroy(knob.gameObject());
  }
}

TEST_F(KnobTest, SnappingGoesToTheNearestStepWithHalvesToTheEvenOne) {
  UIFixedWrench& knob = MakeKnob();
  struct Case {
    float in, out;
  };
  for (Case c : {Case{0.25f, 0.2f}, Case{0.35f, 0.4f}, Case{0.27f, 0.3f}, Case{0.05f, 0.0f}, Case{0.96f, 1.0f}}) {
    float v = c.in;
    knob.SnapToPosition(v);
    EXPECT_FLOAT_EQ(v, c.out) << c.in;
  }
  knob.snapStepsPerLoop = 4;
  float v = 0.375f;
  knob.SnapToPosition(v);
  EXPECT_FLOAT_EQ(v, 0.5f);

  knob.snapStepsPerLoop = 10;
  knob.snapToPosition = true;
  Grab(knob, 90);
  Turn(-100);  // 0.278 of a turn
  EXPECT_NEAR(Last(), 0.3f, 1e-5f);
  EXPECT_NEAR(Z(knob), 360 - 108, 0.01f);
  LetGo();
}

TEST_F(KnobTest, TheMaximumStopsTheKnobAtHalfATurn) {
  UIFixedWrench& knob = MakeKnob();
  knob.maxValue = 0.5f;
  Grab(knob, 90);
  Turn(-150);
  EXPECT_NEAR(Last(), 150.0f / 360, 0.01f);
  Turn(-60);
  EXPECT_EQ(Last(), 0.5f);
  EXPECT_NEAR(Z(knob), 180, 0.01f);
  Turn(-40);
  EXPECT_EQ(Last(), 0.5f);
  EXPECT_NEAR(Z(knob), 180, 0.01f);
  LetGo();
}

TEST_F(KnobTest, AMoveAfterThePointerLeftOnlyReAnchors) {
  UIFixedWrench& knob = MakeKnob();
  Grab(knob, 90);
  Turn(-45);
  float z = Z(knob);
  std::size_t reported = values.size();
  // Out of the knob and round it: nothing turns, nothing is reported.
  Turn(-90, 200);
  EXPECT_FALSE(knob.CanDrag());
  EXPECT_EQ(Z(knob), z);
  EXPECT_EQ(values.size(), reported);
  LetGo();
  EXPECT_FALSE(Overlay());
}

TEST_F(KnobTest, TheWrenchTurnsTheUndersideKnobAndItsFanTurnsWithIt) {
  Enter();
  UIFixedWrench& knob = Knob();
  ClickTool& wrench = Tool(ToolsSecond::WRENCH);
  engine::Transform& fan = h.Get(knob.gameObject().parentObject()->Path() + "/Fan").transform();
  knob.OnValueChanged += [this](float v) { values.push_back(v); };

  centre_ = Centre(knob);
  angle_ = 90;
  Carry(ToolsSecond::WRENCH, OnCircle(centre_, angle_, 20));
  EXPECT_EQ(wrench.Wrench.Get(), &knob);
  EXPECT_EQ(wrench.Image->color.a, 0);
  EXPECT_TRUE(knob.WrenchPicture->activeSelf());
  EXPECT_TRUE(Overlay());
  Turn(-60, 20);
  EXPECT_NEAR(Last(), 1.0f / 6, 0.02f);
  EXPECT_NEAR(Z(knob), 300, 2);
  // Three fan turns to one of the knob, clockwise with it.
  EXPECT_NEAR(fan.localEulerAngles().z, 180, 6);
  Turn(-90, 20);
  EXPECT_NEAR(Last(), 150.0f / 360, 0.02f);
  EXPECT_NEAR(fan.localEulerAngles().z, 270, 6);

  LetGo();
  EXPECT_FALSE(Overlay());
  EXPECT_FALSE(wrench.Wrench);
  EXPECT_EQ(wrench.Image->color.a, 1);
  EXPECT_FALSE(knob.WrenchPicture->activeSelf());
  EXPECT_TRUE(WaitHome(ToolsSecond::WRENCH));
  // The knob keeps its place for the next time.
  EXPECT_NEAR(Z(knob), 210, 2);
}

TEST_F(KnobTest, OtherToolsPassOverTheKnob) {
  Enter();
  UIFixedWrench& knob = Knob();
  ClickTool& spray = Tool(ToolsSecond::SPRAY_WITH_OIL);
  Carry(ToolsSecond::SPRAY_WITH_OIL, Centre(knob));
  EXPECT_FALSE(spray.Wrench);
  EXPECT_EQ(spray.Image->color.a, 1);
  EXPECT_FALSE(Overlay());
  Away();
  LetGo();
}

}  // namespace
