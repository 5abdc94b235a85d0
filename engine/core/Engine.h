#pragma once
// The engine context every object and component reaches through engine(): time,
// scenes, the main-thread queue, the random source, input and the backend, plus the
// engine's own modules (resources, event system, renderer) made on first use.
// app/ builds one per process; tests build one per case on the null backend.
//
// Frame order (Tick): input (key and pointer events), main-thread actions, fixed steps,
// Start and Update, routines, LateUpdate, commit of deferred changes (destruction,
// scene load), the modules' work spread over frames (frameEnd: pictures decoded
// ahead of their use), the store's changes written out when due. Render() then
// draws without changing any state.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Input.h"
#include "engine/platform/Prefs.h"

namespace engine {

struct DrawList;
class Resources;

class EngineModule {
 public:
  virtual ~EngineModule() = default;
};

class Engine final {
 public:
  explicit Engine(Backend& backend);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Backend& backend() { return backend_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  SceneManager& scenes() { return *scenes_; }
  MainThreadQueue& mainThread() { return mainThread_; }
  Input& input() { return input_; }
  Random& random() { return *random_; }
  // The persistent key-value store the game, the settings menu and the SDK share: in
  // memory until the app hands the engine the player's store.
  Prefs& prefs() { return *prefs_; }
  // The asset loader (engine/assets), the same as Module<Resources>().
  Resources& resources();
  void SetRandom(std::unique_ptr<Random> random) { random_ = std::move(random); }
  // The calendar clock (the system's unless a scripted run steps one of its own); it
  // is told every frame's real length. Shared: what reads the time may outlive a frame.
  const std::shared_ptr<WallClock>& wallClock() const { return wallClock_; }
  void SetWallClock(std::shared_ptr<WallClock> clock) { wallClock_ = std::move(clock); }
  void SetPrefs(std::unique_ptr<Prefs> prefs) {
    prefs_ = std::move(prefs);
    lastPrefsWrite_ = kNever;
  }
  // Writes the store's changes now (the app going to the background, losing focus).
  void FlushPrefs();
  // A change to the store reaches the disk at the end of the frame that made it, but
  // the store is written at most once in this many seconds (backend clock): what
  // changes in between waits for the interval's end and goes in one transaction.
  static constexpr double kPrefsWriteInterval = 1.0;

  // An engine module (T has a constructor taking Engine&), made on first use and
  // kept for the engine's life.
  template <class T>
  T& Module() {
    auto& slot = modules_[typeid(T)];
    if (!slot) slot = std::make_unique<T>(*this);
    return static_cast<T&>(*slot);
  }

  // Objects. A new object goes under the parent, or to the active scene's roots.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Destruction happens when the frame's deferred changes are committed.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Moves a root object to the scene that survives scene loads.
  void DontDestroyOnLoad(GameObject& object);
  // An active object by name or "a/b/c" path from a root; null when absent.
  GameObject* Find(std::string_view nameOrPath);
  // Like Find, but absence is the engine's error.
  GameObject& FindRequired(std::string_view nameOrPath);
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* s : LoadedScenes())
      if (T* t = s->root().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  std::vector<Scene*> LoadedScenes();

  // One frame of the given real duration (seconds), then the commit.
  void Tick(float realDelta);
  // Builds the frame's draw list and hands it to the backend.
  void Render();
  // Hooks the renderer module installs; called by Render() in order.
  Event<DrawList&> collectDraw;
  // Pointer events, after Input has been updated (the event system listens).
  Event<const InputEvent&> pointerEvent;
  // Key events, before Input sees them: a listener that acts on one marks it handled
  // and the scenes do not see it. F11 and Alt+Enter never get here: they switch the
  // window between full screen and a window.
  Event<InputEvent&> keyEvent;
  // The end of a tick, after the commit: modules do work spread over frames here.
  Event<> frameEnd;
  // When the tick under way began (steady clock): frameEnd's listeners see how much
  // of the frame its own work took.
  std::chrono::steady_clock::time_point tickStarted() const { return tickStarted_; }

  bool quitRequested() const { return quitRequested_; }
  void Quit() { quitRequested_ = true; }
  // The player chose to leave: from now on no input reaches the scenes (the window's
  // close still ends the program), the screen fades to black over kCloseFadeSeconds,
  // and the loop ends at Quit() or, at the latest, limitSeconds of real time later.
  // What is still under way (a last report) gets that long to finish. A second call
  // changes nothing.
  void Close(double limitSeconds);
  bool closing() const { return closing_; }
  // How far the closing fade is, 0 (not closing) to 1 (black).
  float closingFade() const;
  static constexpr double kCloseFadeSeconds = 0.3;
  // Raised once by the app when the application ends, before the scenes go.
  Event<> applicationQuit;
  // Raised by the app when it goes to the background (true: minimised or hidden) and
  // when it comes back (false).
  Event<bool> applicationPause;

  // Runs a component callback; an error is logged with where it happened and the
  // frame goes on.
  template <class F>
  void Guard(const Component& c, std::string_view what, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportError(c, what, e.what());
    }
  }
  int errorCount() const { return errorCount_; }
  // Logs and counts a failure that belongs to no component (a scene that failed to build).
  void ReportFailure(std::string_view message);

  // Commits destruction and a pending scene load now (also done by Tick).
  void CommitDeferred();

 private:
  void ReportError(const Component& c, std::string_view what, const char* message);
  void CollectComponents(GameObject& o, std::vector<Component*>& out);
  void WritePrefsWhenDue();
  static constexpr double kNever = -1e300;

  Backend& backend_;
  Time time_;
  MainThreadQueue mainThread_;
  Input input_;
  std::unique_ptr<Random> random_;
  std::shared_ptr<WallClock> wallClock_ = std::make_shared<SystemWallClock>();
  std::unique_ptr<Prefs> prefs_;
  std::unordered_map<std::type_index, std::unique_ptr<EngineModule>> modules_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<Component*> frameComponents_;
  std::vector<InputEvent> frameEvents_;
  // The frame being drawn; kept so its storage serves every frame.
  std::unique_ptr<DrawList> frame_;
  std::chrono::steady_clock::time_point tickStarted_{};
  bool quitRequested_ = false;
  bool closing_ = false;
  double closeStarted_ = 0;   // realtimeSinceStartup, for the fade
  double closeDeadline_ = 0;  // on the backend's clock
  int errorCount_ = 0;
  double lastPrefsWrite_ = kNever;
  std::unique_ptr<SceneManager> scenes_;  // last: its scenes end before the rest
};

}  // namespace engine
