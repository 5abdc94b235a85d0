// The plugin's main object: the client identifier made once and kept, answers on the
// plugin's own thread, the install referrer, the banner height in pixels, and the
// rate, quit and camera dialogs answering with the button pressed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "plugin/ClientIdentity.h"
#include "plugin/ZelkAdsPlugin.h"
#include "tests/plugin/PluginTestSupport.h"

namespace {

using namespace plugin;
using namespace testsupport::plugin;

// Calls the plugin by method name over the Java bridge and checks what a recording listener hears
// back. Make() builds the plugin with the listener's proxy; its answers arrive from another
// thread, so a test has to call WaitFor before it reads heard() or calls(), and Clear before it
// looks for the next answer at index 0. Dialogs also need h.Frame() to open and to take a press.
// The identifier file tests skip the plugin object and call LoadOrCreateClientId on the fixture's
// dataDir directly.
class ZelkAdsPluginTest : public PluginFixture {
 protected:
  ZelkAdsPluginTest() {
    // The argument types fix how a heard call is written as text: one int gives "OnRateApp(0)",
    // and several arguments are joined by commas without spaces.
    client.Hear<int, std::string, std::string, std::string>("OnGetClientID")
        .Hear<std::string>("OnGetInstallRefferer")
        .Hear<int>("OnSetVideoVolume")
        .Hear<int>("OnRateApp")
        .Hear<int>("OnCheckPermissionCamera")
        .Hear<int>("OnAppTryQuit")
        .Hear<std::string, std::string>("OnCrashReport");
  }
  // Each call gives a new plugin object with the same listener, so calling it twice in one test
  // plays a second start of the app.
  engine::JavaObjectRef Make() { return bridge().New(plugin::kMainClass, activity(), client.proxy); }

  Listener client{plugin::kMainInterface};
};

TEST_F(ZelkAdsPluginTest, TheClientIdentifierIsMadeOnceKeptAndAnsweredOnThePluginsThread) {
  std::string first;
  {
    engine::JavaObjectRef sdk = Make();
    sdk->Call("GetClientID");
    // The answer comes from another thread; reading heard() before this wait could find an empty
    // list.
    ASSERT_TRUE(client.WaitFor(1));
    Heard heard = client.heard()[0];
    EXPECT_NE(heard.thread, std::this_thread::get_id());
    // OnGetClientID(3,<id>,<system>,<build>)
    ASSERT_EQ(heard.call.rfind("OnGetClientID(3,", 0), 0u) << heard.call;
    // "OnGetClientID(3," is 16 characters long, so the identifier starts at index 16; its text
    // form 8-4-4-4-12 with four dashes takes 36.
    first = heard.call.substr(16, 36);
    EXPECT_TRUE(plugin::IsClientId(first)) << first;
  }
  client.Clear();
  // A later start of the app (a new plugin object) reports the same identifier.
  engine::JavaObjectRef again = Make();
  again->Call("GetClientID");
  ASSERT_TRUE(client.WaitFor(1));
  EXPECT_EQ(client.calls()[0].substr(16, 36), first);
  // Another installation (another data folder) gets its own.
  std::filesystem::remove_all(dataDir);
  // The same plugin object is asked again, so the new identifier expected below also shows that
  // the object does not go on answering with the one it gave before the folder went.
  client.Clear();
  again->Call("GetClientID");
  ASSERT_TRUE(client.WaitFor(1));
  EXPECT_NE(client.calls()[0].substr(16, 36), first);
}

TEST_F(ZelkAdsPluginTest, AKeptTextThatIsNoIdentifierIsReplaced) {
  std::filesystem::create_directories(dataDir);
  // The text has the right length and dashes; only the final Z is not a hexadecimal digit, so a
  // check of the shape alone would let it through. The temporary stream closes at the end of this
  // statement, so the text is on disk before the load reads it.
  std::ofstream(dataDir / "zelk_plugin_client_id") << "00000000-0000-0000-0000-00000000000Z\n";
  bool kept = false;
  std::string id = plugin::LoadOrCreateClientId(dataDir, &kept);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(plugin::IsClientId(id));
  // Asking a second time proves that the replacement was written to the folder, not just returned.
  EXPECT_EQ(plugin::LoadOrCreateClientId(dataDir), id);
}

// A folder in the identifier's place gave a new identifier on every start, a FIFO hung
// the plugin's thread (and the quit with it), a link to /dev/zero read without end.
TEST_F(ZelkAdsPluginTest, WhatIsNoFileInTheIdentifiersPlaceIsMovedAsideForAKeptIdentifier) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p / "inside"); }},
      {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"endless device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, including its set-aside entry, so that the count at the
    // end of the loop covers this case only.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    const std::filesystem::path file = dataDir / "zelk_plugin_client_id";
    // An ASSERT that fails inside a maker returns from that lambda alone; the loop still goes on
    // to the checks below.
    c.make(file);
    bool kept = false;
    const std::string id = plugin::LoadOrCreateClientId(dataDir, &kept);
    EXPECT_TRUE(plugin::IsClientId(id));
    EXPECT_TRUE(kept);
    // symlink_status looks at the entry itself. Following the link instead would let a link to
    // some regular file pass as a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    EXPECT_EQ(plugin::LoadOrCreateClientId(dataDir), id) << "the next start keeps it";
    int aside = 0;
    // rfind with position 0 matches only at the start of the name, so this counts names with the
    // prefix. Exactly one is expected after two loads: the second load must leave the good file
    // where it is.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir))
      if (entry.path().filename().string().rfind("zelk_plugin_client_id.damaged-", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1) << "kept for inspection, like a damaged store";
  }
}

