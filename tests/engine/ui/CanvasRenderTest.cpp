/*
 * Builds small scenes on the fixture's camera and canvas and compares the backend's recorded draw
 * list, the layout numbers and the collider hits with values worked out by hand. On the fixture's
 * 1280x720 screen one canvas or world unit is one pixel, and the centre is pixel (640, 360).
 * Screen points count y up from the bottom, while the corners of drawn quads count y down from the
 * top, so expectations of the two kinds differ in direction.
 */
#include <gtest/gtest.h>

#include "engine/fx/ParticleSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using namespace testsupport::ui;

void ExpectNear(glm::vec2 a, glm::vec2 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

// The pointers lead into the list itself, so they last only as long as its commands do; a caller
// that renders again has to copy the quads first.
std::vector<const DrawQuad*> Quads(const DrawList& list) {
  std::vector<const DrawQuad*> out;
  for (auto& c : list.commands)
    if (c.kind == DrawCommand::Kind::Quad) out.push_back(&c.quad);
  return out;
}

class CanvasRenderTest : public UiFixture {
 protected:
  const DrawList& Drawn() {
    e.Render();
    return h.backend().lastFrame;
  }
};

TEST_F(CanvasRenderTest, CameraConvertsBetweenScreenPixelsAndWorldUnits) {
  struct Case {
    glm::ivec2 screen;
    glm::vec2 eye;
    float size;
    glm::vec2 pixel, world;
  };
  // World units per pixel are twice the camera size over the screen height. At 1920x1080 and size
  // 360 that is 720 / 1080, so 960 pixels from the centre to the edge are 640 units, and 1200
  // pixels are 800. The last row has 2 units per pixel, and its result shifts by the eye's
  // position.
  const Case cases[] = {
      {{1280, 720}, {0, 0}, 360, {0, 0}, {-640, -360}},
      {{1280, 720}, {0, 0}, 360, {640, 360}, {0, 0}},
      {{1920, 1080}, {0, 0}, 360, {0, 0}, {-640, -360}},      // the reference layout fills any 16:9 screen
      {{2400, 1080}, {0, 0}, 360, {2400, 1080}, {800, 360}},  // a wider screen shows more width
      {{1280, 720}, {100, -50}, 720, {0, 0}, {100 - 1280, -50 - 720}},
  };
  for (const Case& c : cases) {
    h.backend().screen = c.screen;
    cameraObject.transform().SetPosition({c.eye, -10});
    camera.orthographicSize = c.size;
    ExpectNear(glm::vec2(camera.ScreenToWorldPoint(c.pixel)), c.world);
    ExpectNear(camera.WorldToScreenPoint({c.world, 5}), c.pixel);
    ExpectNear(h.WorldToScreen({c.world, 0}), c.pixel);
  }

  // The canvas conversion is the camera's while the canvas is seen through it.
  h.Move({100, 200});
  h.Frame();
  ExpectNear(glm::vec2(canvas.PointerToWorld()), glm::vec2(camera.ScreenToWorldPoint({100, 200})));
}

TEST_F(CanvasRenderTest, TheScaleFactorMatchesTheHeightUnlessSet) {
  h.backend().screen = {1920, 1080};
  // 1080 / 720 gives 1.5 pixels per reference unit. The camera also shows a world unit as 1.5
  // pixels, so the canvas needs a world scale of 1.
  canvas.ApplyLayout();
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.5f);
  EXPECT_FLOAT_EQ(canvasObject.transform().lossyScale().x, 1) << "reference units are world units at size 360";
  EXPECT_EQ(canvasObject.GetComponent<RectTransform>()->sizeDelta, glm::vec2(1280, 720));

  // This asks for a layout 584 units high. Through the camera the world scale is (1080 / 584) /
  // 1.5 = 720 / 584, about 1.233. In overlay mode world units are pixels, so the factor applies
  // undivided, about 1.849, and the canvas sits at the screen centre.
  canvas.SetScaleFactor(1080.0f / 584);
  EXPECT_NEAR(canvasObject.transform().lossyScale().x, 720.0f / 584, 1e-5);
  canvas.SetRenderMode(RenderMode::ScreenSpaceOverlay);
  EXPECT_NEAR(canvasObject.transform().lossyScale().x, 1080.0f / 584, 1e-5);
  ExpectNear(glm::vec2(canvasObject.transform().position()), {960, 540});
}

