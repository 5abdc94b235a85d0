// The first-stage spots under their tools: dents under the hammer, dirt under the rag,
// grease points under the grease gun, and who may work when.
#include <gtest/gtest.h>

#include "tests/game/tools/StageFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

// Progress on a dent is read from its picture's x scale: each blow takes off 0.1, and blows come a
// fifth of a second apart.
class DentTest : public StageOneTest {
 protected:
  engine::Transform& Dent(int i = 0) { return Spot(Tools::MOLOTOK, i).Picture()->transform(); }
  // Frames while the hammer stays where it is, counting the blows that land on the dent.
  int Blows(double seconds, int dent = 0) {
    // A blow is seen as a drop in scale from one frame to the next, so two blows inside one frame
    // would count as one. The blow interval is far longer than a frame. Blows that landed before
    // the call are not counted, as the starting scale is read first.
    int blows = 0;
    float last = Dent(dent).localScale().x;
    double until = GameTime() + seconds;
    while (GameTime() < until) {
      h.Frame();
      float now = Dent(dent).localScale().x;
      if (now < last) ++blows;
      last = now;
    }
    return blows;
  }
};

TEST_F(DentTest, ADentOfScaleOneTakesTenBlowsTwoSecondsApartAFifth) {
  ASSERT_FLOAT_EQ(Dent().localScale().x, 1);
  CarryTo(Tools::MOLOTOK, Spot(Tools::MOLOTOK));
  double entered = GameTime();
  int blows = 0;
  float last = 1;
  // The three second limit ends the loop if the dent is never finished, so the test fails instead
  // of hanging.
  while (!Spot(Tools::MOLOTOK).IsRepair() && GameTime() - entered < 3) {
    h.Frame();
    if (Dent().localScale().x < last) ++blows;
    last = Dent().localScale().x;
  }
  EXPECT_TRUE(Spot(Tools::MOLOTOK).IsRepair());
  EXPECT_EQ(blows, 10);
  // A timer fires in the first frame past its period, so each blow comes up to a frame late.
  EXPECT_NEAR(GameTime() - entered, 2.0, 0.2);
  // Ten subtractions of 0.1 in float need not end on exactly zero, so zero or just below is
  // accepted.
  EXPECT_LE(Dent().localScale().x, 0);
  EXPECT_FALSE(ArrowShown(Tools::MOLOTOK)) << "done, its arrow goes";
  EXPECT_TRUE(Started(SoundCode::FIXED_CRASH_1));
  EXPECT_FALSE(Tool(Tools::MOLOTOK).gameObject().GetComponent<engine::Animator>()->GetBool("IsRepair"))
      << "the hammer stops working";
  EXPECT_TRUE(Held(Tools::MOLOTOK)) << "another dent is still to do";
  // isActive is set while a tool travels home on its own, so false means the hammer has stayed in
  // the hand.
  EXPECT_FALSE(Tool(Tools::MOLOTOK).isActive);
}

TEST_F(DentTest, LeavingStopsTheHammeringAndComingBackResumesFromTheCurrentSize) {
  CarryTo(Tools::MOLOTOK, Spot(Tools::MOLOTOK));
  EXPECT_TRUE(Tool(Tools::MOLOTOK).gameObject().GetComponent<engine::Animator>()->GetBool("IsRepair"));
  // Blows land at about 0.2, 0.4, 0.6 and 0.8 seconds, which takes the scale from 1 to 0.6.
  GameSeconds(0.9);
  float left = Dent().localScale().x;
  EXPECT_NEAR(left, 0.6f, 0.01f) << "four blows";
  Away();
  EXPECT_FALSE(Tool(Tools::MOLOTOK).gameObject().GetComponent<engine::Animator>()->GetBool("IsRepair"));
  // Time for about five more blows, had the hammering gone on without the hammer.
  GameSeconds(1);
  EXPECT_FLOAT_EQ(Dent().localScale().x, left);
  MoveTo(At(Spot(Tools::MOLOTOK)));
  // Six blows need about 1.2 seconds; the extra tenth covers each timer firing up to a frame late.
  EXPECT_EQ(Blows(1.3), 6) << "the six blows still needed";
  EXPECT_TRUE(Spot(Tools::MOLOTOK).IsRepair());
}

