// The game scene as a player meets it:
// - the time from process start to the first frame of the main menu: the real
//   program spawned with a script that quits after that frame (the whole process,
//   exit included), beside the in-process part (engine, backend and scene load up to
//   the first rendered menu frame, and the teardown after it) so the two can be
//   compared;
// - the resident memory at the main menu (in process, and of the real program), in a
//   car level's stage one, and after the level was torn down (twice, to tell what the
//   level keeps from what it leaks), on the SDL software backend so that textures are
//   really made;
// - the frame time (Tick + Render) in a car level's stage one on the SDL software
//   backend at two window sizes, and on the null backend (the engine's work alone);
// - the frame times of the real program playing tests/scripts/game_walk.script (main
//   menu, a car through its three stages, the finish) at 1280x720 and 1920x1080, as
//   written by its --frame-stats option: percentiles, the longest frame, and how many
//   frames missed 60 and 30 frames a second;
// - the resident memory over twenty cars played one after the other through all their
//   stages in one process, and how much it still grows from the 12th car on.
// SDL runs on its dummy video and audio drivers: no display or sound card needed.
#include <benchmark/benchmark.h>
#include "support/BenchMain.h"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/platform/null/NullBackend.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SceneRenderer.h"
#include "game/GameScene.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/StateManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/CarDnoHandle.h"
#include "game/tools/CarHandle.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using ZelkProject::AppManager;
using ZelkProject::Enumerators;

constexpr float kStep = 1.0f / 60.0f;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kGameScene = 2;
// The SDL backend drops a texture not drawn for 600 frames; a little longer than that.
constexpr int kSettleFrames = 660;

// Set by main: a scratch folder for the game's saved data and the scripts.

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// <build>/bench/bench_game -> <build>
fs::path BuildDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path().parent_path();
}

// VmRSS and VmHWM of a process (this one unless told), in MiB.
struct Memory {
  double rss = 0;
  double peak = 0;
};

Memory ReadMemory(const std::string& pid = "self") {
  Memory m;
  std::ifstream in("/proc/" + pid + "/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:" || key == "VmHWM:") {
      double kib = 0;
      in >> kib;
      (key == "VmRSS:" ? m.rss : m.peak) = kib / 1024.0;
    }
    in.ignore(1 << 16, '\n');
  }
  return m;
}

// Starts the peak (VmHWM) again from the current resident set.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The in-process runs find the asset tree as the program does: <build>/assets.
bool AssetsMissing(benchmark::State& state) {
  std::error_code ec;
  fs::path assets = BuildDir() / "assets";
  if (std::getenv("ZELK_ASSET_ROOT") || fs::is_directory(assets, ec)) return false;
  state.SkipWithError(("no asset tree at " + assets.string() + " (build the target assets)").c_str());
  return true;
}

std::unique_ptr<engine::SdlBackend> MakeSdl(int w, int h) {
  return std::make_unique<engine::SdlBackend>(
      engine::SdlBackendOptions{.width = w, .height = h, .software = true, .vsync = false, .hidden = true});
}

// The game as the program sets it up, over a backend of the caller's.
struct Game {
  engine::Engine engine;

