/*
 * Plays the real game scene through a car's whole course: the drive-in, three repair stages, the
 * finish, and leaving or replacing the car. Tests begin with Play or a PlayTo helper, and each
 * later helper runs through the earlier stages first. Stage changes come after delays, so the
 * checks depend on how much harness time has passed. Results are read from the car, the page, the
 * managers and the list of played sounds. Car() looks up the active car at each call, so a
 * reference kept across another Play may name the car that was left.
 */
#include "game/repair/GameCar.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/design/DesignCar.h"
#include "game/pages/StartPage.h"
#include "game/repair/AnimationControllCar.h"
#include "game/tools/ClickPoint.h"
#include "game/tools/ControllTools.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

using AnimationCar = Enumerators::AnimationCar;
using Tools = Enumerators::Tools;
using ToolsSecond = Enumerators::ToolsSecond;

class GameCarTest : public GameSceneTest {};

TEST_F(GameCarTest, TheDriveInRunsAtHalfASecondThreePointFourAndSixPointFour) {
  Play();
  GameCar& car = Car();
  engine::Ref<AnimationControllCar> driver = car.AnimationControllCar;
  // The waits add up from Play: 0.45, 0.55, 0.85, 3.3, 3.45, 6.35 and 6.45 s, so the steps at 0.5,
  // 3.4 and 6.4 s each have a check just before and just after. Changing one wait shifts every
  // check below it.
  h.Seconds(0.45f);
  EXPECT_EQ(driver->StatAnimation, AnimationCar::NONE);
  h.Seconds(0.1f);
  EXPECT_EQ(driver->StatAnimation, AnimationCar::START);
  EXPECT_TRUE(driver->StartStop);
  EXPECT_EQ(Played(SoundCode::CRASH_CAR), 0);
  h.Seconds(0.3f);
  EXPECT_EQ(Played(SoundCode::CRASH_CAR), 1) << "the crash sounds at 0.8 s";

  h.Seconds(2.45f);  // 3.3 s
  EXPECT_TRUE(Active(car.RepairThird()));
  EXPECT_FALSE(Game().Smoke->isPlaying());
  h.Seconds(0.15f);  // 3.45 s
  EXPECT_FALSE(Active(car.RepairThird()));
  EXPECT_FALSE(Active(car.RepairFirst()));
  EXPECT_FALSE(Active(car.RepairSecond()));
  EXPECT_TRUE(Game().Smoke->isPlaying()) << "the start page's smoke goes off";
  EXPECT_EQ(Game().StartPage->PageAnimator().speed(), 0.0f) << "and its animation stands still";

  h.Seconds(2.9f);  // 6.35 s
  EXPECT_EQ(car.StateRepair(), StateRepair::START);
  EXPECT_EQ(State(), AppState::START);
  h.Seconds(0.1f);  // 6.45 s
  EXPECT_EQ(car.StateRepair(), StateRepair::First);
  EXPECT_EQ(State(), AppState::GAME);
  EXPECT_TRUE(Page().IsShown());
  EXPECT_TRUE(Active(car.RepairFirst()));
  // The third stage's object is switched on again here with its Back child off; in stage two the
  // whole object is off.
  EXPECT_TRUE(Active(car.RepairThird()));
  EXPECT_FALSE(Active(Child(car.RepairThird(), "Back"))) << "stage one shows the driving car's own body";
  EXPECT_EQ(driver->StatAnimation, AnimationCar::IDLE);
  EXPECT_TRUE(Active(Page().ToolFirst()[0].Get()));
  EXPECT_FALSE(Active(Page().ToolSecond()[0].Get()));
  EXPECT_TRUE(car.LevelAnimator()->GetBool("Start"));
  EXPECT_FALSE(Page().ButtonActiv());
}

