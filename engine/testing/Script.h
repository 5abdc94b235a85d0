#pragma once
// Scripted runs: pointer and key input played from a small text file at a fixed time step,
// with screenshots along the way, so the same script always shows the same pictures.
//
// One command per line; `#` starts a comment (except as the first letter of a
// `#rrggbb` colour); blank lines are ignored.
//   wait SECONDS              let the game run
//   press POINT               pointer down (one frame)
//   move POINT                pointer moves there (one frame)
//   release [POINT]           pointer up, where it is unless a point is given (one frame)
//   tap POINT                 press, then release (two frames)
//   drag FROM TO SECONDS      press at FROM, move to TO over SECONDS, release at TO
//   key NAME                  a key goes down (one frame): escape, f11, enter, alt+enter
//   screenshot NAME           save the picture on screen as NAME.png (takes no time)
//   expect active @Path       the object is there and active in the hierarchy
//   expect inactive @Path     the object is absent or inactive
//   expect text @Path "TEXT"  the object's own enabled Text shows exactly TEXT
//                             (`\"`, `\\` and `\n` inside the quotes)
//   expect pixel X Y #rrggbb [TOLERANCE]
//                             pixel (X, Y) of the frame last drawn, counted from the
//                             top-left corner in the screenshot's pixels, is that
//                             colour within TOLERANCE (0..255, default 24) per channel
//   quit                      end the run (the end of the file does too)
// A POINT is `X Y` in screen pixels counted from the TOP-LEFT corner, y down (as
// one reads a screenshot), or `@Path/To/Object` (quoted `@"Main Menu/Play"` when a
// name has spaces): the centre of that active object on screen when the command runs.
// Every frame is 1/60 s; a wait of S seconds is round(S*60) frames. Expectations
// take no time and look at the state after the last frame run. One that does not
// hold is logged as "file:line: expected ... but ..." and the run goes on (the
// later screenshots help to see why); the caller fails the run at its end.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/Color.h"
#include "engine/core/Error.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"

namespace engine {

class Engine;

// A parse or run error; the message starts with "file:line: ".
class ScriptError final : public Error {
 public:
  using Error::Error;
};

struct ScriptPoint {
  glm::vec2 pixel{0, 0};  // top-left origin, when `object` is empty
  std::string object;     // path of the object whose centre is meant
  friend bool operator==(const ScriptPoint&, const ScriptPoint&) = default;
};

struct ScriptCommand {
  enum class Kind {
    Wait,
    Press,
    Move,
    Release,
    Tap,
    Drag,
    Key,
    Screenshot,
    ExpectActive,
    ExpectInactive,
    ExpectText,
    ExpectPixel,
    Quit
  };
  Kind kind = Kind::Wait;
  ScriptPoint from;        // press, move, release, tap; drag's start
  ScriptPoint to;          // drag's end
  bool hasPoint = true;    // false for a release without a point
  float seconds = 0;       // wait, drag
  std::string name;        // screenshot; the object of an expectation
  std::string text;        // expect text
  glm::ivec2 pixel{0, 0};  // expect pixel, top-left origin
  Color32 colour;          // expect pixel (alpha 255)
  int tolerance = 24;      // expect pixel, per channel
  Key key = Key::Escape;   // key
  bool alt = false;        // key: with Alt held
  int line = 0;
};

struct Script {
  std::string file;  // named in errors
  std::vector<ScriptCommand> commands;

  // Throws ScriptError naming file:line for the first bad line.
  static Script Parse(std::string_view text, std::string file);
  static Script Load(const std::filesystem::path& path);
};

// Plays a script frame by frame. The caller asks for the next frame's input, runs
// one frame of kStep seconds with it and draws it, and repeats until NextFrame
// says the script is over.
class ScriptRunner final {
 public:
  static constexpr float kStep = 1.0f / 60.0f;
  // The centre of a named object in engine screen coordinates (pixels, origin
  // bottom-left), or nothing when there is no such active object.
  using Locate = std::function<std::optional<glm::vec2>(std::string_view path)>;
  struct Hooks {
    Locate locate;
    std::function<glm::ivec2()> screenSize;
    // Saves the picture on screen; false when it could not.
    std::function<bool(const std::filesystem::path&)> screenshot;
    // Whether an object by that path is there and active in the hierarchy.
    std::function<bool(std::string_view path)> active;
    // What the object's own enabled Text shows; nothing when it shows none.
    std::function<std::optional<std::string>(std::string_view path)> text;
    // Pixel (x, y), top-left origin, of the frame last drawn; nothing outside it.
    std::function<std::optional<Color32>(glm::ivec2)> pixel;
  };

