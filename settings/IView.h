#pragma once
// What every settings view offers, and what the framework needs of the main view:
// its press curve, whether it takes presses, and leaving the menu.
#include <functional>

namespace Zelk::Setting {

class Button;

// Run when a button's press animation ends.
using DL_OnClick = std::function<void()>;

class IView {
 public:
  virtual ~IView() = default;
  virtual void Init() = 0;
  virtual void SetOrientation() = 0;
  virtual bool _isPortabled() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void OnClick(Button& _button) = 0;
};

class IViewMain : public virtual IView {
 public:
  // The press animation's scale at animation time `_time` (0..1).
  virtual float GetClickTime(float _time) const = 0;
  // Whether the main view takes presses.
  virtual void SetActive(bool _isAcctive) = 0;
  // Fades out and goes back to the game scene.
  virtual void ExitScena() = 0;
};

}  // namespace Zelk::Setting
