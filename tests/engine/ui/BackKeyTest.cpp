// The keyboard: the back key presses the topmost back button a tap could reach (or
// calls a popup's own way back), F11 and Alt+Enter switch full screen, and once the
// app is closing no input reaches anything while the screen fades out.
#include <gtest/gtest.h>

#include "engine/ui/BackKey.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using namespace testsupport::ui;

// Notes, every frame, whether the scenes saw the back key.
class KeyWatcher final : public Component {
 public:
  int seen = 0;
  void Update() override { seen += engine().input().KeyDown(Key::Escape) ? 1 : 0; }
};

class BackKeyTest : public UiFixture {
 protected:
  // A marked button that counts its clicks.
  Button& BackButton(const std::string& name, glm::vec2 at, GameObject* parent = nullptr) {
    GameObject& o = Box(name, at, {100, 60}, parent);
    Button& b = o.AddComponent<Button>();
    o.AddComponent<BackKey>();
    b.onClick += Delegate<void()>([this, name] { pressed_ = name; });
    return b;
  }
  // Which marked button a press of the back key clicks; "" when none.
  std::string Pressed() {
    pressed_.clear();
    h.PressKey(Key::Escape);
    return pressed_;
  }

  KeyWatcher& watcher = e.CreateObject("Watcher").AddComponent<KeyWatcher>();
  std::string pressed_;
};

TEST_F(BackKeyTest, TheTopmostReachableMarkIsPressedAndOnlyThat) {
  Button& page = BackButton("PageBack", {-300, 200});
  GameObject& popup = Box("Popup", {200, 0}, {500, 400});
  BackButton("PopupBack", {200, 150}, &popup);
  EXPECT_EQ(Pressed(), "PopupBack") << "the popup is drawn over the page";
  EXPECT_EQ(watcher.seen, 0) << "a key a button took is not seen again by the scenes";

  popup.SetActive(false);
  EXPECT_EQ(Pressed(), "PageBack");

  // Covered by something drawn over it (an ad, a dialog): no tap could reach it, and
  // nothing under the cover is pressed in its place.
  GameObject& cover = Box("Cover", {-300, 200}, {300, 200});
  EXPECT_EQ(Pressed(), "");
  EXPECT_EQ(watcher.seen, 1) << "a key no button took goes on to the scenes";
  cover.SetActive(false);

  page.interactable = false;
  EXPECT_EQ(Pressed(), "");
  page.interactable = true;
  page.gameObject().GetComponent<BackKey>()->SetEnabled(false);
  EXPECT_EQ(Pressed(), "") << "an unmarked button is no back button";
}

TEST_F(BackKeyTest, APopupWithItsOwnWayBackTakesTheKeyBeforeThePageUnderIt) {
  BackButton("PageBack", {-300, 200});
  GameObject& popup = Box("Popup", {200, 0}, {200, 100});  // not over the page's button
  int closed = 0;
  popup.AddComponent<BackKey>().onBack = [&] {
    ++closed;
    popup.SetActive(false);
  };
  EXPECT_EQ(Pressed(), "");
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(watcher.seen, 0);
  EXPECT_EQ(Pressed(), "PageBack") << "the popup is closed";
  EXPECT_EQ(closed, 1);
}

TEST_F(BackKeyTest, F11AndAltEnterSwitchFullScreenAndReachNothingElse) {
  struct Case {
    Key key;
    bool alt;
    bool switches;
  } const cases[] = {{Key::F11, false, true},
                     {Key::F11, true, true},
                     {Key::Enter, true, true},
                     {Key::Enter, false, false},
                     {Key::Escape, true, false}};
  for (const Case& c : cases) {
    const bool before = h.backend().isFullscreen;
    h.PressKey(c.key, c.alt);
    EXPECT_EQ(h.backend().isFullscreen != before, c.switches) << static_cast<int>(c.key) << " alt " << c.alt;
  }
  const bool was = h.backend().isFullscreen;
  h.PressKey(Key::F11);
  h.PressKey(Key::F11);
  EXPECT_EQ(h.backend().isFullscreen, was) << "twice is back where it was";
  EXPECT_EQ(watcher.seen, 1) << "of the table only Esc (no back button here) reaches the scenes";
}

TEST_F(BackKeyTest, OnceClosingNoInputReachesTheScenesTheScreenFadesAndTheLoopEndsAtTheLimit) {
  Button& play = BackButton("Play", {0, 0});
  int clicks = 0;
  play.onClick += Delegate<void()>([&] { ++clicks; });
  h.PressOn("Canvas/Play");
  h.Frame();
  e.Close(2.0);
  const double closedAt = e.time().realtimeSinceStartup();
  EXPECT_TRUE(e.closing());
  h.ReleaseOn("Canvas/Play");
  h.Frame();
  h.TapOn("Canvas/Play");
  h.PressKey(Key::Escape);
  h.PressKey(Key::F11);
  EXPECT_EQ(clicks, 0) << "neither the press under way nor a new one";
  EXPECT_EQ(watcher.seen, 0);
  EXPECT_FALSE(h.backend().isFullscreen);

  // The fade covers everything drawn, darker each frame until black.
  auto fade = [&] {
    const DrawCommand& last = h.backend().lastFrame.commands.back();
    EXPECT_EQ(last.kind, DrawCommand::Kind::Quad);
    EXPECT_EQ(last.quad.texture, nullptr);
    EXPECT_EQ(last.quad.corners[2], glm::vec2(h.backend().screen));
    return last.quad.color.a;
  };
  const float early = fade();
  EXPECT_GT(early, 0.0f);
  h.Seconds(0.4f);
  EXPECT_GT(fade(), early);
  EXPECT_FLOAT_EQ(fade(), 1.0f);

  e.Close(60.0);  // a second close does not put the limit off
  while (!e.quitRequested() && e.time().realtimeSinceStartup() < 10) h.Frame();
  EXPECT_TRUE(e.quitRequested());
  EXPECT_NEAR(e.time().realtimeSinceStartup(), closedAt + 2.0, 1.5 * h.step);
}

}  // namespace
