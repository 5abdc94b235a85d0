#pragma once
// A snap-to-centre strip a template may carry: the item nearest the centre marker
// grows and is the only one that takes touches, and the panel glides until that item
// sits at the centre. A tap on an item's button reports the item's index.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace ZelkProject {

class HorizontalScroller final : public engine::Component {
 public:
  // Set in the template.
  engine::Ref<engine::RectTransform> ScrollingPanel;             // none: the scroll view's content
  std::vector<engine::Ref<engine::GameObject>> ArrayOfElements;  // none: the panel's children
  engine::Ref<engine::GameObject> Center;
  int StartingIndex = -1;
  engine::Event<int> ButtonClicked;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  int NearestIndex() const { return _minElementsNum; }

 private:
  float ItemWidth() const;

  // Where the panel glides to this frame (its horizontal position).
  float _distReposition = 0;
  std::vector<float> _distance;
  int _minElementsNum = 0;
  int _elementLength = 0;
  float _deltaX = 0;
  bool _hasItems = false;
  // What was subscribed to the items' buttons, so it can be taken off again.
  std::vector<std::pair<engine::Ref<engine::Button>, engine::Event<>::Handler>> clicks_;
};

}  // namespace ZelkProject
