/*
 * Tests the brush code at three levels: the falloff and the brush table built from it, one stamp
 * on a block of float pixels, and a whole segment on a texture, which reads a block, stamps along
 * the line and writes the result back. Drawing keeps the carried distance, the brush, the random
 * source and the lane choice in static state, so the fixture resets them around a test. The
 * parameterised tests run long random strokes through Drawing and through a plain reference with
 * equally seeded sources, and compare pixels, rests and dirty blocks.
 */
#include "game/design/Drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "game/design/BrushRandom.h"
#include "tests/support/DrawingReference.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::IntRect;
using engine::Texture;
using ZelkProject::Drawing;

// Always the same number; Value 0.5 gives the full share t = 1, Value 0 the half share.
class FixedRandom final : public engine::Random {
 public:
  explicit FixedRandom(float value) : value_(value) {}
  // The number of calls equals the number of pixels a stamp visited, because a stamp draws one
  // number for each pixel it visits, painted or not.
  float Value() override {
    ++draws;
    return value_;
  }
  int draws = 0;

 private:
  float value_;
};

// A source of another type than the engine's default, so the generic path runs too.
class LcgRandom final : public engine::Random {
 public:
  explicit LcgRandom(std::uint32_t seed) : state_(seed) {}
  float Value() override {
    // Unsigned arithmetic wraps at 2^32, which is part of the sequence. Shifting out 8 bits leaves
    // 24, which a float holds exactly, and dividing by 2^24 keeps the result below 1. From state 0
    // the next state is 1013904223, which gives 3960563 / 16777216, about 0.236.
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }

 private:
  std::uint32_t state_;
};

constexpr Color32 kWhite32{255, 255, 255, 255};
constexpr Color kBlue{0.1f, 0.2f, 0.9f, 1.0f};

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both are static and outlive a test: a leftover rest would shift the first stamp, and a
    // leftover brush would hide whether a test builds its own.
    Drawing::mRestDistance[0] = 0.0f;
    Drawing::mBrush.clear();
  }
  void TearDown() override {
    // The sources passed in are local objects of the test bodies and are gone by now, so Drawing
    // must not keep the pointer.
    Drawing::SetRandom(nullptr);
    Drawing::mWideLanes = true;
  }

  static std::vector<Color32> Pixels(const Texture& tex) { return {tex.pixels().begin(), tex.pixels().end()}; }
};

// The segment writes back only the pixels it painted; that equals writing the
// whole float block only because every byte survives the trip to float and back.
TEST_F(DrawingTest, EveryByteSurvivesTheTripToFloatAndBack) {
  for (int v = 0; v < 256; ++v) {
    const auto b = static_cast<std::uint8_t>(v);
    ASSERT_EQ(Color::From32({b, b, b, b}).ToColor32(), (Color32{b, b, b, b})) << v;
  }
}

TEST_F(DrawingTest, FalloffFollowsTheBrushCurve) {
  struct Case {
    float distance, inRadius, expected, tolerance;
  };
  // The result depends on distance / inRadius: 0 / 120 and 0 / 2 give the same peak of 0.9428.
  // inRadius is the brush's full side, so 60 / 120 is the value at distance rad of a radius 60
  // brush. The row for 120 / 120 has a tighter tolerance, because 1e-3 would be more than a third
  // of 0.00265.
  for (const Case& c : std::vector<Case>{
           {0, 120, 0.9428f, 1e-3f}, {60, 120, 0.3330f, 1e-3f}, {120, 120, 0.00265f, 1e-4f}, {0, 2, 0.9428f, 1e-3f}}) {
    SCOPED_TRACE(testing::Message() << c.distance << " / " << c.inRadius);
    EXPECT_NEAR(Drawing::GaussFalloffRandom(c.distance, c.inRadius), c.expected, c.tolerance);
  }
}

