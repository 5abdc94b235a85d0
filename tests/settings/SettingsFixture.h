#pragma once
// The settings scene on the null backend: scene 1 the real settings menu, scene 2 a
// stand-in that only counts how often it was loaded (or the real game, for the tests
// that go back to it). Helpers reach the views, pass the gate and make asset trees
// with a language document of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Camera.h"
#include "settings/SettingsScene.h"
#include "settings/ViewLanguage.h"
#include "settings/ViewMain.h"
#include "settings/ViewParentControl.h"
#include "settings/ViewPolicyAndTerms.h"
#include "settings/ZelkSetting.h"

namespace testsupport::settings {

namespace fs = std::filesystem;
using namespace Zelk::Setting;

// Plays back the given values, then a fixed walk through [0, 1).
class ScriptedRandom final : public engine::Random {
 public:
  explicit ScriptedRandom(std::deque<float> values) : values_(std::move(values)) {}
  float Value() override {
    if (!values_.empty()) {
      float v = values_.front();
      values_.pop_front();
      return v;
    }
    next_ = next_ + 0.6180339f;
    next_ -= static_cast<float>(static_cast<int>(next_));
    return next_;
  }

 private:
  std::deque<float> values_;
  float next_ = 0.1f;
};

// A copy of what the settings scene needs from the built asset tree, with the
// language document replaced (or removed when `document` is empty).
class LanguageAssets {
 public:
  explicit LanguageAssets(const std::string& document) {
    static int count = 0;
    const fs::path built = std::getenv("ZELK_ASSET_ROOT");
    root_ = fs::temp_directory_path() / ("zelk_settings_" + std::to_string(::getpid()) + "_" + std::to_string(++count));
    fs::remove_all(root_);
    for (const char* part : {"Settings", "art/settings", "db"}) {
      fs::create_directories(root_ / part);
      fs::copy(built / part, root_ / part, fs::copy_options::recursive);
    }
    fs::remove(root_ / "db" / "dbLanguage.json");
    if (!document.empty()) std::ofstream(root_ / "db" / "dbLanguage.json") << document;
  }
  ~LanguageAssets() { fs::remove_all(root_); }
  LanguageAssets(const LanguageAssets&) = delete;
  LanguageAssets& operator=(const LanguageAssets&) = delete;
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

class SettingsTest : public ::testing::Test {
 protected:
  static constexpr const char* kGate = "SettingsScene/ViewParentControl";
  static constexpr const char* kMain = "SettingsScene/ViewMain";

  engine::Harness h;
  engine::Engine& e = h.engine();
  int gameLoads = 0;
  // Runs after the settings scene is built, before its first frame (a test changes
  // the camera or the body widths here).
  std::function<void()> afterBuild;

  void SetUp() override {
    e.scenes().Register(1, "Settings", [this](engine::Scene& s) {
      BuildSettingsScene(s);
      if (afterBuild) afterBuild();
    });
    e.scenes().Register(2, "Game", [this](engine::Scene&) { ++gameLoads; });
  }

  void Open() {
    h.LoadScene(1);
    h.Frame();
  }

  ViewMain& Main() { return h.Get(kMain).RequireComponent<ViewMain>(); }
  ViewParentControl& Gate() { return *engine::Ref<ViewParentControl>(e.FindObjectOfType<ViewParentControl>(true)); }
  ViewLanguage& Language() { return *engine::Ref<ViewLanguage>(e.FindObjectOfType<ViewLanguage>(true)); }
  ViewPolicyAndTerms& Policy() { return *engine::Ref<ViewPolicyAndTerms>(e.FindObjectOfType<ViewPolicyAndTerms>(true)); }
  engine::Prefs& prefs() { return e.prefs(); }

  std::string AnswerPath(int i) { return std::string(kGate) + "/Slide/Body/Answer_" + std::to_string(i + 1); }
  std::string Text(const std::string& path) { return h.Get(path).RequireComponent<engine::Text>().text; }
  std::string FactorA() { return Text(std::string(kGate) + "/Slide/Body/Char_A/Number"); }
  std::string FactorB() { return Text(std::string(kGate) + "/Slide/Body/Char_B/Number"); }
  std::string ResultText() { return Text(std::string(kGate) + "/Slide/Body/Result/Number"); }

  // The answer button holding the right (or a wrong) number.
  int AnswerIndex(bool right) {
    for (int i = 0; i < 4; ++i) {
      int shown = std::stoi(Text(AnswerPath(i) + "/Number"));
      if ((shown == Gate()._result()) == right) return i;
    }
    ADD_FAILURE() << "no such answer";
    return 0;
  }

  // Waits for the gate to be up, answers it rightly and waits for it to go down.
  void PassGate() {
    h.Seconds(0.6f);
    h.TapOn(AnswerPath(AnswerIndex(true)));
    h.Seconds(0.3f + 0.35f);
    ASSERT_TRUE(Main()._isActive());
  }

  std::string MainPath(const std::string& rest) { return std::string(kMain) + "/" + rest; }
};

}  // namespace testsupport::settings
