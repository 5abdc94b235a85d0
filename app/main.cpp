// The composition root: reads the command line, builds the backend and the engine,
// registers the scenes and runs the loop (or a script).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "app/FrameStats.h"
#include "app/Options.h"
#include "app/Scenes.h"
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

// Without the game's files every scene is a blank window and a list of missing
// templates; say what is wrong with the folder instead. The main menu's page is in
// every asset tree the build makes.
std::string CheckAssetTree(engine::Resources& resources, const std::string& given) {
  const std::filesystem::path& root = resources.root();
  const std::string hint = " (build the 'assets' target or pass --asset-root)";
  if (root.empty()) return "no asset tree found" + hint;
  std::error_code ec;
  const std::string named = given.empty() ? "the asset tree " + root.string() : "--asset-root " + given;
  if (!std::filesystem::is_directory(root, ec)) return named + ": no such folder" + hint;
  if (!resources.Locate("UI/Page/MainMenu", {".json"}))
    return named + " lacks the game's files (no UI/Page/MainMenu.json)" + hint;
  return "";
}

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

int Run(const app::Options& o, std::chrono::steady_clock::time_point programStart) {
  if (!o.dataDir.empty()) setenv("ZELK_DATA_DIR", o.dataDir.c_str(), 1);
  bool scripted = !o.script.empty();
  // Parse first: a bad script should fail before a window opens.
  std::unique_ptr<engine::Script> script;
  if (scripted) script = std::make_unique<engine::Script>(engine::Script::Load(o.script));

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
  // The modules that listen to the loop must exist before the first frame.
  engine.Module<engine::EventSystem>();
  engine.Module<engine::SceneRenderer>();
  // The maker's native plugin, played on the desktop, answers the SDK's Java calls.
  zelkplugin::Register(engine);
  if (o.seed || scripted) engine.SetRandom(std::make_unique<engine::DefaultRandom>(o.seed.value_or(1)));
  // A scripted run's calendar moves with its fixed steps, from the time it started.
  if (scripted) engine.SetWallClock(std::make_shared<engine::SteppedWallClock>(engine::SteppedWallClock::FromSystem()));
  if (!o.assetRoot.empty()) engine.resources().SetRoot(o.assetRoot);
  // Art rasterised for the window's size (as it opens) where the asset tree has it.
  engine.resources().SetPictureScale(engine::Resources::PictureScaleFor(sdl.ScreenSize().y));
  // The canvas's scale for that window, so the first page's pictures are made at the
  // size they show before the first frame (the draws tell the renderer from then on).
  sdl.SetDisplayScaleHint(static_cast<float>(sdl.ScreenSize().y) / engine::Canvas::kReferenceHeight);
  if (std::string why = CheckAssetTree(engine.resources(), o.assetRoot); !why.empty()) {
    std::cerr << "carfix: " << engine::Printable(why) << "\n";
    return 1;
  }
  app::RegisterScenes(engine);
  if (timed) engine.scenes().sceneLoaded += [&](engine::Scene& scene) { frameStats.MarkScene(scene.buildIndex()); };
  if (!engine.scenes().IsRegistered(o.scene)) {
    std::cerr << "carfix: there is no scene " << o.scene << "\n";
    return 2;
  }
  engine.scenes().LoadScene(o.scene);
  engine.CommitDeferred();
  engine::Log::Info("renderer " + sdl.rendererName() + (sdl.vsync() ? " (vsync)" : "") + ", video " + sdl.videoDriver());

  if (scripted) {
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
    engine::ScriptRunner runner(std::move(*script), std::move(hooks), o.screenshotDir);
    // Nobody watches the dummy driver: run as fast as it goes. Anywhere else the
    // run plays at the speed it will be seen.
    std::string driver = sdl.videoDriver();
    bool watched = driver != "dummy" && driver != "offscreen";
    FramePacer pacer(sdl);
    int failedFrames = engine::RunScript(engine, scriptedBackend, runner, [&] {
      if (watched) pacer.Wait();
    });
    RaiseQuit(engine);
    for (const auto& shot : runner.screenshots()) std::cout << "screenshot " << shot.string() << "\n";
    if (!runner.failures().empty()) {
      // Each was logged where it happened; repeat them so the end of the output says it all.
      for (const std::string& f : runner.failures()) std::cerr << f << "\n";
      std::cerr << "carfix: " << runner.failures().size() << " expectation(s) of the script did not hold\n";
    }
    if (engine.errorCount() > 0 || failedFrames > 0) {
      std::cerr << "carfix: " << engine.errorCount() + failedFrames << " error(s) during the scripted run\n";
      return 3;
    }
    return runner.failures().empty() ? 0 : 4;
  }

  FramePacer pacer(sdl);
  double last = sdl.Now();
  bool paused = false;
  while (!engine.quitRequested() && !sdl.quitRequested()) {
    if (sdl.minimized() != paused) {
      paused = !paused;
      try {
        engine.applicationPause(paused);
      } catch (const std::exception& e) {
        engine::Log::Error(std::string("pausing failed: ") + e.what());
      }
    }
    double now = sdl.Now();
    Frame(engine, static_cast<float>(now - last));  // the engine bounds a long frame
    last = now;
    if (!sdl.vsync() || sdl.minimized()) pacer.Wait();
  }
  RaiseQuit(engine);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto programStart = std::chrono::steady_clock::now();
  app::Options options;
  try {
    options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "carfix: " << engine::Printable(e.what()) << "\n" << app::Usage();
    return 2;
  }
  if (options.help) {
    std::cout << app::Usage();
    return 0;
  }
  try {
    return Run(options, programStart);
  } catch (const engine::ScriptError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "carfix: " << e.what() << "\n";
    return 1;
  }
}