  explicit Game(engine::Backend& backend) : engine(backend) {
    // The modules that listen to the loop must exist before the first frame.
    engine.Module<engine::EventSystem>();
    engine.Module<engine::SceneRenderer>();
    float display = engine::Canvas::FitReferenceScale(backend.ScreenSize());
    engine.resources().SetPictureScale(engine::Resources::PictureScaleFor(display));
    if (auto* sdl = dynamic_cast<engine::SdlBackend*>(&backend)) sdl->SetDisplayScaleHint(display);
    engine.SetRandom(std::make_unique<engine::DefaultRandom>(1));
    engine.scenes().Register(kGameScene, "Game", ZelkProject::BuildGameScene);
  }
  void Load() {
    engine.scenes().LoadScene(kGameScene);
    engine.CommitDeferred();
  }
  void Frame() {
    engine.Tick(kStep);
    engine.Render();
  }
  bool MenuShown() {
    engine::GameObject* menu = engine.Find("Canvas/MainMenu");
    return menu && menu->activeInHierarchy();
  }
  ZelkProject::GameCar* Car() { return AppManager::GameManager().GetGameCarActiv(); }
  bool InStageOne() {
    ZelkProject::GameCar* car = Car();
    return car && car->StateRepair() == Enumerators::StateRepair::First;
  }
  // As the car selection does it; the drive-in takes 6.4 s, and one more frame lets
  // the stage's spots set up. False when stage one was not reached in 15 s.
  bool PlayToStageOne(Enumerators::Level level) {
    AppManager::StateManager().ChangeApplicationState(Enumerators::AppState::START);
    AppManager::GameManager().Get().PlayGame(level);
    double until = engine.time().time() + 15;
    while (!InStageOne() && engine.time().time() < until) Frame();
    Frame();
    return InStageOne();
  }
  // Frames until `done` holds; false when it did not within `seconds` of game time.
  template <class F>
  bool FramesUntil(F done, double seconds) {
    double until = engine.time().time() + seconds;
    while (!done() && engine.time().time() < until) Frame();
    return done();
  }
  bool InStage(Enumerators::StateRepair stage) {
    ZelkProject::GameCar* car = Car();
    return car && car->StateRepair() == stage;
  }
  // A button's click, as a tap on it gives it.
  bool Click(std::string_view path) {
    engine::GameObject* o = engine.Find(path);
    auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!button) return false;
    button->onClick.Invoke();
    return true;
  }
  // A car from the car selection through its three stages to the finish and back to
  // the selection, its spots repaired the way each does it when its tool is done.
  // Empty when all went well, else what did not happen.
  std::string PlayThrough(Enumerators::Level level) {
    using Stage = Enumerators::StateRepair;
    auto& quests = AppManager::QuestManager();
    if (!PlayToStageOne(level)) return "stage one was not reached";
    for (auto& [tool, spots] : Car()->RepairsFirst())
      for (auto& spot : spots) {
        spot->SetIsRepair(true);
        spot->Quest()->Complicting();
        quests.CheckComplictQuest(Stage::First, std::string(Enumerators::Name(spot->_tools)));
      }
    Frame();
    if (!Click("Canvas/GamePage/Button_Next/Button_Next") || !FramesUntil([&] { return InStage(Stage::Second); }, 5))
      return "stage two was not reached";
    Frame();
    for (auto& [tool, spots] : Car()->RepairsSecondSpots())
      for (auto& spot : spots) {
        spot->SetIsRepair(true);
        spot->Quest()->Complicting();
        quests.CheckComplictQuest(Stage::Second, std::string(Enumerators::Name(spot->Tools)));
      }
    Frame();
    if (!Click("Canvas/GamePage/Button_Next/Button_Next") || !FramesUntil([&] { return InStage(Stage::Third); }, 5))
      return "stage three was not reached";
    for (int i = 0; i < 30; ++i) Frame();
    if (!Click("Canvas/GamePage/Button_Next/Button_Next") || !FramesUntil([&] { return InStage(Stage::Finish); }, 5))
      return "the finish was not reached";
    for (int i = 0; i < 120; ++i) Frame();
    auto& states = AppManager::StateManager();
    if (!Click("CanvasPopup/FinishPopup/Button_Back/Button_Back") ||
        !FramesUntil([&] { return states.State() == Enumerators::AppState::CHOOSE_CAR; }, 5))
      return "the finish popup did not return to the car selection";
    for (int i = 0; i < 30; ++i) Frame();
    return {};
  }
  // What the game page's back button does, less its click.
  void TearDownLevel() {
    AppManager::GameManager().Get().DistroyGame();
    AppManager::StateManager().ChangeApplicationState(Enumerators::AppState::CHOOSE_CAR);
    for (int i = 0; i < 60; ++i) Frame();
  }
};

// The path a player takes: the main menu, the car selection, CAR_1 through its
// drive-in into stage one, back to the selection, and the same car once more. Runs
// first so that the process holds nothing of the other benchmarks yet. "peak" is
// VmHWM since the step before. "settled" is after the backend dropped the textures
// not drawn for its eviction span and the allocator gave back what it kept for reuse,
// so a second round that settles higher than the first is memory the level kept.
void BM_MemoryMenuAndCarLevel(benchmark::State& state) {
  if (AssetsMissing(state)) return;
  for (auto _ : state) {
    Memory start = ReadMemory();
    ResetPeak();
    auto sdl = MakeSdl(1280, 720);
    auto game = std::make_unique<Game>(*sdl);
    game->Load();
    game->Frame();
    if (!game->MenuShown()) {
      state.SkipWithError("the game scene did not open at its main menu");
      return;
    }
    for (int i = 0; i < 30; ++i) game->Frame();
    Memory menu = ReadMemory();
    AppManager::StateManager().ChangeApplicationState(Enumerators::AppState::CHOOSE_CAR);
    for (int i = 0; i < 60; ++i) game->Frame();
    Memory selection = ReadMemory();

    Memory stage, back;
    for (int round = 0; round < 2; ++round) {
      ResetPeak();
      if (!game->PlayToStageOne(Enumerators::Level::CAR_1)) {
        state.SkipWithError("CAR_1 did not reach stage one after its drive-in");
        return;
      }
      for (int i = 0; i < 30; ++i) game->Frame();
      if (round == 0) stage = ReadMemory();
      game->TearDownLevel();
      if (round == 0) back = ReadMemory();
      for (int i = 0; i < kSettleFrames; ++i) game->Frame();
      malloc_trim(0);
      Memory now = ReadMemory();
      state.counters[round == 0 ? "rss_back_settled_MiB" : "rss_second_round_settled_MiB"] = now.rss;
      state.counters[round == 0 ? "textures_settled" : "textures_second_round"] = static_cast<double>(sdl->cachedTextures());
    }
    if (game->engine.errorCount() > 0) {
      state.SkipWithError("components raised errors");
      return;
    }
    game.reset();
    sdl.reset();
    state.counters["rss_start_MiB"] = start.rss;
    state.counters["rss_menu_MiB"] = menu.rss;
    state.counters["peak_to_menu_MiB"] = menu.peak;
    state.counters["rss_selection_MiB"] = selection.rss;
    state.counters["rss_stage1_MiB"] = stage.rss;
    state.counters["peak_to_stage1_MiB"] = stage.peak;
    state.counters["rss_back_at_selection_MiB"] = back.rss;
  }
  state.SetLabel("SDL software 1280x720, CAR_1");
}
BENCHMARK(BM_MemoryMenuAndCarLevel)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// carfix of this build tree, or an empty path (and the benchmark skipped) when it or
// its asset tree is not built.
fs::path Carfix(benchmark::State& state) {
  fs::path build = BuildDir();
  fs::path carfix = build / "app" / "carfix";
  std::error_code ec;
  if (fs::is_regular_file(carfix, ec) && fs::is_directory(build / "assets", ec)) return carfix;
  state.SkipWithError(("carfix is not built: no " + carfix.string() + " or " + (build / "assets").string() +
                       " (build the targets carfix and assets)")
                          .c_str());
  return {};
}

