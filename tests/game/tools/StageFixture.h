#pragma once
// The real game scene with a car in one of its repair stages, driven through the
// pointer as a player would: a tool is pressed on the tool bar, moved over the car's
// spots and let go. StageOneTest plays the body, StageTwoTest the underside (its
// layout chosen by the draw the test fixes); both share the hand and the lookups.
#include <gtest/gtest.h>

#include <string>

#include "game/repair/AnimationManager.h"
#include "game/tools/ClickPoint.h"
#include "game/tools/ClickTool.h"
#include "game/tools/DisplayScanPopup.h"
#include "game/tools/DragHandeler.h"
#include "game/tools/GasPopup.h"
#include "game/tools/SlotWire.h"
#include "game/tools/UIFixedWrench.h"
#include "tests/game/GameSceneFixture.h"
#include "tests/game/tools/PlayerHand.h"

namespace testsupport::game {

using namespace ZelkProject;

// What a stage's tools are called and where its tools, spots and touch zones are.
template <class ToolKind>
struct StageOf;
template <>
struct StageOf<Tools> {
  using Tool = ClickPoint;
  using Spot = CarHandle;
  static auto& Buttons() { return AppManager::AnimationManager().Get().ClickPointsFirst; }
  static auto& Spots(GameCar& car) { return car.RepairsFirst(); }
  static auto& Zones(GameCar& car) { return car.TuchZoneTool; }
};
template <>
struct StageOf<ToolsSecond> {
  using Tool = ClickTool;
  using Spot = CarDnoHandle;
  static auto& Buttons() { return AppManager::AnimationManager().Get().ClickPointsSecond; }
  static auto& Spots(GameCar& car) { return car.RepairsSecondSpots(); }
  static auto& Zones(GameCar& car) { return car.TuchZoneTool2; }
};

template <class ToolKind>
class StageTest : public GameSceneTest, protected PlayerHand {
 protected:
  using Stage = StageOf<ToolKind>;
  using ToolType = typename Stage::Tool;
  using SpotType = typename Stage::Spot;

  // `away`: a screen point of the stage over no spot, knob or button.
  explicit StageTest(glm::vec2 away) : PlayerHand(h), kAway(away) {}
  const glm::vec2 kAway;

  ToolType& Tool(ToolKind t) { return *Stage::Buttons().at(t); }
  SpotType& Spot(ToolKind t, int i = 0) { return *Stage::Spots(Car()).at(t).at(i); }
  int SpotCount(ToolKind t) { return static_cast<int>(Stage::Spots(Car()).at(t).size()); }
  engine::GameObject& Cursor() { return h.Get("CanvasCursor/Cursor"); }
  bool Held(ToolKind t) { return Tool(t).gameObject().parentObject() == &Cursor(); }
  bool AtHome(ToolKind t) { return Tool(t).transform().parent() == Tool(t).HomeParent(); }
  bool ArrowShown(ToolKind t, int i = 0) { return Active(Spot(t, i).Quest()->Arrow()); }
  // Whether every touch zone of the tool takes the pointer.
  bool ZonesOn(ToolKind t) {
    for (auto& zone : Stage::Zones(Car()).at(t))
      if (!zone->raycastTarget) return false;
    return true;
  }
  glm::vec2 At(const engine::Component& c) { return h.ScreenPointOf(c.gameObject().Path()); }
  glm::vec2 At(const engine::GameObject& o) { return h.ScreenPointOf(o.Path()); }

  // Presses the tool and carries it to `p` in a few moves, as a drag does.
  void Carry(ToolKind t, glm::vec2 p) { CarryFrom(At(Tool(t)), p); }
  void CarryTo(ToolKind t, const SpotType& spot) { Carry(t, At(spot)); }
  void Away() { MoveTo(kAway); }
  // Frames until the tool is home again; false if it never arrives.
  bool WaitHome(ToolKind t, int maxFrames = 600) {
    return FramesUntil([&] { return !Tool(t).isActive && AtHome(t); }, maxFrames);
  }
  void LetGoHome(ToolKind t) {
    LetGo();
    WaitHome(t);
  }

  // The gestures that repair a tool's spots, as a player makes them. The tool held
  // from `start` over every spot in turn for `seconds` of game time (hammer, spray).
  void HoverEach(ToolKind t, glm::vec2 start, double seconds) {
    Carry(t, start);
    for (int i = 0; i < SpotCount(t); ++i) {
      MoveTo(At(Spot(t, i)));
      GameSeconds(seconds);
    }
    LetGoHome(t);
  }
  // Into every spot and out again `passes` times: one pass, one wipe (rag, brush).
  void WipeEach(ToolKind t, int passes = 8) {
    Carry(t, kAway);
    for (int i = 0; i < SpotCount(t); ++i)
      for (int pass = 0; pass < passes; ++pass) {
        MoveTo(At(Spot(t, i)));
        Away();
      }
    LetGoHome(t);
  }
  // One pick-up per spot, left there `seconds` to work, let go and home again (grease
  // gun, wrench); `roundAway` goes round by the away point so as to cross no other spot.
  void VisitEach(ToolKind t, double seconds, bool roundAway) {
    for (int i = 0; i < SpotCount(t); ++i) {
      if (roundAway) {
        Carry(t, kAway);
        MoveTo(At(Spot(t, i)));
      } else {
        CarryTo(t, Spot(t, i));
      }
      GameSeconds(seconds);
      LetGoHome(t);
    }
  }
};

class StageOneTest : public StageTest<Tools> {
 protected:
  // Away: near the top, between the lamps.
  StageOneTest() : StageTest({640, 560}) {}

