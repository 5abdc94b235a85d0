// The fuel can on the filler and the fuel gauge: the filling time, pausing and
// resuming at the stored angle, and what letting go does.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "tests/game/tools/StageFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

// The needle starts at 180 degrees for an empty tank and falls towards 0 for a full one.
class FuelGaugeTest : public StageOneTest {
 protected:
  CarHandle& Filler() { return Spot(Tools::GAS); }
  // The needle's angle about z in degrees, from the quaternion the gauge tests.
  float Needle() {
    glm::quat q = Gauge().Needle()->localRotation();
    // For a turn about z alone, q.z is the sine and q.w the cosine of half the angle, so twice the
    // arctangent gives the whole. An empty tank has z 1 and w 0, which gives 2 times 90, or 180.
    return glm::degrees(2 * std::atan2(q.z, q.w));
  }
  bool Shown() { return Gauge().IsShown(); }
  bool PouringSound() {
    engine::GameObject* o = h.Find("UICamera/SoundContainer/USE_TOOL_GAS");
    // A sound object or source that does not exist counts as silence.
    if (!o) return false;
    auto* source = o->GetComponent<engine::AudioSource>();
    return source && source->isPlaying();
  }
  engine::GameObject* Flow() {
    engine::Transform& nozzle = Tool(Tools::GAS).transform().GetChild(0);
    // The flow hangs under the nozzle, the can's first child. Null means that none has been
    // attached yet.
    return nozzle.childCount() > 0 ? &nozzle.GetChild(0).gameObject() : nullptr;
  }
};

TEST_F(FuelGaugeTest, HeldOnTheFillerTheTankIsFullInAboutEightPointSixSeconds) {
  ASSERT_EQ(SpotCount(Tools::GAS), 1);
  EXPECT_FALSE(Shown());
  CarryTo(Tools::GAS, Filler());
  double entered = GameTime();
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(Gauge().IsPump());
  EXPECT_TRUE(PouringSound());
  EXPECT_TRUE(Tool(Tools::GAS).IsStopCursor);
  EXPECT_EQ(Cursor().transform().position(), Filler().PosGas) << "the nozzle is put on the filler";
  ASSERT_NE(Flow(), nullptr);
  EXPECT_TRUE(Flow()->activeSelf()) << "fuel runs from the nozzle";
  EXPECT_NEAR(Needle(), 180, 1);

  // Sixty frames make one second, so the needle should drop from 180 to 159.
  h.Frames(60);
  EXPECT_NEAR(Needle(), 180 - 21, 0.5) << "21 degrees a second";
  while (!Filler().IsRepair() && GameTime() - entered < 12) h.Frame();
  // 180 degrees at 21 a second take about 8.57 seconds.
  EXPECT_NEAR(GameTime() - entered, 180.0 / 21.0, 0.1);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Gauge().IsPump());
  EXPECT_FALSE(PouringSound());
  EXPECT_FALSE(Flow()->activeSelf());
  EXPECT_FALSE(Filler().transform().GetChild(0).gameObject().GetComponent<engine::Image>()->enabled())
      << "the open flap is closed";
  EXPECT_TRUE(Started(SoundCode::FIXED_CRASH_1));
  EXPECT_TRUE(Tool(Tools::GAS).isActive) << "the only filler: the can goes home by itself";
  ASSERT_TRUE(WaitHome(Tools::GAS));
  EXPECT_TRUE(Page().CheckMark("GAS")->activeSelf());
  LetGo();
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(FuelGaugeTest, TheGaugeShowsFiftyFiveUnitsAboveThePointer) {
  CarryTo(Tools::GAS, Filler());
  engine::Canvas& canvas = AppManager::UiManager().Canvas().RequireComponent<engine::Canvas>();
  // The pointer is in screen coordinates and has to be brought into the canvas's world space
  // before the two can be compared.
  glm::vec3 pointer = canvas.ScreenToWorld(pointer_);
  glm::vec3 face = Gauge().Display()->position();
  EXPECT_NEAR(face.x, pointer.x, 0.01f);
  EXPECT_NEAR(face.y, pointer.y + 55, 0.01f);
  LetGo();
}

TEST_F(FuelGaugeTest, LeavingPausesAndHidesAndComingBackResumesAtTheStoredAngle) {
  CarryTo(Tools::GAS, Filler());
  // The needle has dropped by about 63 degrees, to around 117.
  GameSeconds(3);
  Away();
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Gauge().IsPump());
  EXPECT_FALSE(PouringSound());
  EXPECT_FALSE(Tool(Tools::GAS).IsStopCursor) << "the can follows the pointer again";
  EXPECT_FALSE(Flow()->activeSelf());
  float stored = Gauge().StoredAngle().z;
  EXPECT_LT(stored, 180);
  // The needle returns to this higher angle on the next visit, so every interruption costs some of
  // the filling.
  EXPECT_GT(stored, Needle()) << "the stored angle falls more slowly than the needle";

  MoveTo(At(Filler()));
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(Gauge().IsPump());
  EXPECT_NEAR(Needle(), stored, 0.5) << "the needle jumps to the stored angle";
  h.Frames(30);
  // Half a second should bring 10.5 degrees; asking for 9 leaves room for a frame or two.
  EXPECT_LT(Needle(), stored - 9);
  while (!Filler().IsRepair() && GameTime() < 60) h.Frame();
  EXPECT_TRUE(Filler().IsRepair());
  EXPECT_FALSE(Shown());
  LetGo();
}

TEST_F(FuelGaugeTest, LettingGoOfTheCanHidesTheGaugeAndStopsItsSound) {
  CarryTo(Tools::GAS, Filler());
  GameSeconds(1);
  ASSERT_TRUE(PouringSound());
  LetGo();
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Gauge().IsPump());
  EXPECT_FALSE(PouringSound());
  EXPECT_FALSE(Flow()->activeSelf());
  float needle = Needle();
  // Filling that went on unseen would move the needle by 21 degrees in this second.
  GameSeconds(1);
  EXPECT_FLOAT_EQ(Needle(), needle) << "no filling while hidden";
  EXPECT_FALSE(Filler().IsRepair());
  EXPECT_TRUE(WaitHome(Tools::GAS));
}

TEST_F(FuelGaugeTest, AFullTankIgnoresTheCanAndTheNextLevelStartsEmpty) {
  CarryTo(Tools::GAS, Filler());
  // A little more than the 8.57 seconds a full tank needs.
  GameSeconds(9);
  ASSERT_TRUE(Filler().IsRepair());
  LetGo();
  ASSERT_TRUE(WaitHome(Tools::GAS));
  int index = Gauge().Index();
  // Called directly, without the pointer, so the refusal has to come from the gauge itself.
  Gauge().setPump(Filler());
  EXPECT_EQ(Gauge().Index(), index) << "a repaired filler is not filled again";

  AppManager::GameManager().Get().PlayGame(Level::CAR_3);
  // Starting a level resets both the stored angle and the needle; a stored angle left over would
  // give the new car a tank already partly full.
  EXPECT_FLOAT_EQ(Gauge().StoredAngle().z, 180);
  EXPECT_NEAR(Needle(), 180, 0.01);
}

}  // namespace
