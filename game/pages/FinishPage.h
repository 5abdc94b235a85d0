#pragma once
// The backdrop of the finish: shown when the repaired car is done, under the finish popup.
#include "game/shell/IUiElement.h"

namespace ZelkProject {

class FinishPage final : public UiElement {
 public:
  explicit FinishPage(engine::GameObject& canvas) : UiElement(canvas, "UI/Page/FinishPage") {}

  void Init() override;
  void Show() override;
};

}  // namespace ZelkProject