TEST_F(ZelkAdsPluginTest, AnOverlongFileIsReplacedWithoutBeingReadWhole) {
  std::filesystem::create_directories(dataDir);
  {
    // The inner block closes the stream, so the whole file is written out before the load below
    // opens it.
    std::ofstream out(dataDir / "zelk_plugin_client_id");
    // The first line is a well-formed identifier followed by 1,048,576 more characters. A loader
    // that looked at the first line alone would accept it, and the EXPECT_NE below would fail.
    out << "a3bb189e-8bf9-4888-9912-ace4e6543002\n" << std::string(1 << 20, 'x');
  }
  bool kept = false;
  const std::string id = plugin::LoadOrCreateClientId(dataDir, &kept);
  EXPECT_TRUE(kept);
  EXPECT_NE(id, "a3bb189e-8bf9-4888-9912-ace4e6543002") << "no identifier file is a megabyte long";
  EXPECT_EQ(plugin::LoadOrCreateClientId(dataDir), id);
}

TEST_F(ZelkAdsPluginTest, TheReferrerAndFaultsAnswerOnThePluginsThread) {
  engine::JavaObjectRef sdk = Make();
  sdk->Call("GetInstallRefferer", 0);
  // A colour that cannot be read does not throw at the caller: the fault comes back as
  // OnCrashReport, whose two strings are the place and the message. Waiting for two calls and
  // checking them by index also fixes that answers keep the order of the requests.
  sdk->Call("BackgroundSetColor", "red");
  ASSERT_TRUE(client.WaitFor(2));
  auto heard = client.heard();
  EXPECT_EQ(heard[0].call, std::string("OnGetInstallRefferer(") + plugin::kDesktopReferrer + ")");
  EXPECT_EQ(heard[1].call, "OnCrashReport(ZelkAds: BackgroundSetColor,not a colour: red)");
  for (const Heard& call : heard) EXPECT_NE(call.thread, std::this_thread::get_id());
}

