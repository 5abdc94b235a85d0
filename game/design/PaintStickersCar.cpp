/*
 * Reveals the chosen sticker on the car body as the finger rubs over it. The constructor hides the
 * placed sticker pictures and keeps them by sticker value; SelectContent picks one, and SetBrush
 * stamps each stroke segment through that sticker's sheet. A sheet is the sticker resampled onto
 * the pixel grid of the car texture, built when first asked for and then kept, so later segments
 * cost only the stamp.
 */
#include "game/design/PaintStickersCar.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include <glm/glm.hpp>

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

// Bilinear sample of a sprite at (u, v), 0..1 across its rectangle from the bottom
// left, on premultiplied colour so the clear pixels round the sticker add no dark rim.
engine::Color32 Sample(const engine::Sprite& sprite, float u, float v) {
  const engine::Texture& t = *sprite.texture;
  // Texel centres lie at half units, hence the 0.5: a point half a texel into the rectangle falls
  // on the first texel and takes it alone.
  const float x = sprite.rect.x + u * sprite.rect.width - 0.5f;
  const float y = sprite.rect.y + v * sprite.rect.height - 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const int xmin = static_cast<int>(sprite.rect.x), ymin = static_cast<int>(sprite.rect.y);
  const int xmax = xmin + static_cast<int>(sprite.rect.width) - 1, ymax = ymin + static_cast<int>(sprite.rect.height) - 1;
  glm::vec4 sum(0);
  for (int dy = 0; dy <= 1; ++dy)
    for (int dx = 0; dx <= 1; ++dx) {
      // Clamping repeats the sprite's own edge texels, so nothing outside its rectangle in the
      // texture bleeds in.
      const engine::Color32 c = t.GetPixel32(std::clamp(x0 + dx, xmin, xmax), std::clamp(y0 + dy, ymin, ymax));
      const float w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
      const float a = static_cast<float>(c.a) * w;
      sum += glm::vec4(c.r * a, c.g * a, c.b * a, a);
    }
  // Such an alpha would round to 0 anyway, and the return keeps the divisions below from dividing
  // by zero.
  if (sum.a < 0.5f) return {0, 0, 0, 0};
  // Half opaque red and half clear gives sum.a = 127.5 and sum.r = 255 * 127.5, so red stays 255
  // and alpha becomes 128.
  auto byte = [](float f) { return static_cast<std::uint8_t>(std::clamp(std::lround(f), 0L, 255L)); };
  return {byte(sum.r / sum.a), byte(sum.g / sum.a), byte(sum.b / sum.a), byte(sum.a)};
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
  // Looked up with find, so an unknown value throws instead of adding an empty entry.
  if (it == _stikerObjects.end()) throw engine::Error("no picture for sticker " + std::to_string(static_cast<int>(stiker)));
  return *it->second;
}

const engine::Texture& PaintStickersCar::StikerSheet(Stiker stiker) {
  // A kept sheet holds the placement of its first use. CreatingTexture swaps in a copy of the car
  // picture, so the pixel grid still matches.
  if (auto it = _sheets.find(stiker); it != _sheets.end()) return *it->second;
  const engine::Image& sticker = StikerObject(stiker);
  const engine::Image& body = Picture();
  if (!sticker.sprite || !sticker.sprite->texture)
    throw engine::Error("sticker '" + sticker.gameObject().Path() + "' shows no picture");
  if (!body.sprite || !body.sprite->texture) throw engine::Error("car body '" + body.gameObject().Path() + "' shows no picture");
  const int w = body.sprite->texture->width(), h = body.sprite->texture->height();
  auto sheet = std::make_unique<engine::Texture>(w, h);
  sheet->name = sticker.gameObject().Path() + " on the car";

  // Car texel -> body's local units -> the sticker's local units, and back for the
  // corners, so only the texels the sticker can cover are visited.
  const engine::Rect b = body.LocalRect(), r = sticker.LocalRect();
  // The right-hand matrix applies first: body units to world, then world to sticker units.
  const glm::mat4 bodyToSticker = sticker.transform().worldToLocalMatrix() * body.transform().localToWorldMatrix();
  const glm::mat4 stickerToBody = glm::inverse(bodyToSticker);
  // Starts inside out, so the first corner sets both ends.
  float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
  for (glm::vec2 c : {glm::vec2(r.x, r.y), {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}}) {
    const glm::vec4 p = stickerToBody * glm::vec4(c, 0, 1);
    // With b.x = -100, b.width = 200 and w = 400, a corner at p.x = 50 lands on texel column 300.
    const float tx = (p.x - b.x) / b.width * static_cast<float>(w), ty = (p.y - b.y) / b.height * static_cast<float>(h);
    lo[0] = std::min(lo[0], tx), hi[0] = std::max(hi[0], tx), lo[1] = std::min(lo[1], ty), hi[1] = std::max(hi[1], ty);
  }
  // Rounds outwards and cuts to the sheet, with x1 and y1 exclusive; a sticker wholly off the body
  // leaves the loops empty.
  const int x0 = std::max(0, static_cast<int>(std::floor(lo[0]))), x1 = std::min(w, static_cast<int>(std::ceil(hi[0])));
  const int y0 = std::max(0, static_cast<int>(std::floor(lo[1]))), y1 = std::min(h, static_cast<int>(std::ceil(hi[1])));
  std::span<engine::Color32> out = sheet->pixels();  // never drawn: no upload to mark
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // The inverse of the corner mapping, taken at the texel's centre.
      const glm::vec2 local(b.x + (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * b.width,
                            b.y + (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * b.height);
      const glm::vec4 q = bodyToSticker * glm::vec4(local, 0, 1);
      const float u = (q.x - r.x) / r.width, v = (q.y - r.y) / r.height;
      // A turned sticker does not fill its bounding box, so the box's spare texels are left out
      // here.
      if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          Sample(*sticker.sprite, u, v);
    }
  // Stored only once complete, so a throw above leaves no half-made sheet. The texture lives on
  // the heap, so the returned reference survives later insertions into the map.
  return *(_sheets[stiker] = std::move(sheet));
}

void PaintStickersCar::Update() {
  // SetBrush needs the sheet of a chosen sticker, so no stroke may start before there is one.
  if (_stikerActiv == Stiker::NONE) return;
  StrokeUpdate();
}

void PaintStickersCar::SelectContent(const std::any& param) {
  // Throws std::bad_any_cast if the parameter holds another type, which leaves the previous choice
  // in place.
  _stikerActiv = std::any_cast<Stiker>(param);
  // Without a painting tool the last colour stays, white at first.
  if (PaintCar* paint = _designCar.GetPaintCar()) _col = paint->Color();
}

void PaintStickersCar::SetBrush(glm::vec2 p1, glm::vec2 p2, engine::Texture& tex) {
  Drawing::PaintLineStiker(0, p1, p2, _brush.Width, _col, tex, StikerSheet(_stikerActiv));
  const glm::vec2 d = p1 - p2;
  ISoundManager& sounds = AppManager::SoundManager();
  if (std::sqrt(d.x * d.x + d.y * d.y) >= 6 && !sounds.IsPlaySound(Enumerators::SoundCode::USE_PAINT_STICKERS))
    sounds.PlaySound(Enumerators::SoundCode::USE_PAINT_STICKERS, false, 1);
}

}  // namespace ZelkProject
