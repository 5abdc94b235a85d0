// The underside's repair spots: bolts, corrosion, rough patches and the wiring, each
// worked by its own tool through the pointer.
#include "tests/game/tools/StageFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

using SoundCode = Enumerators::SoundCode;

class StageTwoSpotTest : public StageTwoTest {
 protected:
  engine::Image& PatchPicture(CarDnoHandle& spot) { return spot.Patch()->RequireComponent<engine::Image>(); }
  float PatchScale(CarDnoHandle& spot) { return spot.Patch()->transform().localScale().x; }
  bool TimerPending(CarDnoHandle& spot, void (CarDnoHandle::*method)(const Utilites::TimerParameters&)) {
    return AppManager::TimerManager().FindTimer({&spot, method});
  }
};

TEST_F(StageTwoSpotTest, TheWrenchTurnsABoltFor2_3SecondsAndKeepsTheGameBusyUntilItIsHome) {
  Enter();
  CarDnoHandle& bolt = Spot(ToolsSecond::WRENCH, 0);
  ClickTool& wrench = Tool(ToolsSecond::WRENCH);
  int fixed = Played(SoundCode::FIXED_CRASH_1);
  CarryTo(ToolsSecond::WRENCH, bolt);
  engine::Animator& turn = bolt.gameObject().RequireComponent<engine::Animator>();
  EXPECT_TRUE(turn.GetBool("IsActiv"));
  EXPECT_TRUE(Quests().isWorking());
  EXPECT_TRUE(wrench.IsStopCursor);
  EXPECT_FALSE(wrench.Image->enabled());
  EXPECT_FALSE(Page().ButtonBack().interactable);

  // Busy: another bolt does nothing, and the held wrench stays on this one.
  MoveTo(At(Spot(ToolsSecond::WRENCH, 1)));
  EXPECT_FALSE(Spot(ToolsSecond::WRENCH, 1).gameObject().RequireComponent<engine::Animator>().GetBool("IsActiv"));
  // Letting go leaves the wrench on the bolt.
  LetGo();
  EXPECT_TRUE(Held(ToolsSecond::WRENCH));
  EXPECT_FALSE(wrench.isActive);

  GameSeconds(2.1);
  EXPECT_FALSE(bolt.IsRepair());
  EXPECT_GE(Played(SoundCode::USE_WRENCH), 2);
  GameSeconds(0.25);
  EXPECT_TRUE(bolt.IsRepair());
  EXPECT_TRUE(bolt.Quest()->Complict);
  EXPECT_EQ(Played(SoundCode::FIXED_CRASH_1), fixed + 1);
  EXPECT_TRUE(wrench.Image->enabled());
  EXPECT_TRUE(wrench.isActive);
  // The bolt keeps its turned look.
  EXPECT_TRUE(turn.GetBool("IsActiv"));
  EXPECT_TRUE(Quests().isWorking());
  ASSERT_TRUE(WaitHome(ToolsSecond::WRENCH));
  EXPECT_FALSE(Quests().isWorking());
  EXPECT_TRUE(Page().ButtonBack().interactable);
  EXPECT_EQ(wrench.transform().localScale(), glm::vec3(0.4f));
}

TEST_F(StageTwoSpotTest, SprayShrinksCorrosionInStepsOnlyWhileItHovers) {
  Enter();
  CarDnoHandle& rust = Spot(ToolsSecond::SPRAY_WITH_OIL, 0);
  int fixed = Played(SoundCode::FIXED_CRASH_1);
  CarryTo(ToolsSecond::SPRAY_WITH_OIL, rust);
  GameSeconds(1.12);  // five steps of 0.2 s
  EXPECT_NEAR(PatchScale(rust), 0.5f, 1e-4f);
  Away();
  EXPECT_FALSE(TimerPending(rust, &CarDnoHandle::ScaleObj));
  GameSeconds(0.6);
  EXPECT_NEAR(PatchScale(rust), 0.5f, 1e-4f);
  // Entering again resumes from the present size.
  MoveTo(At(rust));
  GameSeconds(0.45);
  EXPECT_NEAR(PatchScale(rust), 0.3f, 1e-4f);
  EXPECT_FALSE(rust.IsRepair());
  Away();
  // Small enough at an entry: it is gone at once.
  MoveTo(At(rust));
  EXPECT_TRUE(rust.IsRepair());
  EXPECT_EQ(rust.Patch()->transform().localScale(), glm::vec3(0));
  EXPECT_EQ(Played(SoundCode::FIXED_CRASH_1), fixed + 1);
  LetGo();
}

