#pragma once
// The real game scene on the null backend, entered at its main menu, with shortcuts
// to the pages and services the page tests look at.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/testing/Harness.h"
#include "game/GameScene.h"
#include "game/pages/ChooseCarPage.h"
#include "game/pages/FinishPopup.h"
#include "game/pages/StartPage.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/PointButton.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/StateManager.h"
#include "game/shell/UiManager.h"

namespace ZelkProject::pages_testing {

using AppState = Enumerators::AppState;
using Level = Enumerators::Level;
using Page = Enumerators::Page;
using Popup = Enumerators::Popup;
using SoundCode = Enumerators::SoundCode;

class PagesSceneTest : public ::testing::Test {
 protected:
  static constexpr const char* kNextArrow = "Canvas/ChooseCarPage/Button_Next_Car/Button_Next_Car";
  static constexpr const char* kLastArrow = "Canvas/ChooseCarPage/Button_Last_Car/Button_Last_Car";

  engine::Harness h;

  void SetUp() override {
    h.engine().scenes().Register(2, "Game", BuildGameScene);
    h.LoadScene(2);
    h.Frame();
  }
  void TearDown() override { EXPECT_EQ(h.errors(), 0) << "no component raised an error"; }

  AppState State() { return AppManager::StateManager().State(); }
  ISoundManager& Sounds() { return AppManager::SoundManager(); }
  ChooseCarPage& Choose() { return static_cast<ChooseCarPage&>(AppManager::UiManager().Get(Page::CHOOSE_CAR_PAGE)); }
  StartPage& Start() { return static_cast<StartPage&>(AppManager::UiManager().Get(Page::START_PAGE)); }
  FinishPopup& Finish() { return static_cast<FinishPopup&>(AppManager::UiManager().Get(Popup::FINISH_POPUP)); }
  float TimeScale() { return h.engine().time().timeScale(); }
  double GameTime() { return h.engine().time().time(); }
  static std::string Item(int k) { return "Canvas/ChooseCarPage/Scroll/List/Item_" + std::to_string(k); }

  // Frames until `seconds` of scaled game time have passed (the strip slows time down).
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

 private:
  std::map<SoundCode, int> seen_;
};

}  // namespace ZelkProject::pages_testing

namespace ZelkProject::testing {

// The tool tests build on this fixture under the name it first had. It stays an
// alias: the repair tests have a fixture class of that name of their own.
using GameSceneTest = pages_testing::PagesSceneTest;
using pages_testing::AppState;
using pages_testing::Level;
using pages_testing::Page;
using pages_testing::Popup;
using pages_testing::SoundCode;

}  // namespace ZelkProject::testing