TEST_F(DrawingTest, BrushIsASquareOfFalloffAlphasAroundItsCentre) {
  const std::vector<Color> brush = Drawing::getBrush(60);
  ASSERT_EQ(brush.size(), 120u * 120u);
  for (const Color& b : brush) {
    EXPECT_EQ(b.r, 1.0f);
    EXPECT_EQ(b.g, 0.0f);
    EXPECT_EQ(b.b, 0.0f);
    ASSERT_LE(b.a, 1.0f);
  }
  // The centre is (rad + 0.5, rad + 0.5): its four neighbours share the peak.
  const auto at = [&](int x, int y) { return brush[static_cast<std::size_t>(y) * 120 + x].a; };
  EXPECT_NEAR(at(60, 60), 0.943f, 1e-3f);
  EXPECT_EQ(at(60, 60), at(61, 61));
  EXPECT_EQ(at(60, 61), at(61, 60));
  EXPECT_GT(at(60, 60), at(59, 59));
  // Half a brush away (distance rad) the alpha is about a third.
  EXPECT_NEAR(at(0, 60), 0.333f, 0.01f);
}

// Each row: a segment, the rest before it, the block it must read and the
// stamp centres (block pixels) it must make, and the rest after it.
struct SegmentCase {
  std::string name;
  glm::vec2 from, to;
  // The spacing of the stamps is half of rad, 30 here. restBefore shifts them: the first lies 30 -
  // restBefore along the line from the start, so a rest of 40 puts it 10 behind.
  float rad, restBefore;
  // Bounds of both end points widened by rad and clipped to the texture: x from 100 - 60 to 200 +
  // 60 gives 40 and width 220. Centres are relative to its corner, so the stamp at texture x 130
  // has block x 90.
  IntRect block;
  std::vector<glm::ivec2> centres;
  // A segment that stamps leaves the distance past its last stamp plus one spacing. Length 100
  // with rest 0 stamps at 30, 60 and 90 and leaves 100 - 90 + 30 = 40. A segment without a stamp
  // just adds its length: 0 + 3 = 3.
  float restAfter;
};

TEST_F(DrawingTest, SegmentStampsAtEvenSpacingAndCarriesTheRest) {
  // In the diagonal case one spacing is 30 * 0.7071 = 21.21 on each axis. The first stamp is at
  // 200 - 21.21 = 178.79; minus the block's 40 that is 138.79, cut to 138. A total equal to the
  // spacing doesn't stamp; it must be exceeded.
  const std::vector<SegmentCase> cases = {
      {"length 3 at rad 60 draws nothing", {100, 100}, {103, 100}, 60, 0, {}, {}, 3},
      {"exactly the spacing draws nothing", {100, 100}, {130, 100}, 60, 0, {}, {}, 30},
      {"length 100 stamps at 30, 60, 90",
       {100, 100},
       {200, 100},
       60,
       0,
       {40, 40, 220, 120},
       {{90, 60}, {120, 60}, {150, 60}},
       40},
      {"a carried rest puts the first stamp behind from",
       {100, 100},
       {150, 100},
       60,
       40,
       {40, 40, 170, 120},
       {{50, 60}, {80, 60}},
       60},
      {"downward diagonal truncates its centres",
       {200, 200},
       {100, 100},
       60,
       0,
       {40, 40, 220, 220},
       {{138, 138}, {117, 117}, {96, 96}, {75, 75}},
       51.4214f},
      {"zero length after painting stamps once at from", {100, 100}, {100, 100}, 60, 40, {40, 40, 120, 120}, {{60, 60}}, 40},
      {"zero length with no rest draws nothing", {100, 100}, {100, 100}, 60, 0, {}, {}, 0},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing::mRestDistance[0] = c.restBefore;
    Texture tex(400, 300, kWhite32);
    tex.TakeDirty();
    const std::uint64_t version = tex.version();
    Texture expected(tex);

    engine::DefaultRandom random(7);
    Drawing::SetRandom(&random);
    // The end point comes before the start point in the argument list; swapped, the stamps would
    // be laid from the other end and the centres would not match.
    Texture& result = Drawing::PaintLine(0, c.to, c.from, c.rad, kBlue, tex);
    EXPECT_EQ(&result, &tex);
    EXPECT_NEAR(Drawing::mRestDistance[0], c.restAfter, 1e-3f);
    ASSERT_EQ(Drawing::mBrush.size(), static_cast<std::size_t>(4 * 60 * 60));

    if (c.centres.empty()) {
      EXPECT_EQ(tex.version(), version) << "the texture was written";
      EXPECT_TRUE(tex.dirty().Empty());
      continue;
    }
    EXPECT_EQ(tex.dirty(), c.block);
    // A second source with the same seed repeats the numbers the segment drew. For the pixels to
    // match exactly, the stamps made by hand must run in the same order and draw as many numbers
    // as PaintLine did.
    engine::DefaultRandom replay(7);
    Drawing::SetRandom(&replay);
    std::vector<Color> block = expected.GetPixels(c.block);
    for (glm::ivec2 centre : c.centres)
      Drawing::fDrawPoint(block, c.block.w, c.block.h, Drawing::mBrush, 60, centre.x, centre.y, kBlue);
    expected.SetPixels(c.block, block);
    EXPECT_NE(Pixels(expected), Pixels(Texture(400, 300, kWhite32))) << "the stamps painted nothing";
    EXPECT_EQ(Pixels(tex), Pixels(expected));
  }
}

