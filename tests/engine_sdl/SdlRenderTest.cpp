// The SDL backend draws what the draw list holds: colours at chosen points of solid
// and textured quads, clip rects, a rotated quad, streaming texture updates, text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "engine/assets/Png.h"
#include "engine/assets/Texture.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/sdl/SdlBackend.h"

namespace {

using namespace engine;

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kWhite{1, 1, 1, 1};

::testing::AssertionResult Near(Color32 got, Color want, int tolerance = 3) {
  Color32 w = want.ToColor32();
  if (std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance && std::abs(got.b - w.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want ("
                                       << int(w.r) << "," << int(w.g) << "," << int(w.b) << ")";
}

DrawQuad RectQuad(glm::vec2 min, glm::vec2 max, Color color, const Texture* texture = nullptr) {
  DrawQuad q;
  q.texture = texture;
  q.color = color;
  q.corners[0] = {min.x, min.y};
  q.corners[1] = {max.x, min.y};
  q.corners[2] = {max.x, max.y};
  q.corners[3] = {min.x, max.y};
  return q;
}

// 8x8, four 4x4 quadrants. Rows are stored bottom-up, so "top" is rows 4..7.
Texture Quadrants() {
  Texture t(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool top = y >= 4, right = x >= 4;
      Color c = top ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
      t.SetPixel32(x, y, c.ToColor32());
    }
  return t;
}

struct Point {
  int x, y;
  Color want;
  const char* what;
};

class SdlRenderTest : public ::testing::Test {
 protected:
  SdlBackend backend{SdlBackendOptions{.width = 320, .height = 240, .software = true, .vsync = false, .hidden = true}};

  DrawList List(Color clear = kBlack) {
    DrawList l;
    l.screen = backend.ScreenSize();
    l.clearColor = clear;
    return l;
  }
  void Expect(const FrameImage& img, std::initializer_list<Point> points) {
    for (const Point& p : points) EXPECT_TRUE(Near(img.At(p.x, p.y), p.want)) << p.what << " at " << p.x << "," << p.y;
  }
  FrameImage Show(const DrawList& l) {
    backend.Present(l);
    return backend.CaptureFrame();
  }
};

TEST_F(SdlRenderTest, SolidTexturedTintedAndTranslucentQuadsShowTheirColours) {
  ASSERT_EQ(backend.ScreenSize(), glm::ivec2(320, 240));
  Texture tex = Quadrants();
  Texture white(4, 4, Color32{255, 255, 255, 255});
  DrawList l = List();
  l.Quad(RectQuad({10, 10}, {110, 60}, kRed));
  l.Quad(RectQuad({200, 100}, {280, 180}, kWhite, &tex));
  l.Quad(RectQuad({10, 100}, {60, 150}, kGreen, &white));          // vertex colour tints the texture
  l.Quad(RectQuad({100, 100}, {150, 150}, Color{1, 0, 0, 0.5f}));  // half over black
  DrawQuad half = RectQuad({10, 180}, {60, 230}, kWhite, &tex);    // the left half of the picture
  half.uv[1] = {0.5f, 0};
  half.uv[2] = {0.5f, 1};
  l.Quad(half);
  FrameImage img = Show(l);
  Expect(img, {{60, 35, kRed, "solid quad"},
               {5, 5, kBlack, "outside every quad"},
               {115, 35, kBlack, "just right of the solid quad"},
               {220, 120, kBlue, "texture top-left (its top rows on top)"},
               {260, 120, kWhite, "texture top-right"},
               {220, 160, kRed, "texture bottom-left"},
               {260, 160, kGreen, "texture bottom-right"},
               {35, 125, kGreen, "tinted texture"},
               {125, 125, Color{0.5f, 0, 0, 1}, "half-transparent red over black"},
               {20, 190, kBlue, "left-half uv, top"},
               {50, 190, kBlue, "left-half uv stretched across the quad"},
               {50, 220, kRed, "left-half uv, bottom"}});
}

TEST_F(SdlRenderTest, RotatedQuadCoversItsTurnedCornersOnly) {
  // A 100x100 square turned 45 degrees about (160, 120): its tips reach 70 px along
  // the axes, while the corners of the unturned square are left empty.
  DrawList l = List();
  DrawQuad q;
  q.color = kBlue;
  glm::vec2 c{160, 120};
  float r = 70.71f;
  q.corners[0] = c + glm::vec2(0, -r);
  q.corners[1] = c + glm::vec2(r, 0);
  q.corners[2] = c + glm::vec2(0, r);
  q.corners[3] = c + glm::vec2(-r, 0);
  l.Quad(q);
  FrameImage img = Show(l);
  Expect(img, {{160, 120, kBlue, "centre"},
               {160, 55, kBlue, "near the top tip"},
               {225, 120, kBlue, "near the right tip"},
               {115, 75, kBlack, "where the unturned square's corner would be"},
               {205, 165, kBlack, "the opposite corner"}});
}

TEST_F(SdlRenderTest, ClipRectsIntersectAndPopRestores) {
  DrawList l = List();
  l.PushClip({50, 50}, {150, 150});
  l.Quad(RectQuad({0, 0}, {320, 240}, kRed));
  l.PushClip({100, 100}, {300, 200});  // intersected with the outer one: 100..150
  l.Quad(RectQuad({0, 0}, {320, 240}, kGreen));
  l.PushClip({0, 0}, {10, 10});  // nothing of this is inside the others
  l.Quad(RectQuad({0, 0}, {320, 240}, kWhite));
  l.PopClip();
  l.PopClip();
  l.Quad(RectQuad({60, 60}, {70, 70}, kBlue));  // back under the outer clip
  l.PopClip();
  l.Quad(RectQuad({250, 10}, {300, 40}, kBlue));  // no clip any more
  FrameImage img = Show(l);
  Expect(img, {{75, 75, kRed, "inside the outer clip"},
               {30, 30, kBlack, "outside every clip"},
               {125, 125, kGreen, "inside both clips"},
               {175, 175, kBlack, "inside the inner clip only"},
               {5, 5, kBlack, "an empty intersection draws nothing"},
               {65, 65, kBlue, "after a pop the outer clip holds again"},
               {275, 25, kBlue, "after the last pop nothing is clipped"}});
}

// Stretched pictures wholly off the screen or outside their clip are left out (SDL
// would scale each into a scratch surface first); one partly on screen still shows.
TEST_F(SdlRenderTest, PicturesOffTheScreenOrOutsideTheClipAreLeftOut) {
  Texture red(8, 8, kRed.ToColor32());
  red.SetPixel32(0, 0, Color32{255, 0, 0, 128});  // not one colour, not opaque: a picture drawn as such
  DrawList l = List();
  l.Quad(RectQuad({-400, 0}, {-300, 100}, kWhite, &red));
  l.Quad(RectQuad({100, 300}, {200, 400}, kWhite, &red));
  l.Quad(RectQuad({280, 200}, {380, 300}, kWhite, &red));  // partly on screen
  l.PushClip({0, 0}, {50, 50});
  l.Quad(RectQuad({100, 100}, {200, 200}, kWhite, &red));
  l.Quad(RectQuad({40, 40}, {140, 140}, kWhite, &red));  // partly inside the clip
  l.PopClip();
  FrameImage img = Show(l);
  EXPECT_EQ(backend.outsideLastFrame(), 3);
  Expect(img, {{300, 220, kRed, "the one partly on screen"},
               {45, 45, kRed, "the one partly inside the clip"},
               {150, 90, kBlack, "outside the clip"}});
}

TEST_F(SdlRenderTest, WindowShowsTheSameFrameAsTheCapture) {
  Texture tex = Quadrants();
  DrawList l = List(kWhite);
  l.Quad(RectQuad({20, 20}, {180, 140}, kWhite, &tex));
  l.PushClip({0, 0}, {100, 240});
  l.Quad(RectQuad({0, 150}, {320, 200}, kRed));
  l.PopClip();
  FrameImage captured = Show(l);
  FrameImage window = backend.ReadWindow();
  ASSERT_EQ(captured.width, window.width);
  ASSERT_EQ(captured.height, window.height);
  EXPECT_TRUE(captured.pixels == window.pixels);
}

TEST_F(SdlRenderTest, ScreenshotIsAPngOfTheLastFrame) {
  DrawList l = List(kGreen);
  l.Quad(RectQuad({0, 0}, {160, 120}, kRed));
  FrameImage img = Show(l);
  auto path = std::filesystem::temp_directory_path() / ("sdl_shot_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(backend.SaveScreenshot(path.string()));
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::filesystem::remove(path);
  Texture png = DecodePng(bytes.str(), path.string());
  ASSERT_EQ(png.width(), 320);
  ASSERT_EQ(png.height(), 240);
  // Textures count rows from the bottom.
  EXPECT_TRUE(Near(png.GetPixel32(10, 239 - 10), kRed));
  EXPECT_TRUE(Near(png.GetPixel32(300, 239 - 200), kGreen));
  EXPECT_EQ(png.GetPixel32(300, 239 - 200).a, 255);
  EXPECT_EQ(png.GetPixel32(10, 239 - 10), img.At(10, 10));
}

TEST_F(SdlRenderTest, StreamingTextureUploadsOnlyItsDirtyRegion) {
  Texture t(64, 32, Color32{255, 0, 0, 255});
  DrawList l = List();
  l.Quad(RectQuad({0, 0}, {64, 32}, kWhite, &t));  // one texture pixel per screen pixel
  Show(l);
  EXPECT_EQ(backend.uploadedPixels(), 64 * 32) << "first sight uploads the whole texture";
  Show(l);
  EXPECT_EQ(backend.uploadedPixels(), 0) << "unchanged texture";

  std::vector<Color32> blue(16 * 8, Color32{0, 0, 255, 255});
  t.SetPixels32({8, 4, 16, 8}, blue);  // texture rows 4..11 from the bottom
  FrameImage img = Show(l);
  EXPECT_EQ(backend.uploadedPixels(), 16 * 8);
  // Texture (x, y) shows at screen (x, 31 - y).
  Expect(img, {{8, 31 - 4, kBlue, "dirty block's bottom-left"},
               {23, 31 - 11, kBlue, "dirty block's top-right"},
               {8, 31 - 12, kRed, "just above the block"},
               {24, 31 - 4, kRed, "just right of the block"},
               {0, 0, kRed, "far corner keeps its pixels"},
               {63, 31, kRed, "other far corner"}});

  // Two writes in one frame go up as their union.
  t.SetPixel32(0, 0, Color32{0, 255, 0, 255});
  t.SetPixel32(3, 2, Color32{0, 255, 0, 255});
  img = Show(l);
  EXPECT_EQ(backend.uploadedPixels(), 4 * 3);
  Expect(img, {{0, 31, kGreen, "first write"}, {3, 29, kGreen, "second write"}, {1, 30, kRed, "between them, unchanged"}});
}

TEST_F(SdlRenderTest, TextureNotDrawnForAWhileIsDroppedAndComesBackWhole) {
  Texture t(16, 16, Color32{255, 0, 0, 255});
  DrawList with = List();
  with.Quad(RectQuad({0, 0}, {16, 16}, kWhite, &t));
  Show(with);
  EXPECT_EQ(backend.cachedTextures(), 1u);
  DrawList without = List();
  for (int i = 0; i < 601; ++i) backend.Present(without);
  EXPECT_EQ(backend.cachedTextures(), 0u);
  std::vector<Color32> green(4, Color32{0, 255, 0, 255});
  t.SetPixels32({0, 0, 2, 2}, green);
  FrameImage img = Show(with);
  EXPECT_EQ(backend.uploadedPixels(), 16 * 16);
  Expect(img, {{0, 15, kGreen, "the write made while it was away"}, {10, 5, kRed, "the rest"}});
}

// Opaque pictures go without blending and one-colour pictures as fills: both only
// where they show the same as when blended, whatever their colour and later writes.
TEST_F(SdlRenderTest, OpaqueAndOneColourPicturesShowAsWhenBlended) {
  Texture opaque = Quadrants();
  Texture plain(16, 16, Color32{255, 255, 255, 255});
  Texture clearWhite(16, 16, Color32{255, 255, 255, 128});
  DrawList l = List(kGreen);
  l.Quad(RectQuad({0, 0}, {80, 80}, kWhite, &opaque));
  l.Quad(RectQuad({100, 0}, {180, 80}, Color{1, 1, 1, 0.5f}, &opaque));        // faded: blends over green
  l.Quad(RectQuad({-3000, 100}, {5000, 3000}, Color{0, 0, 0, 0.5f}, &plain));  // a fade far past the screen
  l.Quad(RectQuad({200, 0}, {280, 80}, Color{1, 0, 0, 1}, &clearWhite));       // one colour, half clear
  FrameImage img = Show(l);
  Expect(img, {{20, 20, kBlue, "opaque picture, top-left"},
               {60, 60, kGreen, "opaque picture, bottom-right"},
               {120, 20, Color{0, 0.5f, 0.5f, 1}, "faded blue over green"},
               {120, 60, Color{0.5f, 0.5f, 0, 1}, "faded red over green"},
               {160, 200, Color{0, 0.5f, 0, 1}, "half black over green"},
               {240, 40, Color{0.5f, 0.5f, 0, 1}, "half-clear red over green"}});

  // A write that makes a pixel clear takes the opaque picture back to blending, and
  // one that breaks the single colour back to a picture.
  std::vector<Color32> hole(4 * 4, Color32{0, 0, 0, 0});
  opaque.SetPixels32({0, 4, 4, 4}, hole);  // the top-left quadrant
  plain.SetPixel32(0, 0, Color32{255, 0, 0, 255});
  img = Show(l);
  Expect(img, {{20, 20, kGreen, "the cleared quadrant shows the background"},
               {60, 20, kWhite, "the rest of the picture"},
               {160, 200, Color{0, 0.5f, 0, 1}, "the fade, far from the changed pixel"}});
}

// A small picture drawn turned comes from a turned copy: its halves land where the
// turn puts them, and nothing shows outside the turned picture.
TEST_F(SdlRenderTest, SmallTurnedPictureShowsItsPartsWhereTheTurnPutsThem) {
  Texture halves(16, 16);  // red left half, blue right half
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) halves.SetPixel32(x, y, (x < 8 ? kRed : kBlue).ToColor32());
  auto turned = [&](glm::vec2 c, float side, float degrees) {
    DrawQuad q = RectQuad({0, 0}, {0, 0}, kWhite, &halves);
    float r = glm::radians(degrees), cs = std::cos(r), sn = std::sin(r), h = side / 2;
    const glm::vec2 local[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    for (int i = 0; i < 4; ++i)
      q.corners[i] = c + glm::vec2(local[i].x * cs - local[i].y * sn, local[i].x * sn + local[i].y * cs);
    return q;
  };
  DrawList l = List();
  l.Quad(turned({60, 60}, 80, 90));    // a quarter turn clockwise: the left half on top
  l.Quad(turned({200, 60}, 80, 180));  // upside down: the left half on the right
  l.Quad(turned({160, 180}, 80, 45));  // an eighth: a diamond
  FrameImage img = Show(l);
  Expect(img, {{60, 35, kRed, "quarter turn, top"},
               {60, 85, kBlue, "quarter turn, bottom"},
               {225, 60, kRed, "half turn, right"},
               {175, 60, kBlue, "half turn, left"},
               {160, 150, kRed, "eighth, upper left of the diamond's centre line"},
               {175, 195, kBlue, "eighth, lower right"},
               {127, 147, kBlack, "eighth: the corner of the upright square stays empty"},
               {193, 213, kBlack, "eighth: the opposite corner"}});
}

// A large picture that can be decoded again lives only in the renderer once drawn, and
// its copy stays as long as the picture does; a picture that ends loses its copy at once.
TEST_F(SdlRenderTest, LargePicturesLiveInTheRendererWhileTheyLive) {
  int decodes = 0;
  auto big = std::make_unique<Texture>(1024, 512, [&] {
    ++decodes;
    return Texture(1024, 512, Color32{255, 0, 0, 255});
  });
  DrawList with = List();
  with.Quad(RectQuad({0, 0}, {320, 240}, kWhite, big.get()));
  FrameImage img = Show(with);
  Expect(img, {{100, 100, kRed, "the picture"}});
  EXPECT_EQ(decodes, 1);
  EXPECT_FALSE(big->decoded()) << "its pixels were given back once up";
  DrawList without = List();
  for (int i = 0; i < 601; ++i) backend.Present(without);
  EXPECT_EQ(backend.cachedTextures(), 1u) << "not dropped for not being drawn: it is the only copy";
  img = Show(with);
  Expect(img, {{100, 100, kRed, "drawn again without decoding"}});
  EXPECT_EQ(decodes, 1);
  EXPECT_EQ(big->GetPixel32(5, 5), kRed.ToColor32()) << "asked for, it decodes again";
  EXPECT_EQ(decodes, 2);

  big.reset();
  backend.Present(without);
  EXPECT_EQ(backend.cachedTextures(), 0u) << "the picture ended";
}

// Kept for their lifetime, large pictures not drawn lately stay within the renderer's
// budget: past it, the one drawn longest ago goes first (and decodes again when drawn
// again); one drawn lately stays whatever the budget.
TEST(SdlRenderBudgetTest, PicturesNotDrawnLatelyGiveTheirCopiesBackPastTheBudget) {
  constexpr long long kBytes = 4LL * 600 * 400, kStandIn = 4LL * 300 * 200;
  SdlBackend backend{SdlBackendOptions{
      .width = 320, .height = 240, .software = true, .vsync = false, .hidden = true, .keptPictureBytes = 2 * kBytes + kStandIn}};
  std::vector<int> decodes(3, 0);
  std::vector<std::unique_ptr<Texture>> pictures;
  const Color32 colours[3] = {kRed.ToColor32(), kGreen.ToColor32(), kBlue.ToColor32()};
  for (int i = 0; i < 3; ++i)
    pictures.push_back(std::make_unique<Texture>(600, 400, [&decodes, &colours, i] {
      ++decodes[static_cast<std::size_t>(i)];
      return Texture(600, 400, colours[i]);
    }));
  auto draw = [&](std::initializer_list<int> which) {
    DrawList l;
    l.screen = backend.ScreenSize();
    for (int i : which)
      l.Quad(RectQuad({100.0f * i, 0}, {100.0f * i + 100, 100}, kWhite, pictures[static_cast<std::size_t>(i)].get()));
    backend.Present(l);
    return backend.CaptureFrame();
  };
  draw({0});
  draw({1});
  for (int i = 0; i < 601; ++i) draw({2});
  EXPECT_EQ(backend.cachedTextures(), 3u);
  EXPECT_EQ(backend.textureBytes(), 2 * kBytes + kStandIn)
      << "past the budget: the one drawn longest ago keeps a stand-in a quarter its size";
  for (int i = 0; i < 601; ++i) draw({2});
  EXPECT_EQ(backend.cachedTextures(), 3u) << "the stand-in stays while its picture lives, small as it is";
  EXPECT_EQ(decodes, (std::vector<int>{1, 1, 1}));
  FrameImage img = draw({0, 1, 2});
  EXPECT_TRUE(Near(img.At(50, 50), kRed)) << "drawn again: from its stand-in at once";
  EXPECT_TRUE(Near(img.At(150, 50), kGreen));
  EXPECT_TRUE(Near(img.At(250, 50), kBlue));
  for (int i = 0; i < 60 && backend.waitingResizes() > 0; ++i) img = draw({0, 1, 2});
  EXPECT_EQ(backend.waitingResizes(), 0u);
  EXPECT_EQ(backend.textureBytes(), 3 * kBytes) << "and made at its own size again";
  EXPECT_TRUE(Near(img.At(50, 50), kRed));
  EXPECT_EQ(decodes, (std::vector<int>{2, 1, 1})) << "only the one that stood in decodes again";
}

// A picture got ready ahead of its first draw (the warm-up) is up before that frame;
// a copy of a picture the renderer holds decodes into the copy and leaves the
// original given back (a level's own copy of a car to paint on).
TEST_F(SdlRenderTest, APicturePreparedAheadIsUpWhenFirstDrawn) {
  int decodes = 0;
  Texture big(1024, 512, [&] {
    ++decodes;
    return Texture(1024, 512, Color32{255, 0, 0, 255});
  });
  backend.Prepare(big);
  EXPECT_EQ(decodes, 1);
  EXPECT_TRUE(big.released()) << "up, and its pixels given back";
  backend.Prepare(big);
  EXPECT_EQ(decodes, 1) << "held already: nothing to do";
  DrawList with = List();
  with.Quad(RectQuad({0, 0}, {320, 240}, kWhite, &big));
  FrameImage img = Show(with);
  EXPECT_EQ(backend.uploadedPixels(), 0) << "the frame that first draws it uploads nothing";
  Expect(img, {{100, 100, kRed, "the picture"}});

  Texture copy(big);
  EXPECT_EQ(decodes, 2);
  EXPECT_EQ(copy.GetPixel32(7, 7), kRed.ToColor32());
  EXPECT_TRUE(big.released()) << "the original stays as light as it was";
}

// The box of the pixels that differ from the background.
struct Ink {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1, count = 0;
  int width() const { return maxX - minX + 1; }
  int height() const { return maxY - minY + 1; }
};
Ink InkOf(const FrameImage& img, Color32 background) {
  Ink ink;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.At(x, y) != background) {
        ++ink.count;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
  return ink;
}

DrawText Label(std::string s, glm::vec2 topLeft, glm::vec2 size, TextAlign align = TextAlign::Center) {
  DrawText t;
  t.text = std::move(s);
  t.fontSize = 32;
  t.color = kRed;
  t.topLeft = topLeft;
  t.size = size;
  t.align = align;
  return t;
}

TEST_F(SdlRenderTest, TextDrawsInItsColourWithinItsBoxAligned) {
  Color32 white{255, 255, 255, 255};
  DrawList l = List(kWhite);
  l.Text(Label("Hello", {10, 20}, {300, 60}));
  FrameImage img = Show(l);
  Ink ink = InkOf(img, white);
  ASSERT_GT(ink.count, 100) << "text left no pixels";
  EXPECT_GE(ink.minX, 10);
  EXPECT_LE(ink.maxX, 310);
  EXPECT_GE(ink.minY, 20);
  EXPECT_LE(ink.maxY, 80);
  EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 160, 4) << "centred across the box";
  EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 50, 8) << "centred down the box";
  glm::vec2 size = backend.MeasureText("Hello", 32, false, 0);
  EXPECT_NEAR(ink.width(), size.x, 6) << "drawn width matches the measure";
  // The darkest ink is the text's own colour.
  Color32 darkest = white;
  for (Color32 c : img.pixels)
    if (c.g < darkest.g) darkest = c;
  EXPECT_TRUE(Near(darkest, kRed, 12));

  DrawList left = List(kWhite);
  left.Text(Label("Hello", {10, 20}, {300, 60}, TextAlign::Left));
  EXPECT_NEAR(InkOf(Show(left), white).minX, 10, 4);
  DrawList right = List(kWhite);
  right.Text(Label("Hello", {10, 20}, {300, 60}, TextAlign::Right));
  EXPECT_NEAR(InkOf(Show(right), white).maxX, 310, 4);
}

TEST_F(SdlRenderTest, TextWrapsAtItsBoxAndTurnsAboutItsCentre) {
  Color32 white{255, 255, 255, 255};
  std::string words = "one two three four five six";
  glm::vec2 line = backend.MeasureText("one", 32, false, 0);
  glm::vec2 wrapped = backend.MeasureText(words, 32, false, 140);
  EXPECT_LE(wrapped.x, 140);
  EXPECT_GE(wrapped.y, 3 * line.y) << "six words at 140 px need at least three lines";
  EXPECT_EQ(backend.MeasureText("", 32, false, 0), glm::vec2(0, 0));
  EXPECT_GT(backend.MeasureText("Hello", 32, true, 0).x, backend.MeasureText("Hello", 32, false, 0).x) << "bold is wider";
  EXPECT_EQ(backend.MeasureText("a\nb", 32, false, 0).y, 2 * line.y);

  DrawList l = List(kWhite);
  l.Text(Label(words, {90, 10}, {140, 220}));
  Ink ink = InkOf(Show(l), white);
  EXPECT_GE(ink.minX, 90);
  EXPECT_LE(ink.maxX, 230);
  EXPECT_GT(ink.height(), 2 * line.y) << "drawn on several lines";

  DrawList turned = List(kWhite);
  DrawText t = Label("Hello world", {60, 100}, {200, 40});
  t.rotationDegrees = 90;
  turned.Text(t);
  Ink tink = InkOf(Show(turned), white);
  EXPECT_GT(tink.height(), 2 * tink.width()) << "a quarter turn stands the line up";
  EXPECT_NEAR((tink.minX + tink.maxX) / 2.0, 160, 6);
  EXPECT_NEAR((tink.minY + tink.maxY) / 2.0, 120, 6);
}

TEST_F(SdlRenderTest, PointerPositionsBecomeEngineScreenPoints) {
  // The hidden dummy window has no high-DPI scaling: one point per pixel, y flipped.
  EXPECT_EQ(backend.WindowToScreen({10, 20}), glm::vec2(10, 220));
  EXPECT_EQ(backend.WindowToScreen({0, 240}), glm::vec2(0, 0));
}

// Pictures at the size they are drawn: the largest picture drawn evenly scaled tells
// the display scale; where that is not the scale the art was made for, a picture's
// copy is made at its drawn size (and shows its colours where they belong), a large
// one over the frames after its first; at the art's own scale nothing is resized.
TEST_F(SdlRenderTest, PicturesAreResizedToTheSizeTheyShowAtOtherScales) {
  Texture tex = Quadrants();  // 8x8
  Texture small = Quadrants();
  int decodes = 0;
  Texture big(512, 300, [&] {  // its left half red, the right blue
    ++decodes;
    Texture t(512, 300, Color32{0, 0, 255, 255});
    for (int x = 0; x < 256; ++x)
      for (int y = 0; y < 300; ++y) t.SetPixel32(x, y, Color32{255, 0, 0, 255});
    return t;
  });
  DrawList same = List();
  same.Quad(RectQuad({0, 0}, {8, 8}, kWhite, &tex));
  Show(same);
  EXPECT_FLOAT_EQ(backend.displayScale(), 1.0f);
  EXPECT_EQ(backend.resizedTextures(), 0u) << "drawn at its own size: as it is";

  DrawList l = List();
  l.Quad(RectQuad({0, 0}, {384, 225}, kWhite, &big));  // at 0.75, the largest: the display scale
  l.Quad(RectQuad({250, 180}, {256, 186}, kWhite, &small));
  FrameImage img = Show(l);
  EXPECT_FLOAT_EQ(backend.displayScale(), 0.75f);
  EXPECT_EQ(backend.resizedTextures(), 1u) << "the small picture at once";
  EXPECT_EQ(backend.waitingResizes(), 1u) << "the large one over the next frames";
  Expect(img, {{50, 100, kRed, "drawn scaled meanwhile"}, {250, 100, kBlue, "its other half"}});
  EXPECT_FALSE(big.released()) << "kept decoded until it is resized";
  for (int i = 0; i < 30 && backend.waitingResizes() > 0; ++i) img = Show(l);
  EXPECT_EQ(backend.waitingResizes(), 0u);
  EXPECT_EQ(backend.resizedTextures(), 2u);
  Expect(img, {{50, 100, kRed, "resized, left half"},
               {189, 100, kRed, "just left of the middle"},
               {194, 100, kBlue, "just right of it"},
               {300, 223, kBlue, "towards its far corner"},
               {251, 181, kBlue, "the small one's top-left"},
               {254, 184, kGreen, "its bottom-right"}});
  EXPECT_EQ(decodes, 1);
  EXPECT_TRUE(big.released()) << "once resized, its pixels are given back";
  EXPECT_EQ(backend.textureBytes(), 4 * (384 * 225 + 6 * 6 + 8 * 8)) << "the copies alone: nothing of the resizes is left";

  // Drawn steadily at another size, a picture is made again at that size.
  DrawList stretched = List();
  stretched.Quad(RectQuad({0, 0}, {384, 225}, kWhite, &big));
  stretched.Quad(RectQuad({10, 10}, {70, 70}, kWhite, &small));
  std::size_t before = 0;
  for (int i = 0; i < 40; ++i) {  // more than the frames it waits for
    img = Show(stretched);
    before = std::max<std::size_t>(before, static_cast<std::size_t>(backend.uploadedPixels()));
  }
  EXPECT_EQ(before, 60u * 60u) << "made once at 60x60";
  Expect(img, {{25, 25, kBlue, "top-left quadrant"}, {55, 55, kGreen, "bottom-right quadrant"}});
  EXPECT_EQ(backend.waitingResizes(), 0u);
}

// A background widened to a squarer screen draws its edge rows out over the bands above
// and below it (one row of the picture stretched over many): those bands tell no size
// the picture shows at, however many there are; the picture itself does.
TEST_F(SdlRenderTest, EdgeBandsDrawnOutOfAPictureDoNotSetTheSizeOfItsCopy) {
  Texture big(512, 300, [] {  // its left half red, the right blue, its top rows green
    Texture t(512, 300, Color32{0, 0, 255, 255});
    for (int x = 0; x < 256; ++x)
      for (int y = 0; y < 300; ++y) t.SetPixel32(x, y, Color32{255, 0, 0, 255});
    for (int x = 0; x < 512; ++x)
      for (int y = 296; y < 300; ++y) t.SetPixel32(x, y, Color32{0, 255, 0, 255});
    return t;
  });
  DrawList l = List();
  l.Quad(RectQuad({0, 40}, {256, 190}, kWhite, &big));  // at 0.5
  for (float y0 : {0.0f, 190.0f}) {                     // each band a single row of the picture, 40 pixels high
    DrawQuad band = RectQuad({0, y0}, {256, y0 + 40}, kWhite, &big);
    float v = y0 == 0 ? 0 : 1 - 1.0f / 300;
    band.uv[0].y = band.uv[1].y = v;
    band.uv[2].y = band.uv[3].y = v + 1.0f / 300;
    l.Quad(band);
  }
  FrameImage img;
  for (int i = 0; i < 45 && (i < 35 || backend.waitingResizes() > 0); ++i) img = Show(l);
  EXPECT_EQ(backend.waitingResizes(), 0u);
  EXPECT_LE(backend.textureBytes(), 4 * 256 * 150) << "a copy at the size the picture shows, not one a band implies";
  // A row of the picture is less than a row of its smaller copy: the bands still show it.
  Expect(img, {{50, 20, kGreen, "the band above: the top row drawn out"},
               {200, 210, kBlue, "the band below: the bottom row drawn out"},
               {50, 100, kRed, "the picture"}});
}

// A fade (a plain little square stretched evenly over a square screen) is the largest
// picture of its frames but tells no display scale: a picture first drawn beside it was
// made 80 times too large (a 91 ms frame at 1000x1000).
TEST_F(SdlRenderTest, AFadeOverTheScreenTellsNoDisplayScale) {
  Texture big = Quadrants();
  Texture fresh = Quadrants();
  Texture fade(4, 4, Color32{255, 255, 255, 255});
  DrawList l = List();
  l.Quad(RectQuad({0, 0}, {6, 6}, kWhite, &big));  // at 0.75
  Show(l);
  ASSERT_FLOAT_EQ(backend.displayScale(), 0.75f);
  l.Quad(RectQuad({0, -40}, {320, 280}, Color{1, 1, 1, 0.5f}, &fade));
  l.Quad(RectQuad({100, 100}, {106, 106}, kWhite, &fresh));
  Show(l);
  EXPECT_FLOAT_EQ(backend.displayScale(), 0.75f);
  EXPECT_LE(backend.textureBytes(), 4 * (8 * 8 + 8 * 8 + 4 * 4 + 6 * 6)) << "nothing made at 80 times its size";
}

// What an opaque picture hides is not drawn, and a plain fill under it is cut round it
// into the parts that show, pixel for pixel as if it were drawn whole.
TEST_F(SdlRenderTest, WhatAnOpaquePanelHidesIsLeftOutAndTheRestShowsTheSame) {
  Texture panel(200, 150, Color32{255, 255, 255, 255});
  for (int x = 0; x < 200; ++x) panel.SetPixel32(x, 75, Color32{0, 0, 255, 255});  // not one colour
  auto scene = [&](float panelAlpha) {
    DrawList l = List(kGreen);
    l.Quad(RectQuad({100, 80}, {140, 120}, kRed));                                 // under the panel
    l.Quad(RectQuad({-500.4f, -300.7f}, {900.3f, 700.6f}, Color{0, 0, 0, 0.5f}));  // a shade past the screen
    l.Quad(RectQuad({60.5f, 40.25f}, {260.5f, 190.25f}, Color{1, 1, 1, panelAlpha}, &panel));
    return l;
  };
  FrameImage cut = Show(scene(1));
  EXPECT_EQ(backend.hiddenLastFrame(), 1) << "the red square under the panel";
  FrameImage whole = Show(scene(0.99f));  // not opaque: nothing is left out
  EXPECT_EQ(backend.hiddenLastFrame(), 0);
  int differ = 0;
  for (int y = 0; y < cut.height; ++y)
    for (int x = 0; x < cut.width; ++x) {
      bool onPanel = x >= 60 && x <= 261 && y >= 40 && y <= 191;
      if (!onPanel && cut.At(x, y) != whole.At(x, y)) ++differ;
    }
  EXPECT_EQ(differ, 0) << "around the panel the shade shows as when drawn whole";
  Expect(cut, {{120, 100, kWhite, "the panel over the hidden square"}, {10, 10, Color{0, 0.5f, 0, 1}, "the shade"}});
}

// Regression: colour quads drawn as triangles (turned) took whatever draw mode the
// frame's clear had left, so a translucent one covered what was under it.
TEST_F(SdlRenderTest, ATurnedTranslucentColourQuadBlends) {
  DrawList l = List(kGreen);
  DrawQuad q;
  q.color = Color{1, 0, 0, 0.5f};
  glm::vec2 c{160, 120};
  float r = 60;
  q.corners[0] = c + glm::vec2(0, -r);
  q.corners[1] = c + glm::vec2(r, 0);
  q.corners[2] = c + glm::vec2(0, r);
  q.corners[3] = c + glm::vec2(-r, 0);
  l.Quad(q);
  Expect(Show(l), {{160, 120, Color{0.5f, 0.5f, 0, 1}, "half red over green"}, {110, 70, kGreen, "outside"}});
}

}  // namespace
