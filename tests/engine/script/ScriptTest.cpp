// Scripted runs: the text format, the frame-by-frame input it plays, and a run on an
// engine (objects found by path, real pointer input kept out, quit honoured).
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/null/NullBackend.h"
#include "engine/testing/Script.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

using K = ScriptCommand::Kind;
using T = InputEvent::Type;
using Locate = ScriptRunner::Locate;

TEST(ScriptParseTest, ReadsEveryCommandSkippingCommentsAndBlankLines) {
  Script s = Script::Parse(
      "# a comment\n"
      "\n"
      "wait 0.5   # trailing comment\r\n"
      "press 10 20\n"
      "move @Canvas/Button\n"
      "release\n"
      "release 3.5 -4\n"
      "tap @\"Main Menu/Play\"\n"
      "drag 1 2 @To 0.25\n"
      "screenshot step-1_a.b\n"
      "quit\n",
      "run.txt");
  // Eleven lines less one comment and one blank leave nine commands. The check is fatal because
  // the loop below indexes the commands by the table's size.
  ASSERT_EQ(s.commands.size(), 9u);
  // What each command should hold, with unused fields left at their defaults. A point is either a
  // position with an empty path, or a path with a zero position.
  struct Want {
    K kind;
    int line;
    ScriptPoint from;
    ScriptPoint to;
    float seconds;
  } want[] = {{K::Wait, 3, {}, {}, 0.5f},
              {K::Press, 4, {{10, 20}, ""}, {}, 0},
              {K::Move, 5, {{0, 0}, "Canvas/Button"}, {}, 0},
              {K::Release, 6, {}, {}, 0},
              {K::Release, 7, {{3.5f, -4}, ""}, {}, 0},
              {K::Tap, 8, {{0, 0}, "Main Menu/Play"}, {}, 0},
              {K::Drag, 9, {{1, 2}, ""}, {{0, 0}, "To"}, 0.25f},
              {K::Screenshot, 10, {}, {}, 0},
              {K::Quit, 11, {}, {}, 0}};
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const ScriptCommand& c = s.commands[i];
    EXPECT_EQ(c.kind, want[i].kind) << i;
    EXPECT_EQ(c.line, want[i].line) << i;
    EXPECT_EQ(c.from, want[i].from) << i;
    EXPECT_EQ(c.to, want[i].to) << i;
    EXPECT_FLOAT_EQ(c.seconds, want[i].seconds) << i;
  }
  // A bare release leaves its point at the default, so the point alone could not tell it from
  // "release 0 0"; this flag does.
  EXPECT_FALSE(s.commands[3].hasPoint);
  EXPECT_TRUE(s.commands[4].hasPoint);
  // The name is kept as written; the .png is added when the script runs.
  EXPECT_EQ(s.commands[7].name, "step-1_a.b");
}

// Every message starts with the file name and the line, so a script's author can go straight to
// the mistake. The table covers missing, surplus and malformed arguments, numbers out of range
// such as 1e999, and screenshot names with a leading dot or a path in them.
TEST(ScriptParseTest, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"jump 1 2", "s.txt:1: unknown command 'jump'"},
      {"# one\n\nwait", "s.txt:3: wait needs SECONDS"},
      {"wait soon", "s.txt:1: expected seconds, got 'soon'"},
      {"wait -1", "s.txt:1: seconds out of range: -1"},
      {"wait 1 2", "s.txt:1: unexpected '2' after wait"},
      {"press", "s.txt:1: expected a point: X Y or @Path/To/Object"},
      {"press 10", "s.txt:1: expected Y after X"},
      {"press 10 20 30", "s.txt:1: unexpected '30' after press"},
      {"tap 10 @B", "s.txt:1: expected Y, got '@B'"},
      {"move 1e999 0", "s.txt:1: expected X or @object, got '1e999'"},
      {"press @", "s.txt:1: '@' needs an object path"},
      {"press @\"a b", "s.txt:1: unclosed quote in an object path"},
      {"drag 1 2 3 4", "s.txt:1: drag needs SECONDS after its two points"},
      {"drag @A @B", "s.txt:1: drag needs SECONDS after its two points"},
      {"screenshot", "s.txt:1: screenshot needs a NAME"},
      {"screenshot ../etc/x", "s.txt:1: screenshot name '../etc/x' must be"},
      {"screenshot .hidden", "s.txt:1: screenshot name '.hidden' must be"},
      {"quit now", "s.txt:1: unexpected 'now' after quit"},
      {"@A press", "s.txt:1: expected a command, got '@A'"},
      {"key", "s.txt:1: key needs a NAME"},
      {"key f12", "s.txt:1: no key 'f12'"},
      {"key alt+", "s.txt:1: no key 'alt+'"},
      {"key escape escape", "s.txt:1: unexpected 'escape' after key"},
  };
  for (const Case& c : cases) {
    try {
      Script::Parse(c.text, "s.txt");
      // Reached only when Parse returns, which for these texts is itself the failure.
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const ScriptError& e) {
      // rfind with position 0 tests for a prefix, so the table can hold just the start of a longer
      // message.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << "for '" << c.text << "': " << e.what();
    }
  }
  try {
    Script::Load("/nonexistent/run.txt");
    ADD_FAILURE() << "a missing file loads";
  } catch (const ScriptError& e) {
    // Nothing was read, so the message has the path but no line number.
    EXPECT_EQ(std::string(e.what()), "/nonexistent/run.txt: cannot be read");
  }
  // A folder opens like an empty file: it must not pass as a script that runs nothing.
  const std::string folder = ::testing::TempDir();
  try {
    Script::Load(folder);
    ADD_FAILURE() << "a folder loads as a script";
  } catch (const ScriptError& e) {
    // Searched for and not compared whole, because the temporary folder's path differs between
    // machines.
    EXPECT_NE(std::string(e.what()).find("is a folder, not a script"), std::string::npos) << e.what();
  }
}

