#pragma once
// The real game scene on the null backend, with the shortcuts the car-level tests
// share: play a car, walk it to a stage, mark spots repaired the way the spots do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/testing/Harness.h"
#include "engine/ui/EventSystem.h"
#include "game/GameScene.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/GamePage.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/StateManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/CarDnoHandle.h"
#include "game/tools/CarHandle.h"

namespace ZelkProject::testing {

// Every draw is the same number, so a test decides which underside layout comes up.
class FixedRandom final : public engine::Random {
 public:
  explicit FixedRandom(float value) : value_(value) {}
  float Value() override { return value_; }

 private:
  float value_;
};

class GameSceneTest : public ::testing::Test {
 protected:
  using Level = Enumerators::Level;
  using StateRepair = Enumerators::StateRepair;
  using AppState = Enumerators::AppState;

  engine::Harness h;
  engine::Engine& e = h.engine();

  void SetUp() override {
    e.scenes().Register(2, "Game", BuildGameScene);
    h.LoadScene(2);
    h.Frame();
    ASSERT_EQ(h.errors(), 0);
  }
  void TearDown() override { EXPECT_EQ(h.errors(), 0); }

  GameManager& Game() { return AppManager::GameManager().Get(); }
  GameCar& Car() {
    GameCar* car = Game().GetGameCarActiv();
    if (!car) throw engine::Error("no car level is being played");
    return *car;
  }
  GamePage& Page() { return *Game().GamePage(); }
  IUiManager& Ui() { return AppManager::UiManager(); }
  AppState State() { return AppManager::StateManager().State(); }

  // As the car selection does it.
  void Play(Level level = Level::CAR_1) {
    AppManager::StateManager().ChangeApplicationState(AppState::START);
    Game().PlayGame(level);
  }
  // The drive-in takes 6.4 s; one more frame lets the stage's spots set up.
  void PlayToStageOne(Level level = Level::CAR_1) {
    Play(level);
    h.Seconds(6.5f);
    ASSERT_EQ(Car().StateRepair(), StateRepair::First);
  }

  // What a spot does when its repair is done, and what the tool does when it is
  // home again.
  void RepairFirst(CarHandle& spot) {
    spot.SetIsRepair(true);
    spot.Quest()->Complicting();
    AppManager::QuestManager().CheckComplictQuest(StateRepair::First, std::string(Enumerators::Name(spot._tools)));
  }
  void RepairSecond(CarDnoHandle& spot) {
    spot.SetIsRepair(true);
    spot.Quest()->Complicting();
    AppManager::QuestManager().CheckComplictQuest(StateRepair::Second, std::string(Enumerators::Name(spot.Tools)));
  }
  void RepairAllFirst() {
    for (auto& [tool, spots] : Car().RepairsFirst())
      for (auto& spot : spots) RepairFirst(*spot);
  }
  void RepairAllSecond() {
    for (auto& [tool, spots] : Car().RepairsSecondSpots())
      for (auto& spot : spots) RepairSecond(*spot);
  }

  void TapNext() { h.TapOn("Canvas/GamePage/Button_Next/Button_Next"); }
  void TapBack() { h.TapOn("Canvas/GamePage/Button_Back/Button_Back"); }
  // Stage one done and "next" pressed: the level is in stage two.
  void PlayToStageTwo(Level level = Level::CAR_1) {
    PlayToStageOne(level);
    RepairAllFirst();
    TapNext();
    h.Seconds(2.1f);
    ASSERT_EQ(Car().StateRepair(), StateRepair::Second);
    h.Frame();  // the underside's spots set up
  }
  void PlayToStageThree(Level level = Level::CAR_1) {
    PlayToStageTwo(level);
    RepairAllSecond();
    TapNext();
    h.Seconds(2.1f);
    ASSERT_EQ(Car().StateRepair(), StateRepair::Third);
  }

  // Sounds started so far whose clip is the code's ("04_BUTTON_NEXT").
  int Played(std::string_view code) {
    int n = 0;
    for (const std::string& clip : h.backend().audio.played)
      if (clip.size() >= code.size() && clip.compare(clip.size() - code.size(), code.size(), code) == 0) ++n;
    return n;
  }
  bool Active(engine::GameObject* o) { return o && o->activeSelf(); }
  // A child by path, or null.
  static engine::GameObject* Child(engine::GameObject* from, std::string_view path) {
    engine::Transform* t = from ? from->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }
};

}  // namespace ZelkProject::testing
