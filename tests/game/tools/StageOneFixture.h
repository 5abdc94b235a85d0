#pragma once
// The real game scene with a car in its first repair stage, driven through the
// pointer as a player would: tools are pressed on the tool bar, moved over the car's
// spots and let go.
#include <gtest/gtest.h>

#include "tests/game/tools/PlayerHand.h"

#include <string>

#include "game/repair/AnimationManager.h"
#include "game/repair/GameCar.h"
#include "game/repair/GamePage.h"
#include "game/repair/QuestManager.h"
#include "game/tools/CarHandle.h"
#include "game/tools/ClickPoint.h"
#include "game/tools/GasPopup.h"
#include "tests/game/pages/GameSceneFixture.h"

namespace ZelkProject::tools_testing {

using pages_testing::AppState;
using pages_testing::Level;
using pages_testing::Page;
using pages_testing::Popup;
using pages_testing::SoundCode;
using Tools = Enumerators::Tools;
using StateRepair = Enumerators::StateRepair;

class StageOneTest : public pages_testing::PagesSceneTest, protected ZelkProject::testing::PlayerHand {
 protected:
  StageOneTest() : PlayerHand(h) {}

  // A screen point over no spot and no button (near the top, between the lamps).
  static constexpr glm::vec2 kAway{640, 560};

  void SetUp() override {
    PagesSceneTest::SetUp();
    ToChooseCar();
    PlayMiddleCar();
    EnterStageOne();
  }

  // The drive-in ends at 6.4 s and the tool bar has slid in half a second later.
  void EnterStageOne() {
    GameSeconds(7.2);
    ASSERT_EQ(State(), AppState::GAME);
    ASSERT_EQ(Car().StateRepair(), StateRepair::First);
  }

  GameCar& Car() { return *AppManager::GameManager().GetGameCarActiv(); }
  GamePage& Game() { return static_cast<GamePage&>(AppManager::UiManager().Get(Page::GAME_PAGE)); }
  GasPopup& Gauge() { return static_cast<GasPopup&>(AppManager::UiManager().Get(Popup::GAS_POPUP)); }
  IQuestManager& Quests() { return AppManager::QuestManager(); }
  Tools Selected() { return AppManager::GameManager().Get().SelecTool; }
  ClickPoint& Tool(Tools t) { return *AppManager::AnimationManager().Get().ClickPointsFirst.at(t); }
  CarHandle& Spot(Tools t, int i = 0) { return *Car().RepairsFirst().at(t).at(i); }
  int SpotCount(Tools t) { return static_cast<int>(Car().RepairsFirst().at(t).size()); }
  engine::GameObject& Cursor() { return h.Get("CanvasCursor/Cursor"); }
  bool Held(Tools t) { return Tool(t).gameObject().parentObject() == &Cursor(); }
  bool AtHome(Tools t) { return Tool(t).transform().parent() == Tool(t).HomeParent(); }
  bool ArrowShown(Tools t, int i = 0) {
    engine::GameObject* arrow = Spot(t, i).Quest()->Arrow();
    return arrow && arrow->activeSelf();
  }
  glm::vec2 At(const engine::Component& c) { return h.ScreenPointOf(c.gameObject().Path()); }

  // Presses the tool and carries it to `p` in a few moves, as a drag does.
  void Carry(Tools t, glm::vec2 p) { CarryFrom(At(Tool(t)), p); }
  void CarryTo(Tools t, const CarHandle& spot) { Carry(t, At(spot)); }
  void Away() { MoveTo(kAway); }
  // Frames until the tool is home again; false if it never arrives.
  bool WaitHome(Tools t, int maxFrames = 600) {
    return FramesUntil([&] { return !Tool(t).isActive && AtHome(t); }, maxFrames);
  }
  // Repairs every spot of a tool the way a player does, and lets go.
  void RepairAll(Tools t);

};

inline void StageOneTest::RepairAll(Tools t) {
  int n = SpotCount(t);
  switch (t) {
    case Tools::MOLOTOK:
      Carry(t, At(Spot(t, 0)));
      for (int i = 0; i < n; ++i) {
        MoveTo(At(Spot(t, i)));
        GameSeconds(2.4);
      }
      break;
    case Tools::RAG:
      Carry(t, kAway);
      for (int i = 0; i < n; ++i)
        for (int pass = 0; pass < 8; ++pass) {
          MoveTo(At(Spot(t, i)));
          MoveTo(kAway);
        }
      break;
    case Tools::GPL:
      for (int i = 0; i < n; ++i) {
        CarryTo(t, Spot(t, i));
        GameSeconds(2.4);
        LetGo();
        WaitHome(t);
      }
      return;
    case Tools::GAS:
      for (int i = 0; i < n; ++i) {
        CarryTo(t, Spot(t, i));
        GameSeconds(8.8);
      }
      break;
    case Tools::NONE:
      return;
  }
  LetGo();
  WaitHome(t);
}

}  // namespace ZelkProject::tools_testing
