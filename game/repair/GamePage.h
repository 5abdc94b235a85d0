#pragma once
// The page shown while a car is repaired: one tool bar per repair stage (its animator
// slides the current one in), a check mark per finished tool, "next" to move the car
// level on and back to abandon it.
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/shell/Enumerators.h"
#include "game/shell/IUiElement.h"
#include "game/shell/TimerManager.h"

namespace ZelkProject {

class ControllTools;
class PointButton;

class GamePage final : public UiElement {
 public:
  explicit GamePage(engine::GameObject& canvas);
  ~GamePage() override;

  void Init() override;
  // A torn-down level leaves every tool pickable again and no check mark.
  void Reset() override;

  void SetActiveTools(Enumerators::StateRepair repair);
  // Shows or hides "next"; the sound plays only when it goes from hidden to shown.
  void OnActivButtonNext(bool isActiv);
  bool ButtonActiv() const;
  // All spots of a tool are done: its button retires with a check mark.
  void ConmlictQuest(const std::string& tool);
  void OnToolThird(Enumerators::ToolsThird tool);

  engine::GameObject& PageTransform() const { return *_page; }
  ControllTools& GetControllTools() const { return *_controllTools; }
  engine::Button& ButtonBack() const { return *_back; }
  engine::Button& ButtonNext() const { return *_next; }
  engine::Animator& PageAnimator() const { return *_animator; }
  // The check mark of a tool name; null when there is none.
  engine::GameObject* CheckMark(const std::string& tool) const;
  const std::vector<engine::Ref<engine::GameObject>>& ToolFirst() const { return _toolFirst; }
  const std::vector<engine::Ref<engine::GameObject>>& ToolSecond() const { return _toolSecond; }
  const std::vector<engine::Ref<engine::GameObject>>& ToolThird() const { return _toolThird; }
  engine::Image& Background1() const { return *BackgroundImage1; }
  engine::Image& Background2() const { return *BackgroundImage2; }

 private:
  void OnBack();
  void OnNext();
  void NextTimer(const Utilites::TimerParameters&);
  void BackTimer(const Utilites::TimerParameters&);
  void SetActivTools(const std::vector<engine::Ref<engine::GameObject>>& tools, bool isActiv, bool setUp = false);
  void SlideOut();

  engine::Ref<engine::Animator> _animator;
  engine::Ref<ControllTools> _controllTools;
  std::vector<engine::Ref<engine::GameObject>> _toolFirst;
  std::vector<engine::Ref<engine::GameObject>> _toolSecond;
  std::vector<engine::Ref<engine::GameObject>> _toolThird;
  std::vector<engine::Ref<PointButton>> _buttonThird;
  engine::Ref<engine::Button> _back;
  engine::Ref<engine::Button> _next;
  std::map<std::string, engine::Ref<engine::GameObject>> _objectscomplict;
  engine::Ref<engine::Image> BackgroundImage1;
  engine::Ref<engine::Image> BackgroundImage2;
};

}  // namespace ZelkProject