// One stamp of radius 4 on a 9x9 block filled with `pixel`, centred on (4, 4).
struct PixelCase {
  std::string name;
  Color pixel;
  Color sticker;  // alpha < 0 means the plain stamp
  float value;    // what the random source returns
  glm::ivec2 probe;
  bool changes;
  Color expected;
};

TEST_F(DrawingTest, StampBlendsARandomShareAndKeepsTransparentPixels) {
  const Color col{0.2f, 0.4f, 0.6f, 1.0f};
  const Color green{0.0f, 1.0f, 0.0f, 1.0f};
  const Color none{0, 0, 0, -1};
  const Color grey{0.5f, 0.5f, 0.5f, 0.5f};
  // Alpha 13 / 255 is about 0.051. Such a pixel loses its own red: it ends as the plain paint
  // colour with alpha 1, also under a sticker.
  const Color fringe = Color::From32({200, 0, 0, 13});
  // With value 0 the share is 0.5, so white blends to (1 + 0.2) / 2 = 0.6, (1 + 0.4) / 2 = 0.7 and
  // (1 + 0.6) / 2 = 0.8. Values 0.5 and 0.9 both give the full colour, because the share stops at
  // 1.
  const std::vector<PixelCase> cases = {
      {"alpha 0 never changes", {0.3f, 0.3f, 0.3f, 0.0f}, none, 0.5f, {4, 4}, false, {}},
      {"alpha 0.05 is repainted from white", fringe, none, 0.5f, {4, 4}, true, {col.r, col.g, col.b, 1}},
      {"opaque takes the full colour at t = 1", {1, 1, 1, 1}, none, 0.5f, {4, 4}, true, {col.r, col.g, col.b, 1}},
      {"a share above 1 is clamped to 1", {1, 1, 1, 1}, none, 0.9f, {4, 4}, true, {col.r, col.g, col.b, 1}},
      {"opaque takes half the colour at t = 0.5", {1, 1, 1, 1}, none, 0.0f, {4, 4}, true, {0.6f, 0.7f, 0.8f, 1}},
      {"half alpha reaching 0.75 becomes opaque", grey, none, 0.5f, {4, 4}, true, {col.r, col.g, col.b, 1}},
      {"half alpha below 0.75 is left alone", grey, none, 0.0f, {4, 4}, false, {}},
      {"the faint brush edge paints nothing", {1, 1, 1, 1}, none, 0.5f, {1, 1}, false, {}},
      {"sticker: a transparent sticker pixel keeps the car", {1, 1, 1, 1}, {0, 1, 0, 0}, 0.5f, {4, 4}, false, {}},
      {"sticker: a transparent car pixel is kept", {1, 1, 1, 0}, green, 0.5f, {4, 4}, false, {}},
      {"sticker: opaque car takes the sticker colour", {1, 1, 1, 1}, green, 0.5f, {4, 4}, true, green},
      {"sticker: a faint car pixel takes the paint colour", fringe, green, 0.5f, {4, 4}, true, {col.r, col.g, col.b, 1}},
      {"sticker: a pixel holding the sticker colour stays", green, green, 0.0f, {4, 4}, true, green},
  };
  const std::vector<Color> brush = Drawing::getBrush(4);
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    FixedRandom random(c.value);
    Drawing::SetRandom(&random);
    std::vector<Color> block(81, c.pixel);
    if (c.sticker.a < 0) {
      Drawing::fDrawPoint(block, 9, 9, brush, 4, 4, 4, col);
    } else {
      const std::vector<Color> sticker(81, c.sticker);
      Drawing::fDrawPointStiker(block, 9, 9, brush, 4, 4, 4, col, sticker);
    }
    const Color got = block[static_cast<std::size_t>(c.probe.y) * 9 + c.probe.x];
    const Color want = c.changes ? c.expected : c.pixel;
    EXPECT_NEAR(got.r, want.r, 1e-6f);
    EXPECT_NEAR(got.g, want.g, 1e-6f);
    EXPECT_NEAR(got.b, want.b, 1e-6f);
    EXPECT_EQ(got.a, want.a);
  }
}

