// The wire screen as people with the two common red-green colour blindnesses see it:
// drawn by the SDL software renderer, then every pixel passed through the Machado,
// Oliveira and Fernandes (2009) simulation of deuteranopia and of protanopia (full
// severity, applied to linear RGB). Every two ends of different wires must still be
// told apart, by their colour (CIELAB distance) or by the mark on their plug.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/sdl/SdlBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneRenderer.h"
#include "game/GameScene.h"
#include "game/shell/AppManager.h"
#include "game/shell/UiManager.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using namespace ZelkProject;
using namespace testsupport::game;

using Matrix = std::array<std::array<double, 3>, 3>;

struct Vision {
  const char* name;
  Matrix m;
};
// Machado et al. 2009, severity 1.0.
constexpr Vision kVisions[] = {
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
};

// Colours this far apart (CIE 1976) are told apart at a glance.
constexpr double kColourApart = 20;
// Marks whose dark pixels differ in this share of the pixels either covers differ in shape.
constexpr double kShapeApart = 0.3;
// The plug's mark lies within this radius (reference pixels) of the end's centre.
constexpr float kMarkRadius = 16;

double Linear(std::uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

using Rgb = std::array<double, 3>;  // linear

Rgb Simulate(const Rgb& rgb, const Matrix& m) {
  Rgb out{};
  for (int i = 0; i < 3; ++i) out[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
  return out;
}

std::array<double, 3> Lab(const Rgb& c) {
  const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
  const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Luminance(const Rgb& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }

// One wire end as seen: its plug's colour and the dark pixels of its mark, by their
// offset from the end's centre.
struct Seen {
  std::string name;
  Rgb colour{};
  std::vector<glm::ivec2> mark;
};

Seen Look(const engine::FrameImage& frame, const std::string& name, glm::vec2 centre, float radius, const Matrix* m) {
  Seen seen{name, {}, {}};
  int body = 0;
  const int r = static_cast<int>(std::ceil(radius));
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      if (dx * dx + dy * dy > radius * radius) continue;
      const int x = static_cast<int>(std::lround(centre.x)) + dx, y = frame.height - static_cast<int>(std::lround(centre.y)) + dy;
      if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
      const engine::Color32 p = frame.At(x, y);
      Rgb c{Linear(p.r), Linear(p.g), Linear(p.b)};
      if (m) c = Simulate(c, *m);
      if (Luminance(c) < 0.05) {
        seen.mark.push_back({dx, dy});
      } else {
        for (int i = 0; i < 3; ++i) seen.colour[i] += c[i];
        ++body;
      }
    }
  for (double& v : seen.colour) v /= std::max(body, 1);
  return seen;
}

// The share of the pixels either mark covers that only one of them covers.
double ShapeDifference(const Seen& a, const Seen& b) {
  auto has = [](const std::vector<glm::ivec2>& mark, glm::ivec2 p) {
    return std::find(mark.begin(), mark.end(), p) != mark.end();
  };
  int both = 0;
  for (glm::ivec2 p : a.mark) both += has(b.mark, p) ? 1 : 0;
  const int either = static_cast<int>(a.mark.size() + b.mark.size()) - both;
  return either == 0 ? 0 : static_cast<double>(either - both) / either;
}

class WireColourVisionTest : public ::testing::Test {
 protected:
  WireColourVisionTest() {
    e.Module<engine::EventSystem>();
    e.Module<engine::SceneRenderer>();
    e.scenes().Register(2, "Game", BuildGameScene);
    e.scenes().LoadScene(2);
    e.CommitDeferred();
    Frames(2);
    std::filesystem::create_directories(kShots);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      e.Tick(1.0f / 60);
      e.Render();
    }
  }

  const std::filesystem::path kShots = std::filesystem::path("screenshots") / "wire_vision";
  engine::SdlBackend sdl{
      engine::SdlBackendOptions{.width = 1280, .height = 720, .software = true, .vsync = false, .hidden = true}};
  engine::Engine e{sdl};
};

TEST_F(WireColourVisionTest, EveryTwoEndsOfDifferentWiresStayApartWithRedGreenColourBlindness) {
  const char* const kEnds[] = {"Red_1", "Red_2", "Green_1", "Green_2", "Blu_1", "Blu_2"};
  for (int variant = 1; variant <= 3; ++variant) {
    SCOPED_TRACE("variant " + std::to_string(variant));
    // The layout draw lands on this variant.
    e.SetRandom(std::make_unique<FixedRandom>((variant - 0.5f) / 3));
    IUiManager& ui = AppManager::UiManager();
    ui.ShowPopup(Enumerators::Popup::DISPLAY_SCAN_POPUP);
    Frames(90);  // grown
    const engine::FrameImage frame = sdl.CaptureFrame();
    sdl.SaveScreenshot((kShots / ("wire_screen_" + std::to_string(variant) + ".png")).string());

    const std::string display = "CanvasPopup/ScanDisplay_Popup/ScanDisplay_" + std::to_string(variant) + "/";
    std::vector<glm::vec2> centres;
    float radius = kMarkRadius;
    for (const char* end : kEnds) {
      engine::GameObject* o = e.Find(display + end + "/Image");
      ASSERT_NE(o, nullptr) << end;
      engine::Canvas* canvas = engine::Canvas::Of(*o);
      ASSERT_NE(canvas, nullptr);
      canvas->ApplyLayout();
      const engine::RectTransform* rect = o->GetComponent<engine::RectTransform>();
      centres.push_back(canvas->WorldToScreen(rect ? rect->WorldCenter() : o->transform().position()));
      radius = kMarkRadius * static_cast<float>(sdl.ScreenSize().y) / engine::Canvas::kReferenceHeight;
    }

    for (const Vision* v : {static_cast<const Vision*>(nullptr), &kVisions[0], &kVisions[1]}) {
      const std::string who = v ? v->name : "full colour vision";
      std::vector<Seen> seen;
      for (std::size_t i = 0; i < std::size(kEnds); ++i)
        seen.push_back(Look(frame, kEnds[i], centres[i], radius, v ? &v->m : nullptr));
      for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j) {
          if (seen[i].name.substr(0, 3) == seen[j].name.substr(0, 3)) continue;  // the two ends of one wire
          const auto a = Lab(seen[i].colour), b = Lab(seen[j].colour);
          const double colour = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
          const double shape = ShapeDifference(seen[i], seen[j]);
          EXPECT_TRUE(colour >= kColourApart || shape >= kShapeApart)
              << who << ": " << seen[i].name << " and " << seen[j].name << " look alike (colour distance " << colour
              << ", marks differ by " << shape << ")";
        }
      // The same wire's two ends carry the same mark, whichever way round they lie.
      for (std::size_t i = 0; i + 1 < seen.size(); i += 2)
        EXPECT_LT(ShapeDifference(seen[i], seen[i + 1]), kShapeApart) << who << ": " << seen[i].name << "'s two ends";
    }
    ui.HidePopup(Enumerators::Popup::DISPLAY_SCAN_POPUP);
    Frames(120);
  }
  EXPECT_EQ(e.errorCount(), 0);
}

}  // namespace
