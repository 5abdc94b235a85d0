#pragma once
// Where the plugin draws: one canvas above every scene (it survives scene loads), on
// which banners, full-screen ads, the game-top strip and the dialogs are built from
// the engine's own images, texts and buttons. The overlay also runs the plugin's
// timed answers once per frame, on the main thread.
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/assets/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace plugin {

class PluginContext;

inline constexpr const char* kOverlayName = "ZelkPluginOverlay";
inline constexpr int kOverlaySortingOrder = 30000;

// The screen anchors of a banner or game-top strip (the SDK's gravity values).
enum class Gravity { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5 };
Gravity GravityOf(int value);

class PluginOverlay final : public engine::Component {
 public:
  std::weak_ptr<PluginContext> context;
  void Update() override;
  // The canvas's size in its own units (720 high, as wide as the screen allows).
  glm::vec2 ReferenceSize() const;
};

// A banner's size in overlay units: a tenth of the 720-unit screen high, as
// BannerGetHeight says. The strip behind it reaches a little past it on both sides,
// not across the whole edge, so it covers no button of the game's at that edge.
inline constexpr glm::vec2 kBannerSize{576, 72};
inline constexpr glm::vec2 kBannerStripSize{kBannerSize.x + 64, kBannerSize.y};

// Keeps a view where it belongs as the screen changes: at a gravity or over the screen.
class Anchor final : public engine::Component {
 public:
  enum class Mode { AtGravity, FullScreen };
  Mode mode = Mode::AtGravity;
  Gravity gravity = Gravity::Bottom;
  glm::vec2 size{100, 100};
  void LateUpdate() override { Place(); }
  void Place();
};

// Scales a card down (never up) so that it and a margin round it fit the overlay, so
// its close button is inside the screen in any window, portrait ones included.
class FitInside final : public engine::Component {
 public:
  glm::vec2 size{100, 100};
  float margin = 24;
  void LateUpdate() override { Place(); }
  void Place();
};

namespace ui {

// The test-ad palette: bright, plain colours.
inline constexpr engine::Color kSun{1.0f, 0.85f, 0.24f, 1};
inline constexpr engine::Color kOrange{1.0f, 0.55f, 0.26f, 1};
inline constexpr engine::Color kSky{0.30f, 0.59f, 1.0f, 1};
inline constexpr engine::Color kMint{0.42f, 0.80f, 0.47f, 1};
inline constexpr engine::Color kPink{1.0f, 0.42f, 0.42f, 1};
inline constexpr engine::Color kLilac{0.61f, 0.36f, 0.90f, 1};
inline constexpr engine::Color kCream{1.0f, 0.97f, 0.88f, 1};
inline constexpr engine::Color kNavy{0.11f, 0.21f, 0.34f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kDim{0, 0, 0, 0.55f};

// A coloured rectangle of `size` centred at `at` in the parent's units.
engine::GameObject& Box(engine::GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at, engine::Color color,
                        bool catchesPointer = false);
engine::Text& Label(engine::GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                    engine::Color color, glm::vec2 size, glm::vec2 at, bool bold = false,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
engine::Button& PushButton(engine::GameObject& parent, const std::string& name, const std::string& label, glm::vec2 size,
                           glm::vec2 at, engine::Color color, std::function<void()> onClick, float fontSize = 28,
                           engine::Color textColor = kWhite);
// The "TEST AD" badge every ad carries.
void TestBadge(engine::GameObject& parent, glm::vec2 at, float scale = 1);

}  // namespace ui

}  // namespace plugin