TEST_F(DrawingTest, StampSkipsBlockRowAndColumnZeroAndEverythingOutside) {
  struct Case {
    std::string name;
    glm::ivec2 centre;
    int draws;           // pixels visited inside 1..size-1
    glm::ivec2 painted;  // a pixel that must change, or (-1, -1)
  };
  // A stamp of radius 4 covers centre - 4 to centre + 3, and the block's index 0 and anything past
  // 9 are cut off. Centred on column 0 that is columns 1 to 3 and rows 1 to 8, so 3 * 8 = 24
  // visits; at column 10 columns 6 to 9 remain, 4 * 8 = 32.
  const std::vector<Case> cases = {
      {"centred on column 0", {0, 5}, 8 * 3, {1, 5}}, {"centred on row 0", {5, 0}, 3 * 8, {5, 1}},
      {"left of the block", {-3, 5}, 0, {-1, -1}},    {"just past the right edge", {10, 5}, 8 * 4, {9, 5}},
      {"below the block", {5, -10}, 0, {-1, -1}},     {"inside", {5, 5}, 64, {5, 5}},
  };
  const std::vector<Color> brush = Drawing::getBrush(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedRandom random(0.5f);
    Drawing::SetRandom(&random);
    std::vector<Color> block(100, Color::White());
    Drawing::fDrawPoint(block, 10, 10, brush, 4, c.centre.x, c.centre.y, kBlue);
    // Numbers are drawn for visited pixels even when the brush is too faint there to paint. The
    // fast path has to keep to this count, since a skipped draw would shift the numbers of the
    // pixels after it.
    EXPECT_EQ(random.draws, c.draws);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(block[i], Color::White()) << "row 0, column " << i;
      EXPECT_EQ(block[static_cast<std::size_t>(i) * 10], Color::White()) << "column 0, row " << i;
    }
    if (c.painted.x >= 0) {
      EXPECT_NEAR(block[static_cast<std::size_t>(c.painted.y) * 10 + c.painted.x].b, kBlue.b, 1e-6f);
    }
  }
}

TEST_F(DrawingTest, StampRejectsBuffersTooSmallForItsArguments) {
  const std::vector<Color> brush = Drawing::getBrush(4);
  std::vector<Color> block(100, Color::White());
  // Each call breaks one size: 10 * 11 needs 110 pixels and the block has 100, radius 5 needs a
  // brush of 100 and this one has 64, and the sticker has 50 where the block has 100.
  EXPECT_THROW(Drawing::fDrawPoint(block, 10, 11, brush, 4, 5, 5, kBlue), engine::Error);
  EXPECT_THROW(Drawing::fDrawPoint(block, 10, 10, brush, 5, 5, 5, kBlue), engine::Error);
  const std::vector<Color> sticker(50, Color::White());
  EXPECT_THROW(Drawing::fDrawPointStiker(block, 10, 10, brush, 4, 5, 5, kBlue, sticker), engine::Error);
}

