/*
 * Builds the screen's objects once in Awake, then on each Update works out the canvas width and
 * the room a banner takes, lays the panels out again if either changed, and refills the texts from
 * a fresh SDK snapshot. Layout sets positions and widths; Refresh, which runs after it, reads
 * those widths to place the state sections and set the scroll heights. Button presses go through
 * Operations, whose lines land in the shared CallLog that feeds the status box, the log panel and
 * the saved report. The free functions at the end register the component, instantiate the template
 * and start the SDK with the screen as its listener.
 */
#include "sdktest/SdkTestScreen.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "sdk/core/Ads.h"
#include "sdk/core/ThreadTimer.h"
#include "sdktest/SdkState.h"

namespace sdktest {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;

namespace {

// A calm, high-contrast palette: dark text on light cards, one blue for the header.
constexpr Color kBackground{0.90f, 0.93f, 0.96f, 1};
// Doubles as the text colour of the header's title, as kHeader does for the section headings, so a
// change here shows in both places.
constexpr Color kCard{1, 1, 1, 1};
constexpr Color kHeader{0.16f, 0.38f, 0.75f, 1};
constexpr Color kInk{0.11f, 0.13f, 0.18f, 1};
constexpr Color kButton{0.82f, 0.89f, 0.99f, 1};
constexpr Color kHeaderButton{1, 1, 1, 1};
constexpr Color kTabOn{1.0f, 0.82f, 0.30f, 1};
constexpr Color kStatus{0.93f, 0.98f, 0.91f, 1};

// Sizes are in canvas units, not screen pixels: Update divides the pixel width by the canvas scale
// before Layout uses them.
constexpr float kMargin = 8;
constexpr float kHeaderHeight = 44;
constexpr float kTabHeight = 36;
constexpr float kButtonHeight = 30;
constexpr float kStatusHeight = 44;
constexpr float kBodyFont = 14;
constexpr float kTitleFont = 15;
constexpr float kButtonFont = 14;
// Caps only what the log panel draws; Report takes the log through ToJson() without this limit.
constexpr std::size_t kLogLinesShown = 120;

// The pivot {0, 1} is the rectangle's top-left corner, which Place relies on: with another pivot
// every x and y given to it would be off by part of the size.
GameObject& MakeRect(GameObject& parent, const std::string& name, glm::vec2 size) {
  GameObject& o = parent.engine().CreateObject(name, &parent.transform());
  auto& r = o.AddComponent<RectTransform>();
  r.sizeDelta = size;
  r.pivot = {0, 1};
  return o;
}

// Places a top-left-pivoted rectangle at (x, y) from its parent's top-left corner, y down.
void Place(RectTransform& r, float x, float y) { r.transform().SetLocalPosition({x, -y, 0}); }

engine::Text& MakeText(GameObject& parent, const std::string& name, glm::vec2 size, float fontSize, engine::TextAnchor anchor,
                       Color colour = kInk) {
  GameObject& o = MakeRect(parent, name, size);
  auto& t = o.AddComponent<engine::Text>();
  t.fontSize = fontSize;
  t.alignment = anchor;
  t.color = colour;
  return t;
}

// The 120-wide size is only a start value. Layout gives every button its real size through Resize.
RectTransform& MakeButton(GameObject& parent, const std::string& name, const std::string& label, Color colour,
                          std::function<void()> onClick) {
  GameObject& o = MakeRect(parent, name, {120, kButtonHeight});
  o.AddComponent<engine::Image>().color = colour;
  auto& b = o.AddComponent<engine::Button>();
  b.onClick += std::move(onClick);
  auto& t = MakeText(o, "Label", {120, kButtonHeight}, kButtonFont, engine::TextAnchor::MiddleCenter);
  t.text = label;
  t.bold = true;
  return o.RequireComponent<RectTransform>();
}

// The label is a child with a size of its own, so it has to follow the button or its centred text
// would stay centred on the old width.
void Resize(RectTransform& button, glm::vec2 size) {
  button.sizeDelta = size;
  for (const auto& child : button.gameObject().children())
    if (auto* r = child->GetComponent<RectTransform>()) r->sizeDelta = size;
}

}  // namespace

// Operations must exist before Build, which makes one button for each entry of
// m_operations->all().
void SdkTestScreen::Awake() {
  m_operations =
      std::make_unique<Operations>([log = std::weak_ptr<CallLog>(m_log), &time = engine().time()](const std::string& line) {
        // The engine outlives every scene; the log may not.
        if (auto l = log.lock()) l->Add(time.time(), line);
      });
  Build();
}

void SdkTestScreen::Done() { Log("  <- Done(): the SDK has started"); }

void SdkTestScreen::Log(const std::string& line) { m_log->Add(engine().time().time(), line); }

// A panel made without scrolling keeps a null content pointer, and Layout tests for that. With
// scrolling, the panel itself is the viewport and mask, and texts go under "Content", whose height
// Refresh sets from what it holds.
SdkTestScreen::Panel SdkTestScreen::MakePanel(const std::string& name, bool scrolls) {
  Panel p;
  p.object = &MakeRect(gameObject(), name, {100, 100});
  p.rect = &p.object->RequireComponent<RectTransform>();
  auto& image = p.object->AddComponent<engine::Image>();
  image.color = kCard;
  if (!scrolls) return p;
  p.object->AddComponent<engine::Mask>();
  GameObject& content = MakeRect(*p.object, "Content", {100, 100});
  p.content = &content.RequireComponent<RectTransform>();
  auto& scroll = p.object->AddComponent<engine::ScrollRect>();
  scroll.content = *p.content;
  scroll.viewport = *p.rect;
  scroll.horizontal = false;
  scroll.vertical = true;
  scroll.movementType = engine::ScrollRect::MovementType::Clamped;
  return p;
}

// Creates the objects with placeholder sizes; nothing is in place until the first Layout. The
// names "Background", "StatusBox", "Buttons" and the log's "Title" are looked up again by
// RequireChild in Layout and Refresh, so a rename has to be made in both places.
void SdkTestScreen::Build() {
  m_canvasRect = &gameObject().RequireComponent<RectTransform>();
  GameObject& background = MakeRect(gameObject(), "Background", {100, 100});
  auto& backgroundImage = background.AddComponent<engine::Image>();
  backgroundImage.color = kBackground;
  backgroundImage.raycastTarget = false;

  GameObject& header = MakeRect(gameObject(), "Header", {100, kHeaderHeight});
  m_header = &header.RequireComponent<RectTransform>();
  auto& headerImage = header.AddComponent<engine::Image>();
  headerImage.color = kHeader;
  headerImage.raycastTarget = false;
  auto& title = MakeText(header, "Title", {220, kHeaderHeight}, 20, engine::TextAnchor::MiddleLeft, kCard);
  title.text = "SDK test";
  title.bold = true;
  Place(title.gameObject().RequireComponent<RectTransform>(), 12, 0);
  m_headerButtons = {&MakeButton(header, "SaveReport", "Save report", kHeaderButton, [this] { SaveReport(); }),
                     &MakeButton(header, "ClearLog", "Clear log", kHeaderButton, [this] { ClearLog(); })};

  m_tabs = &MakeRect(gameObject(), "Tabs", {100, kTabHeight});
  // The order must match the Tab enum, since Layout compares a button's index with the value of
  // m_tab to colour the chosen one.
  m_tabButtons = {&MakeButton(*m_tabs, "Operations", "Operations", kButton, [this] { ShowTab(Tab::Operations); }),
                  &MakeButton(*m_tabs, "State", "State", kButton, [this] { ShowTab(Tab::State); }),
                  &MakeButton(*m_tabs, "Log", "Log", kButton, [this] { ShowTab(Tab::Log); })};

  m_opsPanel = MakePanel("Operations", false);
  GameObject& statusBox = MakeRect(*m_opsPanel.object, "StatusBox", {100, kStatusHeight});
  auto& statusImage = statusBox.AddComponent<engine::Image>();
  statusImage.color = kStatus;
  statusImage.raycastTarget = false;
  m_status = &MakeText(*m_opsPanel.object, "Status", {100, kStatusHeight}, kBodyFont, engine::TextAnchor::MiddleLeft);
  m_status->text = "Press a button: its call and result show here";
  GameObject& buttons = MakeRect(*m_opsPanel.object, "Buttons", {100, 100});
  const auto& ops = m_operations->all();
  // The SDK is asked for at each press, not here, because BuildSdkTestScene assigns ads only after
  // the screen exists. The test for an unset ads matters: calling an empty std::function throws.
  for (std::size_t i = 0; i < ops.size(); ++i)
    m_opButtons.push_back(
        &MakeButton(buttons, ops[i].name, ops[i].label, kButton, [this, i] { m_operations->Run(i, ads ? ads() : nullptr); }));

  m_statePanel = MakePanel("State", true);
  // Each section: its first line as a bold title, the rest below it.
  for (const char* name : {"Banner", "Interstitial", "Rewarded", "GameTop", "Networks", "Timer", "Transport", "Store"}) {
    GameObject& content = m_statePanel.content->gameObject();
    engine::Text& heading =
        MakeText(content, std::string(name) + "Title", {100, 20}, kTitleFont, engine::TextAnchor::UpperLeft, kHeader);
    heading.bold = true;
    // Heading and body are stored as a pair, so section i has its heading at 2i and its body at 2i
    // + 1. Refresh depends on this and on the order of the names above: the ad types first, then
    // networks, timer, transport and store.
    m_stateTexts.push_back(&heading);
    m_stateTexts.push_back(&MakeText(content, name, {100, 20}, kBodyFont, engine::TextAnchor::UpperLeft));
  }

  m_logPanel = MakePanel("Log", true);
  engine::Text& logTitle =
      MakeText(m_logPanel.content->gameObject(), "Title", {100, 24}, kTitleFont, engine::TextAnchor::UpperLeft, kHeader);
  logTitle.bold = true;
  logTitle.text = "Log, newest first";
  m_logText = &MakeText(m_logPanel.content->gameObject(), "Text", {100, 20}, kBodyFont, engine::TextAnchor::UpperLeft);
}

void SdkTestScreen::ShowTab(Tab tab) {
  m_tab = tab;
  // No real width equals -1, so the next Update sees a difference and runs Layout, which shows the
  // chosen panel and recolours the tabs.
  m_laidOutWidth = -1;  // lay out again
}

// Gives zero room when there is no timer, no banner is showing or the SDK cannot be read. The
// dynamic_cast of a null pointer yields null, so the test of config also covers a missing SDK
// before it is used below.
SdkTestScreen::BannerRoom SdkTestScreen::ReadBannerRoom() {
  BannerRoom room;
  const Zelk::Ads::SDK::ThreadTimer* timer = Zelk::Ads::SDK::ThreadTimer::_get();
  Zelk::Ads::SDK::IAds* sdk = ads ? ads() : nullptr;
  const auto* config = dynamic_cast<const Zelk::Ads::SDK::IAdsGet*>(sdk);
  if (!timer || !timer->_isBannerShow() || !config) return room;
  // The plugin gives the banner's height as a share of the screen's; the canvas is
  // the reference height tall.
  const float height = std::ceil(sdk->BannerGetHeight() * engine::Canvas::kReferenceHeight);
  switch (config->_eBannerGravity()) {
    case Zelk::Ads::SDK::EGravity::TOP:
    case Zelk::Ads::SDK::EGravity::TOP_LEFT:
    case Zelk::Ads::SDK::EGravity::TOP_RIGHT:
      room.top = height;
      break;
    // Every gravity other than the three top ones counts as a banner at the bottom.
    default:
      room.bottom = height;
      break;
  }
  return room;
}

// Stores the width and room first, so Update calls this again only when one of them differs. A top
// banner pushes everything down, a bottom one only shortens the panels. With room.top = 60 the
// header sits at 60 and the next row at 60 + 44 + 8 = 112: the panels if wide, else the tabs, with
// the panels at 112 + 36 + 8 = 156.
void SdkTestScreen::Layout(float width, BannerRoom room) {
  m_laidOutWidth = width;
  m_laidOutRoom = room;
  m_wide = width >= kWideWidth;
  const float height = engine::Canvas::kReferenceHeight;
  m_canvasRect->sizeDelta = {width, height};
  // Direct children of the canvas are positioned from its centre, so half the size is taken off.
  // On a canvas 1280 wide, x = 0 becomes -640, the left edge. Children of panels use plain Place
  // instead.
  auto placeOnCanvas = [&](RectTransform& r, float x, float y) { Place(r, x - width / 2, y - height / 2); };

  auto& background = gameObject().RequireChild("Background").RequireComponent<RectTransform>();
  background.sizeDelta = {width, height};
  placeOnCanvas(background, 0, 0);
  m_header->sizeDelta = {width, kHeaderHeight};
  placeOnCanvas(*m_header, 0, room.top);
  float right = width - kMargin;
  // Goes from the last button to the first, since they are packed from the right edge. At width
  // 1000 "Clear log" lands at x = 872 and "Save report" at 744.
  for (auto it = m_headerButtons.rbegin(); it != m_headerButtons.rend(); ++it) {
    Resize(**it, {120, kButtonHeight});
    right -= 120;
    Place(**it, right, (kHeaderHeight - kButtonHeight) / 2);
    right -= kMargin;
  }

  float top = room.top + kHeaderHeight + kMargin;
  m_tabs->SetActive(!m_wide);
  if (!m_wide) {
    auto& tabs = m_tabs->RequireComponent<RectTransform>();
    tabs.sizeDelta = {width, kTabHeight};
    placeOnCanvas(tabs, 0, top);
    // Three tabs leave four margins: at width 800 each is (800 - 32) / 3 = 256 wide, at x = 8, 272
    // and 536, and the last ends at 792, one margin from the edge.
    const float w = (width - kMargin * 4) / 3;
    for (std::size_t i = 0; i < m_tabButtons.size(); ++i) {
      Resize(*m_tabButtons[i], {w, kTabHeight});
      Place(*m_tabButtons[i], kMargin + i * (w + kMargin), 0);
      m_tabButtons[i]->gameObject().RequireComponent<engine::Image>().color =
          static_cast<int>(i) == static_cast<int>(m_tab) ? kTabOn : kButton;
    }
    top += kTabHeight + kMargin;
  }
  const float bodyHeight = height - top - kMargin - room.bottom;

  // Wide: operations | state | log. Narrow: the chosen one across the window.
  const float opsWidth = 320, logWidth = 320;
  struct Column {
    Panel* panel;
    float x, w;
    bool shown;
  };
  std::vector<Column> columns;
  if (m_wide) {
    // The state column takes what the two fixed ones leave. At width 1280 that is 1280 - 640 - 32
    // = 608, which puts the log at x = 952 and its right edge at 1272.
    const float stateWidth = width - opsWidth - logWidth - kMargin * 4;
    columns = {{&m_opsPanel, kMargin, opsWidth, true},
               {&m_statePanel, kMargin * 2 + opsWidth, stateWidth, true},
               {&m_logPanel, kMargin * 3 + opsWidth + stateWidth, logWidth, true}};
  } else {
    const float w = width - kMargin * 2;
    columns = {{&m_opsPanel, kMargin, w, m_tab == Tab::Operations},
               {&m_statePanel, kMargin, w, m_tab == Tab::State},
               {&m_logPanel, kMargin, w, m_tab == Tab::Log}};
  }
  // Hidden panels are sized too, because Refresh fills all three whichever tab is shown and reads
  // their widths.
  for (const Column& c : columns) {
    c.panel->object->SetActive(c.shown);
    c.panel->rect->sizeDelta = {c.w, bodyHeight};
    placeOnCanvas(*c.panel->rect, c.x, top);
    if (c.panel->content) {
      c.panel->content->sizeDelta.x = c.w;
      // Puts the content back at its top, so a new layout also undoes any scrolling.
      Place(*c.panel->content, 0, 0);
    }
  }

  // The operation buttons: two to a row (three when the column is wide enough).
  const float opsW = m_opsPanel.rect->sizeDelta.x;
  auto& statusBox = m_opsPanel.object->RequireChild("StatusBox").RequireComponent<RectTransform>();
  statusBox.sizeDelta = {opsW - kMargin * 2, kStatusHeight};
  Place(statusBox, kMargin, kMargin);
  auto& status = m_status->gameObject().RequireComponent<RectTransform>();
  status.sizeDelta = {opsW - kMargin * 4, kStatusHeight};
  Place(status, kMargin * 2, kMargin);
  auto& buttons = m_opsPanel.object->RequireChild("Buttons").RequireComponent<RectTransform>();
  buttons.sizeDelta = {opsW, bodyHeight - kStatusHeight - kMargin * 2};
  Place(buttons, 0, kStatusHeight + kMargin * 2);
  const int perRow = opsW >= 560 ? 3 : 2;
  // With opsW = 320 there are two to a row, each (320 - 24) / 2 = 148 wide. Button 3 then falls in
  // column 1, row 1: x = 8 + 156 = 164, y = 34.
  const float bw = (opsW - kMargin * (perRow + 1)) / perRow;
  for (std::size_t i = 0; i < m_opButtons.size(); ++i) {
    Resize(*m_opButtons[i], {bw, kButtonHeight});
    Place(*m_opButtons[i], kMargin + (i % perRow) * (bw + kMargin), (i / perRow) * (kButtonHeight + 4));
  }
}

// Runs every frame, after Layout. The texts are pushed in the order Build made the sections, and
// each one uses the pair of Text objects at its index, so a new section needs a name there and a
// text here.
void SdkTestScreen::Refresh() {
  const SdkState state = ReadSdkState();
  std::vector<std::string> texts;
  for (const auto& a : state.adTypes) texts.push_back(AdTypeText(a));
  texts.push_back(NetworksText(state));
  texts.push_back(TimerText(state.timer));
  texts.push_back(TransportText(state.transport));
  texts.push_back(StoreText(state.store));

  // A wide state column shows the ad types on the left and the rest beside them.
  const float panelWidth = m_statePanel.rect->sizeDelta.x;
  // Depends on the panel's width, not on m_wide, so a narrow window showing only the state tab can
  // split as well. A panel 600 wide gives a left part of 336, with texts 320 wide at x = 8, and a
  // right part with texts 256 wide at x = 336.
  const bool split = panelWidth >= 560;
  const float leftWidth = split ? std::floor(panelWidth * 0.56f) : panelWidth;
  float bottom = 0;
  float y = kMargin;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const bool right = split && i >= state.adTypes.size();
    // The first section of the right column starts again at the top; without a split this never
    // happens and all sections run down one column.
    if (right && i == state.adTypes.size()) y = kMargin;
    const float x = right ? leftWidth : kMargin;
    const float w = (right ? panelWidth - leftWidth : leftWidth) - kMargin * (right ? 1 : 2);
    const std::size_t cut = texts[i].find('\n');
    engine::Text& title = *m_stateTexts[i * 2];
    engine::Text& body = *m_stateTexts[i * 2 + 1];
    title.text = texts[i].substr(0, cut);
    // A text without a line break is all heading: substr(0, npos) takes the whole of it, and the
    // body must be emptied so that no text from an earlier frame stays.
    body.text = cut == std::string::npos ? std::string() : texts[i].substr(cut + 1);
    for (engine::Text* t : {&title, &body}) {
      auto& r = t->gameObject().RequireComponent<RectTransform>();
      r.sizeDelta.x = w;
      r.sizeDelta.y = t->text.empty() ? 0 : t->preferredHeight();
      Place(r, x, y);
      y += r.sizeDelta.y + 2;
    }
    y += kMargin;
    // The two columns end at different heights, so the deepest point of either becomes the scroll
    // height.
    bottom = std::max(bottom, y);
  }
  m_statePanel.content->sizeDelta.y = bottom;

