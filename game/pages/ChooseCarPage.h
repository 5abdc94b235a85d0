#pragma once
// The car selection: the twelve cars in a horizontal strip. The arrows move the strip
// one car at a time (the "next" arrows toward CAR_1, the "last" arrows toward CAR_12);
// only the car in the middle takes a tap, which starts its level. A swipe across the
// strip steps it as the arrow of that direction does. Nothing is locked.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "game/pages/CarButton.h"
#include "game/pages/StripSwipe.h"
#include "game/shell/Enumerators.h"
#include "game/shell/IUiElement.h"
#include "game/shell/TimerManager.h"

namespace ZelkProject {

class ChooseCarPage final : public UiElement {
 public:
  // One car's step in the strip's normalised scroll range.
  static constexpr float kCarStep = 0.091f;

  explicit ChooseCarPage(engine::GameObject& canvas);
  ~ChooseCarPage() override;

  void Init() override;
  void Show() override;
  void Hide() override;
  void Update() override;

  // Arrow handlers: one step toward CAR_1, one toward CAR_12.
  void OnLastCar();
  void OnNextCar();
  void OnBack();
  // A swipe: +1 when the finger moved right (the strip follows it toward CAR_1), -1
  // when it moved left. Past an end, where that arrow is hidden, nothing happens.
  void OnSwipe(int direction);

  float PositionScroll() const { return positionScroll; }
  bool IsMove() const { return _isMove; }
  int Index() const { return _index; }
  CarButton& Car(Enumerators::Level level) const { return *_levels.at(level); }
  engine::ScrollRect& Scroll() const { return *_scrollRect; }

 private:
  CarButton& CarAt(int index) const { return *_levels.at(static_cast<Enumerators::Level>(index)); }
  // The move is under way: arrows wait, the new middle car takes taps.
  void BeginMove();
  void SetArrowsInteractable(bool interactable);
  void SetArrowsShown(engine::Ref<engine::Button>& a, engine::Ref<engine::Button>& b, bool shown);
  void StopAmimation(const Utilites::TimerParameters& parameters);
  // After the car's own tap handler: the tap wins over a move still under way.
  void OnCarTapped();
  void StopMove(const Utilites::TimerParameters& parameters);

  engine::Ref<engine::ScrollRect> _scrollRect;
  // The strip and the two side cars' tap areas, where a swipe may begin.
  std::vector<engine::Ref<StripSwipe>> _swipes;
  engine::Ref<engine::Button> _back;
  engine::Ref<engine::Button> _nextCar;
  engine::Ref<engine::Button> _lastCar;
  engine::Ref<engine::Button> _nextCarAlt;
  engine::Ref<engine::Button> _lastCarAlt;
  float positionScroll = 1;
  bool _isMove = false;
  int _index = 11;
  std::map<Enumerators::Level, std::unique_ptr<CarButton>> _levels;
};

}  // namespace ZelkProject
