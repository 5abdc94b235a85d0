// Stage two played through as a child would, on several cars and all three underside
// layouts: every spot is repaired with its tool, "next" appears with the last one and
// leads to stage three. The scripted run does the same on screen.
#include "tests/game/tools/StageFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

struct Play {
  int variant;
  Enumerators::Level level;
};

class StageTwoRunTest : public StageTwoTest, public ::testing::WithParamInterface<Play> {};

TEST_P(StageTwoRunTest, EverySpotIsRepairedWithItsToolAndNextLeadsToStageThree) {
  Enter(GetParam().variant, GetParam().level);
  int nexts = Played(SoundCode::BUTTON_NEXT);
  for (ToolsSecond t : {ToolsSecond::WRENCH, ToolsSecond::SPRAY_WITH_OIL, ToolsSecond::METAL_BRUSH, ToolsSecond::WIRE}) {
    SCOPED_TRACE(Enumerators::Name(t));
    EXPECT_FALSE(Page().ButtonActiv());
    RepairAll(t);
    for (auto& spot : Car().RepairsSecondSpots().at(t)) EXPECT_TRUE(spot->IsRepair());
    ASSERT_TRUE(WaitHome(t));
    EXPECT_TRUE(Active(Page().CheckMark(Enumerators::Name(t).data())));
  }
  EXPECT_TRUE(Car().IsSecondRepair);
  EXPECT_TRUE(Page().ButtonActiv());
  EXPECT_EQ(Played(SoundCode::BUTTON_NEXT), nexts + 1);
  EXPECT_FALSE(Quests().isWorking());

  TapNext();
  h.Seconds(2.1f);
  EXPECT_EQ(Car().StateRepair(), StateRepair::Third);
}

INSTANTIATE_TEST_SUITE_P(CarsAndLayouts, StageTwoRunTest,
                         ::testing::Values(Play{1, Enumerators::Level::CAR_1}, Play{2, Enumerators::Level::CAR_4},
                                           Play{3, Enumerators::Level::CAR_9}, Play{2, Enumerators::Level::CAR_12}),
                         [](const auto& p) {
                           std::string level(Enumerators::Name(p.param.level));
                           return level + "_layout_" + std::to_string(p.param.variant);
                         });

}  // namespace