// The real program on SDL's dummy drivers with its saved data in the scratch folder,
// its output dropped and its errors kept in a file for the message of a failed run.
class Program {
 public:
  // `fills`: the plugin's fill file of the build ("all_fail.json": no ad); `display`: an
  // X display to open the window on instead of the dummy video driver.
  Program(const fs::path& carfix, std::vector<std::string> options, const std::string& fills = "all_fail.json",
          const std::string& display = "")
      : errors_(bench::Scratch() / "carfix_stderr.txt") {
    args_ = {carfix.string(), "--asset-root", (carfix.parent_path().parent_path() / "assets").string(), "--data-dir",
             (bench::Scratch() / "data").string()};
    args_.insert(args_.end(), options.begin(), options.end());
    // As the scripted tests run it: the desktop plugin fills no ad, so no ad covers a page.
    fs::path fillFile = carfix.parent_path().parent_path() / "plugin" / "fills" / fills;
    env_ = {"SDL_AUDIODRIVER=dummy", "ZELK_PLUGIN_FILLS=" + fillFile.string()};
    env_.push_back(display.empty() ? "SDL_VIDEODRIVER=dummy" : "DISPLAY=" + display);
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      if (v.rfind("SDL_VIDEODRIVER=", 0) != 0 && v.rfind("SDL_AUDIODRIVER=", 0) != 0 && v.rfind("ZELK_PLUGIN_FILLS=", 0) != 0 &&
          v.rfind("DISPLAY=", 0) != 0)
        env_.push_back(v);
    }
    posix_spawn_file_actions_init(&files_);
    posix_spawn_file_actions_addopen(&files_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files_, STDERR_FILENO, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  ~Program() { posix_spawn_file_actions_destroy(&files_); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Starts it; 0 (and the benchmark skipped) when it cannot be.
  pid_t Start(benchmark::State& state) {
    std::vector<char*> argv, envp;
    for (std::string& a : args_) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env_) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &files_, nullptr, argv.data(), envp.data());
    if (rc == 0) return pid;
    state.SkipWithError(("posix_spawn failed: " + std::string(std::strerror(rc))).c_str());
    return 0;
  }
  // True when it ended with status 0; otherwise the benchmark is skipped with its errors.
  bool EndedCleanly(benchmark::State& state, int status) const {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    std::ifstream in(errors_);
    std::string why((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    state.SkipWithError(("carfix did not end cleanly (status " + std::to_string(status) + "): " + why).c_str());
    return false;
  }
  // Runs it to its end.
  bool Run(benchmark::State& state, rusage* usage = nullptr) {
    pid_t pid = Start(state);
    if (!pid) return false;
    int status = 0;
    rusage ignored{};
    while (wait4(pid, &status, 0, usage ? usage : &ignored) < 0 && errno == EINTR) {
    }
    return EndedCleanly(state, status);
  }

 private:
  fs::path errors_;
  std::vector<std::string> args_;
  std::vector<std::string> env_;
  posix_spawn_file_actions_t files_;
};

// What --frame-stats wrote: the program's start on the monotonic clock and, per frame,
// its end since that start and its length, in ms.
struct FrameStats {
  double startMs = 0;
  std::vector<double> endMs, lengthMs, cpuMs;
  // Build index -> the frame that first showed that scene.
  std::map<int, std::size_t> sceneFirstFrame;
};

FrameStats ReadFrameStats(const fs::path& file) {
  FrameStats stats;
  std::ifstream in(file);
  std::string line;
  const std::string startKey = "# program start on the monotonic clock: ";
  while (std::getline(in, line)) {
    if (line.rfind(startKey, 0) == 0) stats.startMs = std::stod(line.substr(startKey.size())) / 1e6;
    int scene = 0;
    std::size_t first = 0;
    if (std::sscanf(line.c_str(), "# scene %d first shown in frame %zu", &scene, &first) == 2)
      stats.sceneFirstFrame[scene] = first;
    if (line.empty() || line[0] == '#') continue;
    std::size_t index = 0;
    double end = 0, length = 0, cpu = 0;
    if (std::sscanf(line.c_str(), "%zu %lf %lf %lf", &index, &end, &length, &cpu) == 4) {
      stats.endMs.push_back(end);
      stats.lengthMs.push_back(length);
      stats.cpuMs.push_back(cpu);
    }
  }
  return stats;
}

double MonotonicMs(Clock::time_point t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }

// Twenty cars played through all their stages one after the other in one process
// (CAR_1 to CAR_12, then CAR_1 to CAR_8 again) on the SDL software backend at the
// window size of the arguments, as a child plays a long sitting. The resident memory is read at the car selection after
// each car; "growth_from_12th" is how much it rose from the 12th car to the 20th.
void BM_MemoryTwentyCars(benchmark::State& state) {
  if (AssetsMissing(state)) return;
  for (auto _ : state) {
    malloc_trim(0);
    double start = ReadMemory().rss;
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    auto sdl = MakeSdl(width, height);
    auto game = std::make_unique<Game>(*sdl);
    game->Load();
    game->Frame();
    AppManager::StateManager().ChangeApplicationState(Enumerators::AppState::CHOOSE_CAR);
    for (int i = 0; i < 60; ++i) game->Frame();
    std::vector<double> after;
    for (int car = 0; car < 20; ++car) {
      auto level = static_cast<Enumerators::Level>(static_cast<int>(Enumerators::Level::CAR_1) + car % 12);
      std::string failed = game->PlayThrough(level);
      if (!failed.empty()) {
        state.SkipWithError((std::string(Enumerators::Name(level)) + ": " + failed).c_str());
        return;
      }
      after.push_back(ReadMemory().rss);
    }
    if (game->engine.errorCount() > 0) {
      state.SkipWithError("components raised errors");
      return;
    }
    state.counters["rss_start_MiB"] = start;
    state.counters["rss_after_1_MiB"] = after[0];
    state.counters["rss_after_12_MiB"] = after[11];
    state.counters["rss_after_20_MiB"] = after[19];
    state.counters["textures_after_20_MiB"] = static_cast<double>(sdl->textureBytes()) / (1024 * 1024);
    state.counters["resizes_waiting_after_20"] = static_cast<double>(sdl->waitingResizes());
    state.counters["rss_max_MiB"] = *std::max_element(after.begin(), after.end());
    state.counters["growth_from_12th_MiB"] = after[19] - after[11];
    state.counters["peak_MiB"] = ReadMemory().peak;
  }
  state.SetLabel("SDL software " + std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)) +
                 ", 20 cars through all stages");
}
BENCHMARK(BM_MemoryTwentyCars)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The real program, from posix_spawn to its exit, with a script that quits after the
// first frame (which shows the main menu); and from posix_spawn to the end of that
// first frame, as its --frame-stats tell.
void BM_ProcessStartToMainMenu(benchmark::State& state) {
  fs::path carfix = Carfix(state);
  if (carfix.empty()) return;
  fs::path script = bench::Scratch() / "quit_after_first_frame.txt";
  std::ofstream(script) << "# the first frame is drawn before the script runs\nquit\n";
  fs::path stats = bench::Scratch() / "first_frame.txt";
  std::vector<std::string> common = {"--software",    "--scene",          std::to_string(kGameScene),           "--script",
                                     script.string(), "--screenshot-dir", (bench::Scratch() / "shots").string()};
  std::vector<std::string> timed = common;
  timed.insert(timed.end(), {"--frame-stats", stats.string()});
  Program program(carfix, timed);

  double cpu = 0, firstFrame = 0, firstFrameMax = 0;
  bool ok = true;
  for (auto _ : state) {
    auto start = Clock::now();
    rusage usage{};
    if (!(ok = program.Run(state, &usage))) break;
    state.SetIterationTime(Seconds(start));
    cpu += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    FrameStats frames = ReadFrameStats(stats);
    if (frames.endMs.empty()) {
      state.SkipWithError("carfix wrote no frame stats");
      ok = false;
      break;
    }
    double toFirst = frames.startMs + frames.endMs.front() - MonotonicMs(start);
    firstFrame += toFirst;
    firstFrameMax = std::max(firstFrameMax, toFirst);
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
  state.counters["to_first_menu_frame_ms"] = benchmark::Counter(firstFrame, benchmark::Counter::kAvgIterations);
  state.counters["to_first_menu_frame_max_ms"] = firstFrameMax;

  // The program's memory at its menu, in one more (untimed) run, paced in real time
  // as a child sees it, read from /proc after 1.5 s at the menu (the next page's
  // pictures are ready by then), before it is ended. A spawned child's ru_maxrss also
  // counts the parent's peak (the kernel carries it over the exec), so the child's
  // own VmHWM and VmRSS are read.
  Program stay(carfix, {"--software", "--scene", std::to_string(kGameScene)});
  pid_t pid = ok ? stay.Start(state) : 0;
  if (pid) {
    usleep(1'500'000);
    Memory menu = ReadMemory(std::to_string(pid));
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stay.EndedCleanly(state, status) && menu.peak > 0) {
      state.counters["rss_menu_MiB"] = menu.rss;
      state.counters["peak_MiB"] = menu.peak;
    }
  }
  state.SetLabel("carfix --software, SDL dummy driver, exit included");
}
BENCHMARK(BM_ProcessStartToMainMenu)->Iterations(8)->Unit(benchmark::kMillisecond)->UseManualTime();

