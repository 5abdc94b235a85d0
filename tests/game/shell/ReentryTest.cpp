/*
 * Enters the game scene, leaves it for a nearly empty one and enters it again on one engine, to
 * show that nothing is doubled or left stale. The services behind AppManager outlive the scenes
 * and carry their state from visit to visit, while the canvas, the pages and the entry component
 * go with their scene. The tests therefore compare what survives with what has to be built anew.
 */
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "game/GameScene.h"
#include "game/repair/GameManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/Main.h"
#include "game/shell/StateManager.h"
#include "game/shell/UiManager.h"

namespace {

using namespace ZelkProject;
using AppState = Enumerators::AppState;
using Page = Enumerators::Page;

// The game scene entered, left for another scene and entered again in one process.
class ReentryTest : public ::testing::Test {
 protected:
  engine::Harness h;

  void SetUp() override {
    h.engine().scenes().Register(1, "Elsewhere", [](engine::Scene& s) { s.root().engine().CreateObject("Settings"); });
    h.engine().scenes().Register(2, "Game", BuildGameScene);
  }
  void Enter(int index) {
    h.engine().scenes().LoadScene(index);
    h.Frame();
    h.Frame();
  }
  int MusicVoicesPlaying() {
    int n = 0;
    // Counting the backend's voices, not asking the sound service, also finds music that an
    // earlier visit left running.
    for (auto& [voice, state] : h.backend().audio.voices())
      if (state.group == engine::AudioGroup::Music && h.backend().audio.IsPlaying(voice)) ++n;
    return n;
  }
  bool MainMenuShown() {
    engine::GameObject* menu = h.Find("Canvas/MainMenu");
    return menu && menu->activeInHierarchy();
  }
};

TEST_F(ReentryTest, ASecondStartUpEndsAsTheFirstWithTheMenuAndTheMusicOnce) {
  Enter(2);
  ASSERT_EQ(h.errors(), 0);
  EXPECT_TRUE(MainMenuShown());
  EXPECT_EQ(MusicVoicesPlaying(), 1);
  AppManager& first = AppManager::Instance();

  // The scene is left in a state other than MAIN, so finding MAIN after the return proves a reset
  // and not a leftover.
  AppManager::StateManager().ChangeApplicationState(AppState::CHOOSE_CAR);
  Enter(1);
  EXPECT_FALSE(Main::Instance) << "the entry component went with its scene";
  EXPECT_EQ(MusicVoicesPlaying(), 0);

  Enter(2);
  EXPECT_EQ(h.errors(), 0);
  EXPECT_EQ(&AppManager::Instance(), &first) << "the services live on";
  EXPECT_EQ(AppManager::StateManager().State(), AppState::MAIN);
  EXPECT_TRUE(MainMenuShown());
  EXPECT_EQ(MusicVoicesPlaying(), 1);
  // Pages built twice would give more children than the service lists, and pages left on the old
  // canvas fewer.
  EXPECT_EQ(h.engine().Find("Canvas")->transform().childCount(), static_cast<int>(AppManager::UiManager().ElementsPage().size()))
      << "one instance of each page, on the new canvas";
}

TEST_F(ReentryTest, ACarCanBePlayedAfterTheGameSceneWasEnteredAgain) {
  Enter(2);
  Enter(1);
  Enter(2);
  AppManager::StateManager().ChangeApplicationState(AppState::START);
  AppManager::GameManager().Get().PlayGame(Enumerators::Level::CAR_3);
  h.Seconds(7);
  EXPECT_EQ(h.errors(), 0);
  ASSERT_NE(AppManager::GameManager().GetGameCarActiv(), nullptr);
  EXPECT_EQ(AppManager::StateManager().State(), AppState::GAME) << "the drive-in ended in the first stage";
}

TEST_F(ReentryTest, ASecondEntryComponentWhileTheFirstLivesChangesNothing) {
  Enter(2);
  // The list of played sounds is compared by length before and after, so even a sound that started
  // and stopped at once would show.
  int before = static_cast<int>(h.backend().audio.played.size());
  h.engine().CreateObject("Main (2)").AddComponent<Main>();
  h.Frame();
  EXPECT_EQ(static_cast<int>(h.backend().audio.played.size()), before) << "no second music start";
  EXPECT_EQ(AppManager::StateManager().State(), AppState::MAIN);
  EXPECT_EQ(h.errors(), 0);
}

}  // namespace
