/*
 * Owns the car levels and routes control to the one being played. BuildLevels makes a GameCar per
 * level under the canvas; PlayGame tears down the current game and points ActivGameService at
 * another, and from then on Update, FixedUpdate and NextState go to it. ActivGameService is a raw
 * pointer into Games, so whatever clears the map must null it too.
 */
#include "game/repair/GameManager.h"

#include "engine/ui/Canvas.h"
#include "game/repair/GameCar.h"
#include "game/repair/GamePage.h"
#include "game/shell/AppManager.h"
#include "game/shell/UiManager.h"

namespace ZelkProject {

namespace {

// The scaler's first factor (as for a 584-unit-high layout); every level's Init
// replaces it by the canvases' own rule.
constexpr float kStartHeight = 584;

}  // namespace

GameManager::GameManager(engine::Engine& engine) : engine_(engine) { BuildLevels(); }

GameManager::~GameManager() = default;

void GameManager::BuildLevels() {
  Games.clear();
  ActivGameService = nullptr;
  engine::GameObject& canvas = CanvasGame();
  for (int i = 0; i < Enumerators::LevelCount; ++i) {
    // The cast turns 0 up to LevelCount - 1 into levels, so the enumerators must run from zero
    // without gaps.
    auto level = static_cast<Enumerators::Level>(i);
    Games.emplace(level, std::make_unique<GameCar>(canvas.transform(), level));
  }
  const float fit = engine::Canvas::FitReferenceScale(engine_.backend().ScreenSize());
  canvas.RequireComponent<engine::Canvas>().SetScaleFactor(fit * engine::Canvas::kReferenceHeight / kStartHeight);
}

engine::GameObject& GameManager::CanvasGame() {
  if (!_canvasGame) _canvasGame = engine_.FindRequired("CanvasGame");
  return *_canvasGame;
}

ZelkProject::GamePage* GameManager::GamePage() {
  if (!_gamePage) {
    IUiManager& ui = AppManager::UiManager();
    if (ui.Has(Enumerators::Page::GAME_PAGE))
      _gamePage = dynamic_cast<ZelkProject::GamePage*>(&ui.Get(Enumerators::Page::GAME_PAGE));
  }
  return _gamePage;
}

GameCar* GameManager::GetGameCarActiv() { return dynamic_cast<GameCar*>(ActivGameService); }

GameCar* GameManager::GetGame(Enumerators::Level level) {
  auto it = Games.find(level);
  return it == Games.end() ? nullptr : dynamic_cast<GameCar*>(it->second.get());
}

void GameManager::Init() {
  for (auto& [level, game] : Games) game->Init();
}

void GameManager::Update() {
  if (ActivGameService) ActivGameService->Update();
}

void GameManager::FixedUpdate() {
  if (ActivGameService) ActivGameService->FixedUpdate();
}

void GameManager::PlayGame(Enumerators::Level level) {
  DistroyGame();
  // For a level missing from Games, at throws, and by then the previous game is already torn down.
  ActivGameService = Games.at(level).get();
  ActivGameService->PlayGame(level);
}

void GameManager::NextState() {
  if (!ActivGameService) throw engine::Error("no car level is being played");
  ActivGameService->NextState();
}

void GameManager::DistroyGame() {
  SelecTool = Enumerators::Tools::NONE;
  IUiManager& ui = AppManager::UiManager();
  ui.ResetPopup();
  ui.ResetPage();
  if (ActivGameService) {
    ActivGameService->DistroyGame();
    // With the pointer null, a second call resets only the held tool, the popups and the page.
    ActivGameService = nullptr;
  }
}

void GameManager::RebindScene() {
  // Emptied before BuildLevels runs, or CanvasGame could hand back the old scene's object as the
  // parent of the new levels.
  _canvasGame = nullptr;
  _gamePage = nullptr;
  StartPage = nullptr;
  Smoke = nullptr;
  SelecTool = Enumerators::Tools::NONE;
  BuildLevels();
}

}  // namespace ZelkProject