TEST_F(StageTwoSpotTest, OneHoverGivesAtMostElevenSquirts) {
  Enter();
  CarDnoHandle& rust = Spot(ToolsSecond::SPRAY_WITH_OIL, 0);
  rust.Patch()->transform().SetLocalScale(glm::vec3(1.5f));
  CarryTo(ToolsSecond::SPRAY_WITH_OIL, rust);
  GameSeconds(3.0);
  EXPECT_NEAR(PatchScale(rust), 0.4f, 1e-4f);
  EXPECT_FALSE(rust.IsRepair());
  Away();
  MoveTo(At(rust));
  GameSeconds(1.0);
  EXPECT_TRUE(rust.IsRepair());
  LetGo();
}

TEST_F(StageTwoSpotTest, LettingGoOfTheSprayStopsTheShrinkingAndEveryOtherTimer) {
  Enter();
  CarDnoHandle& rust = Spot(ToolsSecond::SPRAY_WITH_OIL, 0);
  CarryTo(ToolsSecond::SPRAY_WITH_OIL, rust);
  GameSeconds(0.45);
  float scale = PatchScale(rust);
  LetGo();
  EXPECT_EQ(static_cast<Utilites::TimerManager&>(AppManager::TimerManager()).Count(), 0u);
  GameSeconds(0.6);
  EXPECT_EQ(PatchScale(rust), scale);
  EXPECT_TRUE(WaitHome(ToolsSecond::SPRAY_WITH_OIL));
}

TEST_F(StageTwoSpotTest, TheBrushRubsOnePassAtATimeAndShowsItsBrushingObject) {
  Enter();
  CarDnoHandle& patch = Spot(ToolsSecond::METAL_BRUSH, 0);
  engine::GameObject& brushing = *Tool(ToolsSecond::METAL_BRUSH).BrushObject;
  Carry(ToolsSecond::METAL_BRUSH, kAway);
  // Staying inside does not rub.
  MoveTo(At(patch));
  EXPECT_TRUE(brushing.activeSelf());
  MoveTo(At(patch) + glm::vec2(5, 3));
  EXPECT_NEAR(PatchPicture(patch).color.a, 0.9f, 1e-6f);
  Away();
  EXPECT_FALSE(brushing.activeSelf());
  // Alpha 1 is gone at the eighth pass: seven rubs bring it just under 0.3.
  for (int pass = 2; pass <= 7; ++pass) {
    MoveTo(At(patch));
    Away();
  }
  EXPECT_FALSE(patch.IsRepair());
  MoveTo(At(patch));
  EXPECT_TRUE(patch.IsRepair());
  EXPECT_EQ(PatchPicture(patch).color.a, 0);
  LetGo();
}

TEST_F(StageTwoSpotTest, TheBrushComparesInSinglePrecision) {
  Enter();
  CarDnoHandle& patch = Spot(ToolsSecond::METAL_BRUSH, 0);
  // 0.3f is a hair above 0.3: a double comparison would rub it once more.
  engine::Image& picture = PatchPicture(patch);
  picture.color.a = 0.3f;
  Carry(ToolsSecond::METAL_BRUSH, kAway);
  MoveTo(At(patch));
  EXPECT_TRUE(patch.IsRepair());
  LetGo();
}

