// The second-stage tools on the tool bar: pick-up, carrying, the scanner window and
// the glide home.
#include "tests/game/tools/StageFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

using StageTwoToolTest = StageTwoTest;

// Three tools take turns in one scene, so each pass has to end with its tool home before the next
// can be pressed. The scanner is left out of the cases and serves as the probe for whether other
// tools can be picked.
TEST_F(StageTwoToolTest, PickingUpHangsTheToolUnderTheCursorAtItsOffsetAndLettingGoSendsItHome) {
  Enter();
  struct Case {
    ToolsSecond tool;
    glm::vec3 offset;
  };
  for (Case c : {Case{ToolsSecond::WRENCH, {-180, 100, 0}}, Case{ToolsSecond::SPRAY_WITH_OIL, {-95, 0, 0}},
                 Case{ToolsSecond::METAL_BRUSH, {-70, 15, 0}}}) {
    SCOPED_TRACE(Enumerators::Name(c.tool));
    ClickTool& tool = Tool(c.tool);
    // Read before the press, which hangs the tool under the cursor; afterwards its position would
    // follow the pointer.
    glm::vec3 home = tool.transform().position();
    int grabs = Played(SoundCode::GET_TOOL);
    Press(At(tool));
    ASSERT_TRUE(Held(c.tool));
    // Local to the cursor, so the expected offset holds wherever the tool was pressed.
    EXPECT_EQ(tool.transform().localPosition(), c.offset);
    EXPECT_EQ(tool.transform().localScale(), glm::vec3(1));
    EXPECT_EQ(Played(SoundCode::GET_TOOL), grabs + 1);
    EXPECT_TRUE(ArrowShown(c.tool));
    EXPECT_TRUE(ZonesOn(c.tool));
    EXPECT_FALSE(Page().ButtonBack().interactable);
    // No other tool can be picked while one is held.
    EXPECT_FALSE(Tool(ToolsSecond::WIRE).Image->raycastTarget);

    Away();
    LetGo();
    // Here isActive means gliding home, not held: it is false in the hand, true from the release,
    // and false again on arrival, which WaitHome waits for together with the parent.
    EXPECT_TRUE(tool.isActive);
    EXPECT_EQ(tool.transform().localScale(), glm::vec3(0.4f));
    EXPECT_FALSE(ArrowShown(c.tool));
    // The tools become pickable when the held one is home, not when it is let go of.
    EXPECT_FALSE(Tool(ToolsSecond::WIRE).Image->raycastTarget);
    // The assertion stops the test here, since with this tool still out the next one would take no
    // press.
    ASSERT_TRUE(WaitHome(c.tool));
    EXPECT_LT(glm::distance(tool.transform().position(), home), 0.1f);
    EXPECT_EQ(tool.transform().GetSiblingIndex(), 0);
    EXPECT_TRUE(Tool(ToolsSecond::WIRE).Image->raycastTarget);
    EXPECT_TRUE(Page().ButtonBack().interactable);
    EXPECT_FALSE(ZonesOn(c.tool));
  }
}

TEST_F(StageTwoToolTest, ATapPicksTheToolUpAndLetsItGoAtOnce) {
  Enter();
  ClickTool& brush = Tool(ToolsSecond::METAL_BRUSH);
  h.Tap(At(brush));
  EXPECT_TRUE(brush.isActive);
  EXPECT_FALSE(ArrowShown(ToolsSecond::METAL_BRUSH));
  EXPECT_TRUE(WaitHome(ToolsSecond::METAL_BRUSH));
}

TEST_F(StageTwoToolTest, EveryPickUpReadsTheHomePositionAfresh) {
  Enter();
  ClickTool& spray = Tool(ToolsSecond::SPRAY_WITH_OIL);
  h.Tap(At(spray));
  ASSERT_TRUE(WaitHome(ToolsSecond::SPRAY_WITH_OIL));
  // The bar's slot moves; the next glide ends at the new place.
  engine::Transform& slot = *spray.HomeParent();
  // The tool is a child of its slot and moves along with it, so its own position a frame later is
  // the new home.
  slot.SetLocalPosition(slot.localPosition() + glm::vec3(40, 0, 0));
  h.Frame();
  glm::vec3 moved = spray.transform().position();
  h.Tap(At(spray));
  ASSERT_TRUE(WaitHome(ToolsSecond::SPRAY_WITH_OIL));
  EXPECT_LT(glm::distance(spray.transform().position(), moved), 0.1f);
  // Exact, because the pick-up reads the same resting position; the glide's end above is allowed
  // 0.1 of slack.
  EXPECT_EQ(spray.HomePosition(), moved);
}