// The app as it starts for a child: the real program from the logo scene, paced in
// real time as on a screen (no script), ended by SIGTERM once the game has been up
// for a while. From its --frame-stats: process start to the first logo frame and to
// the first frame of the game's main menu, and the longest frame of the whole
// start-up (its own length and its main thread's processor time, which other work on
// a busy machine does not inflate), the frame that switches to the game among them.
void BM_StartThroughLogo(benchmark::State& state) {
  fs::path carfix = Carfix(state);
  if (carfix.empty()) return;
  constexpr int kLogoScene = 0;
  fs::path stats = bench::Scratch() / "start_through_logo.txt";
  Program program(carfix, {"--software", "--scene", std::to_string(kLogoScene), "--frame-stats", stats.string()});
  double toLogo = 0, toMenu = 0, longest = 0, longestCpu = 0, switchMs = 0, switchCpu = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    pid_t pid = program.Start(state);
    if (!pid) return;
    // The logo lasts about 2.6 s and the fade 1.12 s; the SDK answers well within that.
    usleep(6'000'000);
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!program.EndedCleanly(state, status)) return;
    FrameStats frames = ReadFrameStats(stats);
    auto menu = frames.sceneFirstFrame.find(kGameScene);
    if (frames.endMs.empty() || menu == frames.sceneFirstFrame.end() || menu->second >= frames.endMs.size()) {
      state.SkipWithError("the game scene was not shown within 6 s of the start");
      return;
    }
    double startOffset = frames.startMs - MonotonicMs(start);
    state.SetIterationTime((startOffset + frames.endMs[menu->second]) / 1000);
    toLogo += startOffset + frames.endMs.front();
    toMenu += startOffset + frames.endMs[menu->second];
    // The start-up: every frame up to the first menu frame and a second of the menu after it.
    std::size_t end = std::min(frames.endMs.size(), menu->second + 60);
    for (std::size_t i = 0; i < end; ++i) {
      longest = std::max(longest, frames.lengthMs[i]);
      longestCpu = std::max(longestCpu, frames.cpuMs[i]);
    }
    switchMs = std::max(switchMs, frames.lengthMs[menu->second]);
    switchCpu = std::max(switchCpu, frames.cpuMs[menu->second]);
  }
  state.counters["to_first_logo_frame_ms"] = benchmark::Counter(toLogo, benchmark::Counter::kAvgIterations);
  state.counters["to_first_menu_frame_ms"] = benchmark::Counter(toMenu, benchmark::Counter::kAvgIterations);
  state.counters["longest_frame_ms"] = longest;
  state.counters["longest_frame_cpu_ms"] = longestCpu;
  state.counters["switch_frame_ms"] = switchMs;
  state.counters["switch_frame_cpu_ms"] = switchCpu;
  state.SetLabel("carfix --scene 0 --software, real time, SDL dummy driver");
}
BENCHMARK(BM_StartThroughLogo)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// The program to compare with, side by side: another build's carfix (the one before a
// change) named by ZELK_BENCH_BASELINE, or none.
fs::path Baseline() {
  const char* b = std::getenv("ZELK_BENCH_BASELINE");
  return b && *b ? fs::path(b) : fs::path();
}

