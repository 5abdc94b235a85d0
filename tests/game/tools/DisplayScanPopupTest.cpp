// The wire screen opened by the scanner: wire ends dragged onto their other ends,
// click-in sounds, the third wire completing the wiring spot, and the back button.
#include "tests/game/tools/StageFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

using SoundCode = Enumerators::SoundCode;

// The helpers read a wire's state from the pictures on the screen, so the tests can compare what
// the player sees with the flags the screen keeps.
class WireScreenTest : public StageTwoTest {
 protected:
  // A failing ASSERT in here leaves only this helper; the test that called it runs on.
  void Open(int variant = 1) {
    Enter(variant);
    Scan();
    ASSERT_TRUE(Screen().IsShown());
    ASSERT_TRUE(WaitScreenOpen());
  }
  CarDnoHandle& Wiring() { return Spot(ToolsSecond::WIRE); }
  // Also while the screen is closed.
  engine::Image& Picture(const std::string& path) {
    engine::Transform* t = Screen().Display()->transform().Find(path);
    // Throwing with the path makes a wrong name fail clearly instead of dereferencing null.
    if (!t) throw engine::Error("the wire screen has no '" + path + "'");
    return t->gameObject().RequireComponent<engine::Image>();
  }
  bool Mended(const std::string& colour) { return Picture(colour + "_Wire").enabled(); }
  // A wire counts as broken only when both defect pictures are on. Broken and mended are separate
  // pictures, so the tests check both: neither follows from the other.
  bool Broken(const std::string& colour) {
    return Picture(colour + "_Wire/" + colour + "_Wire_defect").enabled() &&
           Picture(colour + "_Wire/" + colour + "_Wire_defect (1)").enabled();
  }
  bool EndShown(const std::string& name) {
    // An end that cannot be found counts as not shown. Only the end's own active flag is read, so
    // this also works once the screen is closed.
    engine::Transform* t = Screen().Display()->transform().Find(name + "/Image");
    return t && t->gameObject().activeSelf();
  }
};

TEST_F(WireScreenTest, TheScreenGrowsOutOfTheIconAndKeepsTheGameBusy) {
  Enter();
  Scan();
  DisplayScanPopup& screen = Screen();
  ASSERT_TRUE(screen.IsShown());
  EXPECT_TRUE(Quests().isWorking());
  engine::Transform& display = screen.Display()->transform();
  EXPECT_LT(display.localScale().x, 0.5f);
  EXPECT_FALSE(screen.BackButton()->gameObject().activeSelf());
  EXPECT_NEAR(glm::distance(display.position(), screen.HomePosition()), 0, 1);
  ASSERT_TRUE(WaitScreenOpen());
  EXPECT_GE(display.localScale().x, 1);
  // Growing may stop slightly above full size, so a small overshoot is allowed.
  EXPECT_LT(display.localScale().x, 1.05f);
  EXPECT_TRUE(Quests().isWorking());
}

TEST_F(WireScreenTest, AnEndDroppedOnAnotherColourOrItsOwnSlotSpringsBack) {
  Open();
  engine::GameObject& red = End("Red_1");
  // Taken once before the loop, so an end that drifted a little with each failed drop would be
  // noticed.
  glm::vec3 start = red.transform().position();
  struct Case {
    const char* onto;
  };
  for (Case c : {Case{"Green_2"}, Case{"Blu_1"}, Case{"Red_1"}}) {
    SCOPED_TRACE(c.onto);
    DragEnd("Red_1", c.onto);
    EXPECT_TRUE(red.activeSelf());
    EXPECT_NEAR(glm::distance(red.transform().position(), start), 0, 0.01f);
    // The dragged end is kept in one static place shared by all handlers; left set, it would carry
    // over into the next drag.
    EXPECT_FALSE(DragHandeler::BeingDragged);
    EXPECT_FALSE(Screen().RedWire());
    EXPECT_TRUE(Broken("Red"));
    EXPECT_FALSE(Mended("Red"));
  }
  EXPECT_EQ(Played(SoundCode::COMPLICT_WIRE), 0);
  EXPECT_EQ(Screen().Countt, 0);
}