// A # followed by six hex digits is a colour and otherwise starts a comment, unless it stands
// inside quotes. So the last two lines, with #abc and #abcdefg, are plain waits of 1 second.
TEST(ScriptParseTest, ReadsExpectations) {
  Script s = Script::Parse(
      "expect active @Canvas/MainMenu\n"
      "expect inactive @\"Main Menu/Play\"   # gone after the tap\n"
      "expect text @Counter \"Taps: 1\"\n"
      "expect text @Quote \"say \\\"hi\\\"\\\\n\\n#not a comment\"\n"
      "expect text @Empty \"\"\n"
      "expect pixel 10 20 #A0b1C2\n"
      "expect pixel 0 0 #000000 0 # black, exactly\n"
      "wait 1 #abc\n"  // not a colour: a comment
      "wait 1 #abcdefg\n",
      "s.txt");
  ASSERT_EQ(s.commands.size(), 9u);
  EXPECT_EQ(s.commands[0].kind, K::ExpectActive);
  EXPECT_EQ(s.commands[0].name, "Canvas/MainMenu");
  EXPECT_EQ(s.commands[1].kind, K::ExpectInactive);
  EXPECT_EQ(s.commands[1].name, "Main Menu/Play");
  EXPECT_EQ(s.commands[2].kind, K::ExpectText);
  EXPECT_EQ(s.commands[2].name, "Counter");
  EXPECT_EQ(s.commands[2].text, "Taps: 1");
  EXPECT_EQ(s.commands[3].text, "say \"hi\"\\n\n#not a comment");
  EXPECT_EQ(s.commands[4].text, "");
  EXPECT_EQ(s.commands[5].kind, K::ExpectPixel);
  EXPECT_EQ(s.commands[5].pixel, glm::ivec2(10, 20));
  // Hex digits may be of either case: A0, b1 and C2 are 160, 177 and 194. Alpha is not written in
  // the script and comes out as 255.
  EXPECT_EQ(s.commands[5].colour, (Color32{0xa0, 0xb1, 0xc2, 255}));
  // 24 is the tolerance when the script gives none; the next command's explicit 0 must not be
  // mistaken for a missing one.
  EXPECT_EQ(s.commands[5].tolerance, 24);
  EXPECT_EQ(s.commands[6].colour, (Color32{0, 0, 0, 255}));
  EXPECT_EQ(s.commands[6].tolerance, 0);
  EXPECT_EQ(s.commands[6].line, 7);
  EXPECT_EQ(s.commands[7].kind, K::Wait);
  EXPECT_EQ(s.commands[8].kind, K::Wait);
}

