// The calendar clock: the system's, and the stepped one a scripted run uses, which the
// engine's loop moves by each frame's real length and by nothing else.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/core/WallClock.h"
#include "engine/testing/Harness.h"

namespace {

using namespace engine;

TEST(WallClockTest, TheSystemClockReadsTheTimeOfDay) {
  SystemWallClock clock;
  EXPECT_NEAR(static_cast<double>(clock.UnixSeconds()), static_cast<double>(std::time(nullptr)), 2);
  EXPECT_LE(std::abs(clock.UtcOffsetSeconds()), 14 * 3600);
  clock.Advance(100);  // frames do not move it
  EXPECT_NEAR(static_cast<double>(clock.UnixSeconds()), static_cast<double>(std::time(nullptr)), 2);
}

TEST(WallClockTest, ASteppedClockCountsWholeSecondsOfTheFramesItIsGiven) {
  SteppedWallClock clock(1'000, -7200);
  EXPECT_EQ(clock.UnixSeconds(), 1'000);
  EXPECT_EQ(clock.UtcOffsetSeconds(), -7200);
  for (int i = 0; i < 59; ++i) clock.Advance(1.0 / 60);
  EXPECT_EQ(clock.UnixSeconds(), 1'000) << "59 frames are not a second yet";
  clock.Advance(1.0 / 60);
  EXPECT_EQ(clock.UnixSeconds(), 1'001) << "sixty steps of 1/60 s are one, whatever the rounding";
  clock.Advance(-5);
  EXPECT_EQ(clock.UnixSeconds(), 1'001) << "it never goes back";
  SteppedWallClock now = SteppedWallClock::FromSystem();
  EXPECT_NEAR(static_cast<double>(now.UnixSeconds()), static_cast<double>(std::time(nullptr)), 2);
  EXPECT_EQ(now.UtcOffsetSeconds(), SystemWallClock().UtcOffsetSeconds());
}

TEST(WallClockTest, TheEngineStepsItsClockWithEveryFrame) {
  Harness h;
  auto clock = std::make_shared<SteppedWallClock>(5'000, 0);
  h.engine().SetWallClock(clock);
  h.Frames(150);  // 2.5 s at the harness's 1/60 s
  EXPECT_EQ(h.engine().wallClock()->UnixSeconds(), 5'002);
  h.engine().Tick(3.0f);  // a long frame: the calendar takes all of it, the game time less
  EXPECT_EQ(clock->UnixSeconds(), 5'005);
}

}  // namespace