TEST_F(WireScreenTest, ADraggedEndCarriesSparksAndTheBuzzUntilItIsLetGo) {
  Open();
  engine::GameObject& end = End("Green_1");
  DragHandeler& handle = end.RequireComponent<DragHandeler>();
  glm::vec2 a = At(end);
  Press(a);
  MoveTo(a + glm::vec2(30, 20));
  // Both moves are measured from the press point, so the end should finish 60 and 40 away from it,
  // not at the sum of the two.
  MoveTo(a + glm::vec2(60, 40));
  EXPECT_EQ(DragHandeler::BeingDragged.Get(), &end);
  EXPECT_TRUE(handle.Electro->gameObject().activeSelf());
  // While dragged, the end lets pointer hits through, so the end beneath it can receive the drop.
  // It has to block them again afterwards or it could not be picked up a second time.
  EXPECT_FALSE(end.RequireComponent<engine::CanvasGroup>().blocksRaycasts);
  EXPECT_EQ(Played(SoundCode::USE_WIRE), 1);
  // The end sits under the pointer.
  glm::vec2 shown = At(end);
  EXPECT_NEAR(shown.x, a.x + 60, 1);
  EXPECT_NEAR(shown.y, a.y + 40, 1);
  LetGo();
  EXPECT_FALSE(handle.Electro->gameObject().activeSelf());
  EXPECT_TRUE(end.RequireComponent<engine::CanvasGroup>().blocksRaycasts);
  EXPECT_NEAR(glm::distance(end.transform().position(), handle.StartPosition()), 0, 0.01f);
}

TEST_F(WireScreenTest, TwoWiresClickInAndTheThirdCompletesTheSpotAndClosesTheScreen) {
  Open();
  // The count so far is kept, because only the one extra sound from completing the spot matters
  // here.
  int fixed = Played(SoundCode::FIXED_CRASH_1);
  DragEnd("Red_1", "Red_2");
  EXPECT_TRUE(Screen().RedWire());
  EXPECT_TRUE(Mended("Red"));
  EXPECT_FALSE(Broken("Red"));
  // Both ends of a mended colour are gone.
  EXPECT_FALSE(EndShown("Red_1"));
  EXPECT_FALSE(EndShown("Red_2"));
  // The sparkle plays on the end that received the drop.
  EXPECT_TRUE(h.Get(Screen().Display()->Path() + "/Red_2/Finish").RequireComponent<engine::ParticleSystem>().isPlaying());
  // The second end of a colour mends it too.
  DragEnd("Blu_2", "Blu_1");
  EXPECT_TRUE(Screen().BlueWire());
  EXPECT_EQ(Played(SoundCode::COMPLICT_WIRE), 2);
  EXPECT_FALSE(Wiring().IsRepair());

  DragEnd("Green_1", "Green_2");
  // Still two: the last wire plays the repair sound in place of the click-in sound.
  EXPECT_EQ(Played(SoundCode::COMPLICT_WIRE), 2);
  EXPECT_TRUE(Wiring().IsRepair());
  EXPECT_EQ(Played(SoundCode::FIXED_CRASH_1), fixed + 1);
  // The busy flag is released as soon as the spot is complete, while the screen is still open.
  EXPECT_FALSE(Quests().isWorking());
  EXPECT_FALSE(Wiring().IconWire->gameObject().activeSelf());
  EXPECT_TRUE(Active(Page().CheckMark("WIRE")));
  EXPECT_FALSE(Tool(ToolsSecond::WIRE).enabled());

  // A second's pause, then it shrinks away and is ready for another time.
  GameSeconds(0.9);
  // The pause has not run out yet, so the screen is still at full size.
  EXPECT_GE(Screen().Display()->transform().localScale().x, 1);
  ASSERT_TRUE(WaitScreenClosed());
  EXPECT_FALSE(Screen().RedWire() || Screen().GreenWire() || Screen().BlueWire());
  // A successful closing also puts all wires back to broken, so the next opening starts from
  // nothing.
  for (const char* c : {"Red", "Green", "Blu"}) {
    EXPECT_TRUE(Broken(c));
    EXPECT_FALSE(Mended(c));
    EXPECT_TRUE(EndShown(std::string(c) + "_1"));
    EXPECT_TRUE(EndShown(std::string(c) + "_2"));
  }
}

