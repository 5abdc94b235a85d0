/*
 * Pins down the contracts of the engine core: object lifetime and lookup, component life cycle,
 * transforms, routines, time, scenes, delegates, events and the main-thread queue. The engine
 * tests share a fixture whose harness moves time by hand, so an effect put off to a later frame
 * can be checked both before and after that frame. Small components record what the engine calls
 * on them, either as journal entries, where order matters, or as counters, where only the number
 * does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "engine/core/Delegate.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/SmoothDamp.h"
#include "engine/testing/Harness.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;

// Records every life-cycle call into a shared journal.
class Probe : public Component {
 public:
  // The tag tells several probes apart when they write to the same journal, as in
  // \"keep:OnDestroy\".
  explicit Probe(std::vector<std::string>* journal, std::string tag = "p") : journal_(journal), tag_(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  // Counted, not noted, so that the journal does not depend on how many frames a test runs.
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  int updates = 0;
  int fixedUpdates = 0;

 private:
  void Note(const char* what) { journal_->push_back(tag_ + ":" + what); }
  std::vector<std::string>* journal_;
  std::string tag_;
};

class CoreTest : public ::testing::Test {
 protected:
  std::vector<std::string> journal;  // outlives the engine: teardown still writes to it
  Harness h;
  Engine& e = h.engine();
};

TEST_F(CoreTest, DestroyedObjectReferencesTestFalseOnlyAfterTheFrame) {
  GameObject& parent = e.CreateObject("Parent");
  GameObject& child = e.CreateObject("Child", &parent.transform());
  Probe& probe = child.AddComponent<Probe>(&journal);
  Ref<GameObject> refParent = parent, refChild = child;
  Ref<Probe> refProbe = probe;

  // Only the parent is destroyed; the child and its probe must go with it.
  e.Destroy(parent);
  EXPECT_TRUE(refParent) << "destruction is deferred to the end of the frame";
  EXPECT_EQ(e.Find("Parent"), nullptr) << "an object being destroyed is no longer found";
  h.Frame();
  EXPECT_FALSE(refParent);
  EXPECT_FALSE(refChild);
  EXPECT_FALSE(refProbe);
  EXPECT_THROW(refChild->name(), Error);
  // Start is in the list although destruction was asked for before the first frame ran.
  EXPECT_EQ((std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:OnDisable", "p:OnDestroy"}), journal);
}

TEST_F(CoreTest, FindByNameAndPathAndSiblingOrder) {
  GameObject& root = e.CreateObject("Root");
  GameObject& a = e.CreateObject("A", &root.transform());
  GameObject& b = e.CreateObject("B", &root.transform());
  GameObject& leaf = e.CreateObject("Leaf", &b.transform());

  EXPECT_EQ(root.transform().Find("B/Leaf"), &leaf.transform());
  EXPECT_EQ(root.transform().Find("B/Nope"), nullptr);
  // The engine-wide search takes a path from a root object as well as a bare name at any depth.
  EXPECT_EQ(e.Find("Root/B/Leaf"), &leaf);
  EXPECT_EQ(e.Find("Leaf"), &leaf);

  EXPECT_EQ(a.transform().GetSiblingIndex(), 0);
  b.transform().SetAsFirstSibling();
  EXPECT_EQ(&root.transform().GetChild(0), &b.transform());
  EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
  // The order is B, A at this point; moving A to index 0 pushes B back to 1.
  a.transform().SetSiblingIndex(0);
  EXPECT_EQ(&root.transform().GetChild(0), &a.transform());

  // Leaf itself stays switched on; it is hidden because its parent is inactive.
  b.SetActive(false);
  EXPECT_EQ(e.Find("Leaf"), nullptr) << "Find sees active objects only";
  EXPECT_NE(root.transform().Find("B/Leaf"), nullptr) << "Transform.Find sees inactive ones";
  EXPECT_THROW(e.FindRequired("Leaf"), Error);
}

TEST(SmoothDampTest, EasesTowardsTheTargetWithoutOvershooting) {
  // Both signs are run, so that easing downwards is held to the same rules as easing upwards.
  for (float target : {100.0f, -100.0f}) {
    float x = 0;
    float velocity = 0;
    float halfway = -1;
    for (int frame = 1; frame <= 120; ++frame) {
      float next = SmoothDamp(x, target, velocity, 0.3f, 1 / 60.0f);
      // The distance to the target may never grow from one frame to the next.
      EXPECT_LE(std::abs(target - next), std::abs(target - x)) << "frame " << frame;
      EXPECT_GE(next * target, 0) << "never past the start";
      // Keeps the time of the first frame at or past 50, half of the 100 to travel; -1 means not
      // reached yet.
      if (halfway < 0 && std::abs(next) >= 50) halfway = frame / 60.0f;
      x = next;
    }
    EXPECT_NEAR(x, target, 0.5f) << "settled after two seconds";
    EXPECT_NEAR(halfway, 0.25f, 0.05f) << "half the way in about 0.8 of the smooth time";
  }
  // With no time passing and no distance left, the leftover velocity must not move the value, and
  // a division by the zero step must not turn it into NaN.
  float velocity = 3;
  EXPECT_EQ(SmoothDamp(5, 5, velocity, 0.3f, 0), 5) << "no time, at the target";
}

TEST_F(CoreTest, RequiredLookupsNameWhatIsMissingAndWhere) {
  GameObject& root = e.CreateObject("Root");
  GameObject& b = e.CreateObject("B", &root.transform());
  GameObject& leaf = e.CreateObject("Leaf", &b.transform());
  EXPECT_EQ(root.FindChild("B/Leaf"), &leaf);
  EXPECT_EQ(&root.RequireChild("B/Leaf"), &leaf);
  EXPECT_EQ(root.FindChild("B/Nope"), nullptr);

  // Turns the outcome of a lookup into text, so that a lookup that fails to throw shows up as \"no
  // error\" in the comparison.
  auto message = [](auto&& lookup) {
    try {
      lookup();
    } catch (const Error& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  // The message names the object searched from and the whole path asked for, not just the missing
  // last part.
  EXPECT_EQ(message([&] { root.RequireChild("B/Nope"); }), "object 'Root' has no child 'B/Nope'");
  EXPECT_EQ(message([&] { leaf.RequireComponent<Probe>(); }),
            "object 'Root/B/Leaf' has no component (anonymous namespace)::Probe")
      << "the component by its readable name";
}

TEST_F(CoreTest, ActivationDrivesEnableDisableAndAwakeOnce) {
  GameObject& parent = e.CreateObject("P");
  parent.SetActive(false);
  GameObject& child = e.CreateObject("C", &parent.transform());
  child.AddComponent<Probe>(&journal);
  EXPECT_TRUE(journal.empty()) << "no Awake while the hierarchy is inactive";
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());

  // Awake belongs to the first activation alone; the second brings only OnEnable. Start is absent
  // from the list because no frame has run yet.
  parent.SetActive(true);
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ((std::vector<std::string>{"p:Awake", "p:OnEnable", "p:OnDisable", "p:OnEnable"}), journal);

  Probe* probe = child.GetComponent<Probe>();
  probe->SetEnabled(false);
  h.Frame();
  EXPECT_EQ(probe->updates, 0) << "a disabled component gets no Update";
  // OnDisable being last also shows that the frame gave the disabled probe no Start.
  EXPECT_EQ(journal.back(), "p:OnDisable");
}

TEST_F(CoreTest, ReparentingKeepsWorldPlacementOrLocalLayout) {
  GameObject& a = e.CreateObject("A");
  a.transform().SetPosition({100, 50, 0});
  a.transform().SetLocalEulerAngles({0, 0, 90});
  a.transform().SetLocalScale({2, 2, 1});
  GameObject& b = e.CreateObject("B");
  b.transform().SetPosition({10, 20, 0});

  // With true the world placement is kept: under a parent of scale 2 the local scale has to become
  // 0.5 for the world scale to stay 1.
  b.transform().SetParent(&a.transform(), true);
  EXPECT_NEAR(b.transform().position().x, 10, 1e-4);
  EXPECT_NEAR(b.transform().position().y, 20, 1e-4);
  EXPECT_NEAR(b.transform().lossyScale().x, 1, 1e-4);

  GameObject& c = e.CreateObject("C");
  c.transform().SetLocalPosition({5, 0, 0});
  // With false the local values are kept, so the object moves, turns and grows with its new
  // parent.
  c.transform().SetParent(&a.transform(), false);
  EXPECT_NEAR(c.transform().localPosition().x, 5, 1e-4);
  // 90 degrees and scale 2: local +x maps to world +y, doubled.
  EXPECT_NEAR(c.transform().position().x, 100, 1e-3);
  // 50 from the parent plus 5 times 2.
  EXPECT_NEAR(c.transform().position().y, 60, 1e-3);
  EXPECT_NEAR(c.transform().eulerAngles().z, 90, 1e-3);

  // C is already a child of A, so A under C would close a loop.
  EXPECT_THROW(a.transform().SetParent(&c.transform()), Error) << "no cycles";
}

// Its routines leave traces in plain fields, so a test can see how far each one has come without
// looking inside the scheduler.
class Blinker : public Component {
 public:
  int steps = 0;
  double finishedAt = -1;
  // Steps before it waits, so n counts the steps taken and the first one needs no frame.
  Routine Count(int n) {
    for (int i = 0; i < n; ++i) {
      ++steps;
      co_await NextFrame();
    }
  }
  Routine Wait(float s) {
    co_await WaitForSeconds(s);
    // Stamped in game time, which lets a test compare the wait with the scaled clock.
    finishedAt = engine().time().time();
  }
  Routine Outer() {
    co_await Count(2);
    ++steps;
  }
};

TEST_F(CoreTest, RoutinesResumeOncePerFrameAndStopWhenAsked) {
  GameObject& o = e.CreateObject("O");
  Blinker& b = o.AddComponent<Blinker>();
  RoutineId id = b.StartRoutine(b.Count(100));
  EXPECT_EQ(b.steps, 1) << "a routine runs at once up to its first wait";
  h.Frames(3);
  // One step at the start plus one for each of the 3 frames.
  EXPECT_EQ(b.steps, 4);
  b.StopRoutine(id);
  h.Frames(3);
  EXPECT_EQ(b.steps, 4);
  EXPECT_FALSE(b.IsRoutineRunning(id));

  b.steps = 0;
  b.StartRoutine(b.Outer());
  h.Frames(5);
  // Two steps from the inner routine and one from the outer; 5 frames are more than enough for
  // both to finish.
  EXPECT_EQ(b.steps, 3) << "a sub-routine runs to its end, then its caller goes on";

  b.steps = 0;
  b.StartRoutine(b.Count(100));
  // Switching the object back on must not revive the routine: the count stays at the single step
  // taken on starting.
  o.SetActive(false);
  o.SetActive(true);
  h.Frames(2);
  EXPECT_EQ(b.steps, 1) << "deactivation stops the object's routines";
}

TEST_F(CoreTest, TimeScaleSlowsAndFreezesScaledTime) {
  GameObject& o = e.CreateObject("O");
  Blinker& b = o.AddComponent<Blinker>();
  e.time().SetTimeScale(0.5f);
  b.StartRoutine(b.Wait(1.0f));
  // 1.5 s at half speed is 0.75 s of game time, short of the wait; the 0.6 s that follow bring it
  // to 1.05 s.
  h.Seconds(1.5f);
  EXPECT_LT(b.finishedAt, 0) << "1 s of game time takes 2 s at scale 0.5";
  h.Seconds(0.6f);
  EXPECT_NEAR(b.finishedAt, 1.0, 0.02);

  e.time().SetTimeScale(0);
  double before = e.time().time();
  // Added only once time is frozen, so its counters cover nothing but frozen frames.
  Probe& p = o.AddComponent<Probe>(&journal);
  h.Seconds(1);
  EXPECT_EQ(e.time().time(), before);
  EXPECT_EQ(p.fixedUpdates, 0) << "no fixed steps while time is frozen";
  EXPECT_GT(p.updates, 50) << "frames go on";
}

TEST_F(CoreTest, FixedStepsFollowScaledTimeAndLongFramesAreBounded) {
  GameObject& o = e.CreateObject("O");
  Probe& p = o.AddComponent<Probe>(&journal);
  h.Frame();  // Start
  // Drops whatever the first frame added, so that only the second measured below counts.
  p.fixedUpdates = 0;
  h.step = 0.1f;
  h.Frames(10);  // 1 s
  // 50 fixed steps in 1 s means 0.02 s each, hence 5 in every 0.1 s frame.
  EXPECT_EQ(p.fixedUpdates, 50);
  double before = e.time().time();
  // Ticks the engine directly to pass a single 5 s frame; game time may advance by no more than
  // the maximum.
  e.Tick(5.0f);
  EXPECT_NEAR(e.time().time() - before, Time::kMaximumDeltaTime, 1e-6) << "a long frame moves the game a bounded step";
}

TEST_F(CoreTest, SceneLoadReplacesSceneButKeepsSurvivors) {
  // The function given here builds the scene's objects when the scene is loaded, not when it is
  // registered.
  e.scenes().Register(0, "first", [&](Scene&) {
    e.CreateObject("Local").AddComponent<Probe>(&journal, "local");
    GameObject& keep = e.CreateObject("Keeper");
    keep.AddComponent<Probe>(&journal, "keep");
    e.DontDestroyOnLoad(keep);
  });
  e.scenes().Register(1, "second", [&](Scene&) { e.CreateObject("Other"); });
  h.LoadScene(0);
  EXPECT_NE(e.Find("Local"), nullptr);
  e.scenes().LoadScene(1);
  EXPECT_NE(e.Find("Local"), nullptr) << "the load waits for the end of the frame";
  h.Frame();
  EXPECT_EQ(e.scenes().activeScene()->buildIndex(), 1);
  EXPECT_EQ(e.Find("Local"), nullptr);
  EXPECT_NE(e.Find("Other"), nullptr);
  EXPECT_NE(e.Find("Keeper"), nullptr);
  // The journal proves that the local object was really torn down and the survivor was not, which
  // a lookup by name alone could not show.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "local:OnDestroy"), journal.end());
  EXPECT_EQ(std::find(journal.begin(), journal.end(), "keep:OnDestroy"), journal.end());
  // An index nobody registered is refused at the call itself, not at the end of the frame.
  EXPECT_THROW(e.scenes().LoadScene(7), Error);
}

// Both methods do the same thing, so only their identity can tell two delegates apart.
class Target {
 public:
  void Hit() { ++hits; }
  void Other() { ++hits; }
  int hits = 0;
};

TEST(DelegateTest, EqualByObjectAndMethod) {
  Target a, b;
  Delegate<void()> d1(&a, &Target::Hit), d2(&a, &Target::Hit), d3(&a, &Target::Other), d4(&b, &Target::Hit);
  EXPECT_TRUE(d1 == d2);
  EXPECT_FALSE(d1 == d3);
  EXPECT_FALSE(d1 == d4);
  // Lambdas have no object and method to compare: two written alike are still different, and only
  // a copy equals its source. Whoever wants to unsubscribe a lambda must therefore keep the
  // delegate.
  Delegate<void()> l1([] {}), l2([] {});
  Delegate<void()> l1copy = l1;
  EXPECT_FALSE(l1 == l2);
  EXPECT_TRUE(l1 == l1copy);
  d1();
  EXPECT_EQ(a.hits, 1);
}

TEST(EventTest, UnsubscribeByEqualDelegateAndDuringInvoke) {
  Target t;
  Event<> ev;
  ev += Delegate<void()>(&t, &Target::Hit);
  ev += Delegate<void()>(&t, &Target::Other);
  // A freshly built delegate is enough to unsubscribe, since equality goes by object and method.
  // Only the other handler is left, hence one hit.
  ev -= Delegate<void()>(&t, &Target::Hit);
  ev();
  EXPECT_EQ(t.hits, 1);

  Event<int> ev2;
  int sum = 0;
  // Declared before the first handler, which captures it in order to remove it in the middle of
  // the call. Had it still run, the sum would be 11.
  Delegate<void(int)> second([&](int v) { sum += v * 10; });
  ev2 += Delegate<void(int)>([&](int v) {
    sum += v;
    ev2 -= second;
  });
  ev2 += second;
  ev2(1);
  EXPECT_EQ(sum, 1) << "a handler removed during the call is skipped";
}

TEST(MainThreadQueueTest, ActionsFromThreadsRunInOrderOnDrain) {
  MainThreadQueue q;
  std::vector<int> seen;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) q.Post([&seen, i] { seen.push_back(i); });
  });
  // Joining first makes sure that all 100 actions are queued, and that none ran on the worker,
  // before the list is looked at.
  worker.join();
  EXPECT_TRUE(seen.empty());
  // The outer action runs in the first drain and posts the inner one, which must wait for the
  // second. Otherwise the list would hold 101 entries after the first, and actions that keep
  // posting could hold a drain up without end.
  q.Post([&] { q.Post([&] { seen.push_back(-1); }); });
  q.Drain();
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  q.Drain();
  EXPECT_EQ(seen.back(), -1) << "an action posted while draining runs next time";
}

class Thrower : public Component {
 public:
  void Update() override { throw Error("boom"); }
};

TEST_F(CoreTest, AComponentErrorIsLoggedAndTheFrameGoesOn) {
  testsupport::LogCapture quiet(LogLevel::Error);
  e.CreateObject("Bad").AddComponent<Thrower>();
  Probe& p = e.CreateObject("Good").AddComponent<Probe>(&journal);
  h.Frames(2);
  EXPECT_EQ(p.updates, 2);
  // One error for each frame: the failing component is called again in the next frame, not
  // switched off after its first error.
  EXPECT_EQ(h.errors(), 2);
}

}  // namespace
