// Every car's repair spots and sticker are placed for that car: each spot's picture
// lies on the car's body (or, underneath, on its underside), clear of the drawing's
// features (windows, handles, lights, bands) and of every other spot, and the whole
// sticker falls on free body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/ui/Image.h"
#include "game/design/DesignCar.h"
#include "game/design/PaintStickersCar.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

using Stiker = Enumerators::Stiker;
using ToolsThird = Enumerators::ToolsThird;

struct Box {
  float x0, y0, x1, y1;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  Box Shrunk(float f) const {
    const float dx = (x1 - x0) * f, dy = (y1 - y0) * f;
    return {x0 + dx, y0 + dy, x1 - dx, y1 - dy};
  }
};

// The world box round what an image draws (rotation included).
Box WorldBox(const engine::Image& image) {
  const engine::Rect r = image.LocalRect();
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (glm::vec2 c : {glm::vec2(r.x, r.y), {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}}) {
    const glm::vec3 w = image.transform().TransformPoint({c, 0});
    b = {std::min(b.x0, w.x), std::min(b.y0, w.y), std::max(b.x1, w.x), std::max(b.y1, w.y)};
  }
  return b;
}

// A picture laid over the car (body, front, underside): the share of the texels under
// a world box whose alpha passes a test.
class Layer {
 public:
  explicit Layer(const engine::Image& image) : box_(WorldBox(image)), tex_(*image.sprite->texture) {}
  // A world point in this picture's texels (rows from the bottom).
  glm::vec2 Texel(glm::vec3 world) const {
    return {(world.x - box_.x0) / (box_.x1 - box_.x0) * static_cast<float>(tex_.width()),
            (world.y - box_.y0) / (box_.y1 - box_.y0) * static_cast<float>(tex_.height())};
  }
  template <class Pred>
  float Share(const Box& b, Pred pred) const {
    const float sx = static_cast<float>(tex_.width()) / (box_.x1 - box_.x0);
    const float sy = static_cast<float>(tex_.height()) / (box_.y1 - box_.y0);
    // Texels whose centres fall in the box; those off the picture count as failing.
    const int x0 = static_cast<int>(std::lround((b.x0 - box_.x0) * sx)),
              x1 = static_cast<int>(std::lround((b.x1 - box_.x0) * sx));
    const int y0 = static_cast<int>(std::lround((b.y0 - box_.y0) * sy)),
              y1 = static_cast<int>(std::lround((b.y1 - box_.y0) * sy));
    const float all = static_cast<float>(std::max(0, x1 - x0) * std::max(0, y1 - y0));
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(tex_.height(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(tex_.width(), x1); ++x) n += pred(tex_.GetPixel32(x, y).a) ? 1 : 0;
    return all > 0 ? static_cast<float>(n) / all : 0;
  }

 private:
  Box box_;
  const engine::Texture& tex_;
};

struct Spot {
  std::string path;
  Box box;
};

const engine::Image& ImageOf(engine::GameObject* o, const std::string& what) {
  if (!o) throw engine::Error("no " + what);
  return o->RequireComponent<engine::Image>();
}

// The pictures of a stage's spots: the child "Image" of every spot of every tool group,
// the wiring's icon, and (underneath) the fan knob.
std::vector<Spot> SpotsBelow(engine::GameObject& stage) {
  std::vector<Spot> spots;
  std::vector<engine::GameObject*> groups;
  for (const char* g : {"MOLOTOK", "RAG", "GPL", "GAS", "Bottom_Machine/WRENCH", "Bottom_Machine/SPRAY_WITH_OIL",
                        "Bottom_Machine/METAL_BRUSH", "WIRE"})
    if (engine::Transform* t = stage.transform().Find(g)) groups.push_back(&t->gameObject());
  for (engine::GameObject* group : groups)
    for (auto& child : group->children()) {
      engine::Transform* picture = child->transform().Find("Image");
      if (!picture) picture = child->transform().Find("IconWire");
      spots.push_back({child->Path(), WorldBox(ImageOf(picture ? &picture->gameObject() : nullptr, child->Path()))});
    }
  if (engine::Transform* fan = stage.transform().Find("Bottom_Machine/FanKnob/Fan"))
    spots.push_back({fan->gameObject().Path(), WorldBox(ImageOf(&fan->gameObject(), "fan"))});
  return spots;
}

void ExpectApart(const std::vector<Spot>& spots) {
  for (std::size_t i = 0; i < spots.size(); ++i)
    for (std::size_t j = i + 1; j < spots.size(); ++j)
      EXPECT_FALSE(spots[i].box.Overlaps(spots[j].box)) << spots[i].path << " overlaps " << spots[j].path;
}

class CarLayoutTest : public GameSceneTest, public ::testing::WithParamInterface<Enumerators::Level> {};

TEST_P(CarLayoutTest, SpotsAndStickerSitOnFreeBodyApartFromEachOther) {
  // Once stage one has come in, the body's layers stand where the spots are drawn
  // over them.
  PlayToStageOne(GetParam());
  h.Seconds(0.5f);
  GameCar& car = Car();
  const Layer body(ImageOf(Child(car.RepairThird(), "Back"), "body"));
  const Layer front(ImageOf(Child(car.RepairThird(), "Front"), "front"));
  auto opaque = [](std::uint8_t a) { return a >= 250; };
  // Solid parts of the overlay; its soft highlights let the paint show through.
  auto feature = [](std::uint8_t a) { return a >= 160; };

  const std::vector<Spot> first = SpotsBelow(*car.RepairFirst());
  ASSERT_EQ(first.size(), 7u);
  ExpectApart(first);
  for (const Spot& s : first) {
    // Grease points sit on the wheel hubs, in the arches the body leaves open.
    if (s.path.find("/GPL/") != std::string::npos) continue;
    const Box inner = s.box.Shrunk(0.1f);
    EXPECT_GE(body.Share(inner, opaque), 0.97f) << s.path << " is not on the body";
    // A thin door line may cross a spot; a window, handle or light may not.
    EXPECT_LE(front.Share(inner, feature), 0.06f) << s.path << " covers a part of the drawing";
  }

  for (int n = 1; n <= 3; ++n) {
    engine::GameObject* layout = Child(car.LevelObject(), "SecondRepair_" + std::to_string(n));
    ASSERT_NE(layout, nullptr);
    const std::vector<Spot> under = SpotsBelow(*layout);
    ExpectApart(under);
    const Layer underside(ImageOf(Child(layout, "Bottom_Machine"), "underside"));
    for (const Spot& s : under)
      EXPECT_GE(underside.Share(s.box.Shrunk(0.15f), opaque), 0.97f) << s.path << " is off the underside";
  }

  auto& stickers = dynamic_cast<PaintStickersCar&>(*car.RepairsThird()->Tool(ToolsThird::PAINT_STICKERS));
  // The stickers are drawn on the car where its template places them: the round one
  // (its die-cut edge spans 6..113 of its 120) is centred on the place at its size.
  engine::GameObject* place = Child(car.RepairThird(), "Mask/Mask_Sticker");
  ASSERT_NE(place, nullptr);
  const glm::vec2 centre = body.Texel(place->transform().position());
  const float side = 200 * place->transform().lossyScale().x;
  {
    const engine::Texture& round = stickers.StikerSheet(Stiker::STIKER_9);
    int x0 = round.width(), x1 = -1, y0 = round.height(), y1 = -1;
    for (int y = 0; y < round.height(); ++y)
      for (int x = 0; x < round.width(); ++x)
        if (round.GetPixel32(x, y).a != 0) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    EXPECT_NEAR((x0 + x1 + 1) / 2.0f, centre.x, 2.5f);
    EXPECT_NEAR((y0 + y1 + 1) / 2.0f, centre.y, 2.5f);
    EXPECT_NEAR(static_cast<float>(x1 + 1 - x0), side * 108 / 120, 3.0f);
  }

  // Every sticker, drawn where this car places it, lies on free body as a whole.
  const engine::Texture& bodyTex = *ImageOf(Child(car.RepairThird(), "Back"), "body").sprite->texture;
  const engine::Texture& frontTex = *ImageOf(Child(car.RepairThird(), "Front"), "front").sprite->texture;
  for (int k = 1; k <= 10; ++k) {
    const engine::Texture& sheet = stickers.StikerSheet(static_cast<Stiker>(k));
    ASSERT_EQ(sheet.width(), bodyTex.width());
    int shown = 0, off = 0, hidden = 0;
    for (std::size_t i = 0; i < sheet.pixels().size(); ++i) {
      if (sheet.pixels()[i].a == 0) continue;
      ++shown;
      off += bodyTex.pixels()[i].a < 250 ? 1 : 0;
      hidden += frontTex.pixels()[i].a >= 160 ? 1 : 0;
    }
    EXPECT_GT(shown, 50 * 50) << "sticker " << k << " is too small to see";
    EXPECT_LE(off, shown / 100) << "sticker " << k << " reaches off the body";
    EXPECT_LE(hidden, shown * 5 / 100) << "sticker " << k << " lies under the drawing's features";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCar, CarLayoutTest,
                         ::testing::Values(Enumerators::Level::CAR_1, Enumerators::Level::CAR_2, Enumerators::Level::CAR_3,
                                           Enumerators::Level::CAR_4, Enumerators::Level::CAR_5, Enumerators::Level::CAR_6,
                                           Enumerators::Level::CAR_7, Enumerators::Level::CAR_8, Enumerators::Level::CAR_9,
                                           Enumerators::Level::CAR_10, Enumerators::Level::CAR_11, Enumerators::Level::CAR_12),
                         [](const ::testing::TestParamInfo<Enumerators::Level>& p) {
                           return std::string(Enumerators::Name(p.param));
                         });

}  // namespace