// Some cases depend on how the line is split into words. #12345 has five digits and so is a
// comment, which makes the command end after 20 and gives the same message as no colour at all. A
// quoted word never stands for a command or a number, so "tap" and "1" in quotes are refused.
// Pixel positions must be whole numbers from 0 up, and the tolerance cases refuse -3 and 256.
TEST(ScriptParseTest, BadExpectationsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"expect", "s.txt:1: expect needs active, inactive, text or pixel"},
      {"expect @A", "s.txt:1: expect needs active, inactive, text or pixel"},
      {"expect visible @A", "s.txt:1: expect needs active, inactive, text or pixel, got 'visible'"},
      {"\nexpect active", "s.txt:2: expect active needs an @Path/To/Object"},
      {"expect inactive 10 20", "s.txt:1: expect inactive needs an @Path/To/Object"},
      {"expect active @A @B", "s.txt:1: unexpected '@B' after expect"},
      {"expect text @A", "s.txt:1: expect text needs the text in double quotes after the object"},
      {"expect text @A hello", "s.txt:1: expect text needs the text in double quotes after the object"},
      {"expect text \"hi\" @A", "s.txt:1: expect text needs an @Path/To/Object"},
      {"expect text @A \"hi", "s.txt:1: unclosed quote"},
      {"expect text @A \"hi\\", "s.txt:1: unclosed quote"},
      {"expect text @A \"a\\tb\"", "s.txt:1: unknown escape '\\t' in a quoted text"},
      {"expect text @A \"hi\"there", "s.txt:1: expected a space after the quoted text"},
      {"expect text @A \"a\" \"b\"", "s.txt:1: unexpected '\"b\"' after expect"},
      {"expect pixel", "s.txt:1: expect pixel needs X Y #rrggbb"},
      {"expect pixel 10", "s.txt:1: expect pixel needs Y after X"},
      {"expect pixel 10 20", "s.txt:1: expect pixel needs a #rrggbb colour after X Y"},
      {"expect pixel 10 20 #12345", "s.txt:1: expect pixel needs a #rrggbb colour after X Y"},
      {"expect pixel 10 20 ff0000", "s.txt:1: expect pixel needs a #rrggbb colour after X Y"},
      {"expect pixel 1.5 20 #ff0000", "s.txt:1: expected pixel X, got '1.5'"},
      {"expect pixel 1 @A #ff0000", "s.txt:1: expected pixel Y, got '@A'"},
      {"expect pixel -1 0 #ff0000", "s.txt:1: pixel X out of range: -1"},
      {"expect pixel 1 2 #ff0000 256", "s.txt:1: tolerance out of range: 256"},
      {"expect pixel 1 2 #ff0000 -3", "s.txt:1: tolerance out of range: -3"},
      {"expect pixel 1 2 #ff0000 2 3", "s.txt:1: unexpected '3' after expect"},
      {"wait #ff0000", "s.txt:1: expected seconds, got '#ff0000'"},
      {"wait \"1\"", "s.txt:1: expected seconds, got '\"1\"'"},
      {"\"tap\" 1 2", "s.txt:1: expected a command, got '\"tap\"'"},
  };
  for (const Case& c : cases) {
    try {
      Script::Parse(c.text, "s.txt");
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const ScriptError& e) {
      // Only the start is compared, as in the table of plain commands above.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << "for '" << c.text << "': " << e.what();
    }
  }
}

// Plays a script against fixed hooks and keeps every frame's input.
struct Played {
  // One entry for each frame the runner asked for; an empty entry is a frame without input.
  std::vector<std::vector<InputEvent>> frames;
  std::vector<std::pair<std::size_t, std::string>> shots;  // (frames before it, file)
};

// Runs the whole text without an engine. The hooks stand in for it: a fixed 320x240 screen, a map
// of object positions, and a screenshot that succeeds or fails as the caller chooses. A
// ScriptError from parsing or from running is left to reach the caller.
Played Play(const std::string& text, std::map<std::string, glm::vec2> objects = {}, bool shotsWork = true) {
  Played out;
  ScriptRunner::Hooks hooks;
  hooks.screenSize = [] { return glm::ivec2(320, 240); };
  // The positions given here are already in engine coordinates, with y counted from the bottom,
  // unlike the points written in a script.
  hooks.locate = [objects](std::string_view path) -> std::optional<glm::vec2> {
    auto it = objects.find(std::string(path));
    if (it == objects.end()) return std::nullopt;
    return it->second;
  };
  hooks.screenshot = [&out, shotsWork](const std::filesystem::path& p) {
    // The number of frames kept so far shows where in the run the screenshot was taken.
    out.shots.emplace_back(out.frames.size(), p.string());
    return shotsWork;
  };
  ScriptRunner runner(Script::Parse(text, "s.txt"), hooks, "");
  std::vector<InputEvent> events;
  while (runner.NextFrame(events)) {
    out.frames.push_back(events);
    // The same vector is passed in again, so it is emptied once copied; otherwise one frame's
    // events could show up in the next.
    events.clear();
  }
  return out;
}

::testing::AssertionResult Is(const std::vector<InputEvent>& frame, T type, glm::vec2 at) {
  // Checked first, because the lines below read frame[0].
  if (frame.size() != 1) return ::testing::AssertionFailure() << frame.size() << " events in the frame";
  if (frame[0].type != type) return ::testing::AssertionFailure() << "type " << static_cast<int>(frame[0].type);
  // Positions are worked out in floats, so a thousandth of a pixel is allowed.
  if (glm::length(frame[0].position - at) > 1e-3f)
    return ::testing::AssertionFailure() << "at " << frame[0].position.x << "," << frame[0].position.y;
  return ::testing::AssertionSuccess();
}

