#pragma once
// The first page of the game scene: play leads to the car selection; rate, home and
// exit sit beside it.
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/shell/IUiElement.h"

namespace ZelkProject {

class MainMenuPage final : public UiElement {
 public:
  explicit MainMenuPage(engine::GameObject& canvas) : UiElement(canvas, "UI/Page/MainMenu") {}
  ~MainMenuPage() override;

  void Init() override;

  void OnPlay();
  void OnRat();

 private:
  engine::Ref<engine::Button> _play;
  engine::Ref<engine::Button> _rat;
  // The home button's scene change and the exit button's quit question belong to the
  // settings menu and the ads SDK; until those exist the two buttons stay unanswered.
  engine::Ref<engine::Button> _home;
  engine::Ref<engine::Button> _exit;
};

}  // namespace ZelkProject