TEST_F(CanvasRenderTest, SwitchingTheRenderModeKeepsWhatIsOnScreenWhereItIs) {
  h.backend().screen = {1920, 1080};
  cameraObject.transform().SetPosition({50, -20, -10});
  GameObject& knob = Box("Knob", {100, 50}, {80, 40});
  knob.transform().SetLocalEulerAngles({0, 0, 30});
  Box("Tip", {40, 0}, {10, 10}, &knob);
  h.Frame();
  glm::vec3 cameraWorld = knob.transform().position();
  glm::vec2 shown = h.ScreenPointOf("Canvas/Knob");
  // Copies, because a later frame is drawn into the list that Quads() points into.
  std::vector<DrawQuad> before;
  for (auto* q : Quads(h.backend().lastFrame)) before.push_back(*q);
  ASSERT_EQ(before.size(), 2u);

  canvas.SetRenderMode(RenderMode::ScreenSpaceOverlay);
  // At once: the knob's world position is now the pixel it is shown at.
  ExpectNear(glm::vec2(knob.transform().position()), shown);
  ExpectNear(shown, glm::vec2(960, 540) + glm::vec2(100, 50) * 1.5f);
  EXPECT_EQ(e.Module<EventSystem>().Raycast(shown).gameObject.Get(), &knob);
  h.Frame();
  auto after = Quads(h.backend().lastFrame);
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i)
    for (int k = 0; k < 4; ++k) ExpectNear(after[i]->corners[k], before[i].corners[k]);

  canvas.SetRenderMode(RenderMode::ScreenSpaceCamera);
  ExpectNear(glm::vec2(knob.transform().position()), glm::vec2(cameraWorld));
}

TEST_F(CanvasRenderTest, TextReportsThePreferredHeightOfItsBlockAtItsWidth) {
  // The null backend: 0.55 x size per character, lines of 1.2 x size.
  struct Case {
    std::string text;
    float width;
    float height;
  };
  const Case cases[] = {
      {std::string(20, 'a'), 100, 3 * 24},  // 9 characters to a line
      {"ab\ncd", 100, 2 * 24},
      {"", 100, 0},
      {std::string(20, 'a'), 1000, 24},
  };
  GameObject& o = e.CreateObject("Label", &canvasObject.transform());
  auto& rect = o.AddComponent<RectTransform>();
  Text& text = o.AddComponent<Text>();
  text.fontSize = 20;
  // One component serves all rows, so the height must follow a new text or width at once. At size
  // 20 a character is 11 wide: a width of 100 breaks 20 characters into lines of 9, 9 and 2, while
  // 1000 holds all 220 units in one. The rectangle's own height of 10 plays no part.
  for (const Case& c : cases) {
    text.text = c.text;
    rect.sizeDelta = {c.width, 10};
    EXPECT_FLOAT_EQ(text.preferredHeight(), c.height) << c.text;
  }
}

