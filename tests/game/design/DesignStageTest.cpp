// The design stage on a real car level: the pointer mapped to the car texture, the
// brush by screen height, the three choice popups pausing the tools, the tools'
// work adding up on the car picture, and the finish taking it onto the driving car.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/ui/SpriteRenderer.h"
#include "game/design/DesignCar.h"
#include "game/design/Drawing.h"
#include "game/design/PaintCar.h"
#include "game/design/PaintStickersCar.h"
#include "game/design/PalitraColor.h"
#include "game/design/StikerPopup.h"
#include "game/design/SubstitutionDiscCar.h"
#include "game/design/SubstitutionDiscPopup.h"
#include "game/pages/FinishPopup.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

using engine::Color;
using engine::Color32;
using Colors = Enumerators::Colors;
using Popup = Enumerators::Popup;
using Stiker = Enumerators::Stiker;
using ToolsThird = Enumerators::ToolsThird;

// Paths in the scene hierarchy. Buttons 1, 2 and 3 select ToolsThird::PAINTING, PAINT_STICKERS and
// SUBSTITUTION, as the PopupCase rows below pair them.
constexpr const char* kPaintButton = "Canvas/GamePage/Scen_3/Background_button_tool_1/Tool_Button_1_3";
constexpr const char* kStickerButton = "Canvas/GamePage/Scen_3/Background_button_tool_2/Tool_Button_2_3";
constexpr const char* kDiscButton = "Canvas/GamePage/Scen_3/Background_button_tool_3/Tool_Button_3_3";

// k counts from 1 as the scene names do, while the Colors values count from 0: ColourButton(3)
// selects COLOR_3, which is static_cast<Colors>(2).
std::string ColourButton(int k) { return "CanvasPopup/Colors_Popup/Colors_Popup/Button_Color_" + std::to_string(k); }
std::string StickerButton(int k) { return "CanvasPopup/Sticker_Popup/Sticker_Popup/Button_Sticker_" + std::to_string(k); }
std::string DiscButton(int k) { return "CanvasPopup/Disc_Popup/Disc_Popup/Button_Disc_" + std::to_string(k); }

std::vector<Color32> PixelsOf(const engine::Texture& t) { return {t.pixels().begin(), t.pixels().end()}; }

// Walks the length of the snapshot and indexes the texture with it, so both must have the same
// size; one pixel counts once however many of its channels differ.
int Changed(const std::vector<Color32>& before, const engine::Texture& now) {
  int n = 0;
  for (std::size_t i = 0; i < before.size(); ++i) n += before[i] == now.pixels()[i] ? 0 : 1;
  return n;
}

int CountOf(const engine::Texture& t, Color32 c) { return static_cast<int>(std::count(t.pixels().begin(), t.pixels().end(), c)); }

class DesignTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    // The carried-over distance is the brush engine's own, shared by every stroke
    // of the run; each test starts from none.
    Drawing::mRestDistance[0] = 0;
  }

  // These accessors look their object up again on each call. That matters for BackTexture(): a
  // tool change puts another texture behind the sprite, so a reference taken earlier keeps
  // pointing at the previous one.
  DesignCar& Design() { return *Car().RepairsThird(); }
  PaintCar& Paint() { return *Design().GetPaintCar(); }
  PaintStickersCar& Stickers() { return dynamic_cast<PaintStickersCar&>(*Design().Tool(ToolsThird::PAINT_STICKERS)); }
  SubstitutionDiscCar& Discs() { return dynamic_cast<SubstitutionDiscCar&>(*Design().Tool(ToolsThird::SUBSTITUTION)); }
  engine::Image& Back() { return Child(Car().RepairThird(), "Back")->RequireComponent<engine::Image>(); }
  const engine::Texture& BackTexture() { return *Back().sprite->texture; }
  bool Shown(Popup popup) { return dynamic_cast<UiElement&>(Ui().Get(popup)).IsShown(); }

  // Where a pixel of the car texture (rows from the bottom) shows on the screen.
  glm::vec2 ScreenOf(const StrokeTool& tool, glm::vec2 texel) {
    // Inverse of StrokeTool::MapPointer without its rounding and clamping. At 1080 lines the car
    // starts at (390, 270) with zoom 1.5, so texel (100, 50) gives (390 + 150, 270 + 75) = (540,
    // 345).
    return {tool.ImgRect().x + tool.Zoom() * texel.x, tool.ImgRect().y + tool.Zoom() * texel.y};
  }
  // A finger stroke over texture pixels, one sample per frame.
  void Stroke(const StrokeTool& tool, std::vector<glm::vec2> texels) {
    // The first texel is read without a check, so texels must not be empty. The press gets a frame
    // of its own, because the tools sample the pointer per frame and the press must be seen before
    // the first move.
    h.Press(ScreenOf(tool, texels.front()));
    h.Frame();
    for (std::size_t i = 1; i < texels.size(); ++i) {
      h.Move(ScreenOf(tool, texels[i]));
      h.Frame();
    }
    // Released at the last sampled point, so the release adds no distance to the stroke; the frame
    // after it lets the tool end the stroke and reset its drag points.
    h.Release(ScreenOf(tool, texels.back()));
    h.Frame();
  }
  // Opens a choice popup from the tool bar and lets its buttons pop in.
  void Open(const char* button) {
    h.TapOn(button);
    // Half a second is enough for the pop-in: the colour test finds the first button at full scale
    // after this wait. Tapping earlier would aim at buttons that are still growing from a tenth or
    // from zero.
    h.Seconds(0.5f);
  }
  // The order is fixed: the tool button opens the popup and pauses the stage, the colour button
  // closes it and resumes, and until then the stroke would paint nothing. Paint() is evaluated
  // after the switch, so it refers to the tool now in use.
  void PaintIn(int colour, std::vector<glm::vec2> texels) {
    Open(kPaintButton);
    h.TapOn(ColourButton(colour));
    Stroke(Paint(), std::move(texels));
  }
  static Color32 Table(Colors c) { return PalitraColor::ColorTable().at(c); }
};

// ---- The pointer and the brush by screen size ----

struct ScreenCase {
  glm::ivec2 screen;
  engine::Rect imgRect;
  // The two follow different rules: over heights 720, 1080 and 1440 the step grows evenly as 4, 6,
  // 8, while the width goes 60, 90, 82.
  float width, step;
  // Screen points (origin bottom-left) and the texture pixels they map to.
  struct Point {
    // clamped is the result limited to the picture, 0 to 760 across and 0 to 360 up; unclamped may
    // lie outside. Screen point (160, 640) at 720 lines is (160 - 260, 640 - 180) = (-100, 460),
    // clamped to (0, 360).
    glm::vec2 screen, clamped, unclamped;
  };
  std::vector<Point> points;
};

class DesignScreenTest : public DesignTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void SetUp() override {
    // Set before the base SetUp, so the scene starts with this screen size already in place; the
    // rectangle, zoom and brush checked below depend on it.
    h.backend().screen = GetParam().screen;
    DesignTest::SetUp();
  }
};

