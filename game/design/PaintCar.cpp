/*
 * Paints strokes on the car body: StrokeTool turns the finger into segments and calls SetBrush,
 * which stamps each one in the colour last given to SelectContent.
 */
#include "game/design/PaintCar.h"

#include <cmath>

#include "game/design/Drawing.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"

namespace ZelkProject {

namespace {

engine::Image& Body(engine::GameObject& object) { return object.RequireChild("Back").RequireComponent<engine::Image>(); }

}  // namespace

PaintCar::PaintCar(engine::GameObject& object, DesignCar&) : StrokeTool(Body(object)), _object(object) {}

void PaintCar::SelectContent(const std::any& param) { _col = std::any_cast<engine::Color>(param); }

void PaintCar::SetBrush(glm::vec2 p1, glm::vec2 p2, engine::Texture& tex) {
  Drawing::PaintLine(0, p1, p2, _brush.Width, _col, tex);
  const glm::vec2 d = p1 - p2;
  ISoundManager& sounds = AppManager::SoundManager();
  // The first sample of a stroke has length 0, so it paints silently; a sound still playing is not
  // started again.
  if (std::sqrt(d.x * d.x + d.y * d.y) >= 6 && !sounds.IsPlaySound(Enumerators::SoundCode::USE_PAINTING))
    sounds.PlaySound(Enumerators::SoundCode::USE_PAINTING, false, 0.8f);
}

}  // namespace ZelkProject
