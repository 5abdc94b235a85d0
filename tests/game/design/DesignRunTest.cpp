// The design stage played through its buttons as a child would: two strokes in two
// colours, a sticker rubbed on, a disc picked, "next"; then the driving car is
// checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/SpriteRenderer.h"
#include "game/design/DesignCar.h"
#include "game/design/Drawing.h"
#include "game/design/PaintStickersCar.h"
#include "game/design/PalitraColor.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

using engine::Color32;
using Colors = Enumerators::Colors;
using Stiker = Enumerators::Stiker;
using ToolsThird = Enumerators::ToolsThird;

const std::string kBar = "Canvas/GamePage/Scen_3/";

class DesignRunTest : public GameSceneTest {
 protected:
  // At 720 lines the car picture lies at (260, 180) on the screen at its own size.
  static glm::vec2 Screen(glm::vec2 texel) { return {260 + texel.x, 180 + texel.y}; }
  void Tap(const std::string& path) {
    h.TapOn(path);
    h.Seconds(0.5f);  // the popup's buttons pop in
  }
};

TEST_F(DesignRunTest, TwoColoursAStickerAndADiscDriveOffOnTheCar) {
  PlayToStageThree();
  Drawing::mRestDistance[0] = 0;
  DesignCar& design = *Car().RepairsThird();
  EXPECT_EQ(design.StateTool(), ToolsThird::PAINT_STICKERS) << "the sticker tool is active first";
  engine::Image& back = Child(Car().RepairThird(), "Back")->RequireComponent<engine::Image>();
  const std::vector<Color32> unpainted(back.sprite->texture->pixels().begin(), back.sprite->texture->pixels().end());

  // A red stroke along the lower body, a blue one along the upper body.
  Tap(kBar + "Background_button_tool_1/Tool_Button_1_3");
  Tap("CanvasPopup/Colors_Popup/Colors_Popup/Button_Color_1");
  h.Drag(Screen({120, 110}), Screen({640, 110}), 40);
  Tap(kBar + "Background_button_tool_1/Tool_Button_1_3");
  Tap("CanvasPopup/Colors_Popup/Colors_Popup/Button_Color_8");
  h.Drag(Screen({160, 230}), Screen({600, 230}), 40);
  // The star rubbed on at the door, where this car places its stickers (centred on
  // texel (406, 116)); the football disc.
  Tap(kBar + "Background_button_tool_2/Tool_Button_2_3");
  Tap("CanvasPopup/Sticker_Popup/Sticker_Popup/Button_Sticker_4");
  h.Drag(Screen({330, 86}), Screen({490, 86}), 20);
  h.Drag(Screen({490, 116}), Screen({330, 116}), 20);
  h.Drag(Screen({330, 146}), Screen({490, 146}), 20);
  Tap(kBar + "Background_button_tool_3/Tool_Button_3_3");
  auto disc = h.Get("CanvasPopup/Disc_Popup/Disc_Popup/Button_Disc_8").RequireComponent<engine::Image>().sprite;
  Tap("CanvasPopup/Disc_Popup/Disc_Popup/Button_Disc_8");
  ASSERT_EQ(h.errors(), 0);

  TapNext();
  h.Seconds(2.1f);
  ASSERT_EQ(Car().StateRepair(), StateRepair::Finish);
  const engine::Texture& car = *Car().CarTexture();
  const engine::Texture& sheet =
      dynamic_cast<PaintStickersCar&>(*design.Tool(ToolsThird::PAINT_STICKERS)).StikerSheet(Stiker::STIKER_4);
  const Color32 red = PalitraColor::ColorTable().at(Colors::COLOR_1);
  const Color32 blue = PalitraColor::ColorTable().at(Colors::COLOR_8);

  int reds = 0, blues = 0, star = 0, outside = 0;
  // Pixels in the grainy edge of the red stroke (0.6 to 0.8 brush radii from its line).
  int edge = 0, edgePainted = 0;
  for (int y = 0; y < car.height(); ++y)
    for (int x = 0; x < car.width(); ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * car.width() + x;
      const Color32 p = car.pixels()[i];
      if (unpainted[i].a == 0) {
        outside += p == unpainted[i] ? 0 : 1;
        continue;
      }
      reds += p == red ? 1 : 0;
      blues += p == blue ? 1 : 0;
      star += sheet.pixels()[i].a != 0 && p == sheet.pixels()[i] ? 1 : 0;
      const float d = std::abs(static_cast<float>(y) - 110);
      if (x > 200 && x < 560 && y < 150 && d > 36 && d < 48) {
        ++edge;
        edgePainted += p == unpainted[i] ? 0 : 1;
      }
    }
  EXPECT_EQ(outside, 0) << "paint stays on the car";
  EXPECT_GT(reds, 10000);
  EXPECT_GT(blues, 10000);
  EXPECT_GT(star, 5000);
  ASSERT_GT(edge, 0);
  const double share = static_cast<double>(edgePainted) / edge;
  EXPECT_GT(share, 0.1) << "the edge is sprayed";
  EXPECT_LT(share, 0.9) << "the edge is grainy, not solid";

  int discs = 0;
  for (engine::SpriteRenderer* r : Car().AnimationObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
    if (r->gameObject().name().starts_with("vehicle_disk_")) {
      ++discs;
      EXPECT_EQ(r->sprite, disc);
    }
  EXPECT_EQ(discs, 4);
}

}  // namespace
