#pragma once
// The sticker tool of the design stage: rubbing the car reveals the chosen sticker.
// Each car's template places the stickers on a free part of its body (the pictures
// "Mask/Mask_Sticker/Stiker_k", laid over the body where they are to show); the tool
// draws the chosen one onto a sheet of the car texture's pixel grid, which the brush
// engine's sticker stamp reveals. Before a sticker is chosen rubbing does nothing.
#include <any>
#include <map>
#include <memory>

#include "engine/assets/Color.h"
#include "engine/core/GameObject.h"
#include "game/design/StrokeTool.h"
#include "game/shell/Enumerators.h"

namespace ZelkProject {

class DesignCar;

class PaintStickersCar final : public StrokeTool {
 public:
  // `object` is the level's design-stage object: "Back" is the car body, and
  // "Mask/Mask_Sticker/Stiker_1" ... "Stiker_10" are the placed stickers (hidden here).
  PaintStickersCar(engine::GameObject& object, DesignCar& designCar);

  bool IsRepair() const override { return _isRepair; }
  void Update() override;
  // `param` holds an Enumerators::Stiker. The sticker takes the paint colour of that
  // moment for the car's nearly transparent fringe.
  void SelectContent(const std::any& param) override;
  void SetBrush(glm::vec2 p1, glm::vec2 p2, engine::Texture& tex) override;

  engine::Image& PintCarObj() const { return Picture(); }
  Enumerators::Stiker StikerActiv() const { return _stikerActiv; }
  engine::Color Color() const { return _col; }
  engine::Image& StikerObject(Enumerators::Stiker stiker) const;
  // The sticker as the stamp sees it: a picture of the car texture's size holding the
  // sticker where its template places it on the body, clear elsewhere. Made on first use.
  const engine::Texture& StikerSheet(Enumerators::Stiker stiker);

 private:
  bool _isRepair = false;
  Enumerators::Stiker _stikerActiv = Enumerators::Stiker::NONE;
  engine::Color _col = engine::Color::White();
  std::map<Enumerators::Stiker, engine::Ref<engine::Image>> _stikerObjects;
  std::map<Enumerators::Stiker, std::unique_ptr<engine::Texture>> _sheets;
  DesignCar& _designCar;
};

}  // namespace ZelkProject
