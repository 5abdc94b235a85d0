// The composition root: reads and checks the command line, builds the backend and the
// engine, registers the scenes and runs the loop (or a script).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "app/FrameStats.h"
#include "app/Options.h"
#include "app/Scenes.h"
#include "app/Startup.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/OpenPrefsStore.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/testing/Script.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SceneRenderer.h"
#include "plugin/DesktopPlugin.h"
#include "sdk/core/Deployment.h"

namespace {

constexpr double kFrameCap = 1.0 / 60.0;

// Waits out the rest of a 1/60 s frame when the display does not pace us.
class FramePacer {
 public:
  explicit FramePacer(engine::Backend& backend) : backend_(backend), next_(backend.Now() + kFrameCap) {}
  void Wait() {
    double now = backend_.Now();
    if (now < next_) std::this_thread::sleep_for(std::chrono::duration<double>(next_ - now));
    // A frame that ran long starts the count again rather than racing to catch up.
    next_ = std::max(next_, now - kFrameCap) + kFrameCap;
  }

 private:
  engine::Backend& backend_;
  double next_;
};

// The player's store in the data directory. A scripted run keeps its settings in
// memory unless it names a data directory, so every run starts from the same state
// and leaves the player's own settings alone.
std::unique_ptr<engine::Prefs> OpenPrefs(const app::Options& o, bool scripted) {
  if (scripted && o.dataDir.empty()) return std::make_unique<engine::MemoryPrefs>();
  try {
    return engine::OpenPrefsStore(engine::DefaultDataDirectory() / "prefs.db");
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("settings are kept for this run only: ") + e.what());
    return std::make_unique<engine::MemoryPrefs>();
  }
}

// One frame; an error that escapes it is logged and the program goes on.
void Frame(engine::Engine& engine, float delta) {
  try {
    engine.Tick(delta);
    engine.Render();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("frame failed: ") + e.what());
  }
}

// The application ends: whoever listens is told once, before the scenes go.
void RaiseQuit(engine::Engine& engine) {
  try {
    engine.applicationQuit();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("quitting failed: ") + e.what());
  }
}

// Plays the script to its end at a fixed step and says how it went (the exit status).
int RunScripted(engine::Engine& engine, engine::SdlBackend& sdl, engine::ScriptedBackend& backend, engine::Script script,
                const app::Options& o) {
  engine::ScriptRunner::Hooks hooks = engine::EngineHooks(engine);
  hooks.screenshot = [&](const std::filesystem::path& p) { return backend.SaveScreenshot(p.string()); };
  // Reading the frame draws it again off screen: once per frame, however many
  // pixels the script looks at in a row.
  engine::FrameImage frame;
  long frameRead = -1;
  hooks.pixel = [&](glm::ivec2 at) -> std::optional<engine::Color32> {
    if (frameRead != engine.time().frameCount()) {
      frame = sdl.CaptureFrame();
      frameRead = engine.time().frameCount();
    }
    if (at.x < 0 || at.y < 0 || at.x >= frame.width || at.y >= frame.height) return std::nullopt;
    return frame.At(at.x, at.y);
  };
  engine::ScriptRunner runner(std::move(script), std::move(hooks), o.screenshotDir);
  // Nobody watches the dummy driver: run as fast as it goes. Anywhere else the
  // run plays at the speed it will be seen.
  std::string driver = sdl.videoDriver();
  bool watched = driver != "dummy" && driver != "offscreen";
  FramePacer pacer(sdl);
  int failedFrames = engine::RunScript(engine, backend, runner, [&] {
    if (watched) pacer.Wait();
  });
  RaiseQuit(engine);
  for (const auto& shot : runner.screenshots()) std::cout << "screenshot " << shot.string() << "\n";
  if (!runner.failures().empty()) {
    // Each was logged where it happened; repeat them so the end of the output says it all.
    for (const std::string& f : runner.failures()) std::cerr << f << "\n";
    std::cerr << "carfix: " << runner.failures().size() << " expectation(s) of the script did not hold\n";
  }
  // A picture drawn clear because its file is broken is as much a failure as a
  // missing object: a broken asset must not pass.
  const std::vector<std::string> badPictures = engine.resources().FailedPictures();
  for (const std::string& file : badPictures) std::cerr << "carfix: the picture " << file << " could not be loaded\n";
  const std::size_t errors = static_cast<std::size_t>(engine.errorCount() + failedFrames) + badPictures.size();
  if (errors > 0) {
    std::cerr << "carfix: " << errors << " error(s) during the scripted run\n";
    return 3;
  }
  return runner.failures().empty() ? 0 : 4;
}