TEST_F(WireScreenTest, BackAfterOneWireResetsEverythingAndLeavesTheSpotOpen) {
  Open();
  DragEnd("Green_2", "Green_1");
  ASSERT_TRUE(Screen().GreenWire());
  h.TapOn(Screen().BackButton()->gameObject().Path());
  ASSERT_TRUE(WaitScreenClosed());
  EXPECT_FALSE(Quests().isWorking());
  EXPECT_FALSE(Screen().GreenWire());
  EXPECT_TRUE(Broken("Green"));
  EXPECT_TRUE(EndShown("Green_1"));
  EXPECT_TRUE(EndShown("Green_2"));
  EXPECT_FALSE(Wiring().IsRepair());
  // The stage's back button may still be locked while the scanner glides home, so either state is
  // accepted.
  EXPECT_TRUE(Page().ButtonBack().interactable || Tool(ToolsSecond::WIRE).isActive);

  // The spot can be scanned again, and the screen mends from the start.
  ASSERT_TRUE(WaitHome(ToolsSecond::WIRE));
  Scan();
  ASSERT_TRUE(WaitScreenOpen());
  // The wire mended before going back must not count towards the next three; otherwise two more
  // would already complete the spot.
  EXPECT_EQ(Screen().Countt, 0);
  MendAll();
  EXPECT_TRUE(Wiring().IsRepair());
}

TEST_F(WireScreenTest, EscClosesTheScreenAsItsBackButtonDoesOnceThatIsThere) {
  Enter();
  Scan();
  ASSERT_TRUE(Screen().IsShown());
  ASSERT_FALSE(Screen().BackButton()->gameObject().activeSelf()) << "still growing";
  // The key is swallowed while the screen grows: it neither closes the screen nor leaves the
  // stage.
  h.PressKey(engine::Key::Escape);
  h.Frame();
  EXPECT_TRUE(Screen().IsShown()) << "no way back while it grows";
  EXPECT_EQ(State(), AppState::GAME) << "nor does the key reach the stage's back button under it";
  ASSERT_TRUE(WaitScreenOpen());
  DragEnd("Green_2", "Green_1");
  h.PressKey(engine::Key::Escape);
  ASSERT_TRUE(WaitScreenClosed());
  EXPECT_FALSE(Quests().isWorking());
  EXPECT_FALSE(Screen().GreenWire());
  EXPECT_FALSE(Wiring().IsRepair());
  EXPECT_EQ(State(), AppState::GAME);
  // The car is still there, so the key closed only the screen and not the stage.
  EXPECT_NE(Game().GetGameCarActiv(), nullptr);
}

TEST_F(WireScreenTest, EachShowingMayPickAnotherLayout) {
  // Starting with 3 means that a screen which always took the first layout would fail in the first
  // round.
  for (int variant : {3, 1, 2}) {
    SCOPED_TRACE(variant);
    // The stage from the round before is dropped first, so each variant is entered afresh.
    Game().DistroyGame();
    h.Frame();
    Enter(variant);
    Scan();
    ASSERT_TRUE(WaitScreenOpen());
    EXPECT_EQ(Screen().Variant(), variant);
    EXPECT_EQ(Screen().Display()->name(), "ScanDisplay_" + std::to_string(variant));
    for (int other = 1; other <= 3; ++other) {
      if (other == variant) continue;
      EXPECT_FALSE(Active(Child(&Screen().PageObject(), "ScanDisplay_" + std::to_string(other))));
    }
    MendAll();
    EXPECT_TRUE(Wiring().IsRepair());
    // The screen has to be fully closed before the next round takes the stage away.
    ASSERT_TRUE(WaitScreenClosed());
  }
}

}  // namespace
