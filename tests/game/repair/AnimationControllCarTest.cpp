/*
 * Exercises AnimationControllCar on a small hand-built object tree, without the game scene. Each
 * test picks a state through StatAnimation, places the body, lets simulated time pass and reads
 * the result back through X() and WheelZ().
 */
#include "game/repair/AnimationControllCar.h"

#include <gtest/gtest.h>

#include "engine/testing/Harness.h"

namespace {

using namespace ZelkProject;

class AnimationControllCarTest : public ::testing::Test {
 protected:
  engine::Harness h;
  engine::Engine& e = h.engine();
  engine::GameObject& root = e.CreateObject("Car_Animation");
  engine::GameObject& body = e.CreateObject("Body", &root.transform());
  engine::GameObject& wheel = e.CreateObject("Wheel", &body.transform());
  AnimationControllCar& car = root.AddComponent<AnimationControllCar>();

  void SetUp() override {
    // The entries are identical, so start, end and rotation are the same whichever one a state
    // reads.
    for (int i = 0; i < 3; ++i) {
      AnimationCar a;
      a.Objects = {body, wheel};
      a.StartPosition = {0, -100, 0};
      a.EndPosition = {900, -100, 0};
      a.Rotation = {0, 0, -3};
      car.Animations.push_back(a);
    }
  }
  float X() { return body.transform().position().x; }
  float WheelZ() { return wheel.transform().localEulerAngles().z; }
};

TEST_F(AnimationControllCarTest, StartEasesInAndStopsAtMinusFourUnlessTheStopFlagIsSet) {
  // -10 lies short of the -4 where the car is expected to halt, which leaves it a stretch to
  // cover.
  body.transform().SetPosition({-10, -100, 0});
  car.StatAnimation = Enumerators::AnimationCar::START;
  h.Seconds(3);
  EXPECT_GE(X(), -4.0f);
  EXPECT_LT(X(), 0.0f) << "it stays where it reached -4 or more";
  float held = X();
  h.Seconds(1);
  EXPECT_EQ(X(), held);
  EXPECT_NE(WheelZ(), 0.0f) << "wheels spin while starting";

  car.StartStop = true;
  h.Seconds(3);
  EXPECT_GE(X(), 300.0f) << "with the stop flag the car eases on toward the end";
}

TEST_F(AnimationControllCarTest, IdleSnapsToTheStartEveryFrameAndNothingSpins) {
  car.StatAnimation = Enumerators::AnimationCar::IDLE;
  // Both x and y are off the start, so reaching it within one frame shows a snap and not an ease.
  body.transform().SetPosition({500, 7, 0});
  h.Frame();
  EXPECT_EQ(body.transform().position(), glm::vec3(0, -100, 0));
  h.Seconds(1);
  EXPECT_EQ(WheelZ(), 0.0f);
}

TEST_F(AnimationControllCarTest, FinishEasesToTheEnd) {
  car.StatAnimation = Enumerators::AnimationCar::FINISH;
  body.transform().SetPosition({0, -100, 0});
  h.Seconds(0.5f);
  float mid = X();
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 900.0f);
  h.Seconds(3);
  EXPECT_GE(X(), 300.0f);
}

}  // namespace