TEST_F(GameCarTest, TheUndersideLayoutIsDrawnAnewEveryPlay) {
  struct Case {
    float draw;
    int variant;
  };
  // 0.1 falls in the first third of the range and gives 1, 0.5 in the second gives 2, 0.9 and 0.95
  // in the last give 3. Neighbouring cases differ, so a variant left over from the previous play
  // would be noticed.
  for (Case c : {Case{0.9f, 3}, Case{0.1f, 1}, Case{0.5f, 2}, Case{0.95f, 3}}) {
    SCOPED_TRACE(c.variant);
    // This has to come before Play: the variant is already checked right after it, with no frame
    // in between.
    e.SetRandom(std::make_unique<FixedRandom>(c.draw));
    Play();
    GameCar& car = Car();
    EXPECT_EQ(car.Variant(), c.variant);
    EXPECT_EQ(car.RepairSecond()->name(), "SecondRepair_" + std::to_string(c.variant));
    for (auto& [tool, spots] : car.RepairsSecondSpots()) {
      ASSERT_FALSE(spots.empty()) << Enumerators::Name(tool);
      // Being below RepairSecond shows that the spots were gathered from the drawn layout and not
      // from one of the other two.
      for (auto& spot : spots) EXPECT_TRUE(spot->transform().IsChildOf(car.RepairSecond()->transform()));
    }
    h.Frame();
  }
}

TEST_F(GameCarTest, OnlyActiveRayTargetsBecomeTouchZonesAndAllAreSwitchedOff) {
  engine::GameObject& group = e.CreateObject("GROUP");
  auto image = [&](const char* name, engine::GameObject& under, bool target) -> engine::Image& {
    engine::GameObject& o = e.CreateObject(name, &under.transform());
    auto& i = o.AddComponent<engine::Image>();
    i.raycastTarget = target;
    return i;
  };
  // The tree has one image per rule. Zone and Deep qualify; Deep lies below another target, so a
  // search that stopped at the first hit would miss it. Picture is no target, Hidden is inactive,
  // UnderHidden is active itself but has an inactive parent, and Disabled has its component
  // switched off.
  engine::Image& zone = image("Zone", group, true);
  engine::Image& picture = image("Picture", zone.gameObject(), false);
  engine::Image& deep = image("Deep", zone.gameObject(), true);
  engine::Image& hidden = image("Hidden", group, true);
  hidden.gameObject().SetActive(false);
  engine::Image& underHidden = image("UnderHidden", hidden.gameObject(), true);
  engine::Image& disabled = image("Disabled", group, true);
  disabled.SetEnabled(false);

  auto zones = GameCar::CollectTouchZones(group);
  ASSERT_EQ(zones.size(), 2u);
  // The order counts too: a parent zone comes before the zone beneath it.
  EXPECT_EQ(zones[0].Get(), &zone);
  EXPECT_EQ(zones[1].Get(), &deep);
  EXPECT_FALSE(zone.raycastTarget);
  EXPECT_FALSE(deep.raycastTarget);
  EXPECT_FALSE(picture.raycastTarget);
  EXPECT_TRUE(hidden.raycastTarget) << "an inactive image is left as it is";
  EXPECT_TRUE(underHidden.raycastTarget);
  EXPECT_TRUE(disabled.raycastTarget);

  // The car's own templates: every spot takes the pointer somewhere, its picture
  // ("Image") is no zone, and no zone takes the pointer until its tool is held.
  Play();
  GameCar& car = Car();
  // Checks one tool's spots against the zones collected for that tool. The spots parameter is
  // generic because stage one holds CarHandle and the underside CarDnoHandle.
  auto check = [](const auto& spots, const std::vector<engine::Ref<engine::Image>>& touchZones) {
    for (auto& z : touchZones) EXPECT_FALSE(z->raycastTarget);
    for (auto& spot : spots) {
      int inside = 0;
      for (auto& z : touchZones) {
        if (z->transform().IsChildOf(spot->transform())) ++inside;
        // Child gives null for a spot that has no "Image" child, and the comparison then passes.
        EXPECT_NE(&z->gameObject(), Child(&spot->gameObject(), "Image")) << "a spot's picture is no touch zone";
      }
      EXPECT_GE(inside, 1) << spot->gameObject().Path();
    }
  };
  for (auto& [tool, spots] : car.RepairsFirst()) {
    SCOPED_TRACE(Enumerators::Name(tool));
    check(spots, car.TuchZoneTool.at(tool));
  }
  for (auto& [tool, spots] : car.RepairsSecondSpots()) {
    SCOPED_TRACE(Enumerators::Name(tool));
    check(spots, car.TuchZoneTool2.at(tool));
  }
}

