#pragma once
// The twelve car levels, one per Level, built under the scene's "CanvasGame", and the
// one being played. The manager forwards the frame and fixed ticks to the active
// level and keeps what the level and the tools share: the held first-stage tool, the
// start page and its smoke.
#include <map>
#include <memory>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "game/shell/Enumerators.h"
#include "game/shell/IService.h"

namespace ZelkProject {

class GameCar;
class GameManager;
class GamePage;
class StartPage;

// One car level as the manager drives it.
class IGameService {
 public:
  virtual ~IGameService() = default;
  virtual Enumerators::Level Level() const = 0;
  virtual std::shared_ptr<const engine::Template> LevelTemplate() = 0;
  // A template by resource path; nothing when the path holds none.
  virtual std::shared_ptr<const engine::Template> GetResources(const std::string& path) = 0;
  virtual void Init() = 0;
  virtual void Update() = 0;
  virtual void FixedUpdate() = 0;
  virtual void NextState() = 0;
  virtual void PlayGame(Enumerators::Level level) = 0;
  virtual void DistroyGame() = 0;
  virtual void ChackFinalSecondStat() = 0;
  virtual void OffAnimatoinRepairFirst() = 0;
  virtual void FinishAnimation() = 0;
};

class IGameManager {
 public:
  virtual ~IGameManager() = default;
  virtual GameManager& Get() = 0;
  // The level being played, or null.
  virtual GameCar* GetGameCarActiv() = 0;
};

class GamesControllBase {
 public:
  // In Level order.
  std::map<Enumerators::Level, std::unique_ptr<IGameService>> Games;
  IGameService* ActivGameService = nullptr;
};

class GameManager final : public GamesControllBase, public IGameManager, public IService {
 public:
  // Needs "CanvasGame" in the scene: the levels are built under it.
  explicit GameManager(engine::Engine& engine);
  ~GameManager() override;

  // The first-stage tool the player holds; NONE when none.
  Enumerators::Tools SelecTool = Enumerators::Tools::NONE;
  // Registered by the start page.
  engine::Ref<engine::ParticleSystem> Smoke;
  ZelkProject::StartPage* StartPage = nullptr;

  GameManager& Get() override { return *this; }
  GameCar* GetGameCarActiv() override;

  // The scene object "CanvasGame", found on first use.
  engine::GameObject& CanvasGame();
  // The game page of the page manager, fetched on first use; null while the page
  // table does not hold it.
  ZelkProject::GamePage* GamePage();

  void SelectingTool(Enumerators::Tools tools) { SelecTool = tools; }
  // Tears down whatever is being played, then starts the level.
  void PlayGame(Enumerators::Level level);
  // Advances the active level; without one it is the caller's error.
  void NextState();
  void DistroyGame();
  // The level's car, or null.
  GameCar* GetGame(Enumerators::Level level);

  // The game scene was built again: the levels are rebuilt under the new
  // "CanvasGame", and the old game page, start page and active level are forgotten.
  void RebindScene();

  void Init() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void BuildLevels();

  engine::Engine& engine_;
  engine::Ref<engine::GameObject> _canvasGame;
  ZelkProject::GamePage* _gamePage = nullptr;
};

}  // namespace ZelkProject
