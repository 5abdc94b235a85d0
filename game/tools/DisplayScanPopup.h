#pragma once
// The wire screen: opened by the wiring spot once the scanner has blinked over it,
// it grows out of the wiring icon and shows broken red, green and blue wires in one
// of three layouts. The child drags each wire's end onto its other end; when all
// three are mended the spot is repaired and the screen shrinks away by itself. The
// back button closes it at once, mending nothing. From showing until the shrink has
// ended the game is busy, so no repair spot on the car reacts.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/shell/IUiElement.h"
#include "game/shell/TimerManager.h"

namespace ZelkProject {

class CarDnoHandle;

class DisplayScanPopup final : public UiElement {
 public:
  explicit DisplayScanPopup(engine::GameObject& canvas);
  ~DisplayScanPopup() override;

  void Init() override;
  // A fresh layout grows out of the wiring icon.
  void Show() override;
  // Every display: which one opens is drawn as it opens.
  void WarmUpPictures(engine::Warmup& warmup) const override;
  // After a second's pause the screen shrinks back into the icon.
  void Hide() override;

  // Where the wiring icon is on the car (world units); the screen starts there.
  void SetAtPos(glm::vec3 pos);
  void OnBack();

  // Which colours are mended; setting the third completes the wiring spot.
  bool RedWire() const { return _isRed; }
  bool GreenWire() const { return _isGreen; }
  bool BlueWire() const { return _isBlue; }
  void SetRedWire(bool mended);
  void SetGreenWire(bool mended);
  void SetBlueWire(bool mended);

  // The wiring spot that opened the screen.
  engine::Ref<CarDnoHandle> Handle;
  // Wires mended since the layout was prepared.
  int Countt = 0;

  // The layout shown this time, 1 to 3, and its object.
  int Variant() const { return _variant; }
  engine::GameObject* Display() const { return _display.Get(); }
  engine::Button* BackButton() const { return _back.Get(); }
  glm::vec3 HomePosition() const { return _ofPos; }

 private:
  // Picks a layout at random and looks up its parts; it starts small, without its
  // back button.
  void GetCustumWire();
  void CheckComplict();
  // One frame of the grow and shrink animations.
  void ShowScale(const Utilites::TimerParameters& parameters);
  void HideScale(const Utilites::TimerParameters& parameters);
  void TimeHide(const Utilites::TimerParameters& parameters);
  // Every wire broken again, both ends of each colour back.
  void ResetWires();

  engine::Ref<engine::GameObject> _display;
  engine::Ref<engine::GameObject> _buttonBack;
  engine::Ref<engine::Button> _back;
  bool _isRed = false;
  bool _isGreen = false;
  bool _isBlue = false;
  std::array<engine::Ref<engine::GameObject>, 6> _tuchObject;
  std::array<engine::Ref<engine::Image>, 3> _wire;
  std::array<engine::Ref<engine::Image>, 6> _defectWire;
  glm::vec3 _ofPos{0, 0, 0};
  glm::vec3 _atPos{0, 0, 0};
  int _variant = 0;
};

}  // namespace ZelkProject
