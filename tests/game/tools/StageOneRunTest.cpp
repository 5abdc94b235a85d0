// Stage one from start to finish, as the scripted run plays it: every spot of every
// tool repaired with the pointer, then "next" leads to the underside. Every car's
// spots must be reachable and repairable the same way.
#include <gtest/gtest.h>

#include "tests/game/tools/StageFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

constexpr const char* kNext = "Canvas/GamePage/Button_Next/Button_Next";

class StageOneRunTest : public StageOneTest {
 protected:
  // Runs the tools one at a time and checks each before the next, since a finished tool must
  // switch itself off without ending the stage early. A failed ASSERT leaves only this helper, so
  // the calling test goes on to its own checks.
  void RepairStageOne() {
    for (Tools t : {Tools::MOLOTOK, Tools::RAG, Tools::GPL, Tools::GAS}) {
      RepairAll(t);
      for (int i = 0; i < SpotCount(t); ++i) ASSERT_TRUE(Spot(t, i).IsRepair()) << Enumerators::Name(t) << " " << i;
      ASSERT_TRUE(AtHome(t)) << Enumerators::Name(t);
      EXPECT_TRUE(Page().CheckMark(std::string(Enumerators::Name(t)))->activeSelf()) << Enumerators::Name(t);
      EXPECT_FALSE(Tool(t).enabled()) << Enumerators::Name(t);
      if (t != Tools::GAS) {
        EXPECT_FALSE(Page().ButtonActiv()) << "not before every tool is done";
      }
    }
  }
};

TEST_F(StageOneRunTest, RepairingEverySpotOffersNextWithItsSoundAndNextLeadsToTheUnderside) {
  // The answer is dropped on purpose: asking clears earlier starts of the sound, so the later
  // check can only pass on one made during the repairs.
  Started(SoundCode::BUTTON_NEXT);
  RepairStageOne();
  EXPECT_TRUE(Page().ButtonActiv());
  EXPECT_TRUE(Car().IsFirstRepair);
  EXPECT_TRUE(Started(SoundCode::BUTTON_NEXT));
  EXPECT_FALSE(Quests().isWorking());
  EXPECT_TRUE(Page().ButtonBack().interactable);
  EXPECT_EQ(Selected(), Tools::NONE);

  h.TapOn(kNext);
  // The change of stage takes time, so the car's state is read only after this wait.
  GameSeconds(2.1);
  EXPECT_EQ(Car().StateRepair(), StateRepair::Second);
  EXPECT_FALSE(Page().ButtonActiv());
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(StageOneRunTest, EveryCarCanBeRepairedThroughStageOne) {
  for (int level = 0; level < Enumerators::LevelCount; ++level) {
    SCOPED_TRACE(Enumerators::Name(static_cast<Level>(level)));
    // Starts the level directly, with the previous car still in play. From the second pass on,
    // that car left every tool disabled and every check mark showing, which is what the two
    // assertions below need to see undone.
    AppManager::GameManager().Get().PlayGame(static_cast<Level>(level));
    EnterStageOne();
    for (Tools t : {Tools::MOLOTOK, Tools::RAG, Tools::GPL, Tools::GAS}) {
      ASSERT_TRUE(Tool(t).enabled()) << "a new level gives every tool back";
      ASSERT_FALSE(Page().CheckMark(std::string(Enumerators::Name(t)))->activeSelf());
    }
    RepairStageOne();
    EXPECT_TRUE(Page().ButtonActiv());
    EXPECT_EQ(h.errors(), 0);
  }
}

}  // namespace