TEST_F(DrawingTest, SegmentNearTheBorderIsClippedToTheTexture) {
  engine::DefaultRandom random(3);
  Drawing::SetRandom(&random);
  Texture tex(100, 80, kWhite32);
  tex.TakeDirty();
  // Length 30 at spacing 20 makes one stamp, at (25, 5). The block would run from -35 to 75 across
  // and from -35 to 45 up; cut at 0 it is 75 by 45.
  Drawing::PaintLine(0, {35, 5}, {5, 5}, 40, kBlue, tex);
  const IntRect block{0, 0, 75, 45};
  EXPECT_EQ(tex.dirty(), block);
  int changed = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool inBlock = x < block.w && y < block.h;
      // The block starts at the texture's corner, so its skipped row and column are the texture's.
      if (!inBlock || x == 0 || y == 0) {
        ASSERT_EQ(tex.GetPixel32(x, y), kWhite32) << x << "," << y;
      } else if (!(tex.GetPixel32(x, y) == kWhite32)) {
        ++changed;
      }
    }
  EXPECT_GT(changed, 0);

  // Wholly outside: no block at all, but the distance still counts.
  Drawing::mRestDistance[0] = 0;
  tex.TakeDirty();
  const std::uint64_t version = tex.version();
  // Length 50 at spacing 20 counts two stamps, at 20 and 40, and leaves 50 - 40 + 20 = 30 although
  // nothing lies on the texture. The stroke keeps its rhythm when it comes back onto the picture.
  Drawing::PaintLine(0, {-150, -200}, {-200, -200}, 40, kBlue, tex);
  EXPECT_EQ(tex.version(), version);
  EXPECT_FLOAT_EQ(Drawing::mRestDistance[0], 30);
}

TEST_F(DrawingTest, StrokeLeavesTransparentPixelsAndMakesPaintedOnesOpaque) {
  engine::DefaultRandom random(11);
  Drawing::SetRandom(&random);
  // Columns cycle through transparent, a faint fringe, half alpha and opaque.
  const Color32 kinds[] = {{9, 9, 9, 0}, {200, 0, 0, 13}, {0, 200, 0, 128}, {0, 0, 200, 255}};
  std::vector<Color32> start(200 * 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) start[static_cast<std::size_t>(y) * 200 + x] = kinds[x % 4];
  Texture tex(200, 120, start);
  glm::vec2 last{20, 60};
  for (glm::vec2 p : {glm::vec2{20, 60}, glm::vec2{60, 70}, glm::vec2{100, 50}, glm::vec2{150, 60}, glm::vec2{180, 65}}) {
    Drawing::PaintLine(0, p, last, 30, kBlue, tex);
    last = p;
  }
  int painted[4] = {};
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      const Color32 before = start[static_cast<std::size_t>(y) * 200 + x];
      const Color32 now = tex.GetPixel32(x, y);
      if (before.a == 0) {
        ASSERT_EQ(now, before) << x << "," << y;
      }
      if (!(now == before)) {
        ASSERT_EQ(now.a, 255) << x << "," << y;
        ++painted[x % 4];
      }
    }
  EXPECT_GT(painted[1], 0) << "the faint fringe was not repainted";
  EXPECT_GT(painted[2], 0);
  EXPECT_GT(painted[3], 0);
}

