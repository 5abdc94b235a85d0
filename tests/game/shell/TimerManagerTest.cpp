/*
 * Drives a TimerManager by hand, with no engine and no real time. Frames sets the step, moves the
 * test's own clock and calls Update once per frame, and the manager reads the step through the
 * callback it was built with. A timer is known by its callback: one made afresh from the same
 * object and method counts as equal, which is how timers are found and stopped. Several tests
 * change the list from inside a callback, while Update is still walking it.
 */
#include "game/shell/TimerManager.h"

#include <gtest/gtest.h>

namespace {

using Utilites::OnTimerHandler;
using Utilites::TimerManager;
using Utilites::TimerParameters;

// Counts calls, and notes the time of each when a clock is set; counters made without one only
// count.
struct Counter {
  int calls = 0;
  std::vector<double> at;
  double* clock = nullptr;
  void Hit(const TimerParameters&) {
    ++calls;
    if (clock) at.push_back(*clock);
  }
};

class TimerManagerTest : public ::testing::Test {
 protected:
  float delta = 0.1f;
  double clock = 0;
  // The lambda reads delta at each call, so a test can change the step between frames.
  TimerManager timers{[this] { return delta; }};
  Counter c;

  void SetUp() override { c.clock = &clock; }
  OnTimerHandler Hit() { return OnTimerHandler(&c, &Counter::Hit); }
  void Frames(int n, float d) {
    delta = d;
    for (int i = 0; i < n; ++i) {
      // The clock moves before Update, so a recorded time includes the frame in which the timer
      // fired.
      clock += d;
      timers.Update();
    }
  }
};

TEST_F(TimerManagerTest, OneShotFiresOnceInTheFirstFramePastItsPeriod) {
  timers.AddTimer(Hit(), {}, 0.5f, false);
  // Four frames make 0.4 s, short of 0.5, and the next two make 0.6. The fifth is not checked
  // alone, because there the sum sits on the period itself and rounding would decide.
  Frames(4, 0.1f);
  EXPECT_EQ(c.calls, 0);
  Frames(2, 0.1f);
  EXPECT_EQ(c.calls, 1);
  Frames(10, 0.1f);
  EXPECT_EQ(c.calls, 1);
  EXPECT_EQ(timers.Count(), 0u);
}

TEST_F(TimerManagerTest, PeriodZeroFiresInTheFirstPass) {
  timers.AddTimer(Hit(), {}, 0.0f, false);
  Frames(1, 0.016f);
  EXPECT_EQ(c.calls, 1);
}

TEST_F(TimerManagerTest, CountedTimerFiresCountPlusOneTimes) {
  timers.AddTimerIteraciy(Hit(), {}, 0.2f, 10);
  // The 400 frames last 4 s while eleven calls take about 2.31 s, so a twelfth would have time to
  // show.
  Frames(400, 0.01f);  // time beyond zero is dropped: about 0.21 s per call here
  ASSERT_EQ(c.calls, 11);
  for (std::size_t i = 1; i < c.at.size(); ++i) EXPECT_NEAR(c.at[i] - c.at[i - 1], 0.21, 0.011);
}

TEST_F(TimerManagerTest, StoppingByEqualCallbackAndAll) {
  for (int i = 0; i < 3; ++i) timers.AddTimer(Hit(), {}, 1.0f, true);
  Counter other;
  timers.AddTimer(OnTimerHandler(&other, &Counter::Hit), {}, 1.0f, true);
  EXPECT_TRUE(timers.FindTimer(Hit()));
  timers.StopTimer(Hit());
  EXPECT_FALSE(timers.FindTimer(Hit())) << "a freshly made equal callback stops all three";
  EXPECT_EQ(timers.Count(), 1u);

  timers.AddTimer(Hit(), {}, 1.0f, 7, true);
  timers.AddTimer(Hit(), {}, 1.0f, 8, true);
  timers.StopTimer(Hit(), 7);
  // Of the two numbered timers only 8 is left, which with the other counter's loop makes two.
  EXPECT_EQ(timers.Count(), 2u);
  for (int i = 0; i < 2; ++i) timers.AddTimer(Hit(), {}, 1.0f, false);
  timers.StopTimerAll();
  EXPECT_EQ(timers.Count(), 0u);
}

TEST_F(TimerManagerTest, FindTimerSeesAFinishedTimerUntilTheNextPass) {
  timers.AddTimer(Hit(), {}, 0.05f, false);
  Frames(1, 0.1f);
  EXPECT_EQ(c.calls, 1);
  EXPECT_TRUE(timers.FindTimer(Hit()));
  Frames(1, 0.1f);
  EXPECT_FALSE(timers.FindTimer(Hit()));
}

// Stops itself through a freshly made equal callback, so the list shrinks while Update is in the
// middle of it.
struct SelfStopper {
  TimerManager* timers;
  int calls = 0;
  void Tick(const TimerParameters&) {
    ++calls;
    timers->StopTimer(OnTimerHandler(this, &SelfStopper::Tick));
  }
};

TEST_F(TimerManagerTest, ACallbackThatStopsItsOwnLoopIsNotCalledAgain) {
  SelfStopper s{&timers};
  timers.AddTimer(Hit(), {}, 0.05f, true);  // a neighbour the removal must not disturb
  timers.AddTimer(OnTimerHandler(&s, &SelfStopper::Tick), {}, 0.05f, true);
  timers.AddTimer(Hit(), {}, 0.05f, true);
  // Each step is twice the period, yet a loop fires once per pass and not twice: two neighbours
  // over five frames give 10 calls.
  Frames(5, 0.1f);
  EXPECT_EQ(s.calls, 1);
  EXPECT_EQ(c.calls, 10) << "each looped neighbour fires once per frame";
}

TEST_F(TimerManagerTest, TimersAddedByACallbackStartNextFrameAndParametersArrive) {
  std::vector<int> got;
  struct Adder {
    TimerManager* timers;
    std::vector<int>* got;
    void Add(const TimerParameters& p) {
      got->push_back(std::any_cast<int>(p.at(0)));
      // Only the first call adds a timer; without the condition each call would add another and
      // the list would not run dry.
      if (got->size() == 1) timers->AddTimer(OnTimerHandler(this, &Adder::Add), {std::any(2)}, 0.0f, false);
    }
  } adder{&timers, &got};
  timers.AddTimer(OnTimerHandler(&adder, &Adder::Add), {std::any(1)}, 0.0f, false);
  // The timer added in this pass has period 0 and is already due, so only the rule that new timers
  // wait keeps 2 out of the list.
  Frames(1, 0.1f);
  EXPECT_EQ(got, std::vector<int>{1});
  Frames(1, 0.1f);
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

// A callback that empties the list and starts a new timer (a page's reset does so):
// the new timer used to land at an index the walk had still to visit and fire at once.
TEST_F(TimerManagerTest, ATimerAddedAfterStopTimerAllInACallbackWaitsForTheNextPass) {
  struct Restarter {
    TimerManager* timers;
    Counter* fresh;
    void Restart(const TimerParameters&) {
      timers->StopTimerAll();
      timers->AddTimer(OnTimerHandler(fresh, &Counter::Hit), {}, 0.0f, false);
    }
  } restarter{&timers, &c};
  Counter before;
  // These two are due at once and were added first, yet must not fire: the walk goes from the
  // newest timer to the oldest, so the restarter comes first and clears them.
  timers.AddTimer(OnTimerHandler(&before, &Counter::Hit), {}, 0.0f, true);
  timers.AddTimer(OnTimerHandler(&before, &Counter::Hit), {}, 0.0f, true);
  timers.AddTimer(OnTimerHandler(&restarter, &Restarter::Restart), {}, 0.0f, false);
  Frames(1, 0.1f);
  EXPECT_EQ(c.calls, 0) << "added during the pass";
  EXPECT_EQ(before.calls, 0) << "stopped before the walk reached them";
  EXPECT_EQ(timers.Count(), 1u);
  Frames(1, 0.1f);
  EXPECT_EQ(c.calls, 1);
}

// The two bases of an owner: a callback bound through either names the same owner.
struct Base1 {
  virtual ~Base1() = default;
  int one = 0;
};
struct Base2 {
  virtual ~Base2() = default;
  void Tock(const TimerParameters&) {}
};
// The Base2 part lies at another address than the whole object, so comparing raw pointers would
// miss a callback bound through Base2.
struct Owner final : Base1, Base2 {
  void Tick(const TimerParameters&) {}
  void Tack(const TimerParameters&) {}
};

TEST_F(TimerManagerTest, StoppingTheTimersOfAnOwnerLeavesEveryoneElsesRunning) {
  Owner owner;
  Owner neighbour;
  timers.AddTimer(OnTimerHandler(&owner, &Owner::Tick), {}, 1.0f, true);
  timers.AddTimerIteraciy(OnTimerHandler(&owner, &Owner::Tack), {}, 0.2f, 3);
  // Bound through the second base, while the stop below is given the first; both have to lead to
  // the same owner.
  timers.AddTimer(OnTimerHandler(static_cast<Base2*>(&owner), &Base2::Tock), {}, 1.0f, false);
  timers.AddTimer(OnTimerHandler(&neighbour, &Owner::Tick), {}, 1.0f, true);
  timers.AddTimer(Hit(), {}, 1.0f, true);
  timers.AddTimer(OnTimerHandler([](const TimerParameters&) {}), {}, 1.0f, true);

  // Six timers are running and three belong to owner: the loop, the counted one and the one bound
  // through Base2.
  timers.StopTimersOf(engine::ObjectAddress(static_cast<Base1*>(&owner)));
  EXPECT_EQ(timers.Count(), 3u) << "the neighbour's, the counter's and the lambda's stay";
  EXPECT_FALSE(timers.FindTimer(OnTimerHandler(&owner, &Owner::Tick)));
  EXPECT_TRUE(timers.FindTimer(OnTimerHandler(&neighbour, &Owner::Tick)));
  EXPECT_TRUE(timers.FindTimer(Hit()));
  // A lambda's callback has no owner, and a null address must not be taken as a match for that.
  timers.StopTimersOf(nullptr);
  EXPECT_EQ(timers.Count(), 3u) << "no owner is not the lambdas' owner";
}

TEST_F(TimerManagerTest, ScaledTimeStretchesTimers) {
  timers.AddTimer(Hit(), {}, 0.65f, false);
  // Time scale 0.5: each real 1/60 s frame is 1/120 s of game time.
  int frames = 0;
  // The limit of 1000 frames makes a timer that does not fire fail the check below instead of
  // hanging the test.
  while (c.calls == 0 && frames < 1000) {
    Frames(1, 0.5f / 60.0f);
    ++frames;
  }
  // 0.65 s in steps of 1/120 s takes 78 frames, which at 60 a second are 1.3 s of real time; one
  // frame either way is allowed.
  EXPECT_NEAR(frames / 60.0, 1.3, 1.0 / 60.0 + 1e-9);
}

}  // namespace
