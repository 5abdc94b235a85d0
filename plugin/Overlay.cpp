/*
 * Builds the plugin's views from engine objects and keeps them in place as the window changes. The
 * builders in ui make rectangles, labels, buttons and badges under a parent, positioned in overlay
 * units from the parent's centre. Anchor and FitInside look up the overlay above them, ask it for
 * the screen size in those units and work out size, position or scale afresh on each Place, so
 * nothing carries over from an earlier window size.
 */
#include "plugin/Overlay.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/locale/Strings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "plugin/DesktopPlugin.h"

namespace plugin {

// A number outside the enum, such as 6 or -1, becomes Bottom.
Gravity GravityOf(int value) { return value >= 0 && value <= 5 ? static_cast<Gravity>(value) : Gravity::Bottom; }

// The context is held weakly, so an overlay that outlives it does nothing here; the locked pointer
// keeps the context alive while its due actions run.
void PluginOverlay::Update() {
  if (auto c = context.lock()) c->RunDue();
}

glm::vec2 PluginOverlay::ReferenceSize() const {
  glm::vec2 screen = engine().backend().ScreenSize();
  auto* canvas = GetComponent<engine::Canvas>();
  float scale = canvas ? canvas->scaleFactor() : 1;
  // A factor of zero or less cannot be divided by, so pixels then count as units. A 1920x1080
  // screen with a factor of 1.5 gives 1280x720.
  if (scale <= 0) scale = 1;
  return screen / scale;
}

void Anchor::Place() {
  auto* overlay = gameObject().GetComponentInParent<PluginOverlay>();
  auto* rect = GetComponent<engine::RectTransform>();
  if (!overlay || !rect) return;
  glm::vec2 screen = overlay->ReferenceSize();
  glm::vec2 half = screen / 2.0f;
  glm::vec2 s = size;
  if (mode == Mode::FullScreen) {
    rect->sizeDelta = screen;
    transform().SetLocalPosition({0, 0, 0});
    return;
  }
  // A strip wider than the screen (a portrait phone) is scaled down whole, so its
  // texts and badge stay inside it.
  rect->sizeDelta = s;
  // A 640x72 strip on a 320x720 overlay gets 0.5; one that fits keeps 1. The floor of 1 under each
  // size prevents a division by zero.
  float scale = std::min({1.0f, screen.x / std::max(s.x, 1.0f), screen.y / std::max(s.y, 1.0f)});
  transform().SetLocalScale({scale, scale, 1});
  // The edge offsets need the size as seen: at 320x36 a bottom strip's centre lies at y = -360 +
  // 18 = -342.
  s *= scale;
  bool top = gravity == Gravity::Top || gravity == Gravity::TopLeft || gravity == Gravity::TopRight;
  float y = top ? half.y - s.y / 2 : -half.y + s.y / 2;
  float x = 0;
  if (mode == Mode::AtGravity) {
    if (gravity == Gravity::TopLeft || gravity == Gravity::BottomLeft) x = -half.x + s.x / 2;
    if (gravity == Gravity::TopRight || gravity == Gravity::BottomRight) x = half.x - s.x / 2;
  }
  transform().SetLocalPosition({x, y, 0});
}

void FitInside::Place() {
  auto* overlay = gameObject().GetComponentInParent<PluginOverlay>();
  if (!overlay || size.x <= 0 || size.y <= 0) return;
  // The room is at least 1 each way, so a window smaller than its margins still gives a positive
  // scale. A 660x380 card with margin 24 on a 405x720 overlay has 357x672 and shrinks to about
  // 0.54.
  glm::vec2 room = glm::max(overlay->ReferenceSize() - 2 * margin, glm::vec2(1));
  float scale = std::min({1.0f, room.x / size.x, room.y / size.y});
  transform().SetLocalScale({scale, scale, 1});
}

namespace ui {

engine::GameObject& Box(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, engine::Color color,
                        bool catchesPointer) {
  engine::GameObject& o = parent.engine().CreateObject(name, &parent.transform());
  o.AddComponent<engine::RectTransform>().sizeDelta = size;
  auto& image = o.AddComponent<engine::Image>();
  image.color = color;
  image.raycastTarget = catchesPointer;
  o.transform().SetLocalPosition({at.x, at.y, 0});
  return o;
}

engine::Text& Label(engine::GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                    engine::Color color, glm::vec2 size, glm::vec2 at, bool bold, engine::TextAnchor alignment) {
  engine::GameObject& o = parent.engine().CreateObject(name, &parent.transform());
  o.AddComponent<engine::RectTransform>().sizeDelta = size;
  auto& t = o.AddComponent<engine::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  t.bold = bold;
  t.alignment = alignment;
  o.transform().SetLocalPosition({at.x, at.y, 0});
  return t;
}

engine::Button& PushButton(engine::GameObject& parent, const std::string& name, const std::string& label, glm::vec2 size,
                           glm::vec2 at, engine::Color color, std::function<void()> onClick, float fontSize,
                           engine::Color textColor) {
  engine::GameObject& o = Box(parent, name, size, at, color, true);
  auto& button = o.AddComponent<engine::Button>();
  // An empty handler is not added: the button then takes presses but calls nothing.
  if (onClick) button.onClick += engine::Delegate<void()>(std::move(onClick));
  if (!label.empty()) Label(o, "Label", label, fontSize, textColor, size, {0, 0}, true);
  return button;
}

void TestBadge(engine::GameObject& parent, glm::vec2 at, float scale) {
  engine::GameObject& badge = Box(parent, "TestAdBadge", glm::vec2(118, 40) * scale, at, kPink);
  Label(badge, "Label", parent.engine().Module<engine::Strings>().Get("TEST AD"), 22 * scale, kWhite, glm::vec2(118, 40) * scale,
        {0, 0}, true);
}

}  // namespace ui

}  // namespace plugin