TEST_F(DrawingTest, StickerIsRevealedOnlyWhereItIsNotTransparent) {
  engine::DefaultRandom random(5);
  Drawing::SetRandom(&random);
  Texture car(120, 80, kWhite32);
  // The sticker is bigger than the car, transparent on its left half.
  const Color32 green{0, 255, 0, 255};
  Texture sticker(130, 90, Color32{0, 255, 0, 0});
  for (int y = 0; y < 90; ++y)
    for (int x = 60; x < 130; ++x) sticker.SetPixel32(x, y, green);
  Drawing::mRestDistance[0] = 10;
  // The sticker is read at the car's own coordinates, not scaled to it: the clear half up to
  // column 59 must protect the same columns of the car even though the sticker is 10 pixels larger
  // each way.
  Drawing::PaintLineStiker(0, {100, 40}, {20, 40}, 30, kBlue, car, sticker);
  int revealed = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) {
      const Color32 p = car.GetPixel32(x, y);
      if (x < 60) {
        ASSERT_EQ(p, kWhite32) << x << "," << y;
      }
      if (p == green) ++revealed;
    }
  EXPECT_GT(revealed, 0);

  Texture small(100, 80, green);
  EXPECT_THROW(Drawing::PaintLineStiker(0, {100, 40}, {20, 40}, 30, kBlue, car, small), engine::Error);
}

TEST_F(DrawingTest, BrushIsBuiltOnceAndRebuiltOnlyForAnotherRadius) {
  Texture tex(50, 50, kWhite32);
  // The radius is cut to a whole number for the brush, so 60.7 builds the one for 60 and 60.2
  // below can reuse it.
  Drawing::PaintLine(0, {13, 10}, {10, 10}, 60.7f, kBlue, tex);  // draws nothing but builds the brush
  EXPECT_EQ(Drawing::mBrush, Drawing::getBrush(60));
  const Color* data = Drawing::mBrush.data();
  Drawing::PaintLine(0, {10, 10}, {13, 10}, 60.2f, kBlue, tex);
  EXPECT_EQ(Drawing::mBrush.data(), data) << "same integer radius, same brush";
  // A brush of 120 x 120 read with radius 30 would be indexed off its centre.
  Drawing::PaintLine(0, {40, 10}, {10, 10}, 30, kBlue, tex);
  EXPECT_EQ(Drawing::mBrush, Drawing::getBrush(30));
}

TEST_F(DrawingTest, RadiusBelowOnePixelPaintsNothingAndKeepsTheRest) {
  Texture tex(50, 50, kWhite32);
  tex.TakeDirty();
  Drawing::mRestDistance[0] = 0.25f;
  // 0.9 and 1e-30 are above zero but cut to a radius of 0, so a test for rad <= 0 before cutting
  // would let them through. The rest stays as it was, unlike in a segment that is merely too
  // short.
  for (float rad : {0.0f, 1e-30f, 0.9f, -5.0f}) {
    Drawing::PaintLine(0, {40, 40}, {1, 1}, rad, kBlue, tex);
    EXPECT_EQ(Drawing::mRestDistance[0], 0.25f) << rad;
  }
  EXPECT_TRUE(tex.dirty().Empty());
}

TEST_F(DrawingTest, UnknownStrokeChannelIsAnError) {
  Texture tex(50, 50, kWhite32);
  EXPECT_THROW(Drawing::PaintLine(1, {40, 40}, {1, 1}, 10, kBlue, tex), engine::Error);
  EXPECT_THROW(Drawing::PaintLine(-1, {40, 40}, {1, 1}, 10, kBlue, tex), engine::Error);
}

// The fast path against the plain one on long random strokes: the same random
// numbers must give the same pixels, rests and dirty blocks.
enum class Source { Engine, Lcg, Brush, BrushNearWrap };

struct EqualityCase {
  std::string name;
  float rad;
  bool sticker;
  Source source;
  std::uint32_t seed;
  bool fourLanes = false;  // the narrow lanes even where the processor has wide ones
};

