// Every tool on the tool bars and every wire end takes a press anywhere on what is
// drawn for it: a tool the whole of its round slot (140 px, drawn as a 134 px circle),
// not only the middle of its picture; a wire end a 96 px square round its plug.
#include "game/shell/IUiElement.h"
#include "tests/game/tools/StageFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

using Popup = Enumerators::Popup;

// Presses a little inside the rim of a round picture of that radius: left, right,
// above, below.
std::vector<glm::vec2> NearTheRim(glm::vec2 centre, float r) {
  return {centre + glm::vec2(-r, 0), centre + glm::vec2(r, 0), centre + glm::vec2(0, r), centre + glm::vec2(0, -r)};
}

constexpr float kSlotRim = 62;  // the slot is drawn as a circle of radius 67

TEST_F(StageOneTest, EveryToolIsPickedUpByAPressNearTheRimOfItsSlot) {
  for (Tools t : {Tools::MOLOTOK, Tools::RAG, Tools::GPL, Tools::GAS}) {
    const glm::vec2 slot = h.ScreenPointOf(Tool(t).HomeParent()->gameObject().Path());
    for (glm::vec2 p : NearTheRim(slot, kSlotRim)) {
      SCOPED_TRACE(::testing::Message() << Enumerators::Name(t) << " pressed at " << p.x - slot.x << ", " << p.y - slot.y);
      Press(p);
      EXPECT_TRUE(Held(t));
      LetGo();
      ASSERT_TRUE(WaitHome(t));
    }
  }
}

TEST_F(StageTwoTest, EveryUndersideToolIsPickedUpByAPressNearTheRimOfItsSlot) {
  Enter();
  for (ToolsSecond t : {ToolsSecond::WRENCH, ToolsSecond::SPRAY_WITH_OIL, ToolsSecond::METAL_BRUSH, ToolsSecond::WIRE}) {
    const glm::vec2 slot = h.ScreenPointOf(Tool(t).HomeParent()->gameObject().Path());
    for (glm::vec2 p : NearTheRim(slot, kSlotRim)) {
      SCOPED_TRACE(::testing::Message() << Enumerators::Name(t) << " pressed at " << p.x - slot.x << ", " << p.y - slot.y);
      Press(p);
      EXPECT_TRUE(Held(t));
      LetGo();
      ASSERT_TRUE(WaitHome(t));
    }
  }
}

TEST_F(StageTwoTest, EveryDesignToolOpensItsChoiceByAPressNearTheRimOfItsSlot) {
  PlayToStageThree();
  h.Seconds(1);
  struct Case {
    const char* slot;
    Popup popup;
  };
  const std::string bar = "Canvas/GamePage/Scen_3/";
  for (Case c : {Case{"Background_button_tool_1", Popup::COLORS}, Case{"Background_button_tool_2", Popup::STICKER},
                 Case{"Background_button_tool_3", Popup::SUBSTITITION_DISC}}) {
    const glm::vec2 slot = h.ScreenPointOf(bar + c.slot);
    for (glm::vec2 p : NearTheRim(slot, kSlotRim)) {
      SCOPED_TRACE(::testing::Message() << c.slot << " pressed at " << p.x - slot.x << ", " << p.y - slot.y);
      Ui().HideAllPopup();
      h.Tap(p);
      EXPECT_TRUE(dynamic_cast<UiElement&>(Ui().Get(c.popup)).IsShown());
    }
  }
  Ui().HideAllPopup();
}

TEST_F(StageTwoTest, EveryWireEndIsTakenByAPressAnywhereInASquareOfNinetySixRoundItsPlug) {
  Enter();
  CarryTo(ToolsSecond::WIRE, Spot(ToolsSecond::WIRE));
  GameSeconds(1.1);
  LetGo();
  ASSERT_TRUE(WaitScreenOpen());
  for (const char* name : {"Red_1", "Red_2", "Green_1", "Green_2", "Blu_1", "Blu_2"}) {
    engine::GameObject& end = End(name);
    const glm::vec2 plug = At(end);
    for (glm::vec2 p : NearTheRim(plug, 47)) {
      SCOPED_TRACE(::testing::Message() << name << " pressed at " << p.x - plug.x << ", " << p.y - plug.y);
      Press(p);
      MoveTo(p + glm::vec2(0, 30));
      EXPECT_EQ(DragHandeler::BeingDragged.Get(), &end);
      MoveTo(p);
      LetGo();
      EXPECT_FALSE(DragHandeler::BeingDragged);
    }
  }
}

}  // namespace
