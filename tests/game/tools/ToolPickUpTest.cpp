// Picking the first-stage tools up from the tool bar, carrying them and the glide
// home: what the bar, the arrows and the back button do meanwhile.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/tools/ControllTools.h"
#include "game/tools/EventUseTool.h"
#include "tests/game/tools/StageFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

TEST_F(StageOneTest, ATapWithoutMovementPicksTheToolUpAndLetsGoAtOnce) {
  // Taken before the press, because picking the tool up moves it under the cursor. The end of the
  // glide is measured against this point.
  glm::vec3 home = Tool(Tools::MOLOTOK).transform().position();
  EXPECT_EQ(Tool(Tools::MOLOTOK).HomePosition(), home);

  Press(At(Tool(Tools::MOLOTOK)));
  EXPECT_TRUE(Held(Tools::MOLOTOK));
  EXPECT_EQ(Selected(), Tools::MOLOTOK);
  // Local to the cursor, which is the tool's parent while it is held.
  EXPECT_EQ(Tool(Tools::MOLOTOK).transform().localPosition(), glm::vec3(-5, 5, 0)) << "the hammer's offset from the pointer";
  EXPECT_FLOAT_EQ(Tool(Tools::MOLOTOK).transform().localScale().x, 1.5f);
  for (int i = 0; i < SpotCount(Tools::MOLOTOK); ++i) EXPECT_TRUE(ArrowShown(Tools::MOLOTOK, i)) << "dent " << i;
  EXPECT_FALSE(ArrowShown(Tools::RAG)) << "only the held tool's spots are pointed at";
  EXPECT_TRUE(Started(SoundCode::GET_TOOL));
  // The touch zones follow the selection: the held tool's zones take the pointer and the rag's
  // stay shut, so a hammer passing over a rag spot meets no zone there.
  for (auto& zone : Car().TuchZoneTool.at(Tools::MOLOTOK)) EXPECT_TRUE(zone->raycastTarget);
  for (auto& zone : Car().TuchZoneTool.at(Tools::RAG)) EXPECT_FALSE(zone->raycastTarget);

  LetGo();
  EXPECT_EQ(Selected(), Tools::NONE);
  // Letting go clears the selection, the scale and the arrows at once, but isActive stays true
  // until the glide ends. WaitHome therefore waits for both isActive to drop and the home parent
  // to return.
  EXPECT_TRUE(Tool(Tools::MOLOTOK).isActive) << "gliding home";
  EXPECT_FLOAT_EQ(Tool(Tools::MOLOTOK).transform().localScale().x, 0.8f);
  for (int i = 0; i < SpotCount(Tools::MOLOTOK); ++i) EXPECT_FALSE(ArrowShown(Tools::MOLOTOK, i));

  ASSERT_TRUE(WaitHome(Tools::MOLOTOK));
  EXPECT_LT(glm::distance(Tool(Tools::MOLOTOK).transform().position(), home), 0.1f);
  // The slot's children are drawn in sibling order, so a tool put back at any later index could
  // cover the mark.
  EXPECT_EQ(Tool(Tools::MOLOTOK).transform().GetSiblingIndex(), 0) << "under its check mark";
  for (auto& zone : Car().TuchZoneTool.at(Tools::MOLOTOK)) EXPECT_FALSE(zone->raycastTarget);
  EXPECT_FALSE(Spot(Tools::MOLOTOK).IsRepair());
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(StageOneTest, TheCursorFollowsThePointerWithTheHeldTool) {
  glm::vec2 target = At(Spot(Tools::RAG, 1)) + glm::vec2(0, 120);
  Carry(Tools::RAG, target);
  engine::Canvas& canvas = AppManager::UiManager().Canvas().RequireComponent<engine::Canvas>();
  // The target is in screen pixels and the cursor's position in world units, so it is converted
  // before the two are compared.
  glm::vec3 pointer = canvas.ScreenToWorld(target);
  EXPECT_NEAR(Cursor().transform().position().x, pointer.x, 0.01f);
  EXPECT_NEAR(Cursor().transform().position().y, pointer.y, 0.01f);
  // The offset is the same after a long move as at pick-up, because the tool rides along as the
  // cursor's child.
  EXPECT_EQ(Tool(Tools::RAG).transform().localPosition(), glm::vec3(-10, 65, 0));
  LetGo();
}

TEST_F(StageOneTest, TheOtherToolsCannotBePickedUntilTheHeldOneIsHome) {
  Carry(Tools::MOLOTOK, kAway);
  std::vector<Tools> others = {Tools::RAG, Tools::GPL, Tools::GAS};
  for (Tools t : others) EXPECT_FALSE(Tool(t).Image->raycastTarget);
  LetGo();
  // Halfway home the bar still ignores presses.
  h.Frames(3);
  // Guards the next checks: if the glide were already over, the rag could rightly be picked up and
  // the refusal would prove nothing.
  ASSERT_TRUE(Tool(Tools::MOLOTOK).isActive);
  Press(At(Tool(Tools::RAG)));
  EXPECT_EQ(Selected(), Tools::NONE);
  EXPECT_FALSE(Held(Tools::RAG));
  // Ends the refused press, so that the one after the hammer's return is a fresh press.
  LetGo();

  ASSERT_TRUE(WaitHome(Tools::MOLOTOK));
  for (Tools t : others) EXPECT_TRUE(Tool(t).Image->raycastTarget) << "pickable once the hammer is home";
  Press(At(Tool(Tools::RAG)));
  EXPECT_EQ(Selected(), Tools::RAG);
  EXPECT_TRUE(Held(Tools::RAG));
  LetGo();
  EXPECT_TRUE(WaitHome(Tools::RAG));
}

TEST_F(StageOneTest, TheBackButtonIsOffFromThePressUntilTheToolArrives) {
  engine::Button& back = Page().ButtonBack();
  ASSERT_TRUE(back.interactable);
  Press(At(Tool(Tools::GAS)));
  EXPECT_FALSE(back.interactable);
  // Far from the bar, so the glide is long enough to still be running two frames after the
  // release.
  MoveTo(kAway);
  LetGo();
  EXPECT_FALSE(back.interactable) << "let go of, the can is still on its way";
  h.Frames(2);
  EXPECT_FALSE(back.interactable);
  ASSERT_TRUE(WaitHome(Tools::GAS));
  EXPECT_TRUE(back.interactable);
}

TEST_F(StageOneTest, TheHeldFuelCanStaysInViewWithItsNozzleAtThePointer) {
  ClickPoint& can = Tool(Tools::GAS);
  ASSERT_NE(can.PumpIcon(), nullptr);
  EXPECT_FALSE(can.PumpIcon()->enabled()) << "at rest the nozzle is hidden";
  Carry(Tools::GAS, kAway);
  EXPECT_TRUE(can.Image->enabled()) << "the can is in the child's hand, not only its hose";
  EXPECT_TRUE(can.PumpIcon()->enabled());
  // The fuel leaves the nozzle's tip (its first child), which is where the finger is.
  ASSERT_GT(can.PumpIcon()->transform().childCount(), 0);
  const glm::vec3 tip = can.PumpIcon()->transform().GetChild(0).position();
  // Depth is left out of the distance; only the place on the screen has to agree.
  EXPECT_LT(glm::distance(glm::vec2(tip), glm::vec2(Cursor().transform().position())), 6.0f);
  EXPECT_GT(can.transform().position().x, tip.x) << "the can hangs to the right of the finger";
  EXPECT_LT(can.transform().position().y, tip.y) << "and below it";
  LetGo();
  EXPECT_TRUE(can.Image->enabled());
  // The nozzle goes as soon as the can is let go of, before the glide home is over.
  EXPECT_FALSE(can.PumpIcon()->enabled());
  EXPECT_TRUE(WaitHome(Tools::GAS));
}

// A release within 0.1 of home skips the glide. A held tool's position is the cursor's plus its
// local offset times the cursor's scale, so subtracting that product from the home position puts
// the rag exactly home. The added 0.05 in x then leaves it 0.05 away, inside the limit but not on
// the spot.
TEST_F(StageOneTest, AToolLetGoOfNextToItsHomeArrivesInTheNextFrame) {
  ClickPoint& rag = Tool(Tools::RAG);
  Press(At(rag));
  // The pointer brings the rag back to just beside its place on the bar.
  Cursor().transform().SetPosition(rag.HomePosition() - rag.transform().localPosition() * Cursor().transform().lossyScale() +
                                   glm::vec3(0.05f, 0, 0));
  // Set by hand, so that the last check can show that letting go clears it.
  rag.IsStopCursor = true;
  ASSERT_LT(glm::distance(rag.transform().position(), rag.HomePosition()), 0.1f);
  LetGo();
  // No WaitHome before this: the release alone has to bring the rag home.
  EXPECT_FALSE(rag.isActive) << "home already";
  EXPECT_TRUE(AtHome(Tools::RAG));
  EXPECT_FALSE(rag.IsStopCursor);
}

TEST_F(StageOneTest, AFinishedToolKeepsItsCheckMarkAndCannotBePickedAgain) {
  // Returns with the rag already home, so the press below is refused because the tool is finished
  // and not because a glide keeps the bar shut.
  RepairAll(Tools::RAG);
  for (int i = 0; i < SpotCount(Tools::RAG); ++i) ASSERT_TRUE(Spot(Tools::RAG, i).IsRepair());
  ASSERT_NE(Page().CheckMark("RAG"), nullptr);
  EXPECT_TRUE(Page().CheckMark("RAG")->activeSelf());
  EXPECT_FALSE(Tool(Tools::RAG).enabled());
  Press(At(Tool(Tools::RAG)));
  EXPECT_EQ(Selected(), Tools::NONE);
  EXPECT_FALSE(Held(Tools::RAG));
  LetGo();
  EXPECT_FALSE(Page().ButtonActiv()) << "the other tools are still to do";
}

TEST_F(StageOneTest, TheHammerBlowOfItsAnimationSoundsAndTheGreasePointPlaysTheGreaseGun) {
  Carry(Tools::MOLOTOK, At(Spot(Tools::MOLOTOK)));
  // Clears any blow heard while the hammer was being carried, so the check after the wait needs a
  // new one.
  Started(SoundCode::USE_MOLOTOK);
  // Well short of the 2.4 s RepairAll spends on a spot, so the sound has to come while the work is
  // going on.
  GameSeconds(0.5);
  EXPECT_TRUE(Started(SoundCode::USE_MOLOTOK)) << "the hammer's working animation calls UseTool";
  LetGo();
  // The grease gun cannot be picked up until the hammer is home, so the second half depends on
  // this.
  ASSERT_TRUE(WaitHome(Tools::MOLOTOK));

  CarryTo(Tools::GPL, Spot(Tools::GPL));
  Started(SoundCode::USE_GPL);
  GameSeconds(0.5);
  EXPECT_TRUE(Started(SoundCode::USE_GPL)) << "the grease point's animation calls UseTool";
}

// Needs no car under repair, so it does without StageOneTest's drive-in.
class EventUseToolTest : public GameSceneTest {};

TEST_F(EventUseToolTest, EachKindPlaysItsOwnSoundAndBothCanComeFromOneObject) {
  struct Case {
    Tools tools;
    Enumerators::ToolsSecond second;
    std::vector<SoundCode> sounds;
  };
  using Second = Enumerators::ToolsSecond;
  // The two fields are looked at independently: the fourth case sets both and expects both sounds.
  // The last one sets a hammer and a wrench and expects silence, as this component plays nothing
  // for either.
  const Case cases[] = {
      {Tools::GPL, Second::NONE, {SoundCode::USE_GPL}},
      {Tools::NONE, Second::SPRAY_WITH_OIL, {SoundCode::USE_SPRAY_WITH_OIL}},
      {Tools::NONE, Second::METAL_BRUSH, {SoundCode::USE_METAL_BRUSH}},
      {Tools::GPL, Second::METAL_BRUSH, {SoundCode::USE_GPL, SoundCode::USE_METAL_BRUSH}},
      {Tools::MOLOTOK, Second::WRENCH, {}},
  };
  // Includes the hammer and wrench sounds, which no case expects, so that a wrongly played one is
  // noticed.
  const SoundCode all[] = {SoundCode::USE_GPL, SoundCode::USE_SPRAY_WITH_OIL, SoundCode::USE_METAL_BRUSH, SoundCode::USE_MOLOTOK,
                           SoundCode::USE_WRENCH};
  for (const Case& c : cases) {
    auto& tool = h.engine().CreateObject("Tool").AddComponent<EventUseTool>();
    tool.Tools = c.tools;
    tool.ToolsSecond = c.second;
    // Called by name, as the working animations do, so the test also covers the name being found
    // on the object.
    ASSERT_TRUE(tool.gameObject().SendMessage("UseTool"));
    for (SoundCode code : all) {
      bool expected = std::find(c.sounds.begin(), c.sounds.end(), code) != c.sounds.end();
      // Every code is asked about in every case, expected or not. Asking also clears it, so the
      // grease gun's sound from the first case cannot be taken for one in the second.
      EXPECT_EQ(Started(code), expected) << Enumerators::Name(c.tools) << "/" << Enumerators::Name(c.second) << ": "
                                         << Enumerators::Name(code);
    }
    // The object goes, and a frame passes, before the next case makes another of the same name.
    h.engine().Destroy(tool.gameObject());
    h.Frame();
  }
}

}  // namespace
