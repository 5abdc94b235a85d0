// The plugin speaks the app's language: its dialogs in the language the SDK passes
// (the one the parent chose), its test ads and its other dialogs in the app's.
#include <gtest/gtest.h>

#include <regex>

#include "engine/locale/Strings.h"
#include "engine/ui/Text.h"
#include "plugin/ZelkAdsPlugin.h"
#include "tests/plugin/PluginTestSupport.h"

namespace {

using namespace plugin;
using namespace testsupport::plugin;

// The language numbers that both the engine's Strings and the dialog calls of the SDK take.
constexpr int kEnglish = 10, kGerman = 15, kPolish = 27, kRussian = 30;

// The SDK object and the ad units report to separate listeners, because they implement different
// interfaces.
class PluginTextsTest : public PluginFixture {
 protected:
  // With a fill of 1 for every network and no levels, each load succeeds after 0.1 s whatever
  // level is asked for, so 0.3 s of waiting is enough in the tests below.
  PluginTextsTest() : PluginFixture(R"({"seed":1,"default":{"fill":1,"latency":0.1}})") {
    client.Hear<int>("OnRateApp").Hear<int>("OnAppTryQuit").Hear<int>("OnCheckPermissionCamera");
    unit.Hear<int, std::string>("OnCrossData")
        .Hear<>("OnLoaded")
        .Hear<int, std::string>("OnFailedToLoad")
        .Hear<>("OnShowing")
        .Hear<>("OnClosed")
        .Hear<>("OnDestroy")
        .Hear<>("OnRewarded");
    sdk = bridge().New(plugin::kMainClass, activity(), client.proxy);
    for (int network : {0, 1, 2, 3}) sdk->Call("AddNetworkInit", network, "");
  }
  void AppLanguage(int language) { h.engine().Module<engine::Strings>().SetLanguage(language); }
  std::string Text(const std::string& path) {
    return h.Get(std::string(plugin::kOverlayName) + "/" + path).RequireComponent<engine::Text>().text;
  }
  engine::JavaObjectRef Unit(const std::string& kind) {
    std::string name = std::string(plugin::kAdUnitPackage) + kind + "_ADMOB";
    if (kind == "ExampleBanner") return bridge().New(name, unit.proxy, 1);
    return bridge().New(name, unit.proxy);
  }
  // Every text on the overlay now.
  std::vector<std::string> Shown() {
    // Collects the texts of everything on the overlay at once, so an ad left open by an earlier
    // step is included in later checks.
    std::vector<std::string> out;
    for (engine::Text* t : h.Get(plugin::kOverlayName).GetComponentsInChildren<engine::Text>()) out.push_back(t->text);
    return out;
  }