TEST_F(GameCarTest, NextShowsWithItsSoundOnceWhenTheLastSpotOfStageOneIsDone) {
  PlayToStageOne();
  // The spots of all tools go into one list, so the one held back below is the last of the whole
  // stage and not just of its tool.
  std::vector<CarHandle*> spots;
  for (auto& [tool, list] : Car().RepairsFirst())
    for (auto& s : list) spots.push_back(s.Get());
  ASSERT_GE(spots.size(), 4u);
  for (std::size_t i = 0; i + 1 < spots.size(); ++i) RepairFirst(*spots[i]);
  EXPECT_FALSE(Page().ButtonActiv());
  EXPECT_FALSE(Car().IsFirstRepair);
  EXPECT_EQ(Played(SoundCode::BUTTON_NEXT), 0);

  RepairFirst(*spots.back());
  EXPECT_TRUE(Page().ButtonActiv());
  EXPECT_TRUE(Car().IsFirstRepair);
  EXPECT_EQ(Played(SoundCode::BUTTON_NEXT), 1);
  // Asks for the completion check again by both routes, directly on the car and through the quest
  // manager; the sound count has to stay at 1.
  Car().ChackFinalFirstStat();
  AppManager::QuestManager().CheckComplictQuest(StateRepair::First, "MOLOTOK");
  EXPECT_EQ(Played(SoundCode::BUTTON_NEXT), 1) << "never twice";

  // Every tool of the stage retired with its check mark.
  for (const char* tool : {"MOLOTOK", "RAG", "GPL", "GAS"}) {
    SCOPED_TRACE(tool);
    EXPECT_TRUE(Active(Page().CheckMark(tool)));
  }
  // A retired tool is told by its disabled ClickPoint, not by its button being hidden.
  for (auto& button : Page().ToolFirst()) EXPECT_FALSE(button->GetComponent<ClickPoint>()->enabled());
}

TEST_F(GameCarTest, NextInStageOneRunsItsPreludeAgainThenMovesToTheUnderside) {
  PlayToStageOne();
  int gameStates = 0;
  // Subscribing after PlayToStageOne keeps the GAME change at the end of the drive-in out of the
  // count.
  static_cast<StateManager&>(AppManager::StateManager()).OnStateChange += [&](AppState s) {
    if (s == AppState::GAME) ++gameStates;
  };
  RepairAllFirst();
  TapNext();
  EXPECT_FALSE(Page().ButtonActiv());
  EXPECT_EQ(Played(SoundCode::CLICK_1), 1);
  EXPECT_TRUE(Car().LevelAnimator()->GetBool("NextState"));
  EXPECT_FALSE(Page().PageAnimator().GetBool("isScen1")) << "the bar slides out";
  // The move comes about 2 s after the tap: at 1.9 s the car is still in stage one, at 2.1 s it is
  // in stage two.
  h.Seconds(1.9f);
  EXPECT_EQ(Car().StateRepair(), StateRepair::First);
  EXPECT_EQ(gameStates, 0);
  h.Seconds(0.2f);

  // The application was in GAME already, so reading State() could not show this second entry; only
  // the counted event does.
  EXPECT_EQ(gameStates, 1) << "GAME is entered again before moving on";
  GameCar& car = Car();
  EXPECT_EQ(car.StateRepair(), StateRepair::Second);
  EXPECT_TRUE(Active(car.RepairSecond()));
  EXPECT_FALSE(Active(car.RepairFirst()));
  EXPECT_FALSE(Active(car.RepairThird()));
  EXPECT_FALSE(Active(Page().ToolFirst()[0].Get()));
  EXPECT_TRUE(Active(Page().ToolSecond()[0].Get()));
  EXPECT_TRUE(Page().PageAnimator().GetBool("isScen2"));
  EXPECT_FALSE(Page().Background1().enabled());
  EXPECT_TRUE(Page().Background2().enabled());
  EXPECT_FALSE(Page().ButtonActiv());
  EXPECT_FALSE(car.IsSecondRepair);
  EXPECT_TRUE(car.LevelAnimator()->GetBool("Start"));
  EXPECT_FALSE(Page().ToolFirst()[0]->GetComponent<ClickPoint>()->enabled()) << "a finished tool stays retired across stages";
}

