#pragma once
// The real game scene with a car on its underside (repair stage two), driven through
// the pointer as a player would: a tool is pressed on the tool bar, moved over the
// spots, let go. The underside layout is chosen by the draw the test fixes.
#include <gtest/gtest.h>

#include "tests/game/tools/PlayerHand.h"

#include <string>

#include "game/repair/AnimationManager.h"
#include "game/repair/GameCar.h"
#include "game/repair/GamePage.h"
#include "game/repair/QuestManager.h"
#include "game/shell/SoundManager.h"
#include "game/tools/CarDnoHandle.h"
#include "game/tools/ClickTool.h"
#include "game/tools/DisplayScanPopup.h"
#include "game/tools/DragHandeler.h"
#include "game/tools/SlotWire.h"
#include "game/tools/UIFixedWrench.h"
#include "tests/game/repair/GameSceneFixture.h"

namespace ZelkProject::testing {

using ToolsSecond = Enumerators::ToolsSecond;
using Popup = Enumerators::Popup;

// The draw that picks underside layout n (1 to 3), and the wire screen's layout with it.
inline float DrawFor(int n) { return (static_cast<float>(n) - 0.5f) / 3.0f; }

class StageTwoTest : public GameSceneTest, protected ZelkProject::testing::PlayerHand {
 protected:
  StageTwoTest() : PlayerHand(h) {}

  // A screen point over no spot, knob or button (the right lift post), reached from the
  // tool bar without crossing the underside.
  static constexpr glm::vec2 kAway{1200, 330};

  // Plays the car to its underside; the new tool bar takes touches 1.5 s later.
  void Enter(int variant = 1, Level level = Level::CAR_1) {
    e.SetRandom(std::make_unique<FixedRandom>(DrawFor(variant)));
    PlayToStageTwo(level);
    h.Seconds(1.6f);
    ASSERT_EQ(Car().Variant(), variant);
  }

  IQuestManager& Quests() { return AppManager::QuestManager(); }
  ClickTool& Tool(ToolsSecond t) { return *AppManager::AnimationManager().Get().ClickPointsSecond.at(t); }
  CarDnoHandle& Spot(ToolsSecond t, int i = 0) { return *Car().RepairsSecondSpots().at(t).at(i); }
  int SpotCount(ToolsSecond t) { return static_cast<int>(Car().RepairsSecondSpots().at(t).size()); }
  DisplayScanPopup& Screen() { return static_cast<DisplayScanPopup&>(Ui().Get(Popup::DISPLAY_SCAN_POPUP)); }
  UIFixedWrench& Knob() {
    return h.Get(Car().RepairSecond()->Path() + "/Bottom_Machine/FanKnob/Knob").RequireComponent<UIFixedWrench>();
  }
  engine::GameObject& Cursor() { return h.Get("CanvasCursor/Cursor"); }
  bool Held(ToolsSecond t) { return Tool(t).gameObject().parentObject() == &Cursor(); }
  bool AtHome(ToolsSecond t) { return Tool(t).transform().parent() == Tool(t).HomeParent(); }
  bool ArrowShown(ToolsSecond t, int i = 0) {
    engine::GameObject* arrow = Spot(t, i).Quest()->Arrow();
    return arrow && arrow->activeSelf();
  }
  bool ZonesOn(ToolsSecond t) {
    for (auto& zone : Car().TuchZoneTool2.at(t))
      if (!zone->raycastTarget) return false;
    return true;
  }
  glm::vec2 At(const engine::Component& c) { return h.ScreenPointOf(c.gameObject().Path()); }
  glm::vec2 At(const engine::GameObject& o) { return h.ScreenPointOf(o.Path()); }
  double GameTime() { return e.time().time(); }
  void GameSeconds(double seconds) {
    double until = GameTime() + seconds;
    while (GameTime() < until) h.Frame();
  }

  // Presses the tool and carries it to `p` in a few moves, as a drag does.
  void Carry(ToolsSecond t, glm::vec2 p) { CarryFrom(At(Tool(t)), p); }
  void CarryTo(ToolsSecond t, const CarDnoHandle& spot) { Carry(t, At(spot)); }
  void Away() { MoveTo(kAway); }
  // Frames until the tool is home again; false if it never arrives.
  bool WaitHome(ToolsSecond t, int maxFrames = 600) {
    return FramesUntil([&] { return !Tool(t).isActive && AtHome(t); }, maxFrames);
  }
  // Frames until the wire screen has grown and shows its back button.
  bool WaitScreenOpen(int maxFrames = 180) {
    for (int i = 0; i < maxFrames; ++i) {
      if (Screen().BackButton() && Screen().BackButton()->gameObject().activeInHierarchy()) return true;
      h.Frame();
    }
    return false;
  }
  bool WaitScreenClosed(int maxFrames = 400) {
    for (int i = 0; i < maxFrames; ++i) {
      if (!Screen().IsShown()) return true;
      h.Frame();
    }
    return false;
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

  // Each tool's spots repaired through the pointer, and the tool let go of.
  void RepairAll(ToolsSecond t);
  void MendAll() {
    for (const char* c : {"Red", "Green", "Blu"}) DragEnd(std::string(c) + "_1", std::string(c) + "_2");
  }

};

inline void StageTwoTest::RepairAll(ToolsSecond t) {
  int n = SpotCount(t);
  switch (t) {
    case ToolsSecond::WRENCH:
      for (int i = 0; i < n; ++i) {
        // Round the underside, so that the way there crosses no other bolt.
        Carry(t, kAway);
        MoveTo(At(Spot(t, i)));
        GameSeconds(2.4);
        LetGo();
        WaitHome(t);
      }
      return;
    case ToolsSecond::SPRAY_WITH_OIL:
      Carry(t, kAway);
      for (int i = 0; i < n; ++i) {
        MoveTo(At(Spot(t, i)));
        GameSeconds(2.2);
      }
      break;
    case ToolsSecond::METAL_BRUSH:
      Carry(t, kAway);
      for (int i = 0; i < n; ++i)
        for (int pass = 0; pass < 8; ++pass) {
          MoveTo(At(Spot(t, i)));
          MoveTo(kAway);
        }
      break;
    case ToolsSecond::WIRE:
      Scan();
      WaitScreenOpen();
      MendAll();
      WaitScreenClosed();
      return;
    case ToolsSecond::NONE:
      return;
  }
  LetGo();
  WaitHome(t);
}

}  // namespace ZelkProject::testing