  Listener client{plugin::kMainInterface};
  Listener unit{plugin::kAdUnitInterface};
  engine::JavaObjectRef sdk;
};

TEST_F(PluginTextsTest, TheQuitAndRateDialogsSpeakTheLanguageTheyAreGiven) {
  // The app is set to English first, so a Russian, German or Polish text can come only from the
  // language passed in the call.
  AppLanguage(kEnglish);
  struct Case {
    const char* open;
    int language;
    const char* titlePath;
    const char* title;
    const char* buttonPath;
    const char* button;
  } cases[] = {
      {"AppQuitTry", kRussian, "QuitDialog/Card/Body/Title", "Выйти из игры?", "QuitDialog/Card/Body/Yes/Label", "Да"},
      {"AppQuitTry", kGerman, "QuitDialog/Card/Body/Title", "Spiel verlassen?", "QuitDialog/Card/Body/No/Label", "Nein"},
      {"AppQuitTry", kEnglish, "QuitDialog/Card/Body/Title", "Leave the game?", "QuitDialog/Card/Body/Yes/Label", "Yes"},
      // A language without a catalogue: English.
      {"AppQuitTry", 22, "QuitDialog/Card/Body/Title", "Leave the game?", "QuitDialog/Card/Body/No/Label", "No"},
      {"RateApp", kPolish, "RateDialog/Card/Body/Title", "Podoba ci się ta gra?", "RateDialog/Card/Body/Later/Label", "Później"},
      {"RateApp", kRussian, "RateDialog/Card/Body/Line", "Нажми на звезду, чтобы оценить её", "RateDialog/Card/Body/Later/Label",
       "Позже"},
  };
  for (const Case& c : cases) {
    // The dialogs are not closed between the cases, so a repeated call must replace the texts of
    // the dialog that is already open with those of the new language.
    sdk->Call(c.open, c.language);
    h.Frame();
    EXPECT_EQ(Text(c.titlePath), c.title) << c.open << " " << c.language;
    EXPECT_EQ(Text(c.buttonPath), c.button) << c.open << " " << c.language;
  }
  // The camera and share dialogs are given no language: the app's.
  AppLanguage(kPolish);
  // This call carries no language. The app has just been switched from English to Polish, so
  // Polish texts show that the current setting is used.
  sdk->Call("CheckPermissionCamera");
  h.Frame();
  EXPECT_EQ(Text("CameraDialog/Card/Body/Title"), "Czy ta gra może używać aparatu?");
  EXPECT_EQ(Text("CameraDialog/Card/Body/Deny/Label"), "Odmów");
  sdk->Call("SharedLink", std::string("Carfix"), std::string("https://zelk.example"));
  h.Frame();
  EXPECT_EQ(Text("ShareDialog/Card/Body/Title"), "Udostępnij (test)");
}

TEST_F(PluginTextsTest, InRussianNoEnglishWordIsLeftOnTheTestAds) {
  AppLanguage(kRussian);
  // What may stay Latin: the close button's cross, the network's key, the link and
  // title the game shares.
  const std::regex kLatin("[A-Za-z]");
  // Works on a copy of each text, cuts out every occurrence of the allowed words and then looks
  // for any Latin letter left over. The match is exact: "admob" is removed, while "AdMob" would
  // leave its letters behind and fail. A lone "X" passes, but an X within a longer text does not.
  auto expectNoEnglish = [&](const char* when) {
    for (std::string text : Shown()) {
      if (text == "X") continue;
      for (const char* allowed : {"admob", "Carfix", "https://zelk.example"})
        for (std::size_t at; (at = text.find(allowed)) != std::string::npos;) text.erase(at, std::string(allowed).size());
      EXPECT_FALSE(std::regex_search(text, kLatin)) << when << ": \"" << text << "\"";
    }
  };
  engine::JavaObjectRef banner = Unit("ExampleBanner");
  // Level 2 fills here, because these fills have no levels; under the fills of AdUnitTest the same
  // call would fail.
  banner->Call("Load", "ca-test/high", 2);
  h.Seconds(0.3f);
  banner->Call("Show", 30);
  h.Frames(2);
  expectNoEnglish("banner");

  engine::JavaObjectRef interstitial = Unit("ExampleInterstitial");
  interstitial->Call("Load", "ca-test/medium", 1);
  h.Seconds(0.3f);
  interstitial->Call("Show", 2);
  h.Frames(2);
  // Just after a Show of 2 s the countdown must still read 2, not 1.
  EXPECT_EQ(Text("Interstitial/Card/CloseIn"), "Закрыть через 2");
  expectNoEnglish("interstitial");
  // The close button appears after 2 s. The tap takes the interstitial away before the rewarded ad
  // is checked, while the banner stays up and is checked again with each later ad.
  h.Seconds(2.5f);
  h.TapOn(std::string(plugin::kOverlayName) + "/Interstitial/Card/Close");
  h.Frame();

  engine::JavaObjectRef reward = Unit("ExampleReward");
  reward->Call("Load", "ca-test/low", 0);
  h.Seconds(0.3f);
  reward->Call("Show", 2);
  h.Frames(2);
  EXPECT_EQ(Text("Rewarded/Card/Body/RewardIn"), "Награда через 2 с");
  expectNoEnglish("rewarded ad");
  // Runs past the 2 s countdown, so the same label changes from the announcement to the message
  // that the reward was earned; both wordings need a translation.
  h.Seconds(2.2f);
  EXPECT_EQ(Text("Rewarded/Card/Body/RewardIn"), "Награда получена! \u2605");
  expectNoEnglish("rewarded ad, earned");
  h.TapOn(std::string(plugin::kOverlayName) + "/Rewarded/Card/Close");
  h.Frame();

  // The title and link come from the game and are shown as given, which is why both are on the
  // list of allowed words.
  sdk->Call("SharedLink", std::string("Carfix"), std::string("https://zelk.example"));
  h.Frame();
  expectNoEnglish("share dialog");
  EXPECT_EQ(h.errors(), 0);
}

}  // namespace