TEST_F(GameCarTest, TheNewToolBarIgnoresTouchesForOneAndAHalfSeconds) {
  PlayToStageTwo();
  engine::EventSystem& events = e.Module<engine::EventSystem>();
  const std::string wrench = "Canvas/GamePage/Scen_2/Background_button_tool_1/Tool_Button_1_2";
  for (auto& image : Page().GetControllTools().ToolObjects) EXPECT_FALSE(image->raycastTarget);
  // The stage changed about 2 s after the tap and PlayToStageTwo waits 2.1 s, so the bar is
  // roughly 0.1 s old here. Another 1.2 s makes about 1.3 s, still deaf, and the next 0.3 s about
  // 1.6 s, past the limit of 1.5.
  h.Seconds(1.2f);
  // The ray may hit nothing or something behind the button, so the check is only that the hit is
  // not the button.
  EXPECT_NE(events.Raycast(h.ScreenPointOf(wrench)).gameObject.Get(), &h.Get(wrench));
  h.Seconds(0.3f);
  EXPECT_EQ(events.Raycast(h.ScreenPointOf(wrench)).gameObject.Get(), &h.Get(wrench));
}

TEST_F(GameCarTest, StageTwoEndsOnlyWhenEverySpotIsRepaired) {
  PlayToStageTwo();
  std::vector<CarDnoHandle*> spots;
  for (auto& [tool, list] : Car().RepairsSecondSpots())
    for (auto& s : list) spots.push_back(s.Get());
  for (std::size_t i = 0; i + 1 < spots.size(); ++i) RepairSecond(*spots[i]);
  // NextState is called directly because the button is not offered yet; the refusal must hold
  // without the button's help.
  Game().NextState();
  EXPECT_EQ(Car().StateRepair(), StateRepair::Second) << "an unfinished underside holds the level";
  EXPECT_FALSE(Page().ButtonActiv());
  RepairSecond(*spots.back());
  EXPECT_TRUE(Car().IsSecondRepair);
  EXPECT_TRUE(Page().ButtonActiv());
  EXPECT_TRUE(Active(Page().CheckMark("WIRE")));
}

TEST_F(GameCarTest, StageThreeOffersNextAtOnceAndLeadsToTheFinish) {
  PlayToStageThree();
  GameCar& car = Car();
  EXPECT_TRUE(Page().ButtonActiv()) << "the looks can be left at once";
  // No repair was marked in this stage, so the flag is already set on entry.
  EXPECT_TRUE(car.IsThirdRepair);
  EXPECT_EQ(car.RepairsThird()->StateTool(), Enumerators::ToolsThird::PAINT_STICKERS);
  EXPECT_TRUE(Active(Child(car.RepairThird(), "Back")));
  EXPECT_TRUE(Active(Child(car.RepairThird(), "Front")));
  EXPECT_TRUE(Active(Page().ToolThird()[0].Get()));
  EXPECT_FALSE(car.AnimationControllCar->StartStop);

  TapNext();
  h.Seconds(2.1f);
  EXPECT_EQ(car.StateRepair(), StateRepair::Finish);
  EXPECT_EQ(State(), AppState::FINISH);
  auto& popup = dynamic_cast<UiElement&>(Ui().Get(Enumerators::Popup::FINISH_POPUP));
  EXPECT_TRUE(popup.IsShown());
  EXPECT_FALSE(Page().IsShown());
  for (const char* bar : {"isScen1", "isScen2", "isScen3"}) EXPECT_FALSE(Page().PageAnimator().GetBool(bar)) << bar;
  // 2.1 s after the tap the finish is only about 0.1 s old, so its 0.5 s delay is still running;
  // the next wait takes it to about 0.6 s.
  EXPECT_NE(car.AnimationControllCar->StatAnimation, AnimationCar::START);
  h.Seconds(0.5f);
  EXPECT_EQ(car.AnimationControllCar->StatAnimation, AnimationCar::START) << "0.5 s later the car starts its engine";
  // With the flag clear, START eases the car only to about -4 and holds it there, as
  // AnimationControllCarTest checks. The drive-in ran with the flag set.
  EXPECT_FALSE(car.AnimationControllCar->StartStop);
}