  const std::string last = m_log->Last();
  // An empty last line leaves the status as it is, which keeps the opening hint or "Log cleared"
  // on show until something is logged.
  if (!last.empty()) m_status->text = last;
  m_logText->text = m_log->entries().empty() ? "The log is empty" : m_log->Text(kLogLinesShown);
  const float logWidth = m_logPanel.rect->sizeDelta.x - kMargin * 2;
  auto& title = m_logPanel.content->gameObject().RequireChild("Title").RequireComponent<RectTransform>();
  title.sizeDelta = {logWidth, 24};
  Place(title, kMargin, kMargin);
  auto& lr = m_logText->gameObject().RequireComponent<RectTransform>();
  lr.sizeDelta.x = logWidth;
  lr.sizeDelta.y = m_logText->preferredHeight();
  // The 26 is the title's height of 24 and a gap of 2; the content height below counts it again
  // together with the margins above and below.
  Place(lr, kMargin, kMargin + 26);
  m_logPanel.content->sizeDelta.y = lr.sizeDelta.y + kMargin * 2 + 26;
}

// A screen 2400 pixels wide at scale 2 is 1200 units, enough for the wide layout. Only the width
// is compared because the canvas height is fixed at the reference height. Layout has to come
// before Refresh, which measures against the panel widths it sets.
void SdkTestScreen::Update() {
  const auto* canvas = engine::Canvas::Of(gameObject());
  const glm::ivec2 screen = engine().backend().ScreenSize();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const float width = static_cast<float>(screen.x) / (scale > 0 ? scale : 1.0f);
  const BannerRoom room = ReadBannerRoom();
  if (width != m_laidOutWidth || !(room == m_laidOutRoom)) Layout(width, room);
  Refresh();
}

