// The policy and terms view: its texts and link, the drag threshold, the speed of
// the scroll, its stops and the reset on closing.
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "engine/assets/TextAsset.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace Zelk::Setting;
using namespace testsupport::settings;

class PolicyTest : public SettingsTest {
 protected:
  static constexpr const char* kView = "SettingsScene/ViewPolicyAndTerms";
  // A point of the scroll area, clear of the link and the exit button.
  static constexpr glm::vec3 kFinger{-0.6f, -0.2f, 0};

  void OpenPolicy(const char* button = "Body/Privacy") {
    Open();
    PassGate();
    h.TapOn(MainPath(button));
    h.Seconds(0.3f + 0.5f);
    ASSERT_TRUE(h.Find(std::string(kView) + "/Slide/ExitParent/Exit")) << "the view is up";
  }
  engine::Transform& Body() { return h.Get(std::string(kView) + "/Slide/Body").transform(); }
  engine::Transform& Link() { return Policy().mh_transScrollLink->transform(); }
  std::string Shipped(const char* path) { return e.resources().LoadRequired<engine::TextAsset>(path)->text; }

  // Presses at the finger point, moves by `dy` and holds for `seconds`; returns how far the body rose.
  float HoldAbove(float dy, float seconds) {
    const float before = Body().position().y;
    h.PressWorld(kFinger);
    h.Frame();
    h.MoveWorld(kFinger + glm::vec3(0, dy, 0));
    h.Seconds(seconds);
    const float moved = Body().position().y - before;
    h.ReleaseWorld(kFinger + glm::vec3(0, dy, 0));
    h.Frame();
    return moved;
  }
};

TEST_F(PolicyTest, ThePolicyShowsItsTextWithTheLinkJustUnderIt) {
  OpenPolicy();
  EXPECT_EQ(Policy().mh_textScroll->text, Shipped("db/Privacy"));
  EXPECT_EQ(Policy().mh_textScrollLink->text, "Privacy policy to link");
  EXPECT_NEAR(Link().localPosition().y, -0.21f - Policy().mh_textScroll->preferredHeight(), 1e-5);
  EXPECT_GT(Policy().mh_textScroll->preferredHeight(), 4) << "long enough that scrolling matters";
  EXPECT_FLOAT_EQ(Body().position().y, 1);
}

TEST_F(PolicyTest, TheTermsAfterThePolicyShowTheirOwnTextCaptionAndAddress) {
  OpenPolicy();
  h.TapOn(std::string(kView) + "/Slide/ExitParent/Exit");
  h.Seconds(0.4f);
  EXPECT_TRUE(Main()._isActive());
  h.TapOn(MainPath("Body/Terms"));
  h.Seconds(0.8f);
  EXPECT_EQ(Policy().mh_textScroll->text, Shipped("db/Terms"));
  EXPECT_EQ(Policy().mh_textScrollLink->text, "Terms of use to link");
}

TEST_F(PolicyTest, AMoveOfTwoHundredthsScrollsNothingAndOfThreeHundredthsScrolls) {
  OpenPolicy();
  EXPECT_FLOAT_EQ(HoldAbove(0.02f, 0.5f), 0);
  EXPECT_GT(HoldAbove(0.03f, 0.5f), 0.005f);
}

TEST_F(PolicyTest, AFingerHalfAUnitAboveRaisesTheTextTwoThirdsOfAUnitASecond) {
  OpenPolicy();
  // One frame goes to noticing the drag.
  const float moved = HoldAbove(0.5f, 1.0f);
  EXPECT_NEAR(moved, 0.67f * (1.0f - 1.0f / 60), 0.015f);
}

TEST_F(PolicyTest, ScrollingStopsWithTheLinkInViewAndAtTheTop) {
  OpenPolicy();
  // Pulling down at rest does nothing.
  EXPECT_FLOAT_EQ(HoldAbove(-0.5f, 0.5f), 0);
  // Pull up hard until it stops: the link has risen to -0.55.
  h.PressWorld(kFinger);
  h.Frame();
  h.MoveWorld(kFinger + glm::vec3(0, 0.9f, 0));
  h.Seconds(12);
  EXPECT_NEAR(Link().position().y, -0.55f, 0.02f);
  const float top = Body().position().y;
  h.Seconds(1);
  EXPECT_FLOAT_EQ(Body().position().y, top) << "stopped";
  h.ReleaseWorld(kFinger + glm::vec3(0, 0.9f, 0));
  h.Frame();
  // And back down: it stops at the top.
  h.PressWorld(kFinger);
  h.Frame();
  h.MoveWorld(kFinger - glm::vec3(0, 0.9f, 0));
  h.Seconds(12);
  EXPECT_NEAR(Body().position().y, 1, 0.02f);
  h.ReleaseWorld(kFinger - glm::vec3(0, 0.9f, 0));
  h.Frame();
}

TEST_F(PolicyTest, ClosingPutsTheTextBackAtItsTop) {
  OpenPolicy();
  HoldAbove(0.8f, 1.5f);
  engine::Transform& body = Body();
  ASSERT_GT(body.localPosition().y, 0.5f);
  h.TapOn(std::string(kView) + "/Slide/ExitParent/Exit");
  h.Seconds(0.4f);
  EXPECT_EQ(h.Find(kView), nullptr);
  EXPECT_FLOAT_EQ(body.localPosition().y, 0);
  h.TapOn(MainPath("Body/Privacy"));
  h.Seconds(0.8f);
  EXPECT_FLOAT_EQ(Body().position().y, 1) << "the next opening starts unscrolled";
}

TEST_F(PolicyTest, ThePolicyViewIsAsWideAsFourFifthsOfTheScreen) {
  OpenPolicy();
  const float w = 2 * 1280.0f / 720.0f;
  auto& rect = h.Get(std::string(kView) + "/Slide/Body").RequireComponent<engine::RectTransform>();
  EXPECT_NEAR(rect.sizeDelta.x, 0.8f * w, 1e-4);
  EXPECT_NEAR(Body().localPosition().x, -0.053050395f * w, 1e-4);
}

}  // namespace
