#pragma once
// The game scene (build index 2), built in code: the cameras, the canvases the
// services and car levels draw on, the cursor object the repair tools hang from,
// and last the entry object "Main", whose start-up needs all of them.
//
// Drawing order, back to front: "Canvas" (the pages, which carry the backdrops),
// the driving car (a canvas of its own, sort order 1, in its template), "CanvasGame"
// (the car level's repair scene over the car), "CanvasCursor" (the held tool) and
// "CanvasPopup".
#include <functional>
#include <vector>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace ZelkProject {

constexpr int kSortCanvas = 0;
constexpr int kSortDrivingCar = 1;
constexpr int kSortCanvasGame = 2;
constexpr int kSortCanvasCursor = 3;
constexpr int kSortCanvasPopup = 4;

void BuildGameScene(engine::Scene& scene);

// What the game scene reads when it starts, in small steps a loading screen can run
// one a frame beforehand so that the scene's first frame finds it ready: the page and
// popup templates (parsed and kept), the sounds, and the main menu's pictures (held
// by the engine's warm-up until the scene starts and takes them).
std::vector<std::function<void(engine::Engine&)>> GameSceneWarmSteps();

}  // namespace ZelkProject