// Reads the SDK afresh instead of reusing what Refresh last drew. nlohmann turns a list of pairs
// that each begin with a string into an object.
nlohmann::json SdkTestScreen::Report() const {
  return {{"state", ToJson(ReadSdkState())}, {"log", m_log->ToJson()}, {"time", engine().time().time()}};
}

// Replaces the report of an earlier save. The line telling of the save is logged after the file is
// written, so it is not in that report but shows up in the next one.
std::optional<std::filesystem::path> SdkTestScreen::SaveReport() {
  try {
    const std::filesystem::path dir = reportDirectory.empty() ? engine::DefaultDataDirectory() : reportDirectory;
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / kReportFile;
    {
      std::ofstream out(file, std::ios::trunc);
      out << Report().dump(2) << '\n';
      // A file stream does not throw by default; a failed open or write only sets its state.
      // Flushing before the test brings out errors still held in the buffer, and the throw sends
      // them to the same handler as the directory errors.
      if (!out.flush()) throw engine::Error("cannot write " + file.string());
    }
    Log("Report saved: " + file.filename().string());
    engine::Log::Info("sdk test: report written to " + file.string());
    return file;
  } catch (const std::exception& e) {
    Log(std::string("Report not saved: ") + e.what());
    return std::nullopt;
  }
}

