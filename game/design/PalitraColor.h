#pragma once
// The colour popup (COLORS): twelve paint-blob buttons that pop in when it shows.
// While it is open the design stage is paused, so a touch chooses and never paints;
// a colour closes it and the painting tool paints in that colour from then on.
#include <map>
#include <memory>
#include <vector>

#include "engine/assets/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/shell/Enumerators.h"
#include "game/shell/IUiElement.h"
#include "game/shell/TimerManager.h"

namespace ZelkProject {

class PalitraColor;

// The handler behind one colour button.
class ButtonColor final {
 public:
  ButtonColor(Enumerators::Colors color, PalitraColor& palitraColor);
  // The button's click: a click sound, the popup closes, the colour goes to the
  // active design tool.
  void SetColor();
  engine::Color GetColor() const { return _color; }

 private:
  engine::Color _color;
  PalitraColor& _palitraColor;
};

class PalitraColor final : public UiElement {
 public:
  explicit PalitraColor(engine::GameObject& canvas);
  ~PalitraColor() override;

  // The table colour as floats (channel / 255); white for a colour not in the table.
  engine::Color GeColor(Enumerators::Colors color) const;
  static const std::map<Enumerators::Colors, engine::Color32>& ColorTable();

  void Init() override;
  void Show() override;
  void Hide() override;

  const std::vector<engine::Ref<engine::GameObject>>& Buttons() const { return _buttonsColor; }

 private:
  void ShowScale(const Utilites::TimerParameters& parameters);

  engine::Ref<engine::GameObject> _groupButtonColor;
  std::vector<engine::Ref<engine::GameObject>> _buttonsColor;
  std::map<Enumerators::Colors, engine::Color32> _color32s;
  std::vector<std::unique_ptr<ButtonColor>> handlers_;
};

}  // namespace ZelkProject