TEST(ScriptRunnerTest, PlaysInputFrameByFrameInEngineCoordinates) {
  Played p = Play(
      "wait 0.1\n"            // 6 frames of nothing
      "tap 10 20\n"           // down, up: y counted from the top becomes 240 - 20
      "release\n"             // where the pointer is
      "drag 0 0 60 0 0.05\n"  // down, 3 moves, up
      "screenshot a\n"        // no frame of its own
      "wait 0\n"
      "quit\n"
      "wait 5\n");  // never reached
  // At 60 frames a second, 0.1 s is 6 frames. The tap takes 2, the release 1, and the drag 5:
  // down, 0.05 s of moves, which is 3, and up. The screenshot, "wait 0" and quit add none.
  ASSERT_EQ(p.frames.size(), 6u + 2 + 1 + 5);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(p.frames[i].empty()) << i;
  EXPECT_TRUE(Is(p.frames[6], T::PointerDown, {10, 220}));
  EXPECT_TRUE(Is(p.frames[7], T::PointerUp, {10, 220}));
  // A release without a point happens where the tap left the pointer.
  EXPECT_TRUE(Is(p.frames[8], T::PointerUp, {10, 220}));
  EXPECT_TRUE(Is(p.frames[9], T::PointerDown, {0, 240}));
  // The drag covers 60 pixels in 3 moves, so it advances 20 a frame and the last move is exactly
  // on the end point. The up then comes in a frame of its own.
  EXPECT_TRUE(Is(p.frames[10], T::PointerMove, {20, 240}));
  EXPECT_TRUE(Is(p.frames[11], T::PointerMove, {40, 240}));
  EXPECT_TRUE(Is(p.frames[12], T::PointerMove, {60, 240}));
  EXPECT_TRUE(Is(p.frames[13], T::PointerUp, {60, 240}));
  ASSERT_EQ(p.shots.size(), 1u);
  // 14 frames come before the screenshot, and an empty output folder leaves the bare file name.
  EXPECT_EQ(p.shots[0], std::make_pair(std::size_t{14}, std::string("a.png")));
}

// The names are accepted in mixed case, as "Alt+Enter" and "enter" show. Each command gives one
// frame with a single KeyDown and no matching key-up event, and alt must not carry over from the
// third command to the fourth.
TEST(ScriptRunnerTest, KeysGoDownOneFrameEachWithAltWhereAsked) {
  Played p = Play("key escape\nkey F11\nkey Alt+Enter\nkey enter\n");
  struct Want {
    Key key;
    bool alt;
  } const want[] = {{Key::Escape, false}, {Key::F11, false}, {Key::Enter, true}, {Key::Enter, false}};
  ASSERT_EQ(p.frames.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    ASSERT_EQ(p.frames[i].size(), 1u) << i;
    EXPECT_EQ(p.frames[i][0].type, T::KeyDown) << i;
    EXPECT_EQ(p.frames[i][0].key, want[i].key) << i;
    EXPECT_EQ(p.frames[i][0].alt, want[i].alt) << i;
  }
}

