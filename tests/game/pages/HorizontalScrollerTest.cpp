// The snap-to-centre strip: where the panel starts, which item grows and takes
// touches, where the panel glides, and what a template without items or centre gets.
#include "game/pages/HorizontalScroller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/pages/PageComponents.h"
#include "support/LogCapture.h"

namespace {

using namespace ZelkProject;

// Five items 200 wide, 200 apart from the panel's origin; the view's centre at x 0.
std::string Strip(const std::string& scrollerFields, bool withItems = true) {
  // With withItems false the children list stays empty. Otherwise item i sits at x 200 * i, so the
  // panel must stand at -200 * i to bring it to the centre.
  std::string items;
  if (withItems)
    for (int i = 0; i < 5; ++i)
      items += std::string(i ? "," : "") + R"({"name": "Item_)" + std::to_string(i) + R"(", "position": [)" +
               std::to_string(200 * i) +
               R"(, 0], "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}}, {"type": "Image"},
                  {"type": "Button"}, {"type": "CanvasGroup"}]})";
  return R"({"name": "Strip",
    "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 200]}},
                   {"type": "ScrollRect", "enabled": false, "fields": {"content": "List"}},
                   {"type": "HorizontalScroller", "fields": {)" +
         scrollerFields + R"(}}],
    "children": [{"name": "Centre"},
                 {"name": "List", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [1000, 200]}}],
                  "children": [)" +
         items + "]}]}";
}

class HorizontalScrollerTest : public ::testing::Test {
 protected:
  engine::Harness h;
  engine::Engine& e = h.engine();
  testsupport::LogCapture log;

  void SetUp() override {
    // Registration comes before Make, because the template names its components by type string.
    RegisterPageComponents(e.Module<engine::ComponentRegistry>());
    e.CreateObject("UICamera").AddComponent<engine::Camera>().isMain = true;
    e.CreateObject("Canvas").AddComponent<engine::Canvas>();
  }

  // The fields text goes unchanged into the scroller's JSON, so an empty string sets no fields.
  // Each call adds another object named Strip under Canvas; PanelX and Item look theirs up by
  // path, so they suit tests with a single strip.
  HorizontalScroller& Make(const std::string& fields, bool withItems = true) {
    auto tpl = engine::Template::Parse(e.resources(), "test/strip", Strip(fields, withItems));
    engine::GameObject& strip = engine::Instantiate(e, *tpl, &e.FindRequired("Canvas").transform());
    return strip.RequireComponent<HorizontalScroller>();
  }
  float PanelX() { return h.Get("Canvas/Strip/List").transform().localPosition().x; }
  engine::GameObject& Item(int i) { return h.Get("Canvas/Strip/List/Item_" + std::to_string(i)); }
  bool Logged(const std::string& part) {
    for (auto& m : log.Lines())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(HorizontalScrollerTest, WithoutAStartingIndexThePanelStartsTwoThirdsOfTheStripLeftAndGlidesToTheNearestItem) {
  HorizontalScroller& s = Make(R"("Center": "Centre")");
  // Item i starts at 200 * i - 666.67, which puts item 3 at 66.67 from the centre and item 4 at
  // 133.33. The expected glide covers 10 * step of the remaining distance per frame; a step of
  // 1/60 s would move the panel about 11 units.
  h.Frame();
  // w = 200 * 5 / 3: the panel starts at -2w, which puts item 3 nearest the centre.
  EXPECT_NEAR(PanelX(), -666.67f + (-600 + 666.67f) * 10 * h.step, 0.05f) << "one frame of gliding from -2w";
  EXPECT_EQ(s.NearestIndex(), 3);
  // The remainder shrinks by the same fraction each frame, so two seconds bring it well under the
  // 0.01 tolerance.
  h.Seconds(2);
  EXPECT_NEAR(PanelX(), -600, 0.01f) << "item 3 ends at the centre";
  EXPECT_NEAR(Item(3).transform().localScale().x, 1 / 0.75f, 1e-3f) << "the centred item grows";
  EXPECT_FLOAT_EQ(Item(2).transform().localScale().x, 1) << "items far from the centre keep their size";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Item(i).RequireComponent<engine::CanvasGroup>().interactable, i == 3) << "item " << i;
}

TEST_F(HorizontalScrollerTest, AStartingIndexPastTheEndSnapsToTheLastItemAndOnlyItsTapIsReported) {
  HorizontalScroller& s = Make(R"("Center": "Centre", "StartingIndex": 7)");
  std::vector<int> clicked;
  s.ButtonClicked += [&](int i) { clicked.push_back(i); };
  h.Frame();
  // Index 7 is cut to 4 with five items, and 4 * 200 puts the panel at -800. It is there after one
  // frame: a snap, not a glide.
  EXPECT_EQ(s.StartingIndex, 4);
  EXPECT_NEAR(PanelX(), -800, 0.01f);
  EXPECT_EQ(s.NearestIndex(), 4);

  h.TapOn("Canvas/Strip/List/Item_3");  // beside the centre: not interactable
  h.TapOn("Canvas/Strip/List/Item_4");
  // Comparing the whole list also proves that item 3 reported nothing and item 4 reported once.
  EXPECT_EQ(clicked, std::vector<int>{4});
}

TEST_F(HorizontalScrollerTest, ATemplateWithoutItemsOrCentreSaysSoInTheLog) {
  Make(R"("Center": "Centre")", false);
  h.Frame();
  EXPECT_TRUE(Logged("No child content found, exiting.."));
  EXPECT_EQ(h.errors(), 0) << "a strip without items does nothing";

  // Clearing first lets the next search see just what the second Make logs. No frame runs after
  // that call, so the message has to come while the strip is instantiated.
  log.Clear();
  Make("");
  EXPECT_TRUE(Logged("Center")) << "the missing centre marker is named";
}

}  // namespace
