/*
 * Feeds pointer input through the harness and checks which handlers the event system calls, and in
 * what order. Recorder components append to the fixture's one log, so comparing the whole list
 * also catches events that should not come. Single pointer steps are followed by h.Frame() before
 * the log is read, while Raycast is asked directly. The later tests watch results instead: button
 * clicks and tint, and where a ScrollRect puts its content. Loops that rebuild their objects clear
 * the log and destroy the old ones each round.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using namespace testsupport::ui;
using V = std::vector<std::string>;

class EventSystemTest : public UiFixture {};

TEST_F(EventSystemTest, ATapIsEnterDownUpClickAndLeavingIsExit) {
  Recorded("A", {0, 0}, {100, 100});
  h.TapOn("Canvas/A");
  EXPECT_EQ(log, (V{"A:Enter", "A:Down", "A:Up", "A:Click"}));

  log.clear();
  h.Move(Screen({300, 0}));
  h.Frame();
  EXPECT_EQ(log, V{"A:Exit"}) << "the pointer still hovers after the release until it moves away";
}

TEST_F(EventSystemTest, ADragEndingOnAnotherImageDropsThereAndEndsOnTheDraggedOne) {
  GameObject& a = Recorded("A", {-200, 0}, {100, 100});
  GameObject& b = Recorded("B", {200, 0}, {100, 100});
  h.DragOnto("Canvas/A", "Canvas/B");
  // A spans -250 to -150 and B 150 to 250, so the pointer crosses a gap: A gets its Exit before B
  // its Enter, and A keeps getting Drag even over B. There is no Click, since the release is over
  // another object than the press.
  EXPECT_EQ(Collapsed(log), (V{"A:Enter", "A:Down", "A:BeginDrag", "A:Drag", "A:Exit", "A:Drag", "B:Enter", "A:Drag", "A:Up",
                               "B:Drop", "A:EndDrag"}));
  EXPECT_EQ(b.GetComponent<Recorder>()->dropFrom, &a);
}

TEST_F(EventSystemTest, TheDragBeginsPastTheThresholdAndAWobbleStillClicks) {
  Recorded("A", {0, 0}, {200, 200});
  glm::vec2 at = Screen({0, 0});
  h.Press(at);
  h.Frame();
  h.Move(at + glm::vec2(6, 0));
  h.Frame();
  h.Release(at + glm::vec2(6, 0));
  h.Frame();
  EXPECT_EQ(log, (V{"A:Enter", "A:Down", "A:Up", "A:Click"}));

  log.clear();
  h.Press(at);
  h.Frame();
  h.Move(at + glm::vec2(6, 0));
  h.Frame();
  // This step is again 6 pixels, which began no drag in the first gesture. The distance counts
  // from the press, so at 12 the drag begins. There is no second Enter, as the pointer never left
  // A.
  h.Move(at + glm::vec2(12, 0));
  h.Frame();
  h.Release(at + glm::vec2(12, 0));
  h.Frame();
  EXPECT_EQ(log, (V{"A:Down", "A:BeginDrag", "A:Drag", "A:Up", "A:Click", "A:EndDrag"}))
      << "released over the object that took the press: a click, and no drop";
}

TEST_F(EventSystemTest, EnterAndExitGoUpToTheParentSharedWithTheObjectLeft) {
  GameObject& panel = e.CreateObject("Panel", &canvasObject.transform());
  panel.AddComponent<Recorder>(&log);
  Recorded("C1", {-100, 0}, {100, 100}, &panel);
  Recorded("C2", {100, 0}, {100, 100}, &panel);

  // Panel has no image to be hit, so its events reach it through its children. Each move is one
  // jump, so the gap between C1 and C2 is not visited.
  h.Move(Screen({-100, 0}));
  h.Frame();
  EXPECT_EQ(log, (V{"C1:Enter", "Panel:Enter"}));
  log.clear();
  h.Move(Screen({100, 0}));
  h.Frame();
  EXPECT_EQ(log, (V{"C1:Exit", "C2:Enter"})) << "the panel is not left when moving between its children";
  log.clear();
  h.Move(Screen({400, 0}));
  h.Frame();
  EXPECT_EQ(log, (V{"C2:Exit", "Panel:Exit"}));
}

// Follows the pointer while dragged, as the game's tools do; optionally stops being a
// ray target when the drag begins.
class Carried final : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  explicit Carried(bool targetWhileHeld) : targetWhileHeld_(targetWhileHeld) {}
  void OnBeginDrag(PointerEventData&) override { GetComponent<Image>()->raycastTarget = targetWhileHeld_; }
  void OnDrag(PointerEventData& e) override { transform().SetPosition(Canvas::Of(gameObject())->ScreenToWorld(e.position)); }
  void OnEndDrag(PointerEventData&) override { GetComponent<Image>()->raycastTarget = true; }

 private:
  bool targetWhileHeld_;
};

TEST_F(EventSystemTest, ADragOverAnImageBelowAHeldNonTargetImageEntersAndLeavesIt) {
  struct Case {
    bool targetWhileHeld;
    V spotSees;
  };
  for (const Case& c : {Case{false, {"Spot:Enter", "Spot:Exit"}}, Case{true, {}}}) {
    SCOPED_TRACE(c.targetWhileHeld);
    log.clear();
    GameObject& spot = Recorded("Spot", {0, 0}, {100, 100});
    // A later sibling, so drawn and hit above the spot; large enough to stay under the
    // pointer although it follows one move behind.
    GameObject& held = Box("Held", {-300, 0}, {300, 300});
    held.AddComponent<Carried>(c.targetWhileHeld);

    // Twelve moves of 50 pixels carry the pointer across Spot, which spans -50 to 50. Held lags by
    // one move, 50 pixels, well within its half width of 150, so as a target it hides Spot
    // throughout.
    h.Drag(Screen({-300, 0}), Screen({300, 0}), 12);
    EXPECT_EQ(Collapsed(log), c.spotSees);
    e.Destroy(spot);
    e.Destroy(held);
    h.Frame();
  }
}

TEST_F(EventSystemTest, CanvasGroupsDecideWhatThePointerHitsAndWhatIsInteractable) {
  struct Case {
    const char* name;
    bool blocks, ignoreParent, interactable;
    const char* pressed;
    int clicks;
  };
  const Case cases[] = {
      {"plain", true, false, true, "Front:Down", 1},
      {"not blocking: the pointer goes through", false, false, true, "Back:Down", 0},
      {"a child group ignoring its parents blocks again", false, true, true, "Front:Down", 1},
      {"not interactable: the press is taken, the click does nothing", true, false, false, "Front:Down", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    GameObject& back = Recorded("Back", {0, 0}, {300, 300});
    GameObject& panel = e.CreateObject("Panel", &canvasObject.transform());
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    group.blocksRaycasts = c.blocks;
    group.interactable = c.interactable;
    GameObject& front = Recorded("Front", {0, 0}, {100, 100}, &panel);
    // The added group keeps its other defaults and cuts Front off from Panel's blocksRaycasts =
    // false, which is why the press lands on Front again.
    if (c.ignoreParent) front.AddComponent<CanvasGroup>().ignoreParentGroups = true;
    int clicks = 0;
    front.AddComponent<Button>().onClick += [&] { ++clicks; };

    h.Tap(Screen({0, 0}));
    ASSERT_GE(log.size(), 2u);
    // Entry 0 is the Enter and entry 1 the Down, which names the object that took the press.
    EXPECT_EQ(log[1], c.pressed);
    EXPECT_EQ(clicks, c.clicks);
    e.Destroy(back);
    e.Destroy(panel);
    h.Frame();
  }
}

TEST_F(EventSystemTest, AMaskClipsWhatItsChildrenCanBeHitAt) {
  struct Case {
    bool maskOn;
    float x;
    const char* pressed;
  };
  // Strip reaches 200 from the centre and Window only 50. So 30 lies within both, while 120 is
  // outside the window: an enabled mask lets the press through to Back, a disabled one leaves it
  // to Strip.
  for (const Case& c : {Case{true, 30, "Strip:Down"}, Case{true, 120, "Back:Down"}, Case{false, 120, "Strip:Down"}}) {
    SCOPED_TRACE(testing::Message() << c.maskOn << " at " << c.x);
    log.clear();
    GameObject& back = Recorded("Back", {0, 0}, {600, 200});
    GameObject& window = Box("Window", {0, 0}, {100, 100});
    window.GetComponent<Image>()->raycastTarget = false;
    window.AddComponent<Mask>().SetEnabled(c.maskOn);
    Recorded("Strip", {0, 0}, {400, 50}, &window);

    h.Tap(Screen({c.x, 0}));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], c.pressed);
    e.Destroy(back);
    e.Destroy(window);
    h.Frame();
  }
}

TEST_F(EventSystemTest, TheTopmostTargetWinsAcrossSiblingsCanvasesAndModes) {
  Box("Under", {0, 0}, {100, 100});
  GameObject& over = Box("Over", {0, 0}, {100, 100});
  EventSystem& events = e.Module<EventSystem>();
  EXPECT_EQ(events.Raycast(Screen({0, 0})).gameObject.Get(), &over);

  GameObject& second = e.CreateObject("Second");
  Canvas& secondCanvas = second.AddComponent<Canvas>();
  secondCanvas.sortingOrder = 5;
  GameObject& top = Box("Top", {0, 0}, {100, 100}, &second);
  EXPECT_EQ(events.Raycast(Screen({0, 0})).gameObject.Get(), &top);

  // The mode is compared before the sorting order, so Top drops below both images of the first
  // canvas despite its canvas's 5. RaycastAll lists the topmost first.
  canvas.SetRenderMode(RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(events.Raycast(Screen({0, 0})).gameObject.Get(), &over) << "an overlay canvas is above every camera canvas";

  auto all = events.RaycastAll(Screen({0, 0}));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].gameObject.Get()->name(), "Under");
  EXPECT_EQ(all[2].gameObject.Get(), &top);
}

class Throwing final : public Component, public IPointerDownHandler {
 public:
  void OnPointerDown(PointerEventData&) override { throw std::runtime_error("boom"); }
};

TEST_F(EventSystemTest, AHandlerThatThrowsIsReportedAndTheGestureGoesOn) {
  GameObject& a = Recorded("A", {0, 0}, {100, 100});
  a.AddComponent<Throwing>();
  h.TapOn("Canvas/A");
  // One error is counted for the throw on the press. The Recorder on the same object shows that
  // down, up and click are still delivered.
  EXPECT_EQ(h.errors(), 1);
  EXPECT_EQ(log, (V{"A:Enter", "A:Down", "A:Up", "A:Click"}));
}

TEST_F(EventSystemTest, ObjectsDestroyedMidGestureGetNothingMore) {
  GameObject& a = Recorded("A", {0, 0}, {100, 100});
  h.Press(Screen({0, 0}));
  h.Frame();
  h.Move(Screen({30, 0}));
  h.Frame();
  // The move of 30 pixels is past the threshold, so the object goes in the middle of a drag. No
  // Up, Exit or EndDrag may follow.
  e.Destroy(a);
  h.Frame();
  h.Move(Screen({60, 0}));
  h.Release(Screen({60, 0}));
  h.Frame();
  EXPECT_EQ(log, (V{"A:Enter", "A:Down", "A:BeginDrag", "A:Drag"}));
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(EventSystemTest, AButtonClicksOnTapButNotWhenTheScrollViewAboveItTakesADrag) {
  GameObject& view = Box("View", {0, 0}, {400, 100});
  auto& scroll = view.AddComponent<ScrollRect>();
  GameObject& content = e.CreateObject("Content", &view.transform());
  auto& rect = content.AddComponent<RectTransform>();
  rect.sizeDelta = {1600, 100};
  scroll.content = &rect;
  GameObject& item = Box("Item", {0, 0}, {100, 100}, &content);
  Button& button = item.AddComponent<Button>();
  int clicks = 0;
  button.onClick += [&] { ++clicks; };

  h.TapOn("Canvas/View/Content/Item");
  EXPECT_EQ(clicks, 1);

  glm::vec2 at = h.ScreenPointOf("Canvas/View/Content/Item");
  h.Press(at);
  h.Frame();
  EXPECT_TRUE(button.isPressed());
  EXPECT_EQ(item.GetComponent<Image>()->tint, button.pressedColor);
  h.Move(at + glm::vec2(40, 0));
  h.Frame();
  EXPECT_FALSE(button.isPressed()) << "the drag went to the scroll view, which released the button";
  EXPECT_EQ(item.GetComponent<Image>()->tint, Color::White());
  // The pointer returns to where it pressed before letting go, yet no click follows, because the
  // scroll view's drag has already ended the button's press.
  h.Move(at);
  h.Release(at);
  h.Frame();
  EXPECT_EQ(clicks, 1);

  button.interactable = false;
  h.Frame();
  EXPECT_EQ(item.GetComponent<Image>()->tint, button.disabledColor);
  h.Tap(at);
  EXPECT_EQ(clicks, 1);
}

// A view of 400 over content of 1600 leaves 1200 to scroll. With the content's pivot on its left
// edge, its local x is that edge's place in the view: -200 at normalized 0 and -1400 at 1, where
// the right ends meet. The members are built from the fixture's engine and from each other, so
// their declaration order matters: view first, and contentObject before content.
class ScrollRectTest : public UiFixture {
 protected:
  ScrollRectTest() {
    view.AddComponent<Mask>();
    scroll.content = &content;
    content.sizeDelta = {1600, 100};
    content.pivot = {0, 0.5f};
    contentObject.transform().SetLocalPosition({-200, 0, 0});  // left ends together
    scroll.onValueChanged += [this](glm::vec2 p) { reported.push_back(p.x); };
  }
  float ContentX() { return contentObject.transform().localPosition().x; }

  GameObject& view = Box("View", {0, 0}, {400, 100});
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  GameObject& contentObject = e.CreateObject("Content", &view.transform());
  RectTransform& content = contentObject.AddComponent<RectTransform>();
  std::vector<float> reported;
};

TEST_F(ScrollRectTest, NormalizedPositionPlacesTheContentBetweenItsEnds) {
  EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0);
  // Each value differs from the one before, and each set is expected to call onValueChanged once,
  // which makes four reports. For 0.25 the content lies at -200 - 300 = -500.
  for (float v : {1.0f, 0.25f, 0.5f, 0.0f}) {
    scroll.SetHorizontalNormalizedPosition(v);
    EXPECT_NEAR(ContentX(), -200 - v * 1200, 1e-3) << v;
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), v, 1e-5);
  }
  EXPECT_EQ(reported.size(), 4u);
  EXPECT_NEAR(reported[1], 0.25f, 1e-5);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentFromWhereTheDragBegan) {
  glm::vec2 from = Screen({0, 0});
  h.Drag(from, from - glm::vec2(300, 0), 10);
  // The drag begins at the first move (30 pixels), and follows from there.
  EXPECT_NEAR(ContentX(), -200 - 270, 1e-3);
  EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 270.0f / 1200, 1e-5);
}

TEST_F(ScrollRectTest, PastTheEndElasticStretchesAndSpringsBackWhileClampedStops) {
  for (auto type : {ScrollRect::MovementType::Elastic, ScrollRect::MovementType::Clamped}) {
    SCOPED_TRACE(static_cast<int>(type));
    scroll.movementType = type;
    // Starts each round at the far end, x -1400, with nothing left to scroll, so a further pull to
    // the left tests the overshoot alone. Nine of the ten moves pull, 270 units in all, which
    // bounds the elastic stretch.
    scroll.SetHorizontalNormalizedPosition(1);
    glm::vec2 from = Screen({0, 0});
    h.Press(from);
    h.Frame();
    for (int i = 1; i <= 10; ++i) {
      h.Move(from - glm::vec2(30.0f * i, 0));
      h.Frame();
    }
    if (type == ScrollRect::MovementType::Clamped) {
      EXPECT_NEAR(ContentX(), -1400, 1e-3);
    } else {
      EXPECT_LT(ContentX(), -1400 - 20) << "pulled past the end";
      EXPECT_GT(ContentX(), -1400 - 270) << "but less than the pointer moved";
    }
    h.Release(from - glm::vec2(300, 0));
    h.Seconds(1);
    EXPECT_NEAR(ContentX(), -1400, 1e-3);
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 1, 1e-5);
  }
}

}  // namespace
