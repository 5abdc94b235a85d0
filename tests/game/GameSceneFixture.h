#pragma once
// The real game scene on the null backend, entered at its main menu, with the
// shortcuts the game's tests share: the pages and services, game time, the sounds
// started, the car strip, playing a car and walking it to a stage, marking spots
// repaired the way the spots do.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/testing/Harness.h"
#include "game/GameScene.h"
#include "game/pages/ChooseCarPage.h"
#include "game/pages/FinishPopup.h"
#include "game/pages/StartPage.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/GamePage.h"
#include "game/repair/PointButton.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/StateManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/CarDnoHandle.h"
#include "game/tools/CarHandle.h"

namespace testsupport::game {

using namespace ZelkProject;

using AppState = Enumerators::AppState;
using Level = Enumerators::Level;
using Page = Enumerators::Page;
using Popup = Enumerators::Popup;
using SoundCode = Enumerators::SoundCode;
using StateRepair = Enumerators::StateRepair;
using Tools = Enumerators::Tools;
using ToolsSecond = Enumerators::ToolsSecond;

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
  static constexpr const char* kNextArrow = "Canvas/ChooseCarPage/Button_Next_Car/Button_Next_Car";
  static constexpr const char* kLastArrow = "Canvas/ChooseCarPage/Button_Last_Car/Button_Last_Car";

  engine::Harness h;
  engine::Engine& e = h.engine();

  void SetUp() override {
    e.scenes().Register(2, "Game", BuildGameScene);
    h.LoadScene(2);
    h.Frame();
    ASSERT_EQ(h.errors(), 0);
  }
  void TearDown() override { EXPECT_EQ(h.errors(), 0) << "no component raised an error"; }

  // The services and pages.
  GameManager& Game() { return AppManager::GameManager().Get(); }
  GameCar& Car() {
    GameCar* car = Game().GetGameCarActiv();
    if (!car) throw engine::Error("no car level is being played");
    return *car;
  }
  GamePage& Page() { return *Game().GamePage(); }
  IUiManager& Ui() { return AppManager::UiManager(); }
  IQuestManager& Quests() { return AppManager::QuestManager(); }
  ISoundManager& Sounds() { return AppManager::SoundManager(); }
  AppState State() { return AppManager::StateManager().State(); }
  ChooseCarPage& Choose() { return static_cast<ChooseCarPage&>(Ui().Get(Page::CHOOSE_CAR_PAGE)); }
  StartPage& Start() { return static_cast<StartPage&>(Ui().Get(Page::START_PAGE)); }
  FinishPopup& Finish() { return static_cast<FinishPopup&>(Ui().Get(Popup::FINISH_POPUP)); }

  // Game time: the strip slows it down, the timers run on it.
  float TimeScale() { return e.time().timeScale(); }
  double GameTime() { return e.time().time(); }
  // Frames until `seconds` of scaled game time have passed.
  void GameSeconds(double seconds) {
    double until = GameTime() + seconds;
    while (GameTime() < until) h.Frame();
  }

  // How many times the code's clip ("05_FUFU_1") has been started so far.
  int Played(SoundCode code) {
    std::string clip = std::string(Enumerators::Name(code));
    int n = 0;
    for (const std::string& p : h.backend().audio.played)
      if (p.size() >= clip.size() && p.compare(p.size() - clip.size(), clip.size(), clip) == 0) ++n;
    return n;
  }
  // Whether the code's clip was started since the last call.
  bool Started(SoundCode code) {
    int n = Played(code);
    bool started = n > seen_[code];
    seen_[code] = n;
    return started;
  }

  // The car strip, as the player uses it.
  static std::string Item(int k) { return "Canvas/ChooseCarPage/Scroll/List/Item_" + std::to_string(k); }
  void ToChooseCar() {
    h.TapOn("Canvas/MainMenu/Button_Play");
    ASSERT_EQ(State(), AppState::CHOOSE_CAR);
  }
  // One arrow press and the whole move after it.
  void Step(const char* arrow) {
    h.TapOn(arrow);
    GameSeconds(0.7);
  }
  // Taps the middle car and waits for the start page.
  void PlayMiddleCar() {
    h.TapOn(Item(Choose().Index()));
    h.Seconds(0.6f);
    ASSERT_EQ(State(), AppState::START);
  }

  // A car's level, started as the car strip starts it half a second after the tap.
  void Play(Level level = Level::CAR_1) {
    AppManager::StateManager().ChangeApplicationState(AppState::START);
    Game().PlayGame(level);
  }
  // The drive-in takes 6.4 s; one more frame lets the stage's spots set up.
  void PlayToStageOne(Level level = Level::CAR_1) {
    Play(level);
    GameSeconds(6.5);
    ASSERT_EQ(Car().StateRepair(), StateRepair::First);
  }
  // Stage one done and "next" pressed: the level is in stage two.
  void PlayToStageTwo(Level level = Level::CAR_1) {
    PlayToStageOne(level);
    RepairAllFirst();
    TapNext();
    GameSeconds(2.1);
    ASSERT_EQ(Car().StateRepair(), StateRepair::Second);
    h.Frame();  // the underside's spots set up
  }
  void PlayToStageThree(Level level = Level::CAR_1) {
    PlayToStageTwo(level);
    RepairAllSecond();
    TapNext();
    GameSeconds(2.1);
    ASSERT_EQ(Car().StateRepair(), StateRepair::Third);
  }
  void TapNext() { h.TapOn("Canvas/GamePage/Button_Next/Button_Next"); }
  void TapBack() { h.TapOn("Canvas/GamePage/Button_Back/Button_Back"); }

  // What a spot does when its repair is done, and what the tool does when it is
  // home again.
  void RepairFirst(CarHandle& spot) { Repair(spot, StateRepair::First); }
  void RepairSecond(CarDnoHandle& spot) { Repair(spot, StateRepair::Second); }
  void RepairAllFirst() {
    for (auto& [tool, spots] : Car().RepairsFirst())
      for (auto& spot : spots) RepairFirst(*spot);
  }
  void RepairAllSecond() {
    for (auto& [tool, spots] : Car().RepairsSecondSpots())
      for (auto& spot : spots) RepairSecond(*spot);
  }

  bool Active(engine::GameObject* o) { return o && o->activeSelf(); }
  // A child by path, or null.
  static engine::GameObject* Child(engine::GameObject* from, std::string_view path) {
    return from ? from->FindChild(path) : nullptr;
  }

 private:
  void Repair(RepairSpot& spot, StateRepair stage) {
    spot.SetIsRepair(true);
    spot.Quest()->Complicting();
    Quests().CheckComplictQuest(stage, spot.ToolName());
  }

  std::map<SoundCode, int> seen_;
};

}  // namespace testsupport::game