TEST(ScriptRunnerTest, ObjectPointsAreTheirCentresWhenTheCommandRuns) {
  Played p =
      Play("press @Button\nmove @\"Main Menu/Play\"\nrelease @Button\n", {{"Button", {100, 50}}, {"Main Menu/Play", {7, 8}}});
  ASSERT_EQ(p.frames.size(), 3u);
  EXPECT_TRUE(Is(p.frames[0], T::PointerDown, {100, 50})) << "object points are already engine coordinates";
  EXPECT_TRUE(Is(p.frames[1], T::PointerMove, {7, 8}));
  EXPECT_TRUE(Is(p.frames[2], T::PointerUp, {100, 50}));

  struct Case {
    const char* text;
    bool shotsWork;
    const char* message;
  } cases[] = {{"wait 0.1\ntap @Missing\n", true, "s.txt:2: no active object 'Missing'"},
               {"drag @Button @Gone 1\n", true, "s.txt:1: no active object 'Gone'"},
               {"\n\nscreenshot x\n", false, "s.txt:3: cannot save x.png"}};
  for (const Case& c : cases) {
    try {
      // Only Button exists here, which makes Missing and Gone the unknown objects.
      Play(c.text, {{"Button", {1, 1}}}, c.shotsWork);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A fake world for expectations: objects that are active, their texts, a 4x2 frame.
struct World {
  std::map<std::string, std::optional<std::string>> objects;  // path -> its text, if any
  // Indexed by row and then column, so the script's "pixel 3 1" is frame[1][3]. It starts out
  // zeroed.
  Color32 frame[2][4] = {};
};

// Makes a runner that looks at a World. The hooks keep a reference to it, so the World must
// outlive the runner. Only the hooks that expectations need are set, so the scripts given here use
// just waits and expectations.
ScriptRunner Expecting(const std::string& text, const World& world) {
  ScriptRunner::Hooks hooks;
  hooks.screenSize = [] { return glm::ivec2(4, 2); };
  hooks.active = [&world](std::string_view path) { return world.objects.count(std::string(path)) > 0; };
  hooks.text = [&world](std::string_view path) -> std::optional<std::string> {
    auto it = world.objects.find(std::string(path));
    // An unknown object and one without a text both give no value. The runner tells them apart
    // with the active hook, which is why Missing and Bare get different messages below.
    return it == world.objects.end() ? std::nullopt : it->second;
  };
  hooks.pixel = [&world](glm::ivec2 at) -> std::optional<Color32> {
    // Only the upper bounds are checked, since the parser already refuses negative positions.
    if (at.x >= 4 || at.y >= 2) return std::nullopt;
    return world.frame[at.y][at.x];
  };
  return ScriptRunner(Script::Parse(text, "s.txt"), hooks, "");
}

// Plays the runner to its end and returns the expectations that failed, with the number of frames
// through the optional pointer. A ScriptError is not caught here.
std::vector<std::string> FailuresOf(ScriptRunner& runner, int* frames = nullptr) {
  std::vector<InputEvent> events;
  int n = 0;
  while (runner.NextFrame(events)) ++n;
  if (frames) *frames = n;
  return runner.failures();
}

TEST(ScriptRunnerTest, ExpectationsThatHoldPassQuietly) {
  World world;
  world.objects = {{"Canvas/MainMenu", std::nullopt}, {"Counter", "Taps: 1"}, {"Empty", ""}};
  // 100, 150, 200 is #6496c8, which the exact check with tolerance 0 needs. #7caeb0 is 124, 174,
  // 176, which is 24 away in every channel and so just within the default.
  world.frame[1][3] = {100, 150, 200, 255};
  ScriptRunner runner = Expecting(
      "expect active @Canvas/MainMenu\n"
      "expect inactive @Canvas/GamePage\n"
      "expect text @Counter \"Taps: 1\"\n"
      "expect text @Empty \"\"\n"
      "expect pixel 3 1 #6496c8 0\n"
      "expect pixel 3 1 #7caeb0\n"  // 24 off in each channel: the default tolerance
      "expect pixel 0 0 #0a0a0a 10\n",
      world);
  // Starts at -1 so that the 0 expected below can only come from the run.
  int frames = -1;
  EXPECT_EQ(FailuresOf(runner, &frames), std::vector<std::string>{});
  EXPECT_EQ(frames, 0) << "expectations take no time";
}

TEST(ScriptRunnerTest, ExpectationsThatFailAreKeptAndTheRunGoesOn) {
  World world;
  // The quotes and the line break in this text show that a failure message escapes them the way a
  // script would write them.
  world.objects = {{"Canvas/MainMenu", std::nullopt}, {"Counter", "Taps: \"2\"\n"}, {"Bare", std::nullopt}};
  world.frame[0][1] = {100, 150, 200, 255};
  ScriptRunner runner = Expecting(
      "expect active @Canvas/GamePage\n"
      "expect inactive @Canvas/MainMenu\n"
      "wait 0.05\n"
      "expect text @Counter \"Taps: 1\"\n"
      "expect text @Missing \"x\"\n"
      "expect text @Bare \"x\"\n"
      "expect pixel 1 0 #6496c8 0\n"
      "expect pixel 1 0 #7daeb0\n"  // blue is 25 off
      "expect pixel 4 0 #000000\n"
      "wait 0.05\n",
      world);
  int frames = -1;
  // Failures are kept in script order, each with its line. Pixel 4 0 is outside the 4x2 frame and
  // is reported with the frame's size, as there is no colour to compare.
  EXPECT_EQ(FailuresOf(runner, &frames),
            (std::vector<std::string>{
                "s.txt:1: expected 'Canvas/GamePage' to be active but there is no active object by that path",
                "s.txt:2: expected 'Canvas/MainMenu' to be inactive but it is active",
                "s.txt:4: expected 'Counter' to show \"Taps: 1\" but it shows \"Taps: \\\"2\\\"\\n\"",
                "s.txt:5: expected 'Missing' to show \"x\" but there is no active object by that path",
                "s.txt:6: expected 'Bare' to show \"x\" but it has no enabled Text",
                "s.txt:8: expected pixel 1 0 to be #7daeb0 (within 24) but it is #6496c8 (off by 25)",
                "s.txt:9: expected pixel 4 0 to be #000000 (within 24) but the frame is 4x2",
            }));
  // Each wait of 0.05 s is 3 frames, so 6 shows that the failures before and between them stopped
  // nothing.
  EXPECT_EQ(frames, 6) << "both waits ran";
}

// The runner gets no hooks at all. An expectation that cannot be checked has neither held nor
// failed, so it throws instead of joining the list of failures.
TEST(ScriptRunnerTest, AnExpectationTheHooksCannotCheckEndsTheRun) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {{"wait 0\nexpect pixel 0 0 #000000\n", "s.txt:2: this run cannot read pixels"},
               {"expect active @A\n", "s.txt:1: this run cannot look for objects"}};
  for (const Case& c : cases) {
    ScriptRunner runner(Script::Parse(c.text, "s.txt"), {}, "");
    std::vector<InputEvent> events;
    try {
      // The loop needs no body: the error is expected out of NextFrame itself.
      while (runner.NextFrame(events)) {
      }
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Keeps the pointer events the engine delivered, with the frame they came in.
class Recorder final : public Component {
 public:
  // The same object and method pair is given to Subscribe and Unsubscribe, since that pair is what
  // identifies the subscription. Enabling and disabling must stay matched, or the engine could go
  // on calling a component that is no longer active.
  void OnEnable() override { engine().pointerEvent.Subscribe({this, &Recorder::On}); }
  void OnDisable() override { engine().pointerEvent.Unsubscribe({this, &Recorder::On}); }
  // The frame number is kept so that a test can check when an event arrived and not just that it
  // did.
  void On(const InputEvent& e) { seen.emplace_back(engine().time().frameCount(), e); }
  std::vector<std::pair<long, InputEvent>> seen;
};

class ScriptRunTest : public ::testing::Test {
 protected:
  // The scene is built by the callback, which also sets recorder. Loading and committing here,
  // before any test body runs, lets the tests look up Root and Target at once. No frame has run
  // yet, so the frame counts below start from zero.
  void SetUp() override {
    engine.scenes().Register(0, "Test", [this](Scene&) {
      GameObject& root = engine.CreateObject("Root");
      recorder = &root.AddComponent<Recorder>();
      // Target has neither a rectangle nor a collider, so its position alone decides where a
      // script's point on it lands.
      engine.CreateObject("Target", &root.transform()).transform().SetLocalPosition({100, -60, 0});
    });
    engine.scenes().LoadScene(0);
    engine.CommitDeferred();
  }
  // Takes the engine's real hooks but replaces the screenshot, which then only notes the file name
  // and writes nothing.
  ScriptRunner Runner(const std::string& text) {
    ScriptRunner::Hooks hooks = EngineHooks(engine);
    hooks.screenshot = [this](const std::filesystem::path& p) {
      shots.push_back(p.string());
      return true;
    };
    return ScriptRunner(Script::Parse(text, "run.txt"), hooks, "shots");
  }
  // The order of these members matters: scripted wraps null and engine wraps scripted, so each
  // must be built before the next and destroyed after it. recorder only points at a component that
  // belongs to the scene.
  NullBackend null;
  ScriptedBackend scripted{null};
  Engine engine{scripted};
  Recorder* recorder = nullptr;
  std::vector<std::string> shots;
};

TEST_F(ScriptRunTest, RunsAtAFixedStepAndFindsObjectsByPath) {
  null.screen = {1280, 720};
  ScriptRunner runner = Runner("wait 0.05\ntap @Root/Target\nscreenshot end\n");
  null.Push({T::PointerDown, {5, 5}});  // a real mouse over the window: not part of the run
  RunScript(engine, scripted, runner);
  // The wait of 0.05 s is 3 frames and the tap 2, which makes 6 frames and, at a sixtieth of a
  // second each, 0.1 s of engine time.
  EXPECT_EQ(engine.time().frameCount(), 1 + 3 + 2) << "a first frame, then the script's";
  EXPECT_NEAR(engine.time().time(), 6 / 60.0, 1e-5);
  // Just the script's down and up were delivered; the press pushed at the null backend did not get
  // through.
  ASSERT_EQ(recorder->seen.size(), 2u);
  // No canvas and no camera: the 1280x720 reference layout about the screen centre.
  EXPECT_EQ(recorder->seen[0].first, 5);
  EXPECT_EQ(recorder->seen[0].second.type, T::PointerDown);
  // The centre of the screen is 640, 360, and Target stands at 100, -60 from it, which gives 740,
  // 300.
  EXPECT_EQ(recorder->seen[0].second.position, glm::vec2(740, 300));
  EXPECT_EQ(recorder->seen[1].first, 6);
  EXPECT_EQ(recorder->seen[1].second.type, T::PointerUp);
  EXPECT_EQ(shots, std::vector<std::string>{"shots/end.png"});
}

TEST_F(ScriptRunTest, ObjectPositionsFollowTheScreenSize) {
  null.screen = {640, 360};
  ScriptRunner runner = Runner("press @Target\n");
  RunScript(engine, scripted, runner);
  ASSERT_EQ(recorder->seen.size(), 1u);
  // 640x360 is half the reference size, so each world unit is half a pixel: 100 becomes 50 and -60
  // becomes -30, counted from the centre at 320, 180.
  EXPECT_EQ(recorder->seen[0].second.position, glm::vec2(320 + 50, 180 - 30));
}

TEST_F(ScriptRunTest, ObjectsAreSeenThroughTheirCanvasOrTheMainCamera) {
  null.screen = {1280, 720};
  // An overlay canvas: its objects' world units are screen pixels about the centre.
  GameObject& ui = engine.CreateObject("Ui");
  ui.AddComponent<Canvas>().SetRenderMode(RenderMode::ScreenSpaceOverlay);
  GameObject& button = engine.CreateObject("Button", &ui.transform());
  auto& rect = button.AddComponent<RectTransform>();
  rect.sizeDelta = {40, 20};
  // With the pivot in the lower left corner, the 40x20 rectangle reaches right and up from 100,
  // 50, so its centre is at 120, 60.
  rect.pivot = {0, 0};
  button.transform().SetLocalPosition({100, 50, 0});
  // A camera that shows half the reference height: two pixels per world unit.
  GameObject& eye = engine.CreateObject("Eye");
  Camera& camera = eye.AddComponent<Camera>();
  camera.isMain = true;
  // This is half the visible height, so 720 pixels show 360 units. Target at 100, -60 then appears
  // 200 right of the centre and 120 below it.
  camera.orthographicSize = 180;
  GameObject& box = engine.CreateObject("Box");
  box.transform().SetLocalPosition({-50, 0, 0});
  // The offset moves the collider's centre to -40, 20, which at two pixels per unit is 80 left of
  // the screen's centre and 40 above it.
  box.AddComponent<BoxCollider2D>().offset = {10, 20};
  Locate locate = LocateObjects(engine);
  struct Case {
    const char* path;
    glm::vec2 screen;
  } cases[] = {{"Ui/Button", {640 + 120, 360 + 60}},  // the rectangle's centre, not its pivot
               {"Root/Target", {640 + 200, 360 - 120}},
               {"Box", {640 - 80, 360 + 40}}};  // the collider's centre
  for (const Case& c : cases) {
    auto at = locate(c.path);
    ASSERT_TRUE(at.has_value()) << c.path;
    EXPECT_NEAR(at->x, c.screen.x, 1e-3f) << c.path;
    EXPECT_NEAR(at->y, c.screen.y, 1e-3f) << c.path;
  }
  EXPECT_FALSE(locate("Nowhere").has_value());
  // The path still names an existing object, so this shows that the lookup considers active ones
  // only.
  button.SetActive(false);
  EXPECT_FALSE(locate("Ui/Button").has_value()) << "inactive objects are not there";
}

TEST_F(ScriptRunTest, AFrameThatFailsIsCountedAndTheRunGoesOn) {
  Delegate<void(DrawList&)> failing([this](DrawList&) {
    // Throws in one frame only, the third, which falls inside the script's wait.
    if (engine.time().frameCount() == 3) throw Error("drawing broke");
  });
  engine.collectDraw.Subscribe(failing);
  ScriptRunner runner = Runner("wait 0.1\ntap @Target\n");
  // RunScript returns how many frames failed. The failed one still counts as a frame, so the total
  // stays at the first frame, 6 of waiting and 2 for the tap.
  EXPECT_EQ(RunScript(engine, scripted, runner), 1);
  EXPECT_EQ(engine.time().frameCount(), 1 + 6 + 2);
  EXPECT_EQ(recorder->seen.size(), 2u);
  engine.collectDraw.Unsubscribe(failing);
}

// Counts the pointer releases on its label and hides Target at the second.
class Counter final : public Component {
 public:
  void OnEnable() override { engine().pointerEvent.Subscribe({this, &Counter::On}); }
  void OnDisable() override { engine().pointerEvent.Unsubscribe({this, &Counter::On}); }
  void On(const InputEvent& e) {
    // A tap sends a down and an up; counting only the up makes each tap worth one.
    if (e.type != T::PointerUp) return;
    ++taps;
    GetComponent<Text>()->text = "Taps: " + std::to_string(taps);
    // Hiding Target on the second tap gives the script something to see change from active to
    // inactive.
    if (taps == 2) engine().FindRequired("Root/Target").SetActive(false);
  }
  int taps = 0;
};

TEST_F(ScriptRunTest, ExpectationsSeeTheSceneAfterTheLastFrame) {
  GameObject& label = engine.CreateObject("Label", &engine.FindRequired("Root").transform());
  label.AddComponent<Text>().text = "Taps: 0";
  label.AddComponent<Counter>();
  GameObject& target = engine.FindRequired("Root/Target");
  // Commits the new label and its components before the script starts, so the counter is in place
  // for the first tap.
  engine.CommitDeferred();
  // Each expectation follows the tap whose effect it checks, so it must look at the scene after
  // that tap's last frame. Looking one frame early would miss the release, and with it the count.
  const char* walk =
      "expect text @Root/Label \"Taps: 0\"\n"
      "tap 5 5\n"
      "expect text @Root/Label \"Taps: 1\"\n"
      "expect active @Root/Target\n"
      "tap 5 5\n"
      "expect inactive @Root/Target\n"
      "expect text @Root/Label \"Taps: 2\"\n";
  ScriptRunner runner = Runner(walk);
  RunScript(engine, scripted, runner);
  EXPECT_EQ(runner.failures(), std::vector<std::string>{});

  // The same walk on a label that counts nothing fails where the counter was meant to move.
  label.GetComponent<Counter>()->SetEnabled(false);
  // The first walk left the label at "Taps: 2" and Target hidden; both are put back so that the
  // second walk starts from the same state.
  label.GetComponent<Text>()->text = "Taps: 0";
  target.SetActive(true);
  ScriptRunner stuck = Runner(walk);
  RunScript(engine, scripted, stuck);
  EXPECT_EQ(stuck.failures(), (std::vector<std::string>{
                                  "run.txt:3: expected 'Root/Label' to show \"Taps: 1\" but it shows \"Taps: 0\"",
                                  "run.txt:6: expected 'Root/Target' to be inactive but it is active",
                                  "run.txt:7: expected 'Root/Label' to show \"Taps: 2\" but it shows \"Taps: 0\"",
                              }));

  // The text is still right, but a disabled Text shows nothing, so even a matching string must
  // fail.
  label.GetComponent<Text>()->SetEnabled(false);
  ScriptRunner hidden = Runner("expect text @Root/Label \"Taps: 0\"\n");
  RunScript(engine, scripted, hidden);
  EXPECT_EQ(hidden.failures(),
            std::vector<std::string>{"run.txt:1: expected 'Root/Label' to show \"Taps: 0\" but it has no enabled Text"});
}

TEST_F(ScriptRunTest, ClosingTheWindowEndsTheRun) {
  ScriptRunner runner = Runner("wait 1\nwait 1\n");
  // Real pointer input is dropped during a script, but a quit from the real backend has to get
  // through.
  null.Push({T::Quit, {0, 0}});
  RunScript(engine, scripted, runner);
  EXPECT_TRUE(engine.quitRequested());
  // The run ends with the first frame, though the two waits alone would have taken 120 more.
  EXPECT_EQ(engine.time().frameCount(), 1);
}

}  // namespace

namespace {

// A script may press a button that opens a link; no browser may pop up for it.
TEST(ScriptedBackendTest, LinksAreLoggedNotOpenedAndTheDeviceIsOtherwiseTheRealOne) {
  NullBackend null;
  null.device.facts.bundleIdentifier = "com.zelk.carfix";
  ScriptedBackend scripted{null};
  // The call still reports success, so the code behind the button behaves as if the link had
  // opened.
  EXPECT_TRUE(scripted.GetDevice().OpenUrl("https://zelk.example"));
  EXPECT_TRUE(null.device.openedUrls.empty());
  EXPECT_EQ(scripted.GetDevice().facts.bundleIdentifier, "com.zelk.carfix");
  // Quit is passed on to the wrapped device, unlike links.
  scripted.GetDevice().Quit();
  EXPECT_TRUE(null.device.quitCalled);
}

}  // namespace

namespace {

// A child cannot press what the screen does not show: a button cut by the screen's
// edge is refused (the scripts once pressed buttons whose centres were off screen).
TEST_F(ScriptRunTest, PressesOnAnObjectNotWhollyOnScreenAreRefused) {
  null.screen = {1280, 720};
  GameObject& ui = engine.CreateObject("Ui");
  ui.AddComponent<RectTransform>();
  ui.AddComponent<Canvas>().SetRenderMode(RenderMode::ScreenSpaceOverlay);
  // Adds a 100x100 button centred on the given offset from the middle of the screen, so its edges
  // are 50 pixels from that point.
  auto button = [&](const char* name, glm::vec2 at) {
    GameObject& b = engine.CreateObject(name, &ui.transform());
    b.AddComponent<RectTransform>().sizeDelta = {100, 100};
    b.transform().SetLocalPosition({at, 0});
  };
  button("Whole", {0, 0});
  button("Cut", {600, 0});       // its right half beyond the right edge
  // The button reaches 640 + 590 + 50 = 1280 and 360 + 310 + 50 = 720, exactly the size of the
  // screen: touching the edge still counts as wholly on it.
  button("Corner", {590, 310});  // touching the top-right corner from inside
  // The cut button is centred at 1240, 360 and so covers x 1190 to 1290, ten pixels past the edge,
  // although its centre is on screen. A drag is refused for either of its ends. The tap at 1270,
  // 360 falls on the same button but names no object, so nothing is checked.
  struct Case {
    const char* script;
    const char* error;  // empty: the run goes through
  } cases[] = {
      {"tap @Ui/Whole\n", ""},
      {"tap @Ui/Corner\n", ""},
      {"tap @Ui/Cut\n", "run.txt:1: 'Ui/Cut' is not wholly on screen: it covers x 1190..1290, y 310..410 of a 1280x720 screen"},
      {"wait 0.1\npress @Ui/Cut\n", "run.txt:2: 'Ui/Cut' is not wholly on screen"},
      {"drag @Ui/Whole @Ui/Cut 0.1\n", "run.txt:1: 'Ui/Cut' is not wholly on screen"},
      {"drag @Ui/Cut @Ui/Whole 0.1\n", "run.txt:1: 'Ui/Cut' is not wholly on screen"},
      {"move @Ui/Cut\nrelease\n", ""},  // only what is pressed must show whole
      {"tap 1270 360\n", ""},           // a point is a point
  };
  for (const Case& c : cases) {
    // All the cases share one engine and its scene, but each gets a fresh runner, so a refused
    // script leaves nothing behind in the next one.
    ScriptRunner runner = Runner(c.script);
    std::string error;
    try {
      RunScript(engine, scripted, runner);
    } catch (const ScriptError& e) {
      error = e.what();
    }
    // An empty expected error means that the script must run to its end, leaving error empty too.
    // The others need only match the start of the message.
    if (*c.error == 0)
      EXPECT_EQ(error, "") << c.script;
    else
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << " gave: " << error;
  }
}

}  // namespace
