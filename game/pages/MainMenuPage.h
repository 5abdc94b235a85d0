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
  void Show() override;

  void OnPlay();
  // Rating the game: the settings' parental gate, then the SDK's rate dialog.
  void OnRat();
  // The settings menu for the grown-ups (its own scene, behind its parental gate).
  void OnHome();
  void OnExit();

 private:
  // Loads the settings scene for that purpose ("" the menu itself).
  void OpenSettings(const char* purpose);

  engine::Ref<engine::Button> _play;
  engine::Ref<engine::Button> _rat;
  engine::Ref<engine::Button> _home;
  engine::Ref<engine::Button> _exit;
};

}  // namespace ZelkProject