std::unique_ptr<engine::Random> MakeSource(Source source, std::uint32_t seed) {
  switch (source) {
    case Source::Engine:
      return std::make_unique<engine::DefaultRandom>(seed);
    case Source::Lcg:
      return std::make_unique<LcgRandom>(seed);
    case Source::Brush:
      return std::make_unique<ZelkProject::BrushRandom>(seed);
    case Source::BrushNearWrap: {
      // Its index comes round within the first strokes, inside stamp rows.
      auto random = std::make_unique<ZelkProject::BrushRandom>(seed);
      // The index passes the largest value after 150001 draws. A full stamp of radius 30 draws 60
      // * 60 = 3600 numbers, so that takes about 42 full stamps.
      random->cursor().index = UINT32_MAX - 150000u;
      return random;
    }
  }
  return nullptr;
}

class DrawingEqualityTest : public DrawingTest, public ::testing::WithParamInterface<EqualityCase> {};

TEST_P(DrawingEqualityTest, FastPathMatchesThePlainAlgorithm) {
  const EqualityCase& c = GetParam();
  std::mt19937 gen(c.seed);
  const int w = 260, h = 180;
  std::vector<Color32> car(static_cast<std::size_t>(w) * h), art(car.size());
  const std::uint8_t alphas[] = {0, 13, 25, 26, 128, 255, 255, 255};
  for (std::size_t i = 0; i < car.size(); ++i) {
    car[i] = {static_cast<std::uint8_t>(gen()), static_cast<std::uint8_t>(gen()), static_cast<std::uint8_t>(gen()),
              alphas[gen() % 8]};
    art[i] = {static_cast<std::uint8_t>(gen()), static_cast<std::uint8_t>(gen()), static_cast<std::uint8_t>(gen()),
              static_cast<std::uint8_t>(gen() % 3 == 0 ? 0 : 255)};
  }
  Texture fast(w, h, car), plain(w, h, car);
  const Texture sticker(w, h, art);

  Drawing::mWideLanes = !c.fourLanes;
  std::unique_ptr<engine::Random> fastRandom = MakeSource(c.source, c.seed);
  std::unique_ptr<engine::Random> plainRandom = MakeSource(c.source, c.seed);
  // The shared source serves the fast path; the reference gets its own source and State as
  // arguments, so the two can't consume each other's numbers.
  Drawing::SetRandom(fastRandom.get());
  testsupport::drawing::State state;

  std::uniform_real_distribution<float> coord(-40.0f, 300.0f), step(-30.0f, 30.0f), channel(0.0f, 1.0f);
  int painted = 0;
  for (int stroke = 0; stroke < 12; ++stroke) {
    glm::vec2 last(std::round(coord(gen)), std::round(coord(gen)));
    const Color col{channel(gen), channel(gen), channel(gen), 1.0f};
    glm::vec2 p = last;  // every stroke starts with the point-to-itself segment
    for (int s = 0; s < 15; ++s) {
      if (c.sticker) {
        Drawing::PaintLineStiker(0, p, last, c.rad, col, fast, sticker);
        testsupport::drawing::PaintLineStiker(state, p, last, c.rad, col, plain, sticker, *plainRandom);
      } else {
        Drawing::PaintLine(0, p, last, c.rad, col, fast);
        testsupport::drawing::PaintLine(state, p, last, c.rad, col, plain, *plainRandom);
      }
      ASSERT_EQ(Drawing::mRestDistance[0], state.rest) << "stroke " << stroke << " segment " << s;
      const IntRect dirty = fast.TakeDirty();
      ASSERT_EQ(dirty, plain.TakeDirty()) << "stroke " << stroke << " segment " << s;
      if (!dirty.Empty()) ++painted;
      last = p;
      p = glm::vec2(std::round(last.x + step(gen)), std::round(last.y + step(gen)));
    }
  }
  EXPECT_GT(painted, 20);
  EXPECT_NE(Pixels(fast), car);
  EXPECT_EQ(Pixels(fast), Pixels(plain));
  // Equal pixels could hide a different number of draws at the very end; the next number from each
  // source shows it.
  EXPECT_EQ(fastRandom->Value(), plainRandom->Value()) << "the two drew a different count of numbers";
  if (c.source == Source::BrushNearWrap) {
    EXPECT_LT(static_cast<ZelkProject::BrushRandom&>(*fastRandom).cursor().index, UINT32_MAX - 150000u)
        << "the index never came round";
  }
}