// Percentiles of frame lengths, as counters named with `prefix`.
void ReportFrames(benchmark::State& state, std::vector<double> ms, const std::string& prefix) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
  state.counters[prefix + "p50_ms"] = at(0.5);
  state.counters[prefix + "p90_ms"] = at(0.9);
  state.counters[prefix + "p99_ms"] = at(0.99);
  state.counters[prefix + "max_ms"] = ms.back();
  state.counters[prefix + "over_16.7ms"] = static_cast<double>(ms.end() - std::upper_bound(ms.begin(), ms.end(), kFrameMs));
  state.counters[prefix + "over_33ms"] = static_cast<double>(ms.end() - std::upper_bound(ms.begin(), ms.end(), 2 * kFrameMs));
}

double Mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// Runs a script in a program to its end and returns its frame stats; empty (and the
// benchmark skipped) when the run failed. The script's pixel checks are laid out for
// 1280x720: at other sizes they are expected to fail (exit status 4).
FrameStats RunScripted(benchmark::State& state, const fs::path& carfix, const fs::path& script, int width, int height,
                       const std::string& fills = "all_fail.json") {
  fs::path stats = bench::Scratch() / "scripted_frames.txt";
  std::error_code ec;
  fs::remove(stats, ec);
  Program program(carfix,
                  {"--scene", std::to_string(kGameScene), "--script", script.string(), "--screenshot-dir",
                   (bench::Scratch() / "scripted_shots").string(), "--width", std::to_string(width), "--height",
                   std::to_string(height), "--frame-stats", stats.string()},
                  fills);
  pid_t pid = program.Start(state);
  if (!pid) return {};
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  bool pixelsOff = (width != 1280 || height != 720) && WIFEXITED(status) && WEXITSTATUS(status) == 4;
  if (!pixelsOff && !program.EndedCleanly(state, status)) return {};
  FrameStats frames = ReadFrameStats(stats);
  if (frames.lengthMs.empty()) state.SkipWithError("carfix wrote no frame stats");
  return frames;
}

