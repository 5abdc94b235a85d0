#pragma once
// The fuel gauge: a round gauge shown above the pointer while the fuel can sits on
// the filler. Its needle sweeps from 180 degrees down to 0 as the tank fills; at 0
// the filler is repaired. Leaving the filler or letting go of the can pauses the
// filling, and the gauge remembers where to start again.
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "game/shell/IUiElement.h"

namespace ZelkProject {

class CarHandle;

class GasPopup final : public UiElement {
 public:
  explicit GasPopup(engine::GameObject& canvas) : UiElement(canvas, "UI/Popup/GAS_Popup") {}

  void Init() override;
  // Above the pointer, with the pouring sound.
  void Show() override;
  void Hide() override;
  // The next car's tank starts empty again.
  void Reset() override;
  // The filling step, every frame while shown.
  void Update() override;

  // The can is on the filler `handle`: the needle goes to the stored angle and filling
  // goes on. A filler that is already full is ignored.
  void setPump(CarHandle& handle);
  bool IsPump() const { return _isPump; }
  void SetIsPump(bool isPump) { _isPump = isPump; }

  // The needle's angle about z as the gauge stores it between fillings.
  glm::vec3 StoredAngle() const { return _rotarrow; }
  int Index() const { return index; }
  engine::Transform* Needle() const { return _arrow.Get() ? &_arrow->transform() : nullptr; }
  engine::Transform* Display() const { return _displayTransform.Get() ? &_displayTransform->transform() : nullptr; }
  CarHandle* Handle() const { return _handle.Get(); }

 private:
  engine::Ref<engine::GameObject> _arrow;
  glm::vec3 _rotarrow{0, 0, 180};
  engine::Ref<engine::GameObject> _displayTransform;
  engine::Ref<engine::Canvas> _canvas;
  int index = 1;
  bool _isPump = false;
  engine::Ref<CarHandle> _handle;
};

}  // namespace ZelkProject
