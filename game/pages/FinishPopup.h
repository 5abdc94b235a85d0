#pragma once
// The finish: the child touches the repaired car for its sound, and the back button
// sends it off — the car drives away, the screen fades to black and the car
// selection comes back with the music.
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/shell/IUiElement.h"
#include "game/shell/TimerManager.h"

namespace ZelkProject {

class PointButton;

class FinishPopup final : public UiElement {
 public:
  explicit FinishPopup(engine::GameObject& canvas) : UiElement(canvas, "UI/Popup/FinishPopup") {}
  ~FinishPopup() override;

  void Init() override;
  // Also clears the black cover for the next time.
  void Hide() override;

  void OnBack();
  // The car is touched.
  void CarFuFu();

  engine::Image& Frontground() const { return *_frontground; }
  engine::Button& Back() const { return *_back; }

 private:
  void StartFade(const Utilites::TimerParameters& parameters);
  void FadeStep(const Utilites::TimerParameters& parameters);
  void ReturnToChooseCar(const Utilites::TimerParameters& parameters);

  engine::Ref<engine::Button> _back;
  engine::Ref<PointButton> _pointButton;
  engine::Ref<engine::Image> _frontground;
};

}  // namespace ZelkProject