TEST_F(DentTest, OneVisitGivesAtMostElevenBlows) {
  Dent().SetLocalScale({1.5f, 1.5f, 1.5f});
  CarryTo(Tools::MOLOTOK, Spot(Tools::MOLOTOK));
  // 3.5 seconds would leave room for about 17 blows, but the visit stops at 11, and 1.5 less 11
  // times 0.1 leaves 0.4.
  EXPECT_EQ(Blows(3.5), 11);
  EXPECT_NEAR(Dent().localScale().x, 0.4f, 0.01f);
  EXPECT_FALSE(Spot(Tools::MOLOTOK).IsRepair()) << "staying does not finish a big dent";
  Away();
  MoveTo(At(Spot(Tools::MOLOTOK)));
  // Entering again starts a new allowance, and four blows take the remaining 0.4 away.
  EXPECT_EQ(Blows(1.2), 4);
  EXPECT_TRUE(Spot(Tools::MOLOTOK).IsRepair());
}

TEST_F(DentTest, LettingGoWhileHammeringLandsOneLastBlow) {
  CarryTo(Tools::MOLOTOK, Spot(Tools::MOLOTOK));
  // One blow has landed by now and the next is already being timed.
  GameSeconds(0.3);
  float before = Dent().localScale().x;
  LetGo();
  // The blow being timed still lands after the release, and no further one is started. Hammering
  // that carried on would give about five in this second.
  EXPECT_EQ(Blows(1), 1);
  EXPECT_NEAR(Dent().localScale().x, before - 0.1f, 0.001f);
  EXPECT_FALSE(Spot(Tools::MOLOTOK).IsRepair());
}

