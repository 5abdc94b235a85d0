// A text mesh outside every canvas is measured at the pixel size it is drawn at, so
// a scene whose camera shows a couple of units (font sizes a fraction of a unit)
// wraps and measures its text as it appears.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

TEST(WorldTextTest, MeasuresInSceneUnitsAtTheDrawnPixelSize) {
  SdlBackend backend(SdlBackendOptions{.width = 320, .height = 240, .software = true, .vsync = false, .hidden = true});
  Engine engine(backend);
  engine.scenes().Register(0, "Scene", [](Scene&) {});
  engine.scenes().LoadScene(0);
  engine.CommitDeferred();
  auto& camera = engine.CreateObject("Camera").AddComponent<Camera>();
  camera.isMain = true;
  camera.orthographicSize = 1;  // two units of height: 120 pixels a unit
  const float ppu = 120;

  GameObject& o = engine.CreateObject("Text");
  auto& rect = o.AddComponent<RectTransform>();
  rect.sizeDelta = {1.5f, 0.2f};
  auto& text = o.AddComponent<Text>();
  text.fontSize = 0.2f;  // 24 pixels
  text.text = "A few words long enough to need more than one line here";

  const glm::vec2 pixels = backend.MeasureText(text.text, 24, false, 1.5f * ppu);
  ASSERT_GT(pixels.y, 2 * backend.MeasureText("A", 24, false, 0).y) << "wraps at that width";
  EXPECT_NEAR(text.preferredHeight(), pixels.y / ppu, 1e-4);
  EXPECT_NEAR(text.preferredWidth(), backend.MeasureText(text.text, 24, false, 0).x / ppu, 1e-4);

  // Scaled objects are drawn at a larger size, and measured so.
  o.transform().SetLocalScale({2, 2, 1});
  EXPECT_NEAR(text.preferredHeight(), backend.MeasureText(text.text, 48, false, 3 * ppu).y / (2 * ppu), 1e-4);
}

}  // namespace
