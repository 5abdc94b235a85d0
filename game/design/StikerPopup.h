#pragma once
// The sticker popup (STICKER): ten sticker buttons that pop in when it shows. While
// it is open the design stage is paused; a sticker closes it and rubbing the car
// reveals that sticker from then on.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "game/shell/Enumerators.h"
#include "game/shell/IUiElement.h"
#include "game/shell/TimerManager.h"

namespace ZelkProject {

class StikerPopup;

// The handler behind one sticker button.
class ButtonStiker final {
 public:
  ButtonStiker(Enumerators::Stiker stik, StikerPopup& stikerPopup) : _stik(stik), _stikerPopup(stikerPopup) {}
  // The button's click: a click sound, the sticker goes to the active design tool,
  // the popup closes.
  void SetStiker();
  Enumerators::Stiker Stik() const { return _stik; }

 private:
  Enumerators::Stiker _stik;
  StikerPopup& _stikerPopup;
};

class StikerPopup final : public UiElement {
 public:
  explicit StikerPopup(engine::GameObject& canvas) : UiElement(canvas, "UI/Popup/Sticker_Popup") {}
  ~StikerPopup() override;

  void Init() override;
  void Show() override;
  void Hide() override;

  const std::vector<engine::Ref<engine::GameObject>>& Buttons() const { return _buttonStiker; }

 private:
  void ShowScale(const Utilites::TimerParameters& parameters);

  engine::Ref<engine::GameObject> _groupButtonStiker;
  std::vector<engine::Ref<engine::GameObject>> _buttonStiker;
  std::vector<std::unique_ptr<ButtonStiker>> handlers_;
};

}  // namespace ZelkProject