TEST_P(DesignScreenTest, PointerMapsToTexturePixelsAndTheBrushFollowsTheScreenHeight) {
  const ScreenCase& c = GetParam();
  Play();
  h.Frame();
  for (ToolsThird kind : {ToolsThird::PAINTING, ToolsThird::PAINT_STICKERS}) {
    SCOPED_TRACE(Enumerators::Name(kind));
    Design().ChangeStateTool(kind);
    auto& tool = dynamic_cast<StrokeTool&>(*Design().ActiveTool());
    // For 1920x1080 the factor is 1.5: the 760x360 picture becomes 1140x540 and starts at ((1920 -
    // 1140) / 2, (1080 - 540) / 2) = (390, 270).
    EXPECT_EQ(tool.ImgRect(), c.imgRect) << "the car is centred at screen height / 720 times its size";
    EXPECT_FLOAT_EQ(tool.GetBrush().Width, c.width);
    EXPECT_FLOAT_EQ(tool.SampleStep(), c.step);
    EXPECT_FLOAT_EQ(e.FindRequired("CanvasGame").RequireComponent<engine::Canvas>().scaleFactor(), tool.Zoom());
    for (const auto& p : c.points) {
      SCOPED_TRACE(::testing::Message() << "screen " << p.screen.x << "," << p.screen.y);
      EXPECT_EQ(tool.MapPointer(p.screen, true), p.clamped);
      EXPECT_EQ(tool.MapPointer(p.screen, false), p.unclamped);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, DesignScreenTest,
                         ::testing::Values(ScreenCase{{1280, 720},
                                                      {260, 180, 760, 360},
                                                      60,
                                                      4,
                                                      {{{640, 360}, {380, 180}, {380, 180}},
                                                       {{260, 180}, {0, 0}, {0, 0}},
                                                       {{1020, 540}, {760, 360}, {760, 360}},
                                                       {{160, 640}, {0, 360}, {-100, 460}},
                                                       {{1100, 100}, {760, 0}, {840, -80}},
                                                       // halves round to the even neighbour
                                                       {{360.5f, 362.5f}, {100, 182}, {100, 182}},
                                                       {{361.5f, 363.5f}, {102, 184}, {102, 184}}}},
                                           ScreenCase{{1920, 1080},
                                                      {390, 270, 1140, 540},
                                                      90,
                                                      6,
                                                      {{{960, 540}, {380, 180}, {380, 180}},
                                                       {{390, 270}, {0, 0}, {0, 0}},
                                                       {{240, 960}, {0, 360}, {-100, 460}},
                                                       {{540.75f, 345}, {100, 50}, {100, 50}},
                                                       {{542.25f, 345}, {102, 50}, {102, 50}}}},
                                           ScreenCase{{2560, 1440},
                                                      {520, 360, 1520, 720},
                                                      82,
                                                      8,
                                                      {{{1280, 720}, {380, 180}, {380, 180}},
                                                       {{2200, 1500}, {760, 360}, {840, 570}},
                                                       {{521, 361}, {0, 0}, {0, 0}},
                                                       {{523, 363}, {2, 2}, {2, 2}}}}),
                         [](const auto& p) { return std::to_string(p.param.screen.y); });

TEST(BrushToolTest, RadiusGrowsWithTheScreenAndMoreSlowlyAboveOneAndAHalf) {
  struct Case {
    float height, width;
  };
  // The scale is height / 720. Up to and including 1.5 the width is 60 times the scale (540 lines:
  // 0.75 * 60 = 45), above it 41 times. Hence the width drops from 90 at 1080 lines to about 61.6
  // at 1081 and is 82 at 1440.
  for (const Case& c : std::vector<Case>{{720, 60}, {540, 45}, {1080, 90}, {1081, 1081.0f / 720 * 41}, {1440, 82}}) {
    SCOPED_TRACE(c.height);
    EXPECT_FLOAT_EQ(StrokeTool::BrushTool(c.height).Width, c.width);
  }
}

// ---- The stroke ----

TEST_F(DesignTest, BeforeTheDesignStageNoToolIsActiveAndTouchesPaintNothing) {
  PlayToStageOne();
  EXPECT_EQ(Design().ActiveTool(), nullptr);
  const std::vector<Color32> before = PixelsOf(BackTexture());
  h.Press({640, 360});
  h.Frames(3);
  h.Release({700, 360});
  h.Frame();
  EXPECT_EQ(Changed(before, BackTexture()), 0);
}

TEST_F(DesignTest, AStillTouchPaintsOnlyItsFirstPointAndCloseSamplesAreSkipped) {
  PlayToStageThree();
  Design().ChangeStateTool(ToolsThird::PAINTING);
  PaintCar& paint = Paint();
  // After earlier painting the rest exceeds the spacing, so the first point is a dot.
  Drawing::mRestDistance[0] = 40;
  // Holding the reference for the whole test works because no tool is changed after this point.
  // The version tells whether the texture was written, without comparing pixels.
  const engine::Texture& tex = BackTexture();
  std::uint64_t version = tex.version();
  h.Press(ScreenOf(paint, {380, 180}));
  h.Frame();
  EXPECT_GT(tex.version(), version) << "the touch point is painted";
  EXPECT_EQ(paint.PreDrag(), glm::vec2(380, 180));
  version = tex.version();
  h.Frames(5);
  EXPECT_EQ(tex.version(), version) << "holding still paints nothing more";
  h.Move(ScreenOf(paint, {383, 180}));  // under the step of 4 pixels at 720 lines
  h.Frame();
  EXPECT_EQ(tex.version(), version);
  EXPECT_EQ(paint.PreDrag(), glm::vec2(380, 180));
  // Exactly 4 pixels from the last accepted sample at 380, so the step itself is accepted.
  // Distance is measured from that sample and not from the skipped 383, so slow movement adds up
  // until it paints.
  h.Move(ScreenOf(paint, {384, 180}));
  h.Frame();
  EXPECT_EQ(paint.PreDrag(), glm::vec2(384, 180));
  h.Release(ScreenOf(paint, {384, 180}));
  h.Frame();
  EXPECT_EQ(paint.PreDrag(), glm::vec2(0, 0));
  EXPECT_EQ(paint.DragStart(), glm::vec2(0, 0));
  EXPECT_EQ(paint.DragEnd(), glm::vec2(0, 0));
}

TEST_F(DesignTest, AStrokeLeavingTheCarIsClampedToItsEdge) {
  PlayToStageThree();
  Design().ChangeStateTool(ToolsThird::PAINTING);
  PaintCar& paint = Paint();
  h.Press(ScreenOf(paint, {600, 180}));
  h.Frame();
  // 1270 - 260 = 1010 lies beyond the 760 columns, so x is held at 760 while y stays 360 - 180 =
  // 180.
  h.Move({1270, 360});  // far right of the car
  h.Frame();
  EXPECT_EQ(paint.DragEnd(), glm::vec2(760, 180));
  EXPECT_EQ(paint.PreDrag(), glm::vec2(760, 180)) << "the segment ends at the car's edge";
  h.Move({1270, 20});
  h.Frame();
  EXPECT_EQ(paint.DragEnd(), glm::vec2(760, 0));
  h.Release({1270, 20});
  h.Frame();
}

TEST_F(DesignTest, PaintSoundsAtEightTenthsOnSegmentsOfSixPixelsOrMore) {
  PlayToStageThree();
  Design().ChangeStateTool(ToolsThird::PAINTING);
  const int before = Played(SoundCode::USE_PAINTING);
  // 5 pixels pass the step of 4, so this segment is taken and yet silent; 6 in the next stroke is
  // the first whole length that sounds. Counts are compared with the value before, since earlier
  // steps may have played the sound.
  Stroke(Paint(), {{300, 180}, {305, 180}});
  EXPECT_EQ(Played(SoundCode::USE_PAINTING), before) << "a first point and a 5-pixel segment are silent";
  Stroke(Paint(), {{300, 180}, {306, 180}});
  EXPECT_EQ(Played(SoundCode::USE_PAINTING), before + 1);
  bool atVolume = false;
  for (const auto& [voice, state] : h.backend().audio.voices())
    if (state.clip.name.ends_with("USE_PAINTING")) atVolume = std::abs(state.volume - 0.8f) < 1e-6f;
  EXPECT_TRUE(atVolume);
}

// ---- The popups ----

struct PopupCase {
  // Becomes the end of the test's name, where gtest accepts letters, digits and underscores.
  std::string name;
  const char* toolButton;
  ToolsThird tool;
  Popup popup;
  std::string choice;
};

class DesignPopupTest : public DesignTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(DesignPopupTest, OpeningPausesTheStageAndAChoiceClosesAndResumesIt) {
  const PopupCase& c = GetParam();
  PlayToStageThree();
  Open(c.toolButton);
  EXPECT_TRUE(Shown(c.popup));
  EXPECT_TRUE(Design().IsPause);
  EXPECT_EQ(Design().StateTool(), c.tool);
  for (Popup other : {Popup::COLORS, Popup::STICKER, Popup::SUBSTITITION_DISC}) {
    if (other != c.popup) {
      EXPECT_FALSE(Shown(other));
    }
  }
  // Counted after the popup is open, so whatever the tool button played is left out and the choice
  // must add exactly one click.
  const int clicks = Played(SoundCode::CLICK_2);
  h.TapOn(c.choice);
  EXPECT_FALSE(Shown(c.popup));
  EXPECT_FALSE(Design().IsPause);
  EXPECT_EQ(Played(SoundCode::CLICK_2), clicks + 1);
  // Touching the same tool again shows its popup again.
  Open(c.toolButton);
  EXPECT_TRUE(Shown(c.popup));
  EXPECT_TRUE(Design().IsPause);
}

INSTANTIATE_TEST_SUITE_P(
    Popups, DesignPopupTest,
    ::testing::Values(PopupCase{"colours", kPaintButton, ToolsThird::PAINTING, Popup::COLORS, ColourButton(5)},
                      PopupCase{"stickers", kStickerButton, ToolsThird::PAINT_STICKERS, Popup::STICKER, StickerButton(2)},
                      PopupCase{"discs", kDiscButton, ToolsThird::SUBSTITUTION, Popup::SUBSTITITION_DISC, DiscButton(7)}),
    [](const auto& p) { return p.param.name; });

TEST_F(DesignTest, WhileTheColourPopupIsOpenTouchingTheCarPaintsNothing) {
  PlayToStageThree();
  Open(kPaintButton);
  const std::vector<Color32> before = PixelsOf(BackTexture());
  // A rest above the spacing would make even the first touch leave a dot, so a stroke that slipped
  // past the pause would show up.
  Drawing::mRestDistance[0] = 40;
  Stroke(Paint(), {{200, 150}, {260, 150}, {320, 160}});
  EXPECT_EQ(Changed(before, BackTexture()), 0);

  h.TapOn(ColourButton(3));
  EXPECT_EQ(Paint().Color(), Color::From32(Table(Colors::COLOR_3)));
  // The same stroke as before the choice: that it paints now shows the pause, not its position,
  // kept the car unchanged.
  Stroke(Paint(), {{200, 150}, {260, 150}, {320, 160}});
  EXPECT_GT(CountOf(BackTexture(), Table(Colors::COLOR_3)), 1000) << "the stroke is in the chosen colour";
}

TEST_F(DesignTest, PressingNextWhilePaintingLeavesNoPaintOnTheCarsEdge) {
  PlayToStageThree();
  PaintIn(3, {{200, 150}, {260, 150}});
  const std::vector<Color32> before = PixelsOf(BackTexture());
  // A pointer outside the car is clamped to its edge, so a button press taken for a stroke would
  // map to an edge texel; with this rest it would stamp there at once.
  Drawing::mRestDistance[0] = 40;
  h.TapOn("Canvas/GamePage/Button_Next/Button_Next");
  EXPECT_EQ(Changed(before, BackTexture()), 0) << "a press on a button is not a stroke";
}

TEST_F(DesignTest, TheColourButtonsCarryTheTableInOrderAndPopInFromATenth) {
  PlayToStageThree();
  auto& popup = dynamic_cast<PalitraColor&>(Ui().Get(Popup::COLORS));
  ASSERT_EQ(popup.Buttons().size(), 12u);
  EXPECT_EQ(popup.Buttons()[0]->transform().localScale().x, 0.1f) << "before the first showing";
  Open(kPaintButton);
  EXPECT_GE(popup.Buttons()[0]->transform().localScale().x, 1.0f);
  EXPECT_LT(popup.Buttons()[11]->transform().localScale().x, 1.1f) << "the pop-in stops at full size";
  EXPECT_EQ(popup.GeColor(Colors::COLOR_1), Color::From32({207, 17, 17, 255}));
  // The twelve colours use the values 0 to 11, so 12 is the first one outside the table and gets
  // white instead of an error.
  EXPECT_EQ(popup.GeColor(static_cast<Colors>(12)), Color::White());
  for (int k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    Open(kPaintButton);
    h.TapOn(ColourButton(k));
    EXPECT_EQ(Paint().Color(), Color::From32(Table(static_cast<Colors>(k - 1))));
    // The button shows its own colour.
    EXPECT_EQ(popup.Buttons()[static_cast<std::size_t>(k - 1)]->RequireComponent<engine::Image>().color,
              Color::From32(Table(static_cast<Colors>(k - 1))));
  }
}

// ---- Tools adding up ----

TEST_F(DesignTest, SwitchingToolsMakesFreshCopiesThatKeepTheWork) {
  PlayToStageThree();
  const auto loaded = e.resources().Load<engine::Texture>("art/cars/car_1/body");
  const std::vector<Color32> unpainted = PixelsOf(*loaded);
  PaintIn(1, {{150, 120}, {250, 120}, {350, 130}});
  // The address is kept to tell two texture objects apart: after a tool change the address must
  // differ while the pixels are equal.
  const engine::Texture* painted = &BackTexture();
  const int red = CountOf(*painted, Table(Colors::COLOR_1));
  ASSERT_GT(red, 1000);

  Open(kStickerButton);
  EXPECT_NE(&BackTexture(), painted) << "the sticker tool works on a copy of its own";
  EXPECT_EQ(PixelsOf(BackTexture()), PixelsOf(*painted));
  h.TapOn(StickerButton(4));
  Stroke(Stickers(), {{330, 170}, {380, 170}, {430, 170}});
  const std::vector<Color32> withSticker = PixelsOf(BackTexture());
  EXPECT_NE(withSticker, PixelsOf(*painted));

  // Painting twice in a row: two copies, each with everything so far.
  const engine::Texture* stickered = &BackTexture();
  Open(kPaintButton);
  EXPECT_NE(&BackTexture(), stickered);
  EXPECT_EQ(PixelsOf(BackTexture()), withSticker);
  const engine::Texture* first = &BackTexture();
  Open(kPaintButton);
  EXPECT_NE(&BackTexture(), first);
  EXPECT_EQ(PixelsOf(BackTexture()), withSticker);
  EXPECT_EQ(PixelsOf(*loaded), unpainted) << "the loaded picture is never painted";
}

TEST_F(DesignTest, RubbingRevealsTheChosenStickerOnlyWhereItIsNotClear) {
  PlayToStageThree();
  // The sticker tool is active first and paints nothing until a sticker is chosen.
  ASSERT_EQ(Design().StateTool(), ToolsThird::PAINT_STICKERS);
  std::vector<Color32> before = PixelsOf(BackTexture());
  Stroke(Stickers(), {{330, 170}, {380, 170}, {430, 170}});
  EXPECT_EQ(Changed(before, BackTexture()), 0);

  PaintIn(6, {{60, 60}, {70, 60}});  // a colour chosen before the sticker
  Open(kStickerButton);
  h.TapOn(StickerButton(4));
  EXPECT_EQ(Stickers().StikerActiv(), Stiker::STIKER_4);
  EXPECT_EQ(Stickers().Color(), Color::From32(Table(Colors::COLOR_6)));
  // Zero also covers the stroke made before a sticker was chosen: it neither painted nor sounded.
  EXPECT_EQ(Played(SoundCode::USE_PAINT_STICKERS), 0);

  before = PixelsOf(BackTexture());
  Drawing::mRestDistance[0] = 40;
  // Across the middle of the sticker's place on this car (centred on texel (406, 116)).
  Stroke(Stickers(), {{330, 116}, {370, 116}, {410, 121}, {450, 116}, {490, 116}});
  const engine::Texture& sheet = Stickers().StikerSheet(Stiker::STIKER_4);
  const engine::Texture& car = BackTexture();
  int revealed = 0;
  // One index serves the car and the sheet, which works because pixel i of the sheet lies over
  // pixel i of the car.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (sheet.pixels()[i].a == 0) {
      ASSERT_EQ(car.pixels()[i], before[i]) << "pixel " << i << " lies under a clear part of the sheet";
    } else if (before[i].a >= 26 && car.pixels()[i] == sheet.pixels()[i]) {
      ++revealed;
    }
  }
  EXPECT_GT(revealed, 2000);
  EXPECT_GE(Played(SoundCode::USE_PAINT_STICKERS), 1);
  for (const auto& [voice, state] : h.backend().audio.voices()) {
    if (state.clip.name.ends_with("USE_PAINT_STICKERS")) {
      EXPECT_FLOAT_EQ(state.volume, 1.0f);
    }
  }
}

