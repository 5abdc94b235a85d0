#pragma once
// The SDK test screen: a button for every public operation of the ad SDK, the log of
// what each call returned and every callback, and the SDK's live state (rule queues,
// loaders, units and their locks, networks, session timer, transport, local store)
// redrawn every frame. "Save report" writes state and log as one JSON file into the
// data directory. Wide windows show operations, state and log side by side; narrow
// ones show one of them at a time, picked by the tabs under the title.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/core/AdsCallbacks.h"
#include "sdk/core/IAds.h"
#include "sdktest/CallLog.h"
#include "sdktest/Operations.h"

namespace sdktest {

class SdkTestScreen final : public engine::Component, public Zelk::Ads::IOnZelkAdsCreate {
 public:
  // Below this canvas width (reference units) one column is shown at a time.
  static constexpr float kWideWidth = 1100;
  static constexpr const char* kReportFile = "sdk_test_report.json";

  // The SDK the buttons call; null (or answering null) while it is not started.
  std::function<Zelk::Ads::SDK::IAds*()> ads;
  // Where "Save report" writes; empty: the data directory.
  std::filesystem::path reportDirectory;

  enum class Tab { Operations, State, Log };

  void Awake() override;
  void Update() override;
  // The SDK has started (its client identifier arrived).
  void Done() override;

  // Writes the report and logs where; the path written, none when it failed.
  std::optional<std::filesystem::path> SaveReport();
  void ClearLog();
  // Adds a line of the screen's own to the log.
  void Log(const std::string& line);
  void ShowTab(Tab tab);
  const CallLog& log() const { return *m_log; }
  nlohmann::json Report() const;

 private:
  struct Panel {
    engine::GameObject* object = nullptr;
    engine::RectTransform* rect = nullptr;
    engine::RectTransform* content = nullptr;  // the scrolled part
  };

  void Build();
  // The room a banner on screen takes at the top or bottom, in canvas units: the
  // panels stay clear of it.
  struct BannerRoom {
    float top = 0, bottom = 0;
    bool operator==(const BannerRoom&) const = default;
  };
  BannerRoom ReadBannerRoom();
  void Layout(float width, BannerRoom room);
  void Refresh();
  Panel MakePanel(const std::string& name, bool scrolls);

  std::shared_ptr<CallLog> m_log = std::make_shared<CallLog>();
  std::unique_ptr<Operations> m_operations;
  engine::RectTransform* m_canvasRect = nullptr;
  engine::RectTransform* m_header = nullptr;
  engine::GameObject* m_tabs = nullptr;
  std::vector<engine::RectTransform*> m_headerButtons;  // save, clear
  std::vector<engine::RectTransform*> m_tabButtons;
  Panel m_opsPanel, m_statePanel, m_logPanel;
  engine::Text* m_status = nullptr;
  std::vector<engine::RectTransform*> m_opButtons;
  std::vector<engine::Text*> m_stateTexts;
  engine::Text* m_logText = nullptr;
  Tab m_tab = Tab::Operations;
  float m_laidOutWidth = -1;
  BannerRoom m_laidOutRoom;
  bool m_wide = true;
};

// The screen's objects in the current scene (the template "SdkTest/SdkTestScene").
SdkTestScreen& CreateSdkTestScreen(engine::Engine& engine);
// Builds scene 3: the camera, the canvas and the screen, and starts the SDK (once per
// process) with the screen told when it is up.
void BuildSdkTestScene(engine::Scene& scene);

}  // namespace sdktest
