/*
 * Builds the engine's sample scene on the test harness and plays it with taps, drags and elapsed
 * time. Every test starts from a scene that has been loaded and has run one frame without errors.
 * Results are read back from the scene's components by path, or from what the fake backend
 * recorded: the sounds played and the last frame's draw list.
 */
#include "engine/sample/SampleScene.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/DrawList.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// The engine's sample scene, driven as a player would.
class SampleSceneTest : public ::testing::Test {
 protected:
  Harness h;
  const std::string root = "SampleScene/SampleCanvas/";

  void SetUp() override {
    h.engine().scenes().Register(0, "sample", BuildSampleScene);
    h.LoadScene(0);
    h.Frame();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a scene that was
    // built with errors.
    ASSERT_EQ(h.errors(), 0);
  }
  std::string TextOf(const std::string& path) { return h.Get(root + path).RequireComponent<Text>().text; }
  glm::vec3 PositionOf(const std::string& path) { return h.Get(root + path).transform().position(); }
};

TEST_F(SampleSceneTest, TheButtonCountsPressesWithASound) {
  auto& mixer = h.backend().audio;
  // Sounds may have been played before this point, so the taps are counted from here.
  std::size_t before = mixer.played.size();
  h.TapOn(root + "PlayButton");
  h.TapOn(root + "PlayButton");
  EXPECT_EQ(TextOf("Counter"), "Presses: 2");
  ASSERT_EQ(mixer.played.size(), before + 2);
  EXPECT_EQ(mixer.played.back(), "click");
  EXPECT_TRUE(h.Get(root + "Music").RequireComponent<AudioSource>().isPlaying());
}

TEST_F(SampleSceneTest, TheStarsAnimationCallsBackAndTheRoutineTurnsItsGlow) {
  auto& controller = h.Get(root + "Star").RequireComponent<SampleController>();
  float angle = h.Get(root + "Star/Glow").transform().localEulerAngles().z;
  h.Seconds(0.7f);
  EXPECT_EQ(controller.bounces, 1) << "the event at 0.6 s called OnBounce by name";
  EXPECT_GT(h.Get(root + "Sparks").RequireComponent<ParticleSystem>().particles().size(), 0u);
  EXPECT_NE(h.Get(root + "Star/Glow").transform().localEulerAngles().z, angle);
  h.Seconds(1.2f);
  // About 1.9 s have now passed: the event has come round once more, but not twice.
  EXPECT_EQ(controller.bounces, 2) << "once per loop";
  EXPECT_GT(PositionOf("Star").y, 240.0f - 0.01f);
}

TEST_F(SampleSceneTest, TheCarParksWhenDroppedOnTheGarageAndGoesHomeOtherwise) {
  glm::vec3 home = PositionOf("Car");
  // Dropped away from the garage, the car must return to the x it started from and leave the label
  // unchanged.
  h.Drag(h.ScreenPointOf(root + "Car"), {640, 650});  // an empty spot of the sky
  EXPECT_NEAR(PositionOf("Car").x, home.x, 0.01);
  EXPECT_EQ(TextOf("Garage/Label"), "Drop the car here");

  h.DragOnto(root + "Car", root + "Garage");
  EXPECT_NEAR(PositionOf("Car").x, PositionOf("Garage").x, 0.01);
  EXPECT_NEAR(PositionOf("Car").y, PositionOf("Garage").y, 0.01);
  EXPECT_EQ(TextOf("Garage/Label"), "Parked!");
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(SampleSceneTest, TheFrameDrawsTheBackgroundFirstAndTheTitleText) {
  // This is the frame SetUp already ran, so the test needs no further one.
  const DrawList& frame = h.backend().lastFrame;
  ASSERT_FALSE(frame.commands.empty());
  EXPECT_EQ(frame.commands.front().kind, DrawCommand::Kind::Quad);
  EXPECT_NE(frame.commands.front().quad.texture, nullptr);
  bool title = false;
  for (auto& c : frame.commands) title = title || (c.kind == DrawCommand::Kind::Text && c.text.text == "Carfix engine sample");
  EXPECT_TRUE(title);
}

}  // namespace