TEST_F(DesignTest, ADiscGoesOnAllFourWheelsAndClosesThePopup) {
  PlayToStageThree();
  auto& popup = dynamic_cast<SubstitutionDiscPopup&>(Ui().Get(Popup::SUBSTITITION_DISC));
  ASSERT_EQ(popup.Buttons().size(), 10u);
  EXPECT_EQ(popup.Buttons()[0]->transform().localScale(), glm::vec3(0)) << "disc buttons start from nothing";
  EXPECT_EQ(dynamic_cast<StikerPopup&>(Ui().Get(Popup::STICKER)).Buttons()[0]->transform().localScale(), glm::vec3(0.1f))
      << "sticker buttons from a tenth";
  Open(kDiscButton);
  EXPECT_GE(h.Get(DiscButton(1)).transform().localScale().x, 1.0f) << "popped in from nothing";
  auto chosen = h.Get(DiscButton(8)).RequireComponent<engine::Image>().sprite;
  h.TapOn(DiscButton(8));
  SubstitutionDiscCar& discs = Discs();
  for (engine::Image* image : {&discs.DiscFront(), &discs.DiscBack(), &discs.DiscFront2(), &discs.DiscBack2()})
    EXPECT_EQ(image->sprite, chosen);
  EXPECT_FALSE(Shown(Popup::SUBSTITITION_DISC));
  // One sound for the choice, not one for each of the four wheels.
  EXPECT_EQ(Played(SoundCode::USE_SUBSTITUTION), 1);
}

