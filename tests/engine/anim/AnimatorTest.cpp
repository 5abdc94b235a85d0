/*
 * Runs state machines written as inline JSON on small scenes and checks states, poses and event
 * calls after a known number of frames. The fixture owns a harness whose clock moves in fixed
 * steps, so expected values follow from counting frames. Tint records what curves write and
 * Receiver what events call, while kTool and kSlide are controllers used by several tests.
 * Parameters are set between frames and take effect in the next one. The last two tests need no
 * fixture: one feeds the loader bad documents, the other loads controllers and a template from
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/AnimRegistration.h"
#include "engine/anim/Animatable.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/testing/Harness.h"

namespace {

using namespace engine;

// A picture stand-in: what Image and SpriteRenderer offer an animation.
class Tint final : public Component, public IAnimatedColor, public IAnimatedSprite {
 public:
  Color color = Color::White();
  // Null stands for no picture, which a null sprite key also produces.
  std::shared_ptr<const Sprite> sprite;
  Color GetAnimatedColor() const override { return color; }
  void SetAnimatedColor(const Color& c) override { color = c; }
  std::shared_ptr<const Sprite> GetAnimatedSprite() const override { return sprite; }
  void SetAnimatedSprite(std::shared_ptr<const Sprite> s) override { sprite = std::move(s); }
};

// Counts the animation events that reach it.
class Receiver final : public Component {
 public:
  // Methods are exposed under a name because an event in the controller refers to its target by
  // that string.
  Receiver() {
    ExposeMethod("UseTool", [this] {
      ++uses;
      // Keeps the clock of the calling frame, which can be later than the event's own time in the
      // clip.
      usedAt.push_back(engine().time().time());
    });
    ExposeMethod("OnFinishAnime", [this] { ++finished; });
  }
  int uses = 0;
  int finished = 0;
  std::vector<double> usedAt;
};

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() { h.step = 1.0f / 16; }  // exact in binary, so key times are hit exactly

  // Parses the document and attaches an animator running it. The fixed file name is just a label
  // here; nothing is read from disk.
  Animator& Make(GameObject& o, std::string_view json) {
    return o.AddComponent<Animator>(LoadController(json, "test.controller.json"));
  }

  Harness h;
  // Declared after h because members are initialised in declaration order and this one is taken
  // from it.
  Engine& e = h.engine();
};

// Idle has no curves, so it leaves Head at rest, while Work turns Head from 0 to 80 degrees each
// second. One flag drives both directions.
constexpr std::string_view kTool = R"({
  "parameters": {"IsRepair": false},
  "defaultState": "Idle",
  "states": [
    {"name": "Idle"},
    {"name": "Work", "loop": true, "length": 1,
     "curves": [{"path": "Head", "property": "rotation", "keys": [[0, 0], [1, 80]]}]}
  ],
  "transitions": [
    {"from": "Idle", "to": "Work", "conditions": {"IsRepair": true}},
    {"from": "Work", "to": "Idle", "conditions": {"IsRepair": false}}
  ]
})";

TEST_F(AnimatorTest, BoolParametersDriveTransitionsAndRestStatesRestoreTheScene) {
  GameObject& tool = e.CreateObject("Tool");
  GameObject& head = e.CreateObject("Head", &tool.transform());
  // The rest angle of 10 differs from Work's first key, 0, so the last angle check can tell a
  // restored object from a rewound curve.
  head.transform().SetLocalEulerAngles({0, 0, 10});
  Animator& a = Make(tool, kTool);
  h.Frame();
  EXPECT_EQ(a.currentStateName(), "Idle");
  EXPECT_FALSE(a.GetBool("IsRepair"));

  a.SetBool("IsRepair", true);
  EXPECT_TRUE(a.GetBool("IsRepair"));
  // This frame makes the transition and leaves Work at time 0. Four more frames of 1/16 s give
  // 0.25 of the clip, and 0.25 of 80 degrees is 20.
  h.Frame();
  EXPECT_TRUE(a.IsInState("Work"));
  h.Frames(4);
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
  EXPECT_NEAR(head.transform().localEulerAngles().z, 20, 1e-3);

  a.SetBool("IsRepair", false);
  h.Frame();
  EXPECT_EQ(a.currentStateName(), "Idle");
  EXPECT_NEAR(head.transform().localEulerAngles().z, 10, 1e-3) << "a state that keys nothing shows the object at rest";
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(AnimatorTest, EveryConditionMustHoldAndAnyStateTransitionsComeFirst) {
  GameObject& o = e.CreateObject("O");
  Animator& a = Make(o, R"({
    "parameters": {"run": false, "back": false, "hit": false},
    "states": [{"name": "Idle"}, {"name": "Run"}, {"name": "Hit"}],
    "transitions": [
      {"from": "Idle", "to": "Run", "conditions": {"run": true, "back": false}},
      {"from": "Run", "to": "Idle", "conditions": {"run": false}},
      {"from": "*", "to": "Hit", "conditions": {"hit": true}},
      {"from": "Hit", "to": "Idle", "conditions": {"hit": false}}
    ]})");
  // The rows share one animator and run in order, so each starts in the state the row before it
  // left. Reordering them changes what is tested: the fourth row, for instance, needs to find the
  // animator already in Hit.
  struct Case {
    bool run, back, hit;
    const char* expected;
  } cases[] = {
      {true, true, false, "Idle"},                                // one condition fails
      {true, false, false, "Run"},   {true, false, true, "Hit"},  // from any state, before Run's own transitions
      {false, false, true, "Hit"},                                // stays: no restart into the state it is in
      {false, false, false, "Idle"},
  };
  for (const Case& c : cases) {
    a.SetBool("run", c.run);
    a.SetBool("back", c.back);
    a.SetBool("hit", c.hit);
    h.Frame();
    EXPECT_EQ(a.currentStateName(), c.expected) << c.run << c.back << c.hit;
  }
  a.SetBool("hit", true);
  // Enters Hit from Idle at time 0. The three frames after it add up to 3/16 s; a restart on every
  // frame would hold the state time at 0.
  h.Frame();
  h.Frames(3);
  EXPECT_FLOAT_EQ(a.stateTime(), 3.0 / 16) << "an any-state transition does not restart its own target";
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheClipPoint) {
  GameObject& o = e.CreateObject("O");
  Animator& a = Make(o, R"({
    "parameters": {"IsRepair": true},
    "defaultState": "Intro",
    "states": [
      {"name": "Intro", "length": 0.5},
      {"name": "Work", "loop": true, "length": 1},
      {"name": "Idle"}
    ],
    "transitions": [
      {"from": "Intro", "to": "Work", "exitTime": 1},
      {"from": "Work", "to": "Idle", "conditions": {"IsRepair": false}, "exitTime": 1}
    ]})");
  // Seven frames make 0.4375 s, one step short of the intro's end. The default state's clock runs
  // from the first frame, so the eighth lands on 0.5 exactly.
  h.Frames(7);
  EXPECT_EQ(a.currentStateName(), "Intro");
  h.Frame();  // 0.5 s: the intro has played through
  EXPECT_EQ(a.currentStateName(), "Work");

  // Work was entered at time 0, so 20 frames are 1.25 s. The first pass has already ended without
  // a transition because IsRepair was still true.
  h.Frames(20);  // a quarter into the second pass
  a.SetBool("IsRepair", false);
  // The condition now holds, but the exit point of this pass lies at 2 s. Eleven more frames reach
  // 31/16 s, and the one after them reaches it.
  h.Frames(11);  // 15/16 of the pass
  EXPECT_EQ(a.currentStateName(), "Work") << "a looping state leaves only at the end of a pass";
  h.Frame();
  EXPECT_EQ(a.currentStateName(), "Idle");
}

// The empty path targets the animator's own object. Since x runs from 0 to 100 over one second, it
// reads as the percentage of the clip played.
constexpr std::string_view kSlide = R"({
  "states": [{"name": "Slide", "length": 1,
    "curves": [{"path": "", "property": "position.x", "keys": [[0, 0], [1, 100]]}],
    "events": [{"time": 0.75, "function": "UseTool"}]}]
})";

TEST_F(AnimatorTest, SpeedScalesPlaybackAndZeroFreezesIt) {
  // Expected x is 100 * speed * timeScale * seconds: the third row gives 100 * 0.5 * 0.5 * 1 = 25.
  struct Case {
    float speed, timeScale, seconds, x;
  } cases[] = {
      {1, 1, 0.5f, 50},  {0.5f, 1, 0.5f, 25}, {0.5f, 0.5f, 1, 25},  // scaled frame time, times speed
      {2, 1, 0.25f, 50}, {0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    // A fresh harness for each row keeps the clock and time scale of one row out of the next.
    Harness local;
    local.step = 1.0f / 16;
    GameObject& o = local.engine().CreateObject("O");
    Animator& a = o.AddComponent<Animator>(LoadController(kSlide, "slide"));
    a.SetSpeed(c.speed);
    local.engine().time().SetTimeScale(c.timeScale);
    local.Seconds(c.seconds);
    EXPECT_NEAR(o.transform().localPosition().x, c.x, 1e-3) << c.speed << " " << c.timeScale;
  }

  GameObject& o = e.CreateObject("O");
  Receiver& r = o.AddComponent<Receiver>();
  Animator& a = Make(o, kSlide);
  a.SetSpeed(0.5f);
  // One second at half speed stops the clip at 0.5, short of the event at 0.75.
  h.Seconds(1);
  a.SetSpeed(0);
  // 50 is what the curve gives at half the clip, so the position check fails if the pose moves on
  // during the two frozen seconds.
  o.transform().SetLocalPosition({50, 0, 0});
  h.Seconds(2);
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
  EXPECT_EQ(o.transform().localPosition().x, 50) << "frozen: the pose is held at its time";
  EXPECT_EQ(r.uses, 0);
  // A negative speed becomes 0; playback does not run backwards.
  a.SetSpeed(-1);
  EXPECT_EQ(a.speed(), 0);
  a.SetSpeed(1);
  // Playback resumes from 0.5 and arrives at 0.75 exactly; an event on the frame's end time
  // belongs to that frame.
  h.Seconds(0.25f);
  EXPECT_EQ(r.uses, 1);
}

TEST_F(AnimatorTest, EventsCallTheMethodOncePerPassEvenWhenAFrameSkipsOverIt) {
  GameObject& o = e.CreateObject("O");
  Receiver& r = o.AddComponent<Receiver>();
  GameObject& child = e.CreateObject("Child", &o.transform());
  Receiver& below = child.AddComponent<Receiver>();
  // The events are listed with the later one first: unlike curve keys, they need not be in time
  // order.
  Make(o, R"({"states": [{"name": "Use", "loop": true, "length": 1,
              "events": [{"time": 0.3, "function": "UseTool"}, {"time": 0, "function": "OnFinishAnime"}]}]})");
  h.Frames(4);
  EXPECT_EQ(r.uses, 0);
  h.Frame();  // 0.25 to 0.3125: no frame ends at 0.3
  ASSERT_EQ(r.uses, 1);
  EXPECT_DOUBLE_EQ(r.usedAt[0], 0.3125) << "called in the frame that passed 0.3";
  // 63 frames in all. The event at 0.3 was passed at 0.3, 1.3, 2.3 and 3.3 s, and the one at 0 was
  // due at 0, 1, 2 and 3 s, so each has four calls.
  h.Frames(58);  // to 3.9375 s
  EXPECT_EQ(r.uses, 4);
  EXPECT_EQ(r.finished, 4) << "an event at 0 is called on entry and at each new pass";
  EXPECT_EQ(below.uses, 0) << "only the animator's own object receives events";

  // A frame longer than the clip calls each event once, never once per pass it
  // covered: a short loop at a high speed would call it thousands of times a frame.
  GameObject& fast = e.CreateObject("Fast");
  Receiver& rf = fast.AddComponent<Receiver>();
  Make(fast, R"({"states": [{"name": "Spin", "loop": true, "length": 0.04,
                 "events": [{"time": 0.01, "function": "UseTool"}]}]})");
  h.step = 0.1f;
  // Each 0.1 s frame covers two and a half passes of the 0.04 s clip. Four frames span ten passes
  // but give four calls, one per frame.
  h.Frames(4);
  EXPECT_EQ(rf.uses, 4);
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(AnimatorTest, AnEventAtTheEndOfAClipIsCalledOnceAndMissingReceiversAreNoError) {
  GameObject& o = e.CreateObject("Anime");
  Receiver& r = o.AddComponent<Receiver>();
  // The end event sits exactly on the clip's length, where a range check that leaves out its end
  // would miss it. No component exposes Nobody, and the error count must stay 0 all the same.
  Make(o, R"({"states": [{"name": "Logo", "length": 2,
              "events": [{"time": 2, "function": "OnFinishAnime"}, {"time": 1, "function": "Nobody"}]}]})");
  // 31 frames, one step before the end of the two-second clip.
  h.Seconds(1.9375f);
  EXPECT_EQ(r.finished, 0);
  h.Frame();
  EXPECT_EQ(r.finished, 1);
  h.Seconds(3);
  EXPECT_EQ(r.finished, 1) << "a clip that does not loop calls its events once";
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(AnimatorTest, AnEventThatSwitchesStateEndsTheOldStatesEvents) {
  class Switcher final : public Component {
   public:
    Switcher() {
      // Changes the state from inside an event call, while the animator is still working through
      // the events of First. The animator is looked up at call time because it is added to the
      // object after this component.
      ExposeMethod("Jump", [this] { GetComponent<Animator>()->Play("Other"); });
      ExposeMethod("Late", [this] { ++late; });
    }
    int late = 0;
  };
  GameObject& o = e.CreateObject("O");
  Switcher& s = o.AddComponent<Switcher>();
  Animator& a = Make(o, R"({"states": [
      {"name": "First", "length": 1, "events": [{"time": 0.05, "function": "Jump"}, {"time": 0.08, "function": "Late"}]},
      {"name": "Other", "length": 1}]})");
  // The longer step puts 0.05 and 0.08 into the same frame, so Late is already due when Jump runs.
  h.step = 0.1f;  // covers both events
  h.Frame();
  EXPECT_EQ(a.currentStateName(), "Other");
  // Late belonged to the state that was left, so it is dropped even though its time had passed.
  EXPECT_EQ(s.late, 0);
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(AnimatorTest, KeyframesInterpolateNumbersAndStepActivationAndSprites) {
  GameObject& root = e.CreateObject("Car");
  GameObject& body = e.CreateObject("Body", &root.transform());
  // The curves overwrite x and y. The z of 5 is in no key and has to survive, as do the tint's red
  // and the scale's z checked below.
  body.transform().SetLocalPosition({7, 7, 5});
  GameObject& glow = e.CreateObject("Glow", &root.transform());
  Tint& tint = glow.AddComponent<Tint>();
  tint.color = {1, 0, 0, 1};
  // A grandchild of the animator's object, reached through the path Glow/Spark.
  GameObject& spark = e.CreateObject("Spark", &glow.transform());
  Animator& a = Make(root, R"({"states": [{"name": "Show", "length": 1, "curves": [
      {"path": "Body", "property": "position", "keys": [[0, [0, 0]], [1, [100, 50]]]},
      {"path": "Body", "property": "scale", "keys": [[0, 1], [1, 3]]},
      {"path": "Glow", "property": "alpha", "keys": [[0, 1], [1, 0]]},
      {"path": "Glow/Spark", "property": "active", "keys": [[0, false], [0.5, true]]}
    ]}]})");
  // At 0.4375 s position is 0.4375 of (100, 50), scale is 1 + 2 * 0.4375 = 1.875 and alpha is 1 -
  // 0.4375 = 0.5625. Activation does not blend: it keeps the value of the last key passed and
  // flips at 0.5.
  struct Check {
    float seconds;
    glm::vec3 position;
    float scale, alpha;
    bool sparkActive;
  } checks[] = {
      {0.25f, {25, 12.5f, 5}, 1.5f, 0.75f, false},
      {0.4375f, {43.75f, 21.875f, 5}, 1.875f, 0.5625f, false},
      {0.5f, {50, 25, 5}, 2, 0.5f, true},
      {1.5f, {100, 50, 5}, 3, 0, true},  // held at the last key
  };
  float elapsed = 0;
  for (const Check& c : checks) {
    // The table holds absolute times while Seconds takes a duration, so the clock advances by the
    // difference.
    h.Seconds(c.seconds - elapsed);
    elapsed = c.seconds;
    glm::vec3 p = body.transform().localPosition();
    EXPECT_NEAR(p.x, c.position.x, 1e-3) << c.seconds;
    EXPECT_NEAR(p.y, c.position.y, 1e-3) << c.seconds;
    EXPECT_EQ(p.z, 5) << "keys of two numbers leave z alone";
    EXPECT_NEAR(body.transform().localScale().x, c.scale, 1e-3) << c.seconds;
    EXPECT_EQ(body.transform().localScale().z, 1);
    EXPECT_NEAR(tint.color.a, c.alpha, 1e-4) << c.seconds;
    EXPECT_EQ(tint.color.r, 1) << "alpha keys leave the colour";
    EXPECT_EQ(spark.activeSelf(), c.sparkActive) << c.seconds;
  }
  // A clip that does not loop holds its last pose, but its time keeps counting past 1.
  EXPECT_FLOAT_EQ(a.normalizedTime(), 1.5f);
}

TEST_F(AnimatorTest, SpriteKeysLoadThroughResourcesAndTheRestStateRestoresTheSprite) {
  // Held in a string because mkdtemp replaces the X characters in place and needs a writable
  // buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "zelk-anim-XXXXXX").string();
  std::filesystem::path dir = mkdtemp(pattern.data());
  std::filesystem::create_directories(dir / "art");
  // Empty files are enough: the lookup has to find them, but the loader below does not read their
  // content.
  for (const char* file : {"a.png", "b.png"}) std::ofstream(dir / "art" / file) << "";
  Resources& resources = e.Module<Resources>();
  resources.SetRoot(dir);
  // Pictures need no pixels here: the loader makes a named sprite over a 1x1 texture.
  resources.RegisterLoader<Sprite>("sprite", {".png"}, [](Resources&, const ResourceFile& f) {
    auto s = Sprite::Create(std::make_shared<Texture>(1, 1));
    // The resource path becomes the name, which lets the checks below tell which key is showing.
    s->name = f.path;
    return s;
  });

  GameObject& o = e.CreateObject("O");
  Tint& tint = o.AddComponent<Tint>();
  // Kept so the end of the test can compare pointers: the rest state must bring back this very
  // sprite, not an equal one.
  auto original = Sprite::Create(std::make_shared<Texture>(1, 1));
  tint.sprite = original;
  Animator& a = Make(o, R"({"parameters": {"on": true}, "defaultState": "Flip", "states": [
      {"name": "Flip", "length": 1,
       "curves": [{"property": "sprite", "keys": [[0, "art/a"], [0.5, "art/b"], [0.75, null], [1, "art/missing"]]}]},
      {"name": "Rest"}],
      "transitions": [{"from": "Flip", "to": "Rest", "conditions": {"on": false}}]})");
  auto name = [&] { return tint.sprite ? tint.sprite->name : std::string("none"); };
  // The clock stops at 1/16, 0.5, 0.75 and 1 s in turn. The last three fall exactly on a key,
  // which applies from its own time onward.
  h.Frame();
  EXPECT_EQ(name(), "art/a");
  h.Seconds(0.4375f);
  EXPECT_EQ(name(), "art/b");
  h.Seconds(0.25f);
  EXPECT_EQ(name(), "none");
  h.Seconds(0.25f);
  EXPECT_EQ(name(), "none") << "a missing sprite shows nothing (and is logged)";
  a.SetBool("on", false);
  h.Frame();
  EXPECT_EQ(tint.sprite, original);
  // The missing picture does not count as an error, so a bad sprite path alone leaves this at 0.
  EXPECT_EQ(h.errors(), 0);
  std::error_code ec;
  // The overload with an error code reports a failed cleanup without throwing, so it cannot fail
  // the test.
  std::filesystem::remove_all(dir, ec);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndReenablingStartsOverKeepingParameters) {
  GameObject& tool = e.CreateObject("Tool");
  e.CreateObject("Head", &tool.transform());
  Animator& a = Make(tool, kTool);
  // Takes effect at once, with no frame in between. The second argument is a share of the clip,
  // not seconds.
  a.Play("Work", 0.5f);
  EXPECT_EQ(a.currentStateName(), "Work");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
  // An unknown state throws, whereas an unknown parameter, further down, is ignored.
  EXPECT_THROW(a.Play("Nope"), Error);

  // Set before the next frame, because Work goes back to Idle as soon as a frame finds IsRepair
  // false.
  a.SetBool("IsRepair", true);
  h.Frame();
  // Switching the object off and on puts the animator back in its default state immediately. The
  // flag stays true, so the following frame moves on to Work again.
  tool.SetActive(false);
  tool.SetActive(true);
  EXPECT_EQ(a.currentStateName(), "Idle");
  EXPECT_TRUE(a.GetBool("IsRepair"));
  h.Frame();
  EXPECT_EQ(a.currentStateName(), "Work");

  a.SetBool("NoSuchParameter", true);  // logged, ignored
  EXPECT_FALSE(a.GetBool("NoSuchParameter"));
  EXPECT_FALSE(a.HasParameter("NoSuchParameter"));
  EXPECT_TRUE(a.HasParameter("IsRepair"));
}

TEST(AnimatorControllerTest, BadDocumentsAreErrorsNamingTheFileAndPlace) {
  // Each message gives the place as a path into the document: in keys[1][0] the second key's time
  // is wrong, in keys[1][1] its value. Unknown members are refused rather than skipped, so a
  // misspelt name cannot silently drop a setting. The first key fixes how many numbers the others
  // need, and a given length may not end before the last key or event.
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"states": [)", "hammer.controller.json: not valid JSON"},
      {R"({"parameters": {}})", "hammer.controller.json: states: expected a non-empty array"},
      {R"({"states": [{"name": "Idle", "lenght": 1}]})", "hammer.controller.json: states[0] (Idle).lenght: unknown member"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name: a second state named 'A'"},
      {R"({"states": [{"name": "Idle", "curves": [{"property": "colour", "keys": [[0, 1]]}]}]})",
       "states[0] (Idle).curves[0].property: unknown property 'colour'"},
      {R"({"states": [{"name": "Idle", "curves": [{"property": "alpha", "keys": [[0.5, 1], [0.25, 0]]}]}]})",
       "states[0] (Idle).curves[0].keys[1][0]: keys must be in time order"},
      {R"({"states": [{"name": "Idle", "curves": [{"property": "position", "keys": [[0, [1, 2]], [1, [1, 2, 3]]]}]}]})",
       "states[0] (Idle).curves[0].keys[1][1]: expected 2 numbers, like the first key"},
      {R"({"states": [{"name": "Idle", "curves": [{"property": "active", "keys": [[0, 1]]}]}]})",
       "curves[0].keys[0][1]: expected true or false"},
      {R"({"states": [{"name": "Idle", "length": 0.5, "curves": [{"property": "alpha", "keys": [[0, 1], [1, 0]]}]}]})",
       "states[0] (Idle).length: shorter than its last key or event"},
      {R"({"states": [{"name": "Idle", "events": [{"time": 0.5}]}]})",
       "states[0] (Idle).events[0].function: expected a method name"},
      {R"({"states": [{"name": "Idle"}], "defaultState": "Run"})", "defaultState: no state named 'Run'"},
      {R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Nope", "exitTime": 1}]})",
       "transitions[0].to: no state named 'Nope'"},
      {R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Idle", "conditions": {"IsRun": true}}]})",
       "transitions[0].conditions.IsRun: no parameter named 'IsRun'"},
      {R"({"parameters": {"a": 1}, "states": [{"name": "Idle"}]})", "parameters.a: expected true or false"},
      {R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Idle"}]})",
       "transitions[0]: needs conditions or an exitTime"},
      {R"({"states": [{"name": "Idle"}], "transitions": [{"from": "*", "to": "Idle", "exitTime": 1}]})",
       "transitions[0]: a transition from any state needs conditions"},
  };
  for (const Case& c : cases) {
    try {
      LoadController(c.json, "hammer.controller.json");
      // Marks a document that loaded without an error; the remaining rows still run.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const Error& err) {
      std::string what = err.what();
      // Searching backwards from position 0 can match just at the start, so this checks that every
      // message begins with the file name.
      EXPECT_EQ(what.rfind("hammer.controller.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << "got: " << what;
    }
  }
}

TEST(AnimatorResourceTest, ControllersLoadByPathAndTemplatesNameThem) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelk-anim-XXXXXX").string();
  std::filesystem::path dir = mkdtemp(pattern.data());
  std::filesystem::create_directories(dir / "anim");
  std::filesystem::create_directories(dir / "UI");
  // Users name the controller anim/hammer; the .controller.json ending is added by the lookup.
  std::ofstream(dir / "anim" / "hammer.controller.json") << kTool;
  std::ofstream(dir / "anim" / "broken.controller.json") << R"({"states": []})";
  // The template supplies the Head child that kTool's rotation curve points to, and sets the
  // controller and speed as plain fields.
  std::ofstream(dir / "UI" / "Hammer.json") << R"({"name": "Hammer", "components": [
      {"type": "Animator", "fields": {"controller": "anim/hammer", "speed": 0.5}}],
      "children": [{"name": "Head"}]})";

  Harness h;
  Engine& e = h.engine();
  Resources& resources = e.Module<Resources>();
  // Done before the first load and before the template is built, since both rely on the animation
  // types being known.
  RegisterAnimComponents(e.Module<ComponentRegistry>(), resources);
  resources.SetRoot(dir);
  auto c = resources.Load<AnimatorController>("anim/hammer");
  // Asserted, not just expected, because the next line dereferences the pointer.
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->source, "anim/hammer.controller.json");
  EXPECT_EQ(resources.Load<AnimatorController>("anim/hammer"), c) << "one controller shared by its users";
  // A path with no file gives null, while a file with bad content throws. Callers have to handle
  // the two differently.
  EXPECT_EQ(resources.Load<AnimatorController>("anim/none"), nullptr);
  try {
    resources.Load<AnimatorController>("anim/broken");
    ADD_FAILURE() << "a bad controller file loaded";
  } catch (const Error& err) {
    EXPECT_NE(std::string(err.what()).find("anim/broken.controller.json: states"), std::string::npos) << err.what();
  }

  GameObject& hammer = Instantiate(e, "UI/Hammer");
  Animator* a = hammer.GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  // The template's path resolves to the same shared object as the direct load above, not to a
  // second copy.
  EXPECT_EQ(a->controller(), c);
  EXPECT_EQ(a->speed(), 0.5f);
  // The default state is in place right after instantiation, before any frame has run.
  EXPECT_EQ(a->currentStateName(), "Idle");
  a->SetBool("IsRepair", true);
  // One frame is enough despite the speed of 0.5: speed scales the clip's time and does not delay
  // a transition that waits on a condition alone.
  h.Frame();
  EXPECT_EQ(a->currentStateName(), "Work");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