// The program as the player uses it: real time until the window closes or the game quits.
int RunInteractive(engine::Engine& engine, engine::SdlBackend& sdl) {
  FramePacer pacer(sdl);
  double last = sdl.Now();
  bool paused = false;
  bool focused = sdl.focused();
  while (!engine.quitRequested() && !sdl.quitRequested()) {
    if (sdl.minimized() != paused) {
      paused = !paused;
      try {
        engine.applicationPause(paused);
      } catch (const std::exception& e) {
        engine::Log::Error(std::string("pausing failed: ") + e.what());
      }
      // What the pause listeners stored goes with it: a paused app may be killed.
      if (paused) engine.FlushPrefs();
    }
    if (sdl.focused() != focused) {
      focused = !focused;
      if (!focused) engine.FlushPrefs();
    }
    double now = sdl.Now();
    Frame(engine, static_cast<float>(now - last));  // the engine bounds a long frame
    last = now;
    if (!sdl.vsync() || sdl.minimized()) pacer.Wait();
  }
  RaiseQuit(engine);
  return 0;
}

// Everything on the command line has been checked; from here on windows, devices and
// files are opened.
int Run(const app::Options& o, app::Startup start, std::chrono::steady_clock::time_point programStart) {
  const bool scripted = start.script.has_value();
  engine::SdlBackendOptions bo;
  bo.width = o.width;
  bo.height = o.height;
  bo.fullscreen = o.fullscreen;
  // Scripted runs draw in software at a fixed step so every run shows the same pictures.
  bo.software = o.software || scripted;
  bo.vsync = !scripted;
  engine::SdlBackend sdl(bo);
  engine::ScriptedBackend scriptedBackend(sdl);
  engine::Backend& backend = scripted ? static_cast<engine::Backend&>(scriptedBackend) : sdl;
  app::FrameStatsBackend frameStats(backend, programStart);
  bool timed = !o.frameStats.empty();
  // Written however the run ends, once the engine is gone.
  struct WriteStats {
    const app::FrameStatsBackend& stats;
    const std::string& path;
    ~WriteStats() {
      if (!path.empty() && !stats.Write(path)) engine::Log::Error("cannot write the frame stats to " + path);
    }
  } writeStats{frameStats, o.frameStats};

  engine::Engine engine(timed ? static_cast<engine::Backend&>(frameStats) : backend);
  engine.SetPrefs(OpenPrefs(o, scripted));
  // The SDK's servers and account, read and logged once as the program starts.
  engine.Module<Zelk::Ads::SDK::Deployment>();
  // The modules that listen to the loop must exist before the first frame.
  engine.Module<engine::EventSystem>();
  engine.Module<engine::SceneRenderer>();
  // The maker's native plugin, played on the desktop, answers the SDK's Java calls.
  plugin::Register(engine);
  app::ConnectAdsSdk(engine);
  if (o.seed || scripted) engine.SetRandom(std::make_unique<engine::DefaultRandom>(o.seed.value_or(1)));
  // A scripted run's calendar moves with its fixed steps, from the time it started.
  if (scripted) engine.SetWallClock(std::make_shared<engine::SteppedWallClock>(engine::SteppedWallClock::FromSystem()));
  engine.resources().SetRoot(start.assetRoot);
  // Art rasterised for the window's size (as it opens) where the asset tree has it.
  engine.resources().SetPictureScale(engine::Resources::PictureScaleFor(engine::Canvas::FitReferenceScale(sdl.ScreenSize())));
  // The app's icon, made from the logo by the asset pipeline (the desktop's own icon too).
  sdl.SetIcon((engine.resources().root() / "Icons" / "carfix_128.png").string());
  // The canvas's scale for that window, so the first page's pictures are made at the
  // size they show before the first frame (the draws tell the renderer from then on).
  sdl.SetDisplayScaleHint(engine::Canvas::FitReferenceScale(sdl.ScreenSize()));
  app::RegisterScenes(engine);
  if (timed) engine.scenes().sceneLoaded += [&](engine::Scene& scene) { frameStats.MarkScene(scene.buildIndex()); };
  engine.scenes().LoadScene(o.scene);
  engine.CommitDeferred();
  engine::Log::Info("renderer " + sdl.rendererName() + (sdl.vsync() ? " (vsync)" : "") + ", video " + sdl.videoDriver());
  if (scripted) return RunScripted(engine, sdl, scriptedBackend, std::move(*start.script), o);
  return RunInteractive(engine, sdl);
}

}  // namespace

int main(int argc, char** argv) {
  auto programStart = std::chrono::steady_clock::now();
  app::Options options;
  try {
    options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "carfix: " << engine::Printable(e.what()) << "\n(carfix --help lists the options)\n";
    return 2;
  }
  if (options.help) {
    std::cout << app::Usage();
    return 0;
  }
  if (options.version) {
    std::cout << app::VersionText() << "\n";
    return 0;
  }
  try {
    app::Startup start = app::CheckStartup(options);
    if (!start.refusal.empty()) {
      std::cerr << "carfix: " << engine::Printable(start.refusal) << "\n";
      return 2;
    }
    // Removed, with whatever the run left in it, however the run ends.
    const app::ScratchDataFolder scratch = app::ScratchDataFolder::ForRun(options);
    app::LogStartup(options, start, scratch);
    return Run(options, std::move(start), programStart);
  } catch (const engine::ScriptError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "carfix: " << e.what() << "\n";
    return 1;
  }
}
