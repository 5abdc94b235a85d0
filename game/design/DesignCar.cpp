/*
 * Builds the painting, sticker and disc tools for one car level, passes the per-frame calls to the
 * one last chosen, and lends its random source to the static brush code. Nothing runs until
 * ChangeStateTool has picked a tool, and setting IsPause holds back both update calls.
 */
#include "game/design/DesignCar.h"

#include "engine/core/Engine.h"
#include "game/design/Drawing.h"
#include "game/design/PaintCar.h"
#include "game/design/PaintStickersCar.h"
#include "game/design/SubstitutionDiscCar.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/shell/AppManager.h"

namespace ZelkProject {

using ToolsThird = Enumerators::ToolsThird;

namespace {

std::uint32_t SeedFrom(engine::Random& random) {
  // Draws of 3 and 5 give 3 * 256 + 5 = 773. The arithmetic is unsigned because a large first draw
  // times 256 would overflow a signed int.
  return static_cast<std::uint32_t>(random.Range(0, 1 << 24)) * 256u + static_cast<std::uint32_t>(random.Range(0, 256));
}

}  // namespace

DesignCar::DesignCar(engine::GameObject& objScen, GameCar& car)
    : _objScen(objScen), car_(car), random_(SeedFrom(objScen.engine().random())) {
  _objectScenThirds[ToolsThird::PAINTING] = std::make_unique<PaintCar>(objScen, *this);
  _objectScenThirds[ToolsThird::PAINT_STICKERS] = std::make_unique<PaintStickersCar>(objScen, *this);
  _objectScenThirds[ToolsThird::SUBSTITUTION] = std::make_unique<SubstitutionDiscCar>(objScen, *this);
  Drawing::SetRandom(&random_);
}

DesignCar::~DesignCar() {
  // Drawing must not keep a pointer to a destroyed member, but a source installed since by someone
  // else has to stay in place.
  if (&Drawing::GetRandom() == &random_) Drawing::SetRandom(nullptr);
}

DesignCar* DesignCar::Active() {
  if (!AppManager::Exists()) return nullptr;
  GameCar* car = AppManager::GameManager().GetGameCarActiv();
  return car ? car->RepairsThird() : nullptr;
}

IObjectScenThird* DesignCar::Tool(ToolsThird kind) const {
  auto it = _objectScenThirds.find(kind);
  return it == _objectScenThirds.end() ? nullptr : it->second.get();
}

PaintCar* DesignCar::GetPaintCar() const { return dynamic_cast<PaintCar*>(Tool(ToolsThird::PAINTING)); }

void DesignCar::ChangeStateTool(ToolsThird state) {
  _stateTool = state;
  _activeTool = Tool(state);
  if (_activeTool) _activeTool->CreatingTexture();
}

void DesignCar::Update() {
  if (!IsPause && _activeTool) _activeTool->Update();
}

void DesignCar::FixedUpdate() {
  if (!IsPause && _activeTool) _activeTool->FixedUpdate();
}

}  // namespace ZelkProject