TEST_F(ZelkAdsPluginTest, TheBannerHeightIsATenthOfTheScreenInPixels) {
  engine::JavaObjectRef sdk = Make();
  h.backend().screen = {900, 1500};
  EXPECT_FLOAT_EQ(sdk->Call<float>("BannerGetHeight"), 150.0f);
  // The second size is landscape, to tell height from width: a tenth of the height is 72, of the
  // width 128. The same object is asked again, so the height has to follow a change of the screen.
  h.backend().screen = {1280, 720};
  EXPECT_FLOAT_EQ(sdk->Call<float>("BannerGetHeight"), 72.0f);
}

TEST_F(ZelkAdsPluginTest, DialogsAnswerWithTheButtonPressed) {
  struct Case {
    const char* open;
    const char* button;
    const char* answer;
  };
  // Four and five stars both answer 0, two stars answer 1 and putting it off answers 2. In the
  // other dialogs 0 is the agreeing button and 1 the refusing one.
  const Case cases[] = {
      {"RateApp", "RateDialog/Card/Body/Star5", "OnRateApp(0)"},
      {"RateApp", "RateDialog/Card/Body/Star4", "OnRateApp(0)"},
      {"RateApp", "RateDialog/Card/Body/Star2", "OnRateApp(1)"},
      {"RateApp", "RateDialog/Card/Body/Later", "OnRateApp(2)"},
      {"AppQuitTry", "QuitDialog/Card/Body/No", "OnAppTryQuit(1)"},
      {"CheckPermissionCamera", "CameraDialog/Card/Body/Allow", "OnCheckPermissionCamera(0)"},
      {"CheckPermissionCamera", "CameraDialog/Card/Body/Deny", "OnCheckPermissionCamera(1)"},
  };
  engine::JavaObjectRef sdk = Make();
  // The bridge hands back a general object reference; the cast is needed to reach dialog(), and it
  // holds because kMainClass makes a ZelkAdsPlugin.
  auto* plugin = static_cast<plugin::ZelkAdsPlugin*>(sdk.get());
  for (const Case& c : cases) {
    client.Clear();
    // The camera request takes no argument while the others are called with one int, so the two
    // forms need separate calls.
    if (std::string(c.open) == "CheckPermissionCamera")
      sdk->Call(c.open);
    else
      sdk->Call(c.open, 10);
    h.Frame();
    ASSERT_TRUE(plugin->dialog()) << c.open;
    h.TapOn(std::string(plugin::kOverlayName) + "/" + c.button);
    h.Frame();
    ASSERT_TRUE(client.WaitFor(1)) << c.button;
    // Comparing the whole list, not just its first entry, also catches a second answer to the same
    // press.
    EXPECT_EQ(client.calls(), std::vector<std::string>{c.answer}) << c.button;
    EXPECT_NE(client.heard()[0].thread, std::this_thread::get_id());
    EXPECT_FALSE(plugin->dialog()) << c.button << ": the dialog stays open";
  }

  // "Yes" to leaving: the answer goes, and the dim view stays without its card to take
  // every press until the app has gone (its AppQuit).
  client.Clear();
  sdk->Call("AppQuitTry", 10);
  h.Frame();
  h.TapOn(std::string(plugin::kOverlayName) + "/QuitDialog/Card/Body/Yes");
  h.Frame();
  ASSERT_TRUE(client.WaitFor(1));
  EXPECT_EQ(client.calls(), std::vector<std::string>{"OnAppTryQuit(0)"});
  EXPECT_TRUE(plugin->dialog()) << "the screen is held";
  EXPECT_EQ(h.Find(std::string(plugin::kOverlayName) + "/QuitDialog/Card"), nullptr) << "with nothing left to press";
  // The held screen is let go only by this call; the next frame then finds no dialog.
  sdk->Call("AppQuit");
  h.Frame();
  EXPECT_FALSE(plugin->dialog());
  EXPECT_EQ(h.errors(), 0);
}

TEST_F(ZelkAdsPluginTest, AListenerOfAnotherInterfaceIsRefused) {
  Listener other("com.example.IOnSomethingElse");
  EXPECT_THROW(bridge().New(plugin::kMainClass, activity(), other.proxy), engine::JavaException);
}

}  // namespace