// ---- The finish ----

TEST_F(DesignTest, TheCarDrivesOffPaintedWithItsDiscsAndThePlayAfterStartsUnpainted) {
  PlayToStageThree();
  const std::vector<Color32> unpainted = PixelsOf(BackTexture());
  PaintIn(2, {{150, 120}, {250, 120}, {350, 130}});
  PaintIn(12, {{450, 200}, {550, 200}, {650, 210}});
  Open(kDiscButton);
  auto chosen = h.Get(DiscButton(3)).RequireComponent<engine::Image>().sprite;
  h.TapOn(DiscButton(3));
  const std::vector<Color32> painted = PixelsOf(BackTexture());
  ASSERT_GT(CountOf(BackTexture(), Table(Colors::COLOR_2)), 1000);
  ASSERT_GT(CountOf(BackTexture(), Table(Colors::COLOR_12)), 1000);

  // Pixels and disc sprite were saved above, before leaving the stage; 2.1 seconds later the car
  // must have reached the finish with them.
  TapNext();
  h.Seconds(2.1f);
  ASSERT_EQ(Car().StateRepair(), StateRepair::Finish);
  EXPECT_EQ(PixelsOf(*Car().CarTexture()), painted);
  int discs = 0;
  // The argument true includes inactive children, so wheels hidden at this moment are checked too.
  // The count afterwards matters: with no matching names the loop would pass without checking
  // anything.
  for (engine::SpriteRenderer* r : Car().AnimationObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
    if (r->gameObject().name().starts_with("vehicle_disk_")) {
      ++discs;
      EXPECT_EQ(r->sprite, chosen) << r->gameObject().name();
    }
  EXPECT_EQ(discs, 4);

  // The finish popup's back button returns to the car selection; the next play of
  // the car is unpainted.
  h.TapOn("CanvasPopup/FinishPopup/Button_Back/Button_Back");
  h.Seconds(3);
  ASSERT_EQ(State(), AppState::CHOOSE_CAR);
  // Plays the same car again; its picture is compared with the snapshot from before the first
  // stroke, so paint left on the loaded texture would show here.
  Play();
  h.Frame();
  EXPECT_EQ(PixelsOf(BackTexture()), unpainted);
}

}  // namespace