TEST_F(StageTwoSpotTest, ASpotIgnoresOtherToolsAndAFinishedSpotIgnoresItsOwn) {
  Enter();
  CarDnoHandle& rust = Spot(ToolsSecond::SPRAY_WITH_OIL, 0);
  CarDnoHandle& patch = Spot(ToolsSecond::METAL_BRUSH, 0);
  // The brush's touch zones are the only ones on: the corrosion never sees it.
  Carry(ToolsSecond::METAL_BRUSH, At(rust));
  GameSeconds(0.5);
  EXPECT_EQ(PatchScale(rust), 1.0f);
  // A spot whose zone is on still checks the tool's kind.
  for (auto& zone : Car().TuchZoneTool2.at(ToolsSecond::SPRAY_WITH_OIL)) zone->raycastTarget = true;
  Away();
  MoveTo(At(rust));
  GameSeconds(0.5);
  EXPECT_EQ(PatchScale(rust), 1.0f);
  Away();
  LetGo();
  ASSERT_TRUE(WaitHome(ToolsSecond::METAL_BRUSH));

  patch.SetIsRepair(true);
  PatchPicture(patch).color.a = 1;
  Carry(ToolsSecond::METAL_BRUSH, kAway);
  MoveTo(At(patch));
  EXPECT_EQ(PatchPicture(patch).color.a, 1);
  LetGo();
}

TEST_F(StageTwoSpotTest, TheLastSpotOfAToolSendsItHomeWhileThePointerIsStillDown) {
  Enter();
  int n = SpotCount(ToolsSecond::METAL_BRUSH);
  Carry(ToolsSecond::METAL_BRUSH, kAway);
  for (int i = 0; i < n; ++i)
    for (int pass = 0; pass < 8; ++pass) {
      EXPECT_FALSE(Tool(ToolsSecond::METAL_BRUSH).isActive);
      MoveTo(At(Spot(ToolsSecond::METAL_BRUSH, i)));
      MoveTo(kAway);
    }
  // Held down all along: the brush is on its way home and no longer follows.
  EXPECT_TRUE(Tool(ToolsSecond::METAL_BRUSH).isActive);
  EXPECT_TRUE(Tool(ToolsSecond::METAL_BRUSH).IsStopCursor);
  ASSERT_TRUE(WaitHome(ToolsSecond::METAL_BRUSH));
  EXPECT_TRUE(Active(Page().CheckMark("METAL_BRUSH")));
  EXPECT_FALSE(Tool(ToolsSecond::METAL_BRUSH).enabled());
  LetGo();
}

TEST_F(StageTwoSpotTest, TheWiringBlinksFiveTimesThenOpensTheScreenWithTheScannerAlreadyGoingHome) {
  Enter(2);
  CarDnoHandle& wiring = Spot(ToolsSecond::WIRE);
  ClickTool& scanner = Tool(ToolsSecond::WIRE);
  engine::Image& redPoint = *wiring.RedPoint();
  EXPECT_FALSE(redPoint.enabled());

  CarryTo(ToolsSecond::WIRE, wiring);
  EXPECT_TRUE(Quests().isWorking());
  EXPECT_TRUE(scanner.IsStopCursor);
  // The window sits on the wiring icon and stays there.
  glm::vec3 icon = wiring.IconWire->transform().position();
  EXPECT_NEAR(glm::distance(scanner.ObjectCursorScan()->transform().position(), icon), 0, 0.01f);
  MoveTo(At(wiring) + glm::vec2(60, -40));
  EXPECT_NEAR(glm::distance(scanner.ObjectCursorScan()->transform().position(), icon), 0, 0.01f);
  // Letting go while it blinks does nothing.
  LetGo();
  EXPECT_TRUE(Held(ToolsSecond::WIRE));
  EXPECT_FALSE(scanner.isActive);

  int toggles = 0;
  bool was = redPoint.enabled();
  while (!Screen().IsShown()) {
    ASSERT_LT(toggles, 6);
    h.Frame();
    if (redPoint.enabled() != was) {
      was = redPoint.enabled();
      ++toggles;
    }
  }
  EXPECT_EQ(toggles, 5);
  EXPECT_FALSE(TimerPending(wiring, &CarDnoHandle::BlinkPoint));
  EXPECT_EQ(wiring.CountIteration(), 0);
  EXPECT_TRUE(scanner.isActive);
  EXPECT_FALSE(scanner.ObjectCursorScan()->activeSelf());
  EXPECT_EQ(Screen().Handle.Get(), &wiring);
  EXPECT_TRUE(Quests().isWorking());
  EXPECT_FALSE(wiring.IsRepair());
  // Home, the scanner leaves the busy flag to the screen.
  ASSERT_TRUE(WaitHome(ToolsSecond::WIRE));
  EXPECT_TRUE(Quests().isWorking());
}

}  // namespace
