/*
 * Lays out rectangles on a canvas for several screen shapes and checks where they end up in
 * pixels, then does the same for stretched backdrops, best-fit text, an orthographic camera and an
 * animated bar. Tests set the fake backend's screen size, have the canvas lay itself out again (or
 * render a frame), and compare positions with values worked out by hand. Two units are in play:
 * canvas units, in which offsets and sizes are given, and screen pixels, which are units times the
 * scale factor. Layout does not follow a change to the backend until ApplyLayout or a frame runs,
 * so the order of those steps matters.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using namespace testsupport::ui;

// Compares each axis by itself, and a miss does not end the test. The default tolerance of a
// hundredth absorbs float rounding in scaled positions; checks on drawn quads pass a wider one.
void ExpectNear(glm::vec2 a, glm::vec2 b, float tolerance = 1e-2f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

class AnchorTest : public UiFixture {
 protected:
  // A page stretched over the canvas, as the game's page templates have it.
  GameObject& Page() {
    GameObject& page = e.CreateObject("Page", &canvasObject.transform());
    auto& rect = page.AddComponent<RectTransform>();
    // With the anchors on opposite corners, sizeDelta is what is added to the parent's size, so
    // zero makes the page exactly as large as the canvas.
    rect.sizeDelta = {0, 0};
    rect.SetAnchors({0, 0}, {1, 1});
    return page;
  }
  GameObject& Anchored(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    GameObject& o = Box(name, {0, 0}, size, &parent);
    auto& rect = *o.GetComponent<RectTransform>();
    // Both anchors on one point keep the size independent of the parent; only the position follows
    // the parent's shape.
    rect.SetAnchors(anchor, anchor);
    // Set after the anchors, so the offset counts from the new anchor point and not from the
    // centre where Box placed the object.
    rect.SetAnchoredPosition(offset);
    return o;
  }
  void Resize(glm::ivec2 screen) {
    h.backend().screen = screen;
    // Lays out at once, so tests can read positions without running a frame.
    canvas.ApplyLayout();
  }
  // Where an object's rectangle centre shows, from the screen's bottom-left corner.
  glm::vec2 OnScreen(GameObject& o) { return canvas.WorldToScreen(o.GetComponent<RectTransform>()->WorldCenter()); }
};

TEST_F(AnchorTest, TheCanvasFitsTheWholeReferenceLayoutAtEveryShape) {
  struct Case {
    glm::ivec2 screen;
    Canvas::ScaleMode mode;
    float factor;
    glm::vec2 units;
  } cases[] = {
      {{1280, 720}, Canvas::ScaleMode::FitReference, 1, {1280, 720}},
      {{1920, 1080}, Canvas::ScaleMode::FitReference, 1.5f, {1280, 720}},
      {{2560, 1080}, Canvas::ScaleMode::FitReference, 1.5f, {2560 / 1.5f, 720}},  // wider: the height rules
      {{1024, 768}, Canvas::ScaleMode::FitReference, 0.8f, {1280, 960}},          // narrower: the width rules
      {{1280, 800}, Canvas::ScaleMode::FitReference, 1, {1280, 800}},
      {{1080, 1920}, Canvas::ScaleMode::FitReference, 1080 / 1280.0f, {1280, 1920 * 1280 / 1080.0f}},
      {{1024, 768}, Canvas::ScaleMode::MatchHeight, 768 / 720.0f, {960, 720}},
  };
  // FitReference takes the smaller of width / 1280 and height / 720. For 1024x768 that is min(0.8,
  // 1.067) = 0.8, giving 1024 / 0.8 = 1280 by 768 / 0.8 = 960 units. MatchHeight takes 1.067 for
  // the same screen and leaves only 960 units of width.
  for (const Case& c : cases) {
    canvas.scaleMode = c.mode;
    Resize(c.screen);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), c.factor) << c.screen.x << "x" << c.screen.y;
    ExpectNear(canvasObject.GetComponent<RectTransform>()->size(), c.units);
  }
}

TEST_F(AnchorTest, CornerButtonsKeepTheirCornersAndTheMiddleKeepsTheCentre) {
  GameObject& page = Page();
  GameObject& topRight = Anchored(page, "Exit", {1, 1}, {-75, -75}, {100, 100});
  GameObject& bottomLeft = Anchored(page, "Home", {0, 0}, {85, 78}, {100, 100});
  GameObject& rightMiddle = Anchored(page, "Next", {1, 0.5f}, {-92, -30}, {100, 100});
  GameObject& centred = Box("Play", {0, -70}, {200, 200}, &page);
  struct Case {
    // The first shape returns at the end, so an error that builds up over repeated layouts would
    // show.
    glm::ivec2 screen;
  } cases[] = {{{1280, 720}}, {{1024, 768}}, {{2560, 1080}}, {{1080, 1920}}, {{1280, 720}}};
  for (const Case& c : cases) {
    Resize(c.screen);
    // Offsets are in units and the screen in pixels, so each offset is scaled before it is
    // compared. At 1024x768 the factor is 0.8 and the Exit button's centre lies at (1024 - 60, 768
    // - 60) = (964, 708).
    const float f = Canvas::FitReferenceScale(c.screen);
    const glm::vec2 s = c.screen;
    ExpectNear(OnScreen(topRight), s - glm::vec2(75, 75) * f);
    ExpectNear(OnScreen(bottomLeft), glm::vec2(85, 78) * f);
    ExpectNear(OnScreen(rightMiddle), {s.x - 92 * f, s.y / 2 - 30 * f});
    ExpectNear(OnScreen(centred), s / 2.0f + glm::vec2(0, -70) * f);
  }
  // At 16:9 an anchored button is where an unanchored one at the same spot would be.
  Resize({1280, 720});
  // Local positions count from the page's centre: 640 - 75 = 565 and 360 - 75 = 285.
  ExpectNear(glm::vec2(topRight.transform().localPosition()), {565, 285});
}

TEST_F(AnchorTest, StretchedRectanglesFollowTheirParentAndCodeMovesThemByTheirAnchors) {
  GameObject& page = Page();
  GameObject& bar = Box("Bar", {0, 0}, {0, 0}, &page);
  auto& rect = *bar.GetComponent<RectTransform>();
  // With the pivot on the bottom edge, the local y below is the height of the bar's bottom, not of
  // its middle.
  rect.pivot = {0.5f, 0};
  rect.SetAnchors({0, 0}, {1, 0});
  rect.SetOffsets({10, 20}, {-10, 120});  // 10 in from each side, 20 up, 100 high
  for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(2560, 1080), glm::ivec2(1024, 768)}) {
    Resize(screen);
    glm::vec2 units = canvasObject.GetComponent<RectTransform>()->size();
    ExpectNear(rect.size(), {units.x - 20, 100});
    // At 1024x768 the canvas is 960 units high, so the bar's bottom is at -480 + 20 = -460 from
    // the centre.
    ExpectNear(glm::vec2(bar.transform().localPosition()), {0, -units.y / 2 + 20});
    ExpectNear(rect.offsetMin(), {10, 20});
    ExpectNear(rect.offsetMax(), {-10, 120});
  }
  // An animation or the game moves it in anchored terms; the next shape keeps that.
  rect.SetAnchoredPosition({0, 50});
  Resize({1280, 720});
  ExpectNear(glm::vec2(bar.transform().localPosition()), {0, -360 + 50});
}

TEST_F(AnchorTest, ARectangleShownLaterIsInPlaceWhenItShows) {
  GameObject& page = Page();
  // The corner is created and the screen resized while the page is inactive. No layout is asked
  // for after it is shown, so the position must already be right by then.
  page.SetActive(false);
  GameObject& corner = Anchored(page, "Corner", {1, 1}, {-50, -50}, {60, 60});
  Resize({1024, 768});
  page.SetActive(true);
  ExpectNear(OnScreen(corner), glm::vec2(1024, 768) - glm::vec2(50, 50) * 0.8f);
}

TEST_F(AnchorTest, TheSafeAreaKeepsCornerButtonsClearOfCutOuts) {
  GameObject& page = Page();
  GameObject& safe = Anchored(page, "Safe", {0, 1}, {70, -70}, {100, 100});
  safe.GetComponent<RectTransform>()->insideSafeArea = true;
  GameObject& plain = Anchored(page, "Plain", {0, 1}, {70, -70}, {100, 100});
  // A phone on its side with a notch of 120 pixels on the left and 40 cut at the top.
  Resize({2340, 1080});
  // The rectangle starts at the bottom-left corner, so the cut at the top only lowers its height,
  // to 1040. The canvas was laid out before this was set and has to be laid out again.
  h.backend().safeArea = Rect{120, 0, 2340 - 120, 1080 - 40};
  canvas.ApplyLayout();
  const float f = 1.5f;
  // The safe area is in canvas units from the centre: -780 + 80 = -700.
  EXPECT_NEAR(canvas.safeArea().x, -2340 / 2.0f / f + 120 / f, 1e-2f);
  // The safe button is at (120 + 105, 1040 - 105) = (225, 935), the plain one at (105, 975).
  ExpectNear(OnScreen(safe), {120 + 70 * f, 1080 - 40 - 70 * f});
  ExpectNear(OnScreen(plain), {70 * f, 1080 - 70 * f});
}

TEST_F(AnchorTest, AnExtendedBackdropDrawsItsPictureAtItsSizeAndReachesEveryEdge) {
  Resize({2560, 1080});  // 1706.7 x 720 units
  GameObject& page = Page();
  GameObject& back = e.CreateObject("Background", &page.transform());
  auto& rect = back.AddComponent<RectTransform>();
  rect.sizeDelta = {0, 0};
  rect.SetAnchors({0, 0}, {1, 1});
  auto& image = back.AddComponent<Image>();
  image.type = Image::Type::Extended;
  // 128 x 72 texels at 0.1 pixels per unit make 1280 x 720 units.
  image.sprite = Sprite::Create(std::make_shared<Texture>(128, 72), {}, {0.5f, 0.5f}, 0.1f);  // 1280 x 720 units
  e.Render();
  const DrawList& list = h.backend().lastFrame;
  // The bounds start inside out, so the first corner seen replaces both.
  glm::vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  int quads = 0;
  bool wholePicture = false;
  for (auto& c : list.commands) {
    if (c.kind != DrawCommand::Kind::Quad) continue;
    ++quads;
    for (glm::vec2 p : c.quad.corners) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // The middle quad: the whole picture at 1280 x 720 units, 1.5 pixels each.
    glm::vec2 size = c.quad.corners[2] - c.quad.corners[0];
    if (c.quad.uv[0] == glm::vec2(0, 0) && c.quad.uv[2] == glm::vec2(1, 1)) {
      wholePicture = true;
      ExpectNear(glm::abs(size), {1920, 1080}, 0.1f);
    }
  }
  // The picture is 1920 pixels wide on a 2560 screen, which leaves a band of 320 on each side.
  EXPECT_EQ(quads, 3) << "the picture and the bands to its left and right (16:9 fills the height)";
  EXPECT_TRUE(wholePicture);
  ExpectNear(lo, {0, 0}, 0.1f);
  ExpectNear(hi, {2560, 1080}, 0.1f);
}

TEST_F(AnchorTest, ABestFitCaptionShrinksUntilItFitsItsBoxAndNoMore) {
  GameObject& o = e.CreateObject("Caption", &canvasObject.transform());
  o.AddComponent<RectTransform>().sizeDelta = {200, 60};
  auto& text = o.AddComponent<Text>();
  text.fontSize = 40;
  text.bestFit = true;
  text.minFontSize = 8;
  struct Case {
    const char* caption;
    bool shrinks;
  } cases[] = {{"Short", false}, {"Privacy policy to link", true}, {"Datenschutzerklaerung zum Link", true}};
  for (const Case& c : cases) {
    text.text = c.caption;
    float shown = text.shownFontSize();
    EXPECT_EQ(shown < 40, c.shrinks) << c.caption;
    EXPECT_GE(shown, 8);
    // Measured at the box's width of 200; half a unit of slack is allowed on both axes.
    glm::vec2 need = text.Measure(200);
    EXPECT_LE(need.x, 200.5f) << c.caption;
    EXPECT_LE(need.y, 60.5f) << c.caption;
    if (c.shrinks) {
      // A step larger would not have fitted: the caption is as large as it can be.
      float larger = std::min(40.0f, shown / 0.94f);
      text.fontSize = larger;
      // Best fit is off while measuring, so the larger size is used as given. Both fields are put
      // back afterwards, because the next caption starts from them.
      text.bestFit = false;
      glm::vec2 bigger = text.Measure(200);
      EXPECT_TRUE(bigger.x > 200.5f || bigger.y > 60.5f) << c.caption;
      text.fontSize = 40;
      text.bestFit = true;
    }
  }
  text.bestFit = false;
  // This caption shrank in the table above, so a size of 40 here comes from the switch alone.
  text.text = "Privacy policy to link";
  EXPECT_EQ(text.shownFontSize(), 40) << "without best fit the font keeps its size";
}

}  // namespace

namespace {

TEST_F(AnchorTest, ACameraWithAReferenceWidthShowsAtLeastThatWidth) {
  // Half the view's height, so 720 units show from top to bottom unless the reference width asks
  // for more.
  camera.orthographicSize = 360;
  camera.referenceWidth = 1280;
  struct Case {
    glm::ivec2 screen;
    bool inPortrait;
    float pixelsPerUnit;
  } cases[] = {
      {{1280, 720}, true, 1},
      {{2560, 1080}, true, 1.5f},
      {{1024, 768}, true, 0.8f},
      {{1080, 1920}, true, 1080 / 1280.0f},
      {{1080, 1920}, false, 1920 / 720.0f},  // the portrait layout fits itself
      {{1024, 768}, false, 0.8f},            // landscape either way
  };
  for (const Case& c : cases) {
    // Neither a layout nor a frame follows, so the camera has to work from the current screen
    // whenever it is asked.
    h.backend().screen = c.screen;
    camera.referenceWidthInPortrait = c.inPortrait;
    EXPECT_FLOAT_EQ(camera.pixelsPerUnit(), c.pixelsPerUnit) << c.screen.x << "x" << c.screen.y;
    // At 1024x768 this is 1024 / 1.6 = 640, half the reference width; at 2560x1080 it is 853.3,
    // more than the reference.
    EXPECT_FLOAT_EQ(camera.halfWidth(), c.screen.x / (2 * c.pixelsPerUnit));
  }
}

TEST_F(AnchorTest, ABackdropThatCoversTheViewGrowsToItButNeverShrinks) {
  camera.orthographicSize = 360;
  camera.referenceWidth = 1280;
  GameObject& back = e.CreateObject("Backdrop");
  auto& sprite = back.AddComponent<SpriteRenderer>();
  sprite.sprite = Sprite::Create(std::make_shared<Texture>(128, 72), {}, {0.5f, 0.5f}, 0.1f);  // 1280 x 720 units
  sprite.coverView = true;
  struct Case {
    glm::ivec2 screen;
    glm::vec2 drawn;  // pixels
  } cases[] = {
      {{1280, 720}, {1280, 720}},
      {{1024, 768}, {1024 * 4 / 3.0f, 768}},  // the 16:9 picture covers a 4:3 screen, its sides cut
      {{2560, 1080}, {2560, 1440}},           // the canvas rule keeps the height: the picture grows to the width
      {{1080, 1920}, {1920 * 16 / 9.0f, 1920}},
  };
  // At 1024x768 the view is 1280 x 960 units, so the picture grows by 960 / 720 to 1706.7 x 960,
  // which is 1365.3 x 768 pixels at 0.8.
  for (const Case& c : cases) {
    h.backend().screen = c.screen;
    e.Render();
    // Keeps the last quad drawn. The pointer leads into the backend's frame, so it is looked up
    // anew after each render.
    const DrawQuad* quad = nullptr;
    for (auto& cmd : h.backend().lastFrame.commands)
      if (cmd.kind == DrawCommand::Kind::Quad) quad = &cmd.quad;
    ASSERT_NE(quad, nullptr);
    ExpectNear(glm::abs(quad->corners[2] - quad->corners[0]), c.drawn, 0.5f);
    // The picture stays centred, so whatever overhangs is cut equally on opposite sides.
    ExpectNear((quad->corners[2] + quad->corners[0]) * 0.5f, glm::vec2(c.screen) * 0.5f, 0.5f);
  }
}

}  // namespace

namespace {

// A bar hung from the bottom edge slides in anchored terms: its keys say how far above
// the screen's bottom it rests, whatever the screen's height.
TEST_F(AnchorTest, AnAnimationMovesAnAnchoredRectangleFromItsAnchors) {
  Resize({1024, 768});  // 1280 x 960 units
  GameObject& page = Page();
  GameObject& bar = Anchored(page, "Bar", {0.5f, 0}, {0, -200}, {800, 120});
  page.AddComponent<Animator>(LoadController(R"({
    "parameters": {"isIn": false},
    "defaultState": "Out",
    "states": [
      {"name": "Out"},
      {"name": "In", "length": 0.5, "curves": [{"path": "Bar", "property": "position.y", "keys": [[0, -200], [0.5, 80]]}]}
    ],
    "transitions": [{"from": "Out", "to": "In", "conditions": {"isIn": true}}]
  })",
                                             "bar.controller.json"));
  // One frame in the default state first, so the bar gets to its place through the transition.
  h.Frame();
  page.GetComponent<Animator>()->SetBool("isIn", true);
  // Longer than the half-second clip, so the bar is read resting on its last key.
  h.Seconds(1);
  ExpectNear(bar.GetComponent<RectTransform>()->anchoredPosition(), {0, 80});
  // Counted from the bottom anchor, 80 units are 64 pixels above the screen's edge. Taken as a
  // local position, the same 80 would put the bar above the middle, at 384 + 64 = 448.
  ExpectNear(OnScreen(bar), {512, 80 * 0.8f});
}

}  // namespace
