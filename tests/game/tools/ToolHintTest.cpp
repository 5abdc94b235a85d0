// The first hint: after a few seconds without a touch an arrow bobs over the next
// tool to pick (or "next"), any touch hides it, a held tool keeps it away; and the
// wiring spot has its arrow like every other spot.
#include "game/tools/ToolHint.h"
#include "tests/game/tools/StageFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

template <class Fixture>
class HintOf : public Fixture {
 protected:
  ToolHint& Hinter() { return this->h.Get("Canvas/GamePage").template RequireComponent<ToolHint>(); }
  bool HintShown() { return Hinter().Arrow && Hinter().Arrow->activeInHierarchy(); }
  // Whether the arrow stands over that object's slot (its tip above, in line).
  bool HintOver(const engine::GameObject& slot) {
    const glm::vec3 tip = Hinter().Arrow->transform().position();
    const glm::vec3 at = slot.transform().position();
    return std::abs(tip.x - at.x) < 10 && tip.y > at.y + 40 && tip.y < at.y + 140;
  }
  void Touch(glm::vec2 where) {
    this->Press(where);
    this->LetGo();
  }
};

using StageOneHintTest = HintOf<StageOneTest>;
using StageTwoHintTest = HintOf<StageTwoTest>;

TEST_F(StageOneHintTest, AfterFourQuietSecondsAnArrowShowsTheNextToolUntilATouch) {
  // Stage one began 0.8 s ago.
  EXPECT_FALSE(HintShown());
  GameSeconds(2.8);
  EXPECT_FALSE(HintShown()) << "not straight away";
  GameSeconds(0.8);
  ASSERT_TRUE(HintShown());
  EXPECT_TRUE(HintOver(Tool(Tools::MOLOTOK).HomeParent()->gameObject())) << "over the first tool of the bar";
  GameSeconds(5);
  EXPECT_TRUE(HintShown()) << "it keeps showing until the child acts";

  Touch({1200, 100});
  EXPECT_FALSE(HintShown()) << "a touch anywhere hides it";
  GameSeconds(3);
  EXPECT_FALSE(HintShown());
  GameSeconds(1.2);
  EXPECT_TRUE(HintShown()) << "and it comes back after another quiet while";

  // Holding a tool is doing something: no hint, however long.
  CarryFrom(At(Tool(Tools::RAG)), kAway);
  GameSeconds(6);
  EXPECT_FALSE(HintShown());
  LetGoHome(Tools::RAG);

  // The hammer done, the hint moves on to the rag.
  RepairAll(Tools::MOLOTOK);
  GameSeconds(4.2);
  ASSERT_TRUE(HintShown());
  EXPECT_TRUE(HintOver(Tool(Tools::RAG).HomeParent()->gameObject()));
}

TEST_F(StageOneHintTest, OnceTheStageIsRepairedTheArrowShowsNext) {
  for (Tools t : {Tools::MOLOTOK, Tools::RAG, Tools::GPL, Tools::GAS}) RepairAll(t);
  ASSERT_TRUE(Page().ButtonActiv());
  GameSeconds(4.5);
  ASSERT_TRUE(HintShown());
  EXPECT_TRUE(HintOver(Page().ButtonNext().gameObject()));
}

TEST_F(StageTwoHintTest, UndersideTheArrowShowsTheWrenchAndTheWiringHasItsArrow) {
  Enter();
  GameSeconds(4.5);
  ASSERT_TRUE(HintShown());
  EXPECT_TRUE(HintOver(Tool(ToolsSecond::WRENCH).HomeParent()->gameObject()));

  CarryFrom(At(Tool(ToolsSecond::WIRE)), kAway);
  EXPECT_FALSE(HintShown());
  EXPECT_TRUE(ArrowShown(ToolsSecond::WIRE)) << "the scanner's spot is pointed at like the others";
  LetGoHome(ToolsSecond::WIRE);
  EXPECT_FALSE(ArrowShown(ToolsSecond::WIRE));
}

}  // namespace
