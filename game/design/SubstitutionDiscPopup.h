#pragma once
// The disc popup (SUBSTITITION_DISC): ten buttons, each showing its wheel disc, that
// pop in from nothing when it shows. While it is open the design stage is paused; a
// disc goes onto the car's wheels and closes it.
#include <memory>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "game/shell/IUiElement.h"
#include "game/shell/TimerManager.h"

namespace ZelkProject {

class SubstitutionDiscPopup;

// The handler behind one disc button.
class ButtonDisc final {
 public:
  ButtonDisc(std::shared_ptr<const engine::Sprite> disc, SubstitutionDiscPopup& popup)
      : _disc(std::move(disc)), _substitutionDiscPopup(popup) {}
  // The button's click: a click sound, the disc goes to the active design tool, the
  // popup closes.
  void SetDisc();
  const std::shared_ptr<const engine::Sprite>& Disc() const { return _disc; }

 private:
  std::shared_ptr<const engine::Sprite> _disc;
  SubstitutionDiscPopup& _substitutionDiscPopup;
};

class SubstitutionDiscPopup final : public UiElement {
 public:
  explicit SubstitutionDiscPopup(engine::GameObject& canvas) : UiElement(canvas, "UI/Popup/Disc_Popup") {}
  ~SubstitutionDiscPopup() override;

  void Init() override;
  void Show() override;
  void Hide() override;

  const std::vector<engine::Ref<engine::GameObject>>& Buttons() const { return _buttonsDisk; }

 private:
  void ShowScale(const Utilites::TimerParameters& parameters);

  engine::Ref<engine::GameObject> _groupButtonDisk;
  std::vector<engine::Ref<engine::GameObject>> _buttonsDisk;
  std::vector<std::unique_ptr<ButtonDisc>> handlers_;
};

}  // namespace ZelkProject