TEST_F(GameCarTest, BackIsIgnoredWhileARepairIsWorkedOnAndOtherwiseLeavesTheCar) {
  PlayToStageOne();
  // A Ref turns false once its object is destroyed, which makes the teardown visible. Car() could
  // not show it, since it throws when no car is active.
  engine::Ref<engine::GameObject> level = Car().LevelObject();
  AppManager::QuestManager().SetIsWorking(true);
  TapBack();
  h.Seconds(0.5f);
  EXPECT_EQ(State(), AppState::GAME);
  EXPECT_TRUE(level);
  EXPECT_EQ(Played(SoundCode::CLICK_1), 0) << "ignored entirely, without sound";

  AppManager::QuestManager().SetIsWorking(false);
  // The music may have started before, so the test compares with this count instead of expecting a
  // fixed number.
  int music = Played(SoundCode::BACKGROUND_1);
  TapBack();
  h.Seconds(0.2f);
  EXPECT_EQ(State(), AppState::GAME);
  h.Seconds(0.15f);
  EXPECT_EQ(State(), AppState::CHOOSE_CAR);
  EXPECT_FALSE(level);
  EXPECT_EQ(Game().GetGameCarActiv(), nullptr);
  // Two taps were made but one click is heard: the first, during the repair, stayed silent.
  EXPECT_EQ(Played(SoundCode::CLICK_1), 1);
  EXPECT_EQ(Played(SoundCode::BACKGROUND_1), music + 1);
}

TEST_F(GameCarTest, PlayingAnotherCarTearsTheFirstDownFirst) {
  PlayToStageOne(Level::CAR_1);
  // Finishing one tool leaves a check mark and a retired button behind, the page state that must
  // not carry over to the next car.
  for (auto& spot : Car().RepairsFirst().at(Tools::MOLOTOK)) RepairFirst(*spot);
  ASSERT_TRUE(Active(Page().CheckMark("MOLOTOK")));
  engine::Ref<engine::GameObject> level = Car().LevelObject();
  engine::Ref<engine::GameObject> driving = Car().AnimationObject();

  Play(Level::CAR_2);
  h.Frame();
  EXPECT_FALSE(level);
  EXPECT_FALSE(driving);
  EXPECT_EQ(Car().Level(), Level::CAR_2);
  EXPECT_EQ(Car().LevelObject()->name(), "CAR_2");
  EXPECT_FALSE(Active(Page().CheckMark("MOLOTOK"))) << "pages are reset";
  EXPECT_TRUE(Page().ToolFirst()[0]->GetComponent<ClickPoint>()->enabled());
  EXPECT_FALSE(Page().ButtonActiv());
  EXPECT_TRUE(AppManager::QuestManager().CheckingComplictQuest(StateRepair::First, "MOLOTOK")) << "the old car's quests are gone";
  EXPECT_EQ(Game().SelecTool, Tools::NONE);
}

TEST_F(GameCarTest, ACarLeftDuringItsDriveInLeavesNoDelayBehind) {
  Play(Level::CAR_1);
  h.Seconds(1.0f);
  Play(Level::CAR_3);
  GameCar& car = Car();
  // The first car's smoke step would fall 3.4 s after its own Play, which is 2.4 s into the second
  // car. At 2.9 s a leftover delay would have hidden RepairThird already, while the second car's
  // own step is still to come. The 3.6 s below reach 6.5 s, just past its drive-in.
  h.Seconds(2.9f);  // past the first car's smoke, before the second's
  EXPECT_TRUE(Active(car.RepairThird())) << "the first car's drive-in steps do not reach the second";
  h.Seconds(3.6f);
  EXPECT_EQ(car.StateRepair(), StateRepair::First);
  // The manager still returns an entry for CAR_1 after the switch; what is gone is its level
  // object.
  EXPECT_EQ(Game().GetGame(Level::CAR_1)->LevelObject(), nullptr);
}

