#include "game/design/PaintStickersCar.h"

#include <cmath>
#include <string>

#include "game/design/DesignCar.h"
#include "game/design/Drawing.h"
#include "game/design/PaintCar.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"

namespace ZelkProject {

using Stiker = Enumerators::Stiker;

namespace {

constexpr int kStikerCount = 10;

engine::Image& ImageAt(engine::GameObject& object, const std::string& path) {
  return object.RequireChild(path).RequireComponent<engine::Image>();
}

}  // namespace

PaintStickersCar::PaintStickersCar(engine::GameObject& object, DesignCar& designCar)
    : StrokeTool(ImageAt(object, "Back")), _designCar(designCar) {
  for (int k = 1; k <= kStikerCount; ++k) {
    engine::Image& sheet = ImageAt(object, "Mask/Mask_Sticker/Stiker_" + std::to_string(k));
    sheet.gameObject().SetActive(false);
    _stikerObjects[static_cast<Stiker>(k)] = sheet;
  }
}

engine::Image& PaintStickersCar::StikerObject(Stiker stiker) const {
  auto it = _stikerObjects.find(stiker);
  if (it == _stikerObjects.end()) throw engine::Error("no sticker sheet for sticker " + std::to_string(static_cast<int>(stiker)));
  return *it->second;
}

void PaintStickersCar::Update() {
  if (_stikerActiv == Stiker::NONE) return;
  StrokeUpdate();
}

void PaintStickersCar::SelectContent(const std::any& param) {
  _stikerActiv = std::any_cast<Stiker>(param);
  if (PaintCar* paint = _designCar.GetPaintCar()) _col = paint->Color();
}

void PaintStickersCar::SetBrush(glm::vec2 p1, glm::vec2 p2, engine::Texture& tex) {
  const engine::Image& sheet = StikerObject(_stikerActiv);
  if (!sheet.sprite || !sheet.sprite->texture)
    throw engine::Error("sticker sheet '" + sheet.gameObject().Path() + "' shows no picture");
  Drawing::PaintLineStiker(0, p1, p2, _brush.Width, _col, tex, *sheet.sprite->texture);
  const glm::vec2 d = p1 - p2;
  ISoundManager& sounds = AppManager::SoundManager();
  if (std::sqrt(d.x * d.x + d.y * d.y) >= 6 && !sounds.IsPlaySound(Enumerators::SoundCode::USE_PAINT_STICKERS))
    sounds.PlaySound(Enumerators::SoundCode::USE_PAINT_STICKERS, false, 1);
}

}  // namespace ZelkProject