TEST_F(StageTwoToolTest, TheScannerWindowFollowsThePointerWhileTheWiringPictureStaysStill) {
  Enter();
  ClickTool& scanner = Tool(ToolsSecond::WIRE);
  engine::GameObject* window = scanner.ObjectCursorScan();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->activeSelf());
  // World position before the pick-up, the reference the picture must keep while the window moves
  // over it.
  glm::vec3 wiring = scanner.ObjectState()->transform().position();

  Carry(ToolsSecond::WIRE, {400, 300});
  EXPECT_FALSE(scanner.Image->enabled());
  EXPECT_TRUE(window->activeSelf());
  // Three points in different directions: the window must stay 40 left of and 30 above the cursor
  // at each, so a window that lags or stays put fails.
  for (glm::vec2 p : {glm::vec2{420, 330}, glm::vec2{520, 300}, glm::vec2{700, 360}}) {
    MoveTo(p);
    glm::vec3 pointer = Cursor().transform().position();
    glm::vec3 offset = window->transform().position() - pointer;
    EXPECT_NEAR(offset.x, -40, 0.01f);
    EXPECT_NEAR(offset.y, 30, 0.01f);
    EXPECT_NEAR(glm::distance(scanner.ObjectState()->transform().position(), wiring), 0, 0.01f);
  }

  Away();
  LetGo();
  EXPECT_FALSE(window->activeSelf());
  EXPECT_TRUE(scanner.Image->enabled());
  // The scanner goes home at 0.8, where the other three tools shrink to 0.4.
  EXPECT_EQ(scanner.transform().localScale(), glm::vec3(0.8f));
  ASSERT_TRUE(WaitHome(ToolsSecond::WIRE));
  // No wiring was scanned, so no screen opened to keep the game busy once the scanner is home.
  EXPECT_FALSE(Quests().isWorking());
}

TEST_F(StageTwoToolTest, TheScannerBindsToTheUndersideOfEachLevelPlayed) {
  Enter(1, Level::CAR_1);
  engine::GameObject* first = Tool(ToolsSecond::WIRE).ObjectCursorScan();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->transform().IsChildOf(Car().RepairSecond()->transform()));

  Game().DistroyGame();
  h.Frame();
  // Layout 3 comes from a draw of (3 - 0.5) / 3, about 0.83, against 0.17 for layout 1 above, so
  // the scanner has to bind to a different underside.
  Enter(3, Level::CAR_5);
  engine::GameObject* second = Tool(ToolsSecond::WIRE).ObjectCursorScan();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->transform().IsChildOf(Car().RepairSecond()->transform()));
  EXPECT_EQ(Car().RepairSecond()->name(), "SecondRepair_3");
}

TEST_F(StageTwoToolTest, TheSprayAnimationRunsWhileItSpraysAndItsSoundStopsWithIt) {
  Enter();
  ClickTool& spray = Tool(ToolsSecond::SPRAY_WITH_OIL);
  // The animator sits on the tool's first child, not on the tool itself.
  engine::Animator& sprayer = spray.transform().GetChild(0).gameObject().RequireComponent<engine::Animator>();
  CarryTo(ToolsSecond::SPRAY_WITH_OIL, Spot(ToolsSecond::SPRAY_WITH_OIL));
  EXPECT_TRUE(sprayer.GetBool("Pshik"));
  h.Seconds(0.3f);
  // The spraying state's event plays the spray's sound.
  EXPECT_GE(Played(SoundCode::USE_SPRAY_WITH_OIL), 1);
  // Played counts the starts of a sound; this asks whether it is still sounding, which the check
  // after leaving the spot needs.
  EXPECT_TRUE(AppManager::SoundManager().IsPlaySound(Enumerators::SoundCode::USE_SPRAY_WITH_OIL));
  // The spray is still held here: leaving the spot alone must stop both animation and sound, so
  // letting go comes after the checks.
  Away();
  EXPECT_FALSE(sprayer.GetBool("Pshik"));
  EXPECT_FALSE(AppManager::SoundManager().IsPlaySound(Enumerators::SoundCode::USE_SPRAY_WITH_OIL));
  LetGo();
}

}  // namespace