TEST_F(GameCarTest, TheFinishCopiesThePaintedBodyOntoTheDrivingCarAndTheRestoreUndoesIt) {
  PlayToStageThree();
  GameCar& car = Car();
  engine::Image& back = car.RepairThird()->transform().Find("Back")->gameObject().RequireComponent<engine::Image>();
  auto loaded = e.resources().LoadRequired<engine::Sprite>("art/cars/car_1/body");
  // One texel stands for the whole picture. It is painted red below, then read on the driving car,
  // in the loaded asset and after a replay.
  const engine::Color32 original = loaded->texture->GetPixel32(380, 200);
  ASSERT_EQ(car.CarTexture()->GetPixel32(380, 200), original);

  // Paint as the design tools do: a copy of the picture's texture becomes the picture.
  auto painted = std::make_shared<engine::Texture>(*back.sprite->texture);
  const engine::Color32 red{230, 20, 20, 255};
  painted->SetPixel32(380, 200, red);
  // The Sprite is copied as well as the texture: changing the texture on the existing one would
  // alter it for whatever else shares that pointer.
  auto sprite = std::make_shared<engine::Sprite>(*back.sprite);
  sprite->texture = painted;
  back.sprite = sprite;
  auto disc = e.resources().LoadRequired<engine::Sprite>("art/discs/disc_5");
  car.RepairThird()->transform().Find("Tire/tire_front_1/disk")->gameObject().RequireComponent<engine::Image>().sprite = disc;

  TapNext();
  h.Seconds(2.1f);
  ASSERT_EQ(car.StateRepair(), StateRepair::Finish);
  EXPECT_EQ(car.CarTexture()->GetPixel32(380, 200), red) << "the car drives off painted";
  // Only tire_front_1 was given the new disc, yet all four wheels must wear it. Even numbers are
  // rear wheels and odd ones front, so i = 1 reads Tire_Front/vehicle_disk_1.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(h.Get(car.AnimationObject()->name() + "/Road/Car/Tire_" + (i % 2 ? "Front" : "Rear") + "/vehicle_disk_" +
                    std::to_string(i))
                  .RequireComponent<engine::SpriteRenderer>()
                  .sprite,
              disc);

  // The restore acts on the car still being played, so its effect is checked before the level is
  // destroyed and played anew.
  car.SetDefoldTextur();
  EXPECT_EQ(car.CarTexture()->GetPixel32(380, 200), original);
  EXPECT_EQ(loaded->texture->GetPixel32(380, 200), original) << "the loaded picture is never painted";

  Game().DistroyGame();
  Play();
  EXPECT_EQ(Car().CarTexture()->GetPixel32(380, 200), original) << "playing the car again starts unpainted";
  // The replay is checked on both pictures, the driving car's texture and the stage's Back,
  // because the paint had been on each.
  engine::Image& fresh = Car().RepairThird()->transform().Find("Back")->gameObject().RequireComponent<engine::Image>();
  EXPECT_EQ(fresh.sprite->texture->GetPixel32(380, 200), original);
}

TEST_F(GameCarTest, EveryCarLevelHasItsStagesAndItsDrivingCar) {
  for (int i = 0; i < Enumerators::LevelCount; ++i) {
    auto level = static_cast<Level>(i);
    SCOPED_TRACE(Enumerators::Name(level));
    Play(level);
    GameCar& car = Car();
    EXPECT_EQ(car.LevelObject()->name(), std::string(Enumerators::Name(level)));
    EXPECT_EQ(&car.LevelObject()->transform().parent()->gameObject(), &Game().CanvasGame());
    for (int n = 1; n <= 3; ++n) EXPECT_NE(car.LevelObject()->transform().Find("SecondRepair_" + std::to_string(n)), nullptr);
    for (const char* path :
         {"ThirdRepair/Mask/Mask_Sticker/Stiker_1", "ThirdRepair/Mask/Mask_Sticker/Stiker_10",
          "ThirdRepair/Tire/tire_front_2/disk", "ThirdRepair/Tire/tire_front_1/disk_2", "ThirdRepair/Tire/tire_front_2/disk_2"})
      EXPECT_NE(car.LevelObject()->transform().Find(path), nullptr) << path;
    // Levels count from 0 and the art folders from 1, so i = 0 compares with art/cars/car_1.
    auto body = e.resources().LoadRequired<engine::Texture>("art/cars/car_" + std::to_string(i + 1) + "/body");
    // Given both ends of both ranges, std::equal also fails when the pixel counts differ.
    EXPECT_TRUE(std::equal(body->pixels().begin(), body->pixels().end(), car.CarTexture()->pixels().begin(),
                           car.CarTexture()->pixels().end()))
        << "the driving car wears this car's body";
    EXPECT_EQ(car.AnimationObject()->RequireComponent<engine::Canvas>().sortingOrder, kSortDrivingCar);
    h.Frame();
  }
}

// SetUp only loads the scene, so no car is active. The exception must reach the caller, while
// TearDown still expects the harness to have counted no errors.
TEST_F(GameCarTest, NextStateWithoutACarIsTheCallersError) { EXPECT_THROW(Game().NextState(), engine::Error); }

}  // namespace