TEST_F(DentTest, TheLastDentSendsTheHammerHomeWhileThePointerIsStillDown) {
  Carry(Tools::MOLOTOK, At(Spot(Tools::MOLOTOK, 0)));
  for (int i = 0; i < SpotCount(Tools::MOLOTOK); ++i) {
    MoveTo(At(Spot(Tools::MOLOTOK, i)));
    // Longer than the two seconds and a little that ten blows take, so each dent is finished
    // before the hammer moves on under the same press.
    GameSeconds(2.4);
  }
  ASSERT_TRUE(Spot(Tools::MOLOTOK, SpotCount(Tools::MOLOTOK) - 1).IsRepair());
  // The hammer may already have arrived when this is checked, so either being on its way or being
  // home will do.
  EXPECT_TRUE(Tool(Tools::MOLOTOK).isActive || AtHome(Tools::MOLOTOK)) << "gone home by itself";
  EXPECT_EQ(Selected(), Tools::NONE);
  glm::vec3 cursor = Cursor().transform().position();
  MoveTo(kAway + glm::vec2(100, 0));
  EXPECT_EQ(Cursor().transform().position(), cursor) << "the held-in-place cursor no longer follows";
  ASSERT_TRUE(WaitHome(Tools::MOLOTOK));
  EXPECT_TRUE(Page().CheckMark("MOLOTOK")->activeSelf());
  EXPECT_FALSE(Page().ButtonActiv());
  // The release comes after the hammer has left the hand, and has to pass without an error.
  LetGo();
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(StageOneTest, DirtAtFullAlphaGoesAtTheEighthPassAndStayingInsideDoesNotWipe) {
  CarHandle& dirt = Spot(Tools::RAG);
  ASSERT_FLOAT_EQ(dirt.Picture()->color.a, 1);
  // Picking the rag up away from the dirt makes the next move the first entry, so the passes can
  // be counted exactly.
  Carry(Tools::RAG, kAway);
  MoveTo(At(dirt));
  EXPECT_NEAR(dirt.Picture()->color.a, 0.9f, 1e-6);
  EXPECT_TRUE(Started(SoundCode::USE_RAG));
  h.Frames(30);
  MoveTo(At(dirt) + glm::vec2(10, 5));
  EXPECT_NEAR(dirt.Picture()->color.a, 0.9f, 1e-6) << "moving inside is the same pass";
  for (int pass = 2; pass <= 7; ++pass) {
    Away();
    MoveTo(At(dirt));
  }
  // Seven entries at 0.1 each bring the alpha from 1 to 0.3, or a hair below it through float
  // rounding, hence the narrow range.
  EXPECT_LT(dirt.Picture()->color.a, 0.3f);
  EXPECT_GT(dirt.Picture()->color.a, 0.29f);
  EXPECT_FALSE(dirt.IsRepair());
  Away();
  MoveTo(At(dirt));
  EXPECT_TRUE(dirt.IsRepair());
  // The eighth entry does not leave 0.2 behind: finishing the spot sets the alpha to exactly 0.
  EXPECT_EQ(dirt.Picture()->color.a, 0);
  EXPECT_FALSE(ArrowShown(Tools::RAG));
  EXPECT_TRUE(Started(SoundCode::FIXED_CRASH_1));
  EXPECT_TRUE(Held(Tools::RAG)) << "the other dirt is still there";
}

// Work on a grease point has two phases: a quarter second of waiting that leaving or letting go
// cancels, then two seconds of work that neither can stop.
class GreasePointTest : public StageOneTest {
 protected:
  engine::Animator& PointAnimator(int i = 0) {
    return Spot(Tools::GPL, i).transform().Find("Image")->gameObject().RequireComponent<engine::Animator>();
  }
};

TEST_F(GreasePointTest, LeavingWithinAQuarterSecondDoesNothing) {
  CarryTo(Tools::GPL, Spot(Tools::GPL));
  GameSeconds(0.2);
  Away();
  // Waiting well past the quarter second shows that the start was cancelled and not merely late.
  GameSeconds(1);
  EXPECT_FALSE(Quests().isWorking());
  EXPECT_FALSE(PointAnimator().GetBool("isActiv"));
  EXPECT_TRUE(Tool(Tools::GPL).Image->enabled());
  EXPECT_FALSE(Tool(Tools::GPL).IsStopCursor);
  EXPECT_FALSE(Spot(Tools::GPL).IsRepair());
}

TEST_F(GreasePointTest, AfterAQuarterSecondTheTwoSecondWorkRunsEvenIfThePointerLeaves) {
  CarryTo(Tools::GPL, Spot(Tools::GPL));
  double entered = GameTime();
  while (!Quests().isWorking() && GameTime() - entered < 1) h.Frame();
  // The work begins on its own timer after the entry, not at the moment the pointer arrives.
  EXPECT_NEAR(GameTime() - entered, 0.25, 0.05);
  EXPECT_TRUE(PointAnimator().GetBool("isActiv"));
  EXPECT_FALSE(Tool(Tools::GPL).Image->enabled()) << "the point's animation shows the gun at work";
  EXPECT_TRUE(Tool(Tools::GPL).IsStopCursor);
  EXPECT_FALSE(Page().ButtonBack().interactable);
  double started = GameTime();

  Away();
  EXPECT_TRUE(Quests().isWorking()) << "leaving does not stop it";
  while (!Spot(Tools::GPL).IsRepair() && GameTime() - started < 3) h.Frame();
  EXPECT_NEAR(GameTime() - started, 2.0, 0.05);
  EXPECT_FALSE(Quests().isWorking());
  EXPECT_FALSE(PointAnimator().GetBool("isActiv"));
  EXPECT_TRUE(Tool(Tools::GPL).Image->enabled());
  EXPECT_TRUE(Tool(Tools::GPL).isActive) << "the gun goes home after each point";
  EXPECT_EQ(Selected(), Tools::NONE);
  EXPECT_TRUE(Started(SoundCode::FIXED_CRASH_1));
  ASSERT_TRUE(WaitHome(Tools::GPL));
  // The check mark belongs to the tool as a whole and appears only when all of its points are
  // done.
  EXPECT_FALSE(Page().CheckMark("GPL")->activeSelf()) << "one grease point is left";
  LetGo();
  // The animator needs some time to get from its working state to the final one.
  h.Seconds(0.5f);
  EXPECT_TRUE(PointAnimator().IsInState("Done"));
}

TEST_F(GreasePointTest, LettingGoDuringTheWorkLeavesTheGunOnTheSpotUntilItIsDone) {
  CarryTo(Tools::GPL, Spot(Tools::GPL));
  GameSeconds(0.5);
  ASSERT_TRUE(Quests().isWorking());
  glm::vec3 where = Tool(Tools::GPL).transform().position();
  LetGo();
  // The gun is still held but not travelling: letting go during the work puts off the way home
  // instead of cancelling the work.
  EXPECT_FALSE(Tool(Tools::GPL).isActive);
  EXPECT_TRUE(Held(Tools::GPL));
  EXPECT_EQ(Selected(), Tools::GPL) << "still at work";
  GameSeconds(1);
  EXPECT_EQ(Tool(Tools::GPL).transform().position(), where);
  // The work began at about 0.25 seconds and half a second had passed before the release, so after
  // these two waits it has run for about 2.25 of its 2 seconds.
  GameSeconds(1);
  EXPECT_TRUE(Spot(Tools::GPL).IsRepair());
  EXPECT_TRUE(WaitHome(Tools::GPL));
}

TEST_F(GreasePointTest, AGunLetGoOfBeforeItsWorkBeganDoesNoWork) {
  CarryTo(Tools::GPL, Spot(Tools::GPL));
  GameSeconds(0.1);
  LetGo();
  // The quarter second would have ended during this wait, so a start still pending after the
  // release would show up here.
  GameSeconds(0.5);
  EXPECT_FALSE(Quests().isWorking());
  EXPECT_FALSE(PointAnimator().GetBool("isActiv"));
  ASSERT_TRUE(WaitHome(Tools::GPL));
  EXPECT_TRUE(Tool(Tools::GPL).Image->enabled()) << "the gun came home visible";
  EXPECT_TRUE(Page().ButtonBack().interactable);
}

TEST_F(GreasePointTest, WhileOnePointIsWorkedOnEveryOtherSpotIgnoresThePointer) {
  ASSERT_GE(SpotCount(Tools::GPL), 2);
  CarryTo(Tools::GPL, Spot(Tools::GPL, 0));
  GameSeconds(0.5);
  ASSERT_TRUE(Quests().isWorking());
  MoveTo(At(Spot(Tools::GPL, 1)));
  GameSeconds(0.5);
  EXPECT_FALSE(PointAnimator(1).GetBool("isActiv"));
  // The first point has now been worked on for about 2.25 seconds and is done, while the pointer
  // has rested on the second all along.
  GameSeconds(1.5);
  EXPECT_TRUE(Spot(Tools::GPL, 0).IsRepair());
  EXPECT_FALSE(Spot(Tools::GPL, 1).IsRepair());
  EXPECT_FALSE(Quests().isWorking());
  EXPECT_FALSE(PointAnimator(1).GetBool("isActiv")) << "its entry was refused, not postponed";
  LetGo();
  ASSERT_TRUE(WaitHome(Tools::GPL));

  // The flag is the game's one busy flag: a dent refuses the hammer too.
  Quests().SetIsWorking(true);
  CarryTo(Tools::MOLOTOK, Spot(Tools::MOLOTOK));
  // Long enough for two or three blows if the dent had accepted the hammer.
  GameSeconds(0.6);
  EXPECT_FLOAT_EQ(Spot(Tools::MOLOTOK).Picture()->transform().localScale().x, 1);
  Quests().SetIsWorking(false);
  LetGo();
}

TEST_F(StageOneTest, ASpotIgnoresAToolOfAnotherKindAndItsOwnToolOnceLetGo) {
  // The hammer over dirt whose touch zones are on: the dirt waits for the rag.
  Carry(Tools::MOLOTOK, kAway);
  // The zones are switched on by hand so that the pointer really reaches the dirt. The refusal
  // then comes from the kind of tool and not from a zone that is off.
  Tool(Tools::RAG).SetActivRaycastTarget(true);
  MoveTo(At(Spot(Tools::RAG)));
  Away();
  MoveTo(At(Spot(Tools::RAG)));
  EXPECT_FLOAT_EQ(Spot(Tools::RAG).Picture()->color.a, 1);
  EXPECT_EQ(Spot(Tools::RAG).TakenTool(), nullptr);
  Tool(Tools::RAG).SetActivRaycastTarget(false);

  // Let go of, the hammer glides home over a dent whose zone still takes the pointer.
  Away();
  LetGo();
  ASSERT_TRUE(Tool(Tools::MOLOTOK).isActive);
  MoveTo(At(Spot(Tools::MOLOTOK)));
  // Enough for two blows, so an unchanged scale shows that a hammer on its way home does no work.
  GameSeconds(0.5);
  EXPECT_FLOAT_EQ(Spot(Tools::MOLOTOK).Picture()->transform().localScale().x, 1);
  EXPECT_TRUE(WaitHome(Tools::MOLOTOK));
}

}  // namespace