TEST_F(CanvasRenderTest, ASmallCanvasDrawsItsImagesAndTextsInScreenPixels) {
  GameObject& panel = e.CreateObject("Panel", &canvasObject.transform());
  panel.AddComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& red = Box("Red", {100, 50}, {200, 100}, &panel);
  red.GetComponent<Image>()->color = {1, 0, 0, 0.5f};

  auto texture = std::make_shared<Texture>(64, 32);
  GameObject& pic = Box("Pic", {-300, 0}, {32, 16});
  pic.GetComponent<Image>()->sprite = Sprite::Create(texture, Rect{16, 8, 32, 16});

  GameObject& label = e.CreateObject("Label", &canvasObject.transform());
  label.transform().SetLocalPosition({0, -100, 0});
  label.AddComponent<RectTransform>().sizeDelta = {200, 60};
  Text& text = label.AddComponent<Text>();
  text.text = "Hi";
  text.fontSize = 30;
  text.color = {0, 0, 1, 1};

  GameObject& hidden = Box("Hidden", {0, 0}, {50, 50});
  hidden.SetActive(false);

  const DrawList& list = Drawn();
  // Panel has no graphic of its own and Hidden is inactive, which leaves Red, Pic and Label in
  // hierarchy order.
  ASSERT_EQ(list.commands.size(), 3u);
  const DrawQuad& q = list.commands[0].quad;
  EXPECT_EQ(q.texture, nullptr);
  EXPECT_EQ(q.color, (Color{1, 0, 0, 0.25f})) << "the image's alpha times its group's";
  // Red spans 0 to 200 across and 0 to 100 up from the centre, so its top edge is at 360 - 100 =
  // 260. Corners run clockwise from the top left.
  ExpectNear(q.corners[0], {640, 260});  // y down from the top
  ExpectNear(q.corners[1], {840, 260});
  ExpectNear(q.corners[2], {840, 360});
  ExpectNear(q.corners[3], {640, 360});

  const DrawQuad& s = list.commands[1].quad;
  EXPECT_EQ(s.texture, texture.get());
  ExpectNear(s.uv[0], {0.25f, 0.25f});  // the sprite's top-left within the texture
  ExpectNear(s.uv[2], {0.75f, 0.75f});
  ExpectNear(s.corners[0], {324, 352});

  ASSERT_EQ(list.commands[2].kind, DrawCommand::Kind::Text);
  const DrawText& t = list.commands[2].text;
  EXPECT_EQ(t.text, "Hi");
  EXPECT_FLOAT_EQ(t.fontSize, 30);
  EXPECT_EQ(t.color, (Color{0, 0, 1, 1}));
  ExpectNear(t.size, {200, 36});
  // A line is 1.2 x 30 = 36 high and the label's centre is 460 down, so the top is 460 - 18 = 442;
  // the left is 640 - 100.
  ExpectNear(t.topLeft, {540, 442});  // one line, centred in the rectangle
  EXPECT_EQ(t.align, TextAlign::Center);
}

