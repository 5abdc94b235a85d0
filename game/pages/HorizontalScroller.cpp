/*
 * Keeps a strip of items snapped to a centre marker. Awake fills in what the template left unset,
 * Start places the panel and subscribes to the items' buttons, and Update measures each item's
 * distance from the marker, scales it, enables the nearest and glides the panel toward it. With no
 * items Start leaves _hasItems false and Update does nothing.
 */
#include "game/pages/HorizontalScroller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"

namespace ZelkProject {

void HorizontalScroller::Awake() {
  if (!ScrollingPanel)
    if (auto* scroll = GetComponent<engine::ScrollRect>()) ScrollingPanel = scroll->content;
  if (!Center)
    engine::Log::Error("HorizontalScroller on '" + gameObject().Path() +
                       "': set Center to the marker of the scroll area's centre");
  if (ArrayOfElements.empty() && ScrollingPanel)
    for (auto& child : ScrollingPanel->gameObject().children()) ArrayOfElements.emplace_back(*child);
  _elementLength = static_cast<int>(ArrayOfElements.size());
  _distance.assign(ArrayOfElements.size(), 0);
}

float HorizontalScroller::ItemWidth() const {
  // The first item's width stands for all of them, so the start positions assume items of equal
  // width.
  auto* rect = ArrayOfElements.front()->GetComponent<engine::RectTransform>();
  return rect ? rect->sizeDelta.x : 0;
}

void HorizontalScroller::Start() {
  if (ArrayOfElements.empty()) {
    engine::Log::Info("No child content found, exiting..");
    return;
  }
  _hasItems = true;
  float width = ItemWidth();
  // Without a starting index the panel begins two thirds of the strip to the left: twelve items
  // 300 wide give w = 1200 and a position of -2400.
  float w = width * static_cast<float>(_elementLength) / 3;
  _deltaX = 2 * w;
  engine::Transform& panel = ScrollingPanel->transform();
  glm::vec3 p = panel.localPosition();
  panel.SetLocalPosition({-2 * w, p.y, p.z});
  for (int i = 0; i < _elementLength; ++i)
    if (auto* button = ArrayOfElements[i]->GetComponent<engine::Button>()) {
      // The handler is kept as well as subscribed, because OnDestroy needs the same one to take it
      // off.
      engine::Event<>::Handler click([this, i] { ButtonClicked.Invoke(i); });
      button->onClick += click;
      clicks_.emplace_back(*button, std::move(click));
    }
  if (StartingIndex >= 0) {
    // Too large an index means the last item; a negative one keeps the position set above.
    StartingIndex = std::min(StartingIndex, _elementLength - 1);
    panel.SetLocalPosition({-(width * static_cast<float>(StartingIndex)), p.y, p.z});
  }
}

void HorizontalScroller::OnDestroy() {
  for (auto& [button, click] : clicks_)
    if (button) button->onClick -= click;
  clicks_.clear();
}

void HorizontalScroller::Update() {
  if (!_hasItems) return;
  float centre = Center->transform().position().x;
  for (int i = 0; i < _elementLength; ++i) {
    engine::Transform& item = ArrayOfElements[i]->transform();
    _distance[i] = std::abs(centre - item.position().x);
    // An item on the marker gets 1 / 0.75, about 1.33 times its size. At a distance of 50 the
    // formula gives 1, and the lower limit keeps farther items at that size.
    float s = std::max(1.0f, 1 / (_distance[i] / 200 + 0.75f));
    item.SetLocalScale({s, s, 1});
  }
  // When two items are equally near, the one with the lower index wins.
  _minElementsNum = static_cast<int>(std::min_element(_distance.begin(), _distance.end()) - _distance.begin());
  for (int i = 0; i < _elementLength; ++i)
    ArrayOfElements[i]->RequireComponent<engine::CanvasGroup>().interactable = i == _minElementsNum;

  engine::Transform& panel = ScrollingPanel->transform();
  glm::vec3 p = panel.localPosition();
  // The panel's target cancels the item's own offset: an item at 600 draws the panel toward -600.
  _distReposition = -ArrayOfElements[_minElementsNum]->transform().localPosition().x;
  float t = std::clamp(engine().time().deltaTime() * 10, 0.0f, 1.0f);
  panel.SetLocalPosition({p.x + (_distReposition - p.x) * t, p.y, p.z});
}

}  // namespace ZelkProject