// The cost of a frame per million pixels at 1280x720 (set by its run, which comes first).
double g_walkCost720 = 0, g_baselineWalkCost720 = 0;

// The walk through the game the scripted test plays (main menu, a car through its
// three stages, the finish), in the real program on the software renderer at the
// window size of the arguments: every frame's length as the program measured it, and
// the cost of a frame per million pixels (its mean length over the pixels), beside
// 1280x720's (the reference, run first). The "cpu_" figures are the same of the
// processor time the program's main thread spent in each frame: on a machine busy
// with other work they tell the program's own cost when the frame lengths cannot.
// With ZELK_BENCH_BASELINE the other program walks too, each size right after this
// one, and its figures come as "base_".
void BM_WalkFrames(benchmark::State& state) {
  fs::path carfix = Carfix(state);
  if (carfix.empty()) return;
  int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  fs::path script = ZELK_SOURCE_DIR "/tests/scripts/game_walk.script";
  fs::path baseline = Baseline();
  std::vector<double> all, cpu, baseAll, baseCpu;
  for (auto _ : state) {
    FrameStats frames = RunScripted(state, carfix, script, width, height);
    if (frames.lengthMs.empty()) return;
    all.insert(all.end(), frames.lengthMs.begin(), frames.lengthMs.end());
    cpu.insert(cpu.end(), frames.cpuMs.begin(), frames.cpuMs.end());
    state.SetIterationTime(std::accumulate(frames.lengthMs.begin(), frames.lengthMs.end(), 0.0) / 1000);
    if (!baseline.empty()) {
      FrameStats before = RunScripted(state, baseline, script, width, height);
      if (before.lengthMs.empty()) return;
      baseAll.insert(baseAll.end(), before.lengthMs.begin(), before.lengthMs.end());
      baseCpu.insert(baseCpu.end(), before.cpuMs.begin(), before.cpuMs.end());
    }
  }
  double megapixels = static_cast<double>(width) * height / 1e6;
  state.counters["frames"] = static_cast<double>(all.size());
  ReportFrames(state, all, "");
  ReportFrames(state, cpu, "cpu_");
  double cost = Mean(all) / megapixels;
  if (width == 1280 && height == 720) g_walkCost720 = cost;
  state.counters["ms_per_Mpx"] = cost;
  if (g_walkCost720 > 0) state.counters["Mpx_cost_vs_720p"] = cost / g_walkCost720;
  if (!baseAll.empty()) {
    ReportFrames(state, baseAll, "base_");
    double baseCost = Mean(baseAll) / megapixels;
    if (width == 1280 && height == 720) g_baselineWalkCost720 = baseCost;
    state.counters["base_ms_per_Mpx"] = baseCost;
    if (g_baselineWalkCost720 > 0) state.counters["base_Mpx_cost_vs_720p"] = baseCost / g_baselineWalkCost720;
    state.counters["p90_vs_base"] = state.counters["p90_ms"] / std::max(1e-9, static_cast<double>(state.counters["base_p90_ms"]));
  }
  state.SetLabel("game_walk.script, software renderer " + std::to_string(width) + "x" + std::to_string(height) +
                 (baseline.empty() ? "" : ", then the baseline"));
}
// 1280x720 first: the others' per-pixel cost is given beside its.
BENCHMARK(BM_WalkFrames)
    ->Args({1280, 720})
    ->Args({1024, 768})
    ->Args({1280, 800})
    ->Args({1440, 810})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({1000, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// With every simulated network filling, at 1920x1080: the frames of the walk with ads, and the
// frames an interstitial is on screen (a script that taps "play" on the main menu and
// looks at the interstitial for three seconds; the frames from half a second after the
// tap to three and a half).
void BM_AdsFrames(benchmark::State& state) {
  fs::path carfix = Carfix(state);
  if (carfix.empty()) return;
  // The walk through the game with its ads: the scripted test's (menu, interstitial, cars, a stage, the quit question).
  fs::path walk = ZELK_SOURCE_DIR "/tests/scripts/ads.script";
  fs::path interstitial = bench::Scratch() / "interstitial.script";
  // The script starts after the first frame: the tap's frames are 121 and 122.
  std::ofstream(interstitial) << "wait 2.0\ntap @Canvas/MainMenu/Button_Play\nwait 4.0\nquit\n";
  constexpr std::size_t kShownFrom = 1 + 120 + 2 + 30, kShownTo = kShownFrom + 180;
  fs::path baseline = Baseline();
  std::vector<fs::path> programs = {carfix};
  if (!baseline.empty()) programs.push_back(baseline);
  std::vector<std::vector<double>> walkMs(programs.size()), shownMs(programs.size());
  for (auto _ : state) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      FrameStats w = RunScripted(state, programs[p], walk, 1920, 1080, "all_fill.json");
      FrameStats i = RunScripted(state, programs[p], interstitial, 1920, 1080, "all_fill.json");
      if (w.lengthMs.empty() || i.lengthMs.size() < kShownTo) {
        if (!i.lengthMs.empty()) state.SkipWithError("the interstitial script ended early");
        return;
      }
      walkMs[p].insert(walkMs[p].end(), w.lengthMs.begin(), w.lengthMs.end());
      shownMs[p].insert(shownMs[p].end(), i.lengthMs.begin() + kShownFrom, i.lengthMs.begin() + kShownTo);
      if (p == 0) state.SetIterationTime(std::accumulate(w.lengthMs.begin(), w.lengthMs.end(), 0.0) / 1000);
    }
  }
  for (std::size_t p = 0; p < programs.size(); ++p) {
    std::string prefix = p == 0 ? "" : "base_";
    ReportFrames(state, walkMs[p], prefix + "walk_");
    ReportFrames(state, shownMs[p], prefix + "interstitial_");
  }
  state.SetLabel("all_fill.json, software renderer 1920x1080" + std::string(baseline.empty() ? "" : ", then the baseline"));
}
BENCHMARK(BM_AdsFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// A virtual X server of its own (Xvfb on the first free display it finds), for as
// long as it lives; ok() is false when there is none to start.
class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclose(&files, fds[0]);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&pid_, "Xvfb", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    close(fds[1]);
    if (rc != 0) {
      pid_ = 0;
      close(fds[0]);
      return;
    }
    // Xvfb writes its display number once it is ready.
    char number[16] = {};
    ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n > 0) display_ = ":" + std::string(number, static_cast<std::size_t>(n - (number[n - 1] == '\n' ? 1 : 0)));
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool ok() const { return !display_.empty(); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

// Processor seconds a process has used (user and system, all its threads), and its threads.
struct Cpu {
  double seconds = 0;
  int threads = 0;
};
Cpu ReadCpu(pid_t pid) {
  Cpu c;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15, threads 20.
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return c;
  std::istringstream rest(text.substr(close + 2));
  std::vector<std::string> f((std::istream_iterator<std::string>(rest)), std::istream_iterator<std::string>());
  if (f.size() < 18) return c;
  double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  c.seconds = (std::stod(f[11]) + std::stod(f[12])) / tick;
  c.threads = std::stoi(f[17]);
  return c;
}

// The main menu left alone in a window of a virtual X server (1920x1080), drawn with
// the software renderer in real time: the processor the program uses (per cent of one
// processor) over five seconds, after three to settle, and its threads. With
// ZELK_BENCH_BASELINE the other program is measured the same way right after.
void BM_IdleMenuWindowCpu(benchmark::State& state) {
  fs::path carfix = Carfix(state);
  if (carfix.empty()) return;
  VirtualDisplay x(1920, 1080);
  if (!x.ok()) {
    state.SkipWithError("no Xvfb to open a window on");
    return;
  }
  fs::path baseline = Baseline();
  std::vector<fs::path> programs = {carfix};
  if (!baseline.empty()) programs.push_back(baseline);
  std::vector<double> percent(programs.size());
  std::vector<int> threads(programs.size());
  for (auto _ : state) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      Program program(programs[p], {"--software", "--scene", std::to_string(kGameScene), "--width", "1920", "--height", "1080"},
                      "all_fail.json", x.display());
      pid_t pid = program.Start(state);
      if (!pid) return;
      usleep(3'000'000);
      Cpu from = ReadCpu(pid);
      auto start = Clock::now();
      usleep(5'000'000);
      Cpu to = ReadCpu(pid);
      double wall = Seconds(start);
      kill(pid, SIGTERM);
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (!program.EndedCleanly(state, status)) return;
      percent[p] = 100 * (to.seconds - from.seconds) / wall;
      threads[p] = to.threads;
      if (p == 0) state.SetIterationTime(wall);
    }
  }
  state.counters["cpu_%"] = percent[0];
  state.counters["threads"] = threads[0];
  if (programs.size() > 1) {
    state.counters["base_cpu_%"] = percent[1];
    state.counters["base_threads"] = threads[1];
  }
  state.SetLabel("carfix --software, main menu, Xvfb 1920x1080" + std::string(baseline.empty() ? "" : ", then the baseline"));
}
BENCHMARK(BM_IdleMenuWindowCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// The wire screen open over CAR_1's underside, on the SDL software backend at the
// window size of the arguments: one frame (Tick + Render) once its grow animation is
// over, as the child mends the wires.
void BM_FrameWireScreen(benchmark::State& state) {
  if (AssetsMissing(state)) return;
  int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  auto sdl = MakeSdl(width, height);
  auto game = std::make_unique<Game>(*sdl);
  game->Load();
  game->Frame();
  using Stage = Enumerators::StateRepair;
  auto& quests = AppManager::QuestManager();
  if (!game->PlayToStageOne(Enumerators::Level::CAR_1)) {
    state.SkipWithError("CAR_1 did not reach stage one after its drive-in");
    return;
  }
  for (auto& [tool, spots] : game->Car()->RepairsFirst())
    for (auto& spot : spots) {
      spot->SetIsRepair(true);
      spot->Quest()->Complicting();
      quests.CheckComplictQuest(Stage::First, std::string(Enumerators::Name(spot->_tools)));
    }
  game->Frame();
  if (!game->Click("Canvas/GamePage/Button_Next/Button_Next") ||
      !game->FramesUntil([&] { return game->InStage(Stage::Second); }, 5)) {
    state.SkipWithError("stage two was not reached");
    return;
  }
  for (int i = 0; i < 60; ++i) game->Frame();
  AppManager::UiManager().ShowPopup(Enumerators::Popup::DISPLAY_SCAN_POPUP);
  for (int i = 0; i < 120; ++i) game->Frame();
  engine::GameObject* screen = game->engine.Find("CanvasPopup/ScanDisplay_Popup");
  if (!screen || !screen->activeInHierarchy()) {
    state.SkipWithError("the wire screen did not open");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    auto start = Clock::now();
    game->Frame();
    ms.push_back(Seconds(start) * 1000);
  }
  if (game->engine.errorCount() > 0) {
    state.SkipWithError("components raised errors");
    return;
  }
  ReportFrames(state, ms, "");
  state.counters["hidden_quads"] = sdl->hiddenLastFrame();
  state.SetLabel("SDL software " + std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(BM_FrameWireScreen)
    ->Args({1920, 1080})
    ->Args({1280, 720})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// In process: backend, engine, the game scene's load and its first rendered frame
// (the time measured), then the teardown (a counter). Arg 0: null backend; 1: SDL
// software 1280x720.
void BM_InProcessToMainMenu(benchmark::State& state) {
  if (AssetsMissing(state)) return;
  bool sdl = state.range(0) != 0;
  double teardown = 0, load = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    std::unique_ptr<engine::Backend> backend;
    if (sdl)
      backend = MakeSdl(1280, 720);
    else
      backend = std::make_unique<engine::NullBackend>();
    auto game = std::make_unique<Game>(*backend);
    auto loadStart = Clock::now();
    game->Load();
    load += Seconds(loadStart);
    game->Frame();
    state.SetIterationTime(Seconds(start));
    if (!game->MenuShown() || game->engine.errorCount() > 0) {
      state.SkipWithError("the first frame does not show the main menu, or components raised errors");
      break;
    }
    auto end = Clock::now();
    game.reset();
    backend.reset();
    teardown += Seconds(end);
  }
  state.counters["scene_load_ms"] = benchmark::Counter(load * 1000, benchmark::Counter::kAvgIterations);
  state.counters["teardown_ms"] = benchmark::Counter(teardown * 1000, benchmark::Counter::kAvgIterations);
  state.SetLabel(sdl ? "SDL software 1280x720" : "null backend");
}
BENCHMARK(BM_InProcessToMainMenu)->Arg(0)->Arg(1)->Iterations(8)->Unit(benchmark::kMillisecond)->UseManualTime();

// One frame (Tick + Render) in CAR_1's stage one after its drive-in. Arg 0: null
// backend (the engine's work and the draw list alone); 1: SDL software 1280x720;
// 2: SDL software 1920x1080.
void BM_FrameStageOne(benchmark::State& state) {
  if (AssetsMissing(state)) return;
  std::unique_ptr<engine::Backend> backend;
  const char* label = "null backend";
  if (state.range(0) == 1) {
    backend = MakeSdl(1280, 720);
    label = "SDL software 1280x720";
  } else if (state.range(0) == 2) {
    backend = MakeSdl(1920, 1080);
    label = "SDL software 1920x1080";
  } else {
    backend = std::make_unique<engine::NullBackend>();
  }
  auto game = std::make_unique<Game>(*backend);
  game->Load();
  game->Frame();
  if (!game->PlayToStageOne(Enumerators::Level::CAR_1)) {
    state.SkipWithError("CAR_1 did not reach stage one after its drive-in");
    return;
  }
  auto start = Clock::now();
  for (auto _ : state) game->Frame();
  double ms = Seconds(start) * 1000;
  if (game->engine.errorCount() > 0 || !game->InStageOne()) {
    state.SkipWithError("components raised errors, or the level left stage one");
    return;
  }
  state.counters["of_60fps_frame_%"] = 100.0 * ms / std::max<double>(1, state.iterations()) / kFrameMs;
  if (auto* null = dynamic_cast<engine::NullBackend*>(backend.get()))
    state.counters["draw_commands"] = static_cast<double>(null->lastFrame.commands.size());
  state.SetLabel(label);
}
// Fixed counts: each run first plays the 6.4 s drive-in, which should happen once.
BENCHMARK(BM_FrameStageOne)->Arg(0)->Iterations(3000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameStageOne)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameStageOne)->Arg(2)->Iterations(150)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