void SdkTestScreen::ClearLog() {
  m_log->Clear();
  // Written directly, since Refresh changes the status only when the log gives it a line.
  m_status->text = "Log cleared";
}

SdkTestScreen& CreateSdkTestScreen(engine::Engine& engine) {
  auto& registry = engine.Module<engine::ComponentRegistry>();
  // Registered before the template is instantiated, so the component's name is known by then. The
  // Has test lets the screen be created more than once in the same engine.
  if (!registry.Has("Zelk.SdkTest.SdkTestScreen")) registry.Register<SdkTestScreen>("Zelk.SdkTest.SdkTestScreen");
  GameObject& root = engine::Instantiate(engine, "SdkTest/SdkTestScene");
  return root.RequireChild("SdkTestCanvas").RequireComponent<SdkTestScreen>();
}

void BuildSdkTestScene(engine::Scene& scene) {
  engine::Engine& engine = scene.root().engine();
  SdkTestScreen& screen = CreateSdkTestScreen(engine);
  // Set before Create, and asks for the instance at each call, so the buttons and the banner check
  // pick up the SDK once it exists without being told.
  screen.ads = [] { return Zelk::Ads::SDK::ZelkAds::_get(); };
  screen.Log("ZelkAds::Create()");
  // The screen is handed over as the IOnZelkAdsCreate listener whose Done() logs the start. The
  // line above is logged first so that it comes before anything logged during the call.
  Zelk::Ads::SDK::ZelkAds::Create(engine, &screen);
}

}  // namespace sdktest