  // The middle car of the strip, played the way the player starts it.
  void SetUp() override {
    GameSceneTest::SetUp();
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

  GasPopup& Gauge() { return static_cast<GasPopup&>(Ui().Get(Popup::GAS_POPUP)); }
  Tools Selected() { return Game().SelecTool; }

  // Repairs every spot of a tool the way a player does, and lets go.
  void RepairAll(Tools t) {
    switch (t) {
      case Tools::MOLOTOK:
        return HoverEach(t, At(Spot(t, 0)), 2.4);
      case Tools::RAG:
        return WipeEach(t);
      case Tools::GPL:
        return VisitEach(t, 2.4, false);
      case Tools::GAS:
        // The can stays on each filler until the tank is full.
        return HoverEach(t, At(Spot(t, 0)), 8.8);
      case Tools::NONE:
        return;
    }
  }
};

// The draw that picks underside layout n (1 to 3), and the wire screen's layout with it.
inline float DrawFor(int n) { return (static_cast<float>(n) - 0.5f) / 3.0f; }

class StageTwoTest : public StageTest<ToolsSecond> {
 protected:
  // Away: the right lift post, reached from the tool bar without crossing the underside.
  StageTwoTest() : StageTest({1200, 330}) {}

  // Plays the car to its underside; the new tool bar takes touches 1.5 s later.
  void Enter(int variant = 1, Level level = Level::CAR_1) {
    e.SetRandom(std::make_unique<FixedRandom>(DrawFor(variant)));
    PlayToStageTwo(level);
    h.Seconds(1.6f);
    ASSERT_EQ(Car().Variant(), variant);
  }

  DisplayScanPopup& Screen() { return static_cast<DisplayScanPopup&>(Ui().Get(Popup::DISPLAY_SCAN_POPUP)); }
  UIFixedWrench& Knob() {
    return h.Get(Car().RepairSecond()->Path() + "/Bottom_Machine/FanKnob/Knob").RequireComponent<UIFixedWrench>();
  }
  // Frames until the wire screen has grown and shows its back button.
  bool WaitScreenOpen(int maxFrames = 180) {
    return FramesUntil([&] { return Screen().BackButton() && Screen().BackButton()->gameObject().activeInHierarchy(); },
                       maxFrames);
  }
  bool WaitScreenClosed(int maxFrames = 400) {
    return FramesUntil([&] { return !Screen().IsShown(); }, maxFrames);
  }

  // The wire ends of the layout shown, by name ("Red_1").
  engine::GameObject& Slot(const std::string& name) { return h.Get(Screen().Display()->Path() + "/" + name); }
  engine::GameObject& End(const std::string& name) { return h.Get(Screen().Display()->Path() + "/" + name + "/Image"); }
  // Drags a wire end onto another slot's end and lets go there.
  void DragEnd(const std::string& from, const std::string& to) {
    glm::vec2 a = At(End(from));
    glm::vec2 b = At(Slot(to));
    Press(a);
    for (int k = 1; k <= 5; ++k) MoveTo(a + (b - a) * (k / 5.0f));
    LetGo();
  }
  // Opens the wire screen the way the player does: the scanner over the wiring.
  void Scan() {
    CarryTo(ToolsSecond::WIRE, Spot(ToolsSecond::WIRE));
    GameSeconds(1.1);
    LetGo();
  }
  void MendAll() {
    for (const char* c : {"Red", "Green", "Blu"}) DragEnd(std::string(c) + "_1", std::string(c) + "_2");
  }

  // Each tool's spots repaired through the pointer, and the tool let go of.
  void RepairAll(ToolsSecond t) {
    switch (t) {
      case ToolsSecond::WRENCH:
        return VisitEach(t, 2.4, true);
      case ToolsSecond::SPRAY_WITH_OIL:
        return HoverEach(t, kAway, 2.2);
      case ToolsSecond::METAL_BRUSH:
        return WipeEach(t);
      case ToolsSecond::WIRE:
        Scan();
        WaitScreenOpen();
        MendAll();
        WaitScreenClosed();
        return;
      case ToolsSecond::NONE:
        return;
    }
  }
};

}  // namespace testsupport::game