// The brush's source read one by one, or stepped over, gives one sequence.
TEST(BrushRandomTest, SkippingEqualsDrawingAndWrapsTheSameWay) {
  // From UINT32_MAX - 5 the twenty steps pass the largest index, so Skip must wrap as single draws
  // do.
  for (std::uint32_t start : {0u, 1000u, UINT32_MAX - 5u}) {
    SCOPED_TRACE(start);
    ZelkProject::BrushRandom drawn(99), skipped(99);
    drawn.cursor().index = skipped.cursor().index = start;
    for (int i = 0; i < 20; ++i) drawn.Value();
    skipped.cursor().Skip(20);
    EXPECT_EQ(drawn.cursor().index, skipped.cursor().index);
    EXPECT_EQ(drawn.cursor().key, skipped.cursor().key);
    EXPECT_EQ(drawn.Value(), skipped.Value());
  }
  // Uniform in [0, 1): a coarse look at the spread of many numbers.
  ZelkProject::BrushRandom random(5);
  int buckets[10] = {};
  for (int i = 0; i < 100000; ++i) {
    const float v = random.Value();
    // Asserted before v is used as an index: v = 1 would give bucket 10, one past the end.
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    ++buckets[static_cast<int>(v * 10)];
  }
  // 10000 are expected in each tenth with a standard deviation of about 95, so 500 leaves more
  // than five of them. The seed is fixed, so the outcome is the same in each run.
  for (int b : buckets) EXPECT_NEAR(b, 10000, 500);
  EXPECT_NE(ZelkProject::BrushRandom(1).Value(), ZelkProject::BrushRandom(2).Value());
}

// 40.5 checks a radius with a fraction. Radii 7 and 41 give rows of 14 and 82 pixels, which don't
// divide evenly by four. Seeds differ from row to row, and a seed sets the pixels, the strokes and
// the random source together, so a failing case can be repeated by its name.
INSTANTIATE_TEST_SUITE_P(Strokes, DrawingEqualityTest,
                         ::testing::Values(EqualityCase{"paint_rad20", 20, false, Source::Engine, 1},
                                           EqualityCase{"paint_rad40_5", 40.5f, false, Source::Engine, 2},
                                           EqualityCase{"paint_rad90", 90, false, Source::Engine, 3},
                                           EqualityCase{"paint_rad7_other_random", 7, false, Source::Lcg, 4},
                                           EqualityCase{"sticker_rad40", 40, true, Source::Engine, 5},
                                           EqualityCase{"sticker_rad60_other_random", 60, true, Source::Lcg, 6},
                                           EqualityCase{"paint_rad60_brush_random", 60, false, Source::Brush, 7},
                                           EqualityCase{"paint_rad90_brush_random", 90, false, Source::Brush, 8},
                                           EqualityCase{"paint_rad7_brush_random", 7, false, Source::Brush, 9},
                                           EqualityCase{"paint_rad82_brush_random", 82, false, Source::Brush, 10},
                                           EqualityCase{"sticker_rad41_brush_random", 41, true, Source::Brush, 11},
                                           EqualityCase{"sticker_rad90_brush_random", 90, true, Source::Brush, 12},
                                           EqualityCase{"paint_rad30_brush_index_wraps", 30, false, Source::BrushNearWrap, 13},
                                           EqualityCase{"sticker_rad30_brush_index_wraps", 30, true, Source::BrushNearWrap, 14},
                                           EqualityCase{"paint_rad90_brush_four_lanes", 90, false, Source::Brush, 15, true},
                                           EqualityCase{"sticker_rad41_brush_four_lanes", 41, true, Source::Brush, 16, true},
                                           EqualityCase{"paint_rad30_brush_four_lanes_wraps", 30, false, Source::BrushNearWrap,
                                                        17, true}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
