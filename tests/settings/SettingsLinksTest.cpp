// Every way out of the app from the settings: the maker's other games, its site and the
// policy and terms pages open only after the parental gate, and only through the
// engine's link opener.
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "game/GameScene.h"
#include "support/AdsSdkRun.h"

namespace {

using namespace Zelk::Setting;
using namespace testsupport::settings;

using Zelk::Ads::SDK::ZelkAds;

// Opens the settings with the ads SDK running, because the site's address is taken from ZelkAds.
class SettingsLinksTest : public SettingsTest {
 protected:
  testsupport::AdsSdkRun sdk{h};
  testsupport::Listener listener;

  void SetUp() override {
    SettingsTest::SetUp();
    ZelkAds::Create(e, &listener);
    // The settings open only after the SDK has reported to the listener, so the tests start from a
    // finished start-up.
    ASSERT_TRUE(sdk.Pump([&] { return listener.done > 0; }));
    Open();
  }
  std::vector<std::string>& opened() { return h.backend().device.openedUrls; }
  std::string Site() { return ZelkAds::_get()->_urlYourSite(); }

  // Opens the policy or the terms and pulls the text up until its link is in view.
  void ScrollToTheLink(const char* button) {
    h.TapOn(MainPath(button));
    h.Seconds(0.8f);
    const glm::vec3 finger{-0.6f, -0.2f, 0};
    h.PressWorld(finger);
    h.Frame();
    // The finger goes from y -0.2 to 0.7 and is held there for 12 seconds, which gives the text
    // time to come up before the release.
    h.MoveWorld(finger + glm::vec3(0, 0.9f, 0));
    h.Seconds(12);
    h.ReleaseWorld(finger + glm::vec3(0, 0.9f, 0));
    h.Frame();
  }
};

TEST_F(SettingsLinksTest, NothingLeavesTheAppWhileTheGateIsUp) {
  h.Seconds(0.6f);
  // Without an address the site button could open nothing for the wrong reason, and the check
  // below would prove little.
  ASSERT_FALSE(Site().empty());
  for (const char* button : {"Body/MoreGames", "Body/Site", "Body/Privacy"}) {
    h.TapOn(MainPath(button));
    // Longer than the 0.3 seconds after which the site opens in the next test, so a delayed
    // opening would be noticed too.
    h.Seconds(0.4f);
  }
  EXPECT_TRUE(opened().empty()) << opened().front();
  EXPECT_EQ(h.Find("SettingsScene/ViewPolicyAndTerms"), nullptr);
}

TEST_F(SettingsLinksTest, AfterTheGateMoreGamesOpensAtOnceAndTheSiteAfterItsPress) {
  PassGate();
  h.TapOn(MainPath("Body/MoreGames"));
  ASSERT_EQ(opened().size(), 1u) << "at once, without a press animation";
  EXPECT_TRUE(engine::IsAllowedLink(opened()[0])) << opened()[0];
  h.TapOn(MainPath("Body/Site"));
  // Still one link right after the tap: the site is opened when the press animation ends, not by
  // the tap itself.
  EXPECT_EQ(opened().size(), 1u);
  h.Seconds(0.3f);
  ASSERT_EQ(opened().size(), 2u);
  EXPECT_EQ(opened()[1], Site());
}

TEST_F(SettingsLinksTest, TheLinkUnderThePolicyAndUnderTheTermsOpenTheirPagesOnTheSite) {
  PassGate();
  ScrollToTheLink("Body/Privacy");
  h.TapOn("SettingsScene/ViewPolicyAndTerms/Slide/Body/Link");
  h.Seconds(0.3f);
  ASSERT_EQ(opened().size(), 1u);
  EXPECT_EQ(opened()[0], Site() + "/policy");

  // Both buttons lead to the same view, so the policy has to be closed, with time to go away,
  // before the terms are opened.
  h.TapOn("SettingsScene/ViewPolicyAndTerms/Slide/ExitParent/Exit");
  h.Seconds(0.4f);
  ScrollToTheLink("Body/Terms");
  h.TapOn("SettingsScene/ViewPolicyAndTerms/Slide/Body/Link");
  h.Seconds(0.3f);
  ASSERT_EQ(opened().size(), 2u);
  EXPECT_EQ(opened()[1], Site() + "/terms");
}

class SettingsWithAdsTest : public SettingsTest {
 protected:
  testsupport::AdsSdkRun run{h};
};

TEST_F(SettingsWithAdsTest, TheHomeButtonTakesTheBannerAwayBeforeTheSettingsOpen) {
  e.scenes().Register(2, "Game", ZelkProject::BuildGameScene);
  h.LoadScene(2);
  // The built-in rules show a banner on the main menu.
  ASSERT_TRUE(run.Pump([&] { return h.Find("ZelkPluginOverlay/Banner") != nullptr; }));
  h.TapOn("Canvas/MainMenu/Button_Home/Button_Home");
  h.Frame();
  ASSERT_TRUE(h.Find("SettingsScene"));
  EXPECT_TRUE(run.Pump([&] { return h.Find("ZelkPluginOverlay/Banner") == nullptr; })) << "no banner over the settings";
}

// Uses the plain fixture, which never creates ZelkAds, so both buttons must cope with its absence
// without logging an error.
TEST_F(SettingsTest, WithoutTheSdkTheWaysOutOpenNothing) {
  Open();
  PassGate();
  h.TapOn(MainPath("Body/MoreGames"));
  h.TapOn(MainPath("Body/Site"));
  h.Seconds(0.4f);
  EXPECT_TRUE(h.backend().device.openedUrls.empty());
  EXPECT_EQ(h.errors(), 0);
}

}  // namespace
