#pragma once
// One car level: loads the car's repair scene and its driving car from their
// templates, draws the underside layout, collects the repair spots and touch zones per
// tool, drives the car in, and steps through the stages START, First, Second, Third,
// Finish as the game page's "next" asks. All its delays are timers of the timer
// service, so they run in scaled game time.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Color.h"
#include "engine/assets/Texture.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"
#include "game/repair/GameManager.h"
#include "game/shell/TimerManager.h"

namespace ZelkProject {

class AnimationControllCar;
class CarDnoHandle;
class CarHandle;
class DesignCar;
class GamePage;

class GameCar final : public IGameService {
 public:
  // `parent` is "CanvasGame"; nothing is built until PlayGame.
  GameCar(engine::Transform& parent, Enumerators::Level level);
  ~GameCar() override;

  Enumerators::Level Level() const override { return _level; }
  // "Object/Car/<level>", loaded on first use and kept.
  std::shared_ptr<const engine::Template> LevelTemplate() override;
  // "Object/Car_Animation/<level>", likewise.
  std::shared_ptr<const engine::Template> AnimationTemplate();
  std::shared_ptr<const engine::Template> GetResources(const std::string& path) override;

  void Init() override;
  void Update() override;
  void FixedUpdate() override;
  void NextState() override;
  void PlayGame(Enumerators::Level level) override;
  void DistroyGame() override;
  void ChackFinalSecondStat() override;
  void OffAnimatoinRepairFirst() override;
  void FinishAnimation() override;

  void ChackFinalFirstStat();
  // Whether every spot of the stage is repaired; offers "next" when so.
  bool FinalFirstStat(Enumerators::StateRepair repair);
  void OnAnimatoinRepairFirst();
  // The painted body goes onto the driving car / the driving car's body as loaded.
  void SetCarSpriteRenderer();
  void SetSpritedisc();
  void SetDefoldTextur();

  Enumerators::StateRepair StateRepair() const { return _stateRepair; }
  // The design stage controller of the level being played; null before PlayGame.
  DesignCar* RepairsThird() const { return _repairsThird.get(); }
  // The underside layout drawn for this play ("SecondRepair_" + Variant()).
  engine::GameObject* RepairSecond() const { return _repairSecond.Get(); }
  engine::GameObject* RepairFirst() const { return _repairFirst.Get(); }
  engine::GameObject* RepairThird() const { return _repairThird.Get(); }
  int Variant() const { return _variant; }
  // The repair scene and the driving car of this play; null when torn down.
  engine::GameObject* LevelObject() const { return _objectLevel.Get(); }
  engine::GameObject* AnimationObject() const { return _animationCar.Get(); }
  engine::Animator* LevelAnimator() const { return _animator.Get(); }
  // The driving car's body texture (this play's own copy).
  const engine::Texture* CarTexture() const { return _carTexture.get(); }
  const std::map<Enumerators::Tools, std::vector<engine::Ref<CarHandle>>>& RepairsFirst() const { return _repairsFirst; }
  const std::map<Enumerators::ToolsSecond, std::vector<engine::Ref<CarDnoHandle>>>& RepairsSecondSpots() const {
    return _repairsSecond;
  }

  bool IsFirstRepair = false;
  bool IsSecondRepair = false;
  bool IsThirdRepair = false;
  engine::Ref<ZelkProject::AnimationControllCar> AnimationControllCar;
  // The touch zones of each tool's spots; the held tool switches its zones on.
  std::map<Enumerators::Tools, std::vector<engine::Ref<engine::Image>>> TuchZoneTool;
  std::map<Enumerators::ToolsSecond, std::vector<engine::Ref<engine::Image>>> TuchZoneTool2;

  // Every image of the group's subtree that is active and a ray target, each switched
  // to no longer be one: the spots take the pointer only while their tool is held.
  static std::vector<engine::Ref<engine::Image>> CollectTouchZones(engine::GameObject& group);

 private:
  engine::Engine& engine() const { return _parentTransform->gameObject().engine(); }
  engine::Image& BackImage() const;

  // Drive-in steps and other delays.
  void DriveIn(const Utilites::TimerParameters&);
  void DriveInSmoke(const Utilites::TimerParameters&);
  void DriveInEnd(const Utilites::TimerParameters&);
  void CrashSound(const Utilites::TimerParameters&);
  void ToolsTouchable(const Utilites::TimerParameters&);
  void DriveOff(const Utilites::TimerParameters&);

  engine::Transform* _parentTransform;
  std::shared_ptr<const engine::Template> _levelTemplate;
  std::shared_ptr<const engine::Template> _animationTemplate;
  Enumerators::Level _level;
  engine::Ref<engine::GameObject> _objectLevel;
  Enumerators::StateRepair _stateRepair = Enumerators::StateRepair::START;
  GamePage* _page = nullptr;
  std::map<Enumerators::Tools, std::vector<engine::Ref<CarHandle>>> _repairsFirst;
  std::map<Enumerators::ToolsSecond, std::vector<engine::Ref<CarDnoHandle>>> _repairsSecond;
  std::unique_ptr<DesignCar> _repairsThird;
  engine::Ref<engine::SpriteRenderer> _carSpriteRenderer;
  engine::Ref<engine::SpriteRenderer> _disc1;
  engine::Ref<engine::SpriteRenderer> _disc2;
  engine::Ref<engine::SpriteRenderer> _disc3;
  engine::Ref<engine::SpriteRenderer> _disc4;
  std::vector<engine::Color32> _pixelsBack;
  engine::Ref<engine::GameObject> _repairFirst;
  engine::Ref<engine::GameObject> _repairSecond;
  engine::Ref<engine::GameObject> _repairThird;
  engine::Ref<engine::GameObject> _animationCar;
  engine::Ref<engine::Animator> _animator;
  int _variant = 0;
  // This play's own copies: painting and the finish never touch the loaded pictures,
  // so every play starts from the unpainted car.
  std::shared_ptr<engine::Texture> _carTexture;
  std::shared_ptr<engine::Texture> _backTexture;
};

}  // namespace ZelkProject