TEST_F(CanvasRenderTest, WorldSpritesComeFirstBySortingOrderThenHierarchyAndFlipAboutThePivot) {
  auto sprite = Sprite::Create(std::make_shared<Texture>(10, 10), {}, {0, 0});
  auto make = [&](const char* name, int order, Color color) -> SpriteRenderer& {
    GameObject& o = e.CreateObject(name);
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = sprite;
    r.sortingOrder = order;
    r.color = color;
    return r;
  };
  make("Late", 2, {1, 0, 0, 1});
  make("First", 0, {0, 1, 0, 1});
  SpriteRenderer& flipped = make("Second", 0, {0, 0, 1, 1});
  flipped.flipX = true;
  Box("OnCanvas", {0, 0}, {10, 10});

  auto quads = Quads(Drawn());
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_EQ(quads[0]->color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(quads[1]->color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(quads[2]->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(quads[3]->color, Color::White()) << "canvases after the world";
  ExpectNear(quads[0]->corners[0], {640, 350});
  ExpectNear(quads[1]->corners[0], {630, 350});  // mirrored about the pivot at the left edge
  // Corner 0 stays the top left one; the flip shows in its u, which now reads the texture's right
  // edge.
  ExpectNear(quads[1]->uv[0], {1, 0});
}

TEST_F(CanvasRenderTest, AMaskClipsItsChildrenAndMayHideItsOwnPicture) {
  for (bool show : {true, false}) {
    SCOPED_TRACE(show);
    GameObject& window = Box("Window", {0, 0}, {100, 100});
    window.AddComponent<Mask>().showMaskGraphic = show;
    Box("Inside", {0, 0}, {400, 20}, &window);
    GameObject& after = Box("After", {0, 0}, {10, 10});

    const DrawList& list = Drawn();
    using K = DrawCommand::Kind;
    std::vector<K> kinds;
    for (auto& c : list.commands) kinds.push_back(c.kind);
    std::vector<K> expected = {K::PushClip, K::Quad, K::PopClip, K::Quad};
    if (show) expected.insert(expected.begin(), K::Quad);
    EXPECT_EQ(kinds, expected);
    // The window's own quad, when shown, comes before the push and moves it to index 1. The clip
    // is the 100 x 100 window about the centre: 640 and 360, 50 either way.
    const DrawCommand& clip = list.commands[show ? 1 : 0];
    ExpectNear(clip.clipMin, {590, 310});
    ExpectNear(clip.clipMax, {690, 410});
    // Both rounds share one scene, so objects left over would add their commands to the next
    // round's list.
    e.Destroy(window);
    e.Destroy(after);
    h.Frame();
  }
}

TEST_F(CanvasRenderTest, ParticlesAreDrawnAsSquaresOfTheirSize) {
  GameObject& smoke = e.CreateObject("Smoke");
  smoke.transform().SetPosition({100, 0, 0});
  ParticleSettings settings;
  // With no rate, the three emitted particles are the only ones. No h.Frame() runs before the
  // render, and all are expected still at the emitter, 4 pixels either way of (740, 360).
  settings.rateOverTime = 0;
  settings.startSize = settings.endSize = 8;
  auto& ps = smoke.AddComponent<ParticleSystem>(settings);
  ps.Emit(3);
  auto quads = Quads(Drawn());
  ASSERT_EQ(quads.size(), 3u);
  for (auto* q : quads) {
    ExpectNear(q->corners[0], {736, 356});
    ExpectNear(q->corners[2], {744, 364});
  }
}

TEST_F(CanvasRenderTest, OverlapPointFindsTheTopmostColliderInItsObjectsSpace) {
  auto box = [&](const char* name, glm::vec3 at, glm::vec2 size) -> BoxCollider2D& {
    GameObject& o = e.CreateObject(name);
    o.transform().SetPosition(at);
    auto& c = o.AddComponent<BoxCollider2D>();
    c.size = size;
    return c;
  };
  BoxCollider2D& back = box("Back", {0, 0, 0}, {100, 100});
  BoxCollider2D& front = box("Front", {0, 0, -1}, {50, 50});
  BoxCollider2D& turned = box("Turned", {300, 0, 0}, {100, 10});
  turned.gameObject().transform().SetLocalEulerAngles({0, 0, 45});
  turned.offset = {10, 0};

  EXPECT_EQ(Physics2D::OverlapPoint(e, {0, 0}), &front) << "nearest the camera";
  EXPECT_EQ(Physics2D::OverlapPoint(e, {40, 0}), &back);
  EXPECT_EQ(Physics2D::OverlapPoint(e, {60, 0}), nullptr);
  front.SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint(e, {0, 0}), &back);
  // Relative to Turned the point is (30, 30), which turned back by 45 degrees is (42.4, 0), inside
  // the local box of -40 to 60 by -5 to 5. (30, 0) becomes (21.2, -21.2) and misses, though an
  // unrotated box would hold it.
  EXPECT_EQ(Physics2D::OverlapPoint(e, {300 + 30, 30}), &turned);
  EXPECT_EQ(Physics2D::OverlapPoint(e, {300 + 30, 0}), nullptr);
  // The harness presses a world object at its collider's centre.
  ExpectNear(h.ScreenPointOf("Turned"), glm::vec2(640 + 300, 360) + glm::vec2(10, 10) / std::sqrt(2.0f));
}

}  // namespace