  ScriptRunner(Script script, Hooks hooks, std::filesystem::path screenshotDir);

  // Runs the commands that take no time, then appends the input of the next frame.
  // False when the script is over and no frame is to be run. Throws ScriptError
  // (file:line) for an object that is not there, a screenshot that failed or an
  // expectation the hooks cannot check; an expectation that does not hold is only
  // logged and kept in failures().
  bool NextFrame(std::vector<InputEvent>& events);

  // Files written so far, in order.
  const std::vector<std::filesystem::path>& screenshots() const { return shots_; }
  // "file:line: expected ... but ..." for each expectation that did not hold.
  const std::vector<std::string>& failures() const { return failures_; }
  int framesRun() const { return frames_; }

 private:
  [[noreturn]] void Fail(const ScriptCommand& c, const std::string& message) const;
  glm::vec2 Resolve(const ScriptCommand& c, const ScriptPoint& p) const;
  void Check(const ScriptCommand& c);
  // Starts command `next_` (if it takes frames); false when the script has ended.
  bool Begin();

  Script script_;
  Hooks hooks_;
  std::filesystem::path dir_;
  std::size_t next_ = 0;
  // The command under way: the events of its remaining frames, in order (an empty
  // entry is a frame without input).
  std::vector<std::optional<InputEvent>> pending_;
  std::size_t pendingAt_ = 0;
  glm::vec2 pointer_{0, 0};
  bool ended_ = false;
  int frames_ = 0;
  std::vector<std::filesystem::path> shots_;
  std::vector<std::string> failures_;
};

// The centre of an active object on screen, as Harness::ScreenPointOf finds it: the
// centre of its rectangle on its canvas, else its position (its collider's centre)
// through the main camera, else in the 1280x720 reference layout about the screen
// centre. The runner itself only knows the callback.
ScriptRunner::Locate LocateObjects(Engine& engine);

// The hooks an engine answers by itself: locate, screenSize, active and text. The
// owner of the backend adds screenshot and pixel.
ScriptRunner::Hooks EngineHooks(Engine& engine);

// Wraps the real backend for a scripted run: the pointer comes from the script only
// (a mouse over the window does not disturb it); the window's quit still arrives.
class ScriptedBackend final : public Backend {
 public:
  explicit ScriptedBackend(Backend& inner) : inner_(inner), device_(inner) {}
  // Delivered by the next PollEvents.
  void Feed(const std::vector<InputEvent>& events) { fed_.insert(fed_.end(), events.begin(), events.end()); }

  glm::ivec2 ScreenSize() const override { return inner_.ScreenSize(); }
  void PollEvents(std::vector<InputEvent>& out) override;
  void Present(const DrawList& list) override { inner_.Present(list); }
  void Prepare(const Texture& texture) override { inner_.Prepare(texture); }
  AudioMixer& Audio() override { return inner_.Audio(); }
  // The real device, except that links are logged, not opened: a script may press
  // "open site" on any machine without a browser popping up.
  Device& GetDevice() override {
    device_.facts = inner_.GetDevice().facts;
    return device_;
  }
  glm::vec2 MeasureText(std::string_view text, float fontSize, bool bold, float wrapWidth) override {
    return inner_.MeasureText(text, fontSize, bold, wrapWidth);
  }
  double Now() override { return inner_.Now(); }
  bool fullscreen() const override { return inner_.fullscreen(); }
  void SetFullscreen(bool on) override { inner_.SetFullscreen(on); }
  bool SaveScreenshot(const std::string& path) override { return inner_.SaveScreenshot(path); }

 private:
  class ScriptedDevice final : public Device {
   public:
    explicit ScriptedDevice(Backend& inner) : inner_(inner) {}
    void Quit() override { inner_.GetDevice().Quit(); }

   protected:
    bool Open(const std::string& url) override;

   private:
    Backend& inner_;
  };

  Backend& inner_;
  ScriptedDevice device_;
  std::vector<InputEvent> fed_;
  std::vector<InputEvent> scratch_;
};

// Runs a script on an engine built over `backend`: one frame first so the start
// scene is on screen, then frames of kStep until the script ends or the engine is
// asked to quit. `afterFrame` runs after each drawn frame (pacing, when watched).
// An error that escapes a frame is logged and the run goes on, as in the normal
// loop; the count of such frames is returned. Script errors end the run (thrown).
int RunScript(Engine& engine, ScriptedBackend& backend, ScriptRunner& runner, const std::function<void()>& afterFrame = {});

}  // namespace engine
