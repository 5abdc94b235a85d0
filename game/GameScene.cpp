/*
 * Creates the game scene's objects on the scene's engine, and separately offers the loading work
 * as a list of steps to run beforehand. Cameras come before canvases because MakeCanvas needs one,
 * and all four canvases made here use the UI camera. Component types are registered on both paths,
 * so the scene can be built whether or not the steps have run.
 */
#include "game/GameScene.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Warmup.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Scene.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/GameRegistration.h"
#include "game/shell/Main.h"

namespace ZelkProject {

namespace {

// Camera and sorting order are set before ApplyLayout, so the layout runs on a configured canvas.
// The returned reference lets the caller hang children from it, as is done for "Cursor".
engine::Canvas& MakeCanvas(engine::Engine& e, const char* name, int sortingOrder, engine::Camera& camera) {
  engine::GameObject& o = e.CreateObject(name);
  o.AddComponent<engine::RectTransform>();
  auto& canvas = o.AddComponent<engine::Canvas>();
  canvas.worldCamera = camera;
  canvas.sortingOrder = sortingOrder;
  canvas.ApplyLayout();
  return canvas;
}

}  // namespace

void BuildGameScene(engine::Scene& scene) {
  engine::Engine& e = scene.root().engine();
  RegisterGameComponents(e.Module<engine::ComponentRegistry>());
  // The result is not used; the call is there to have the event system in place before the objects
  // below.
  e.Module<engine::EventSystem>();

  // Both show at least the reference layout's width, as the canvases do: the
  // driving car keeps to the garage drawn on the pages at every screen shape.
  auto& mainCamera = e.CreateObject("Main Camera").AddComponent<engine::Camera>();
  mainCamera.isMain = true;
  mainCamera.referenceWidth = engine::Canvas::kReferenceWidth;
  auto& uiCamera = e.CreateObject("UICamera").AddComponent<engine::Camera>();
  uiCamera.referenceWidth = engine::Canvas::kReferenceWidth;

  MakeCanvas(e, "Canvas", kSortCanvas, uiCamera);
  MakeCanvas(e, "CanvasGame", kSortCanvasGame, uiCamera);
  engine::Canvas& cursorCanvas = MakeCanvas(e, "CanvasCursor", kSortCanvasCursor, uiCamera);
  e.CreateObject("Cursor", &cursorCanvas.transform());
  MakeCanvas(e, "CanvasPopup", kSortCanvasPopup, uiCamera);

  e.CreateObject("Main").AddComponent<Main>();
}

// Nothing loads until the caller runs a step. The steps capture nothing, so the list can be kept
// and run later, but in order: the component types must be registered before the templates that
// name them are read.
std::vector<std::function<void(engine::Engine&)>> GameSceneWarmSteps() {
  return {
      // The templates name the game's component types.
      [](engine::Engine& e) { RegisterGameComponents(e.Module<engine::ComponentRegistry>()); },
      [](engine::Engine& e) { e.Module<engine::Warmup>().AddTemplate("UI/Page/MainMenu"); },
      [](engine::Engine& e) { e.resources().LoadAll<engine::Template>("UI/Page"); },
      [](engine::Engine& e) { e.resources().LoadAll<engine::Template>("UI/Popup"); },
      [](engine::Engine& e) { e.resources().Load<engine::Template>("UI/Arrow"); },
      [](engine::Engine& e) { e.resources().LoadAll<engine::AudioClip>("Sounds"); },
  };
}

}  // namespace ZelkProject
