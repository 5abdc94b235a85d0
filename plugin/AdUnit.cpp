/*
 * Plays one pretend ad from request to close. Load settles the outcome at once, but the answer
 * comes after the chosen delay through Finish, which makes the unit ready; Show then builds a view
 * on the shared overlay, and a click, countdown or close button in that view leads back to the
 * unit. The state decides whether Show and Hide act. A generation number, raised by Load and
 * Destroy, makes answers and events still waiting from before go stale. Callbacks hold the unit
 * weakly, so a waiting event or an open view never keeps it alive.
 */
#include "plugin/AdUnit.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/Json.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/locale/Strings.h"
#include "engine/ui/BackKey.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace plugin {

namespace {

// A title the ad card can show on a line or two.
constexpr std::size_t kMaxTitleBytes = 96;

// A rule's offer text; nothing when it is no JSON object.
nlohmann::json ReadObject(const std::string& text) {
  try {
    nlohmann::json j = engine::ParseJson(text, "offer");
    if (j.is_object()) return j;
  } catch (const engine::Error&) {
  }
  // Broken text and valid JSON of another type, such as a list, both end as a null value, so
  // callers need a single is_object() test.
  return nullptr;
}

// Indexed by level_, which Load keeps within 0 to 2; the array and that clamp must change
// together.
constexpr const char* kLevelNames[] = {"low price", "medium price", "high price"};

// A text of the test ads, in the app's language.
std::string Tr(engine::Engine& engine, std::string_view english) { return engine.Module<engine::Strings>().Get(english); }
constexpr float kBannerWidth = kBannerSize.x;
constexpr float kBannerHeight = kBannerSize.y;
constexpr glm::vec2 kGameTopSize{560, 132};
constexpr glm::vec2 kCardSize{880, 540};
constexpr int kDefaultRewardSeconds = 5;

// Gives the wording for a failure code drawn in Load. The checks before the draw bring their own,
// more exact messages.
const char* FailureText(int code) {
  switch (code) {
    case 0:
      return "Internal error";
    case 1:
      return "Invalid request";
    case 2:
      return "Network error";
    case 3:
      return "No fill";
    case 6:
      return "Network not started";
    case 8:
      return "Invalid argument";
    default:
      return "Load failed";
  }
}

// Counts unscaled seconds down while its object is active; the game's time scale
// does not stop an ad.
class Countdown final : public engine::Component {
 public:
  float remaining = 0;
  // Receives the seconds left, never below zero, even when a long frame overshoots the end.
  std::function<void(float)> onTick;
  // Also the running flag: while it is empty, Update does nothing.
  std::function<void()> onDone;
  void Update() override {
    if (!onDone) return;
    remaining -= engine().time().unscaledDeltaTime();
    if (onTick) onTick(std::max(0.0f, remaining));
    if (remaining <= 0) {
      // Taken out of the member before the call, so it runs once and may itself set a new onDone.
      // The explicit reset is needed because a moved-from std::function has no guaranteed value.
      auto done = std::move(onDone);
      onDone = nullptr;
      done();
    }
  }
};

// Builds a row of five: a count of 3 gives three filled stars and two hollow ones, and zero or
// less gives five hollow ones.
std::string Stars(int count) {
  std::string out;
  for (int i = 0; i < 5; ++i) out += i < count ? "\u2605" : "\u2606";
  return out;
}

}  // namespace

std::shared_ptr<DesktopAdUnit> DesktopAdUnit::Make(std::shared_ptr<PluginContext> context, std::string className, AdKind kind,
                                                   NetworkName network, engine::JavaObjectRef proxy, int gravity) {
  // The cast yields null for an empty reference as well as for a foreign object, so both are
  // refused here, before a unit exists. Later code uses proxy_ without testing it. Building
  // through make_shared matters too: weak_from_this gives a usable pointer only when a shared_ptr
  // owns the unit.
  auto* p = dynamic_cast<engine::JavaProxy*>(proxy.get());
  if (!p || p->interfaceName() != kAdUnitInterface)
    throw engine::JavaException(className + ": the listener is not an implementation of " + kAdUnitInterface);
  return std::make_shared<DesktopAdUnit>(std::move(context), std::move(className), kind, network, std::move(proxy), gravity);
}

DesktopAdUnit::DesktopAdUnit(std::shared_ptr<PluginContext> context, std::string className, AdKind kind, NetworkName network,
                             engine::JavaObjectRef proxy, int gravity)
    : JavaClassObject(std::move(className)),
      context_(std::move(context)),
      kind_(kind),
      network_(network),
      proxy_(std::move(proxy)),
      gravity_(GravityOf(gravity)) {
  // These strings are the names callers look up, so they have to stay as they are even if the C++
  // methods are renamed.
  Method("SetGravity", &DesktopAdUnit::SetGravity);
  Method("Load", &DesktopAdUnit::Load);
  Method("Show", &DesktopAdUnit::Show);
  Method("Hide", &DesktopAdUnit::Hide);
  Method("Destroy", &DesktopAdUnit::Destroy);
}

// Releasing the last reference to a unit also takes its ad off the screen.
DesktopAdUnit::~DesktopAdUnit() { DropView(); }

// Queues an event with zero delay, so it runs from the context's next pass over due actions and
// not inside the caller. Events queued at the same time keep their order.
void DesktopAdUnit::Deliver(std::function<void(engine::JavaObject&)> event, bool evenIfReplaced) {
  std::weak_ptr<DesktopAdUnit> self = weak_from_this();
  unsigned generation = generation_;
  context_->After(0, [self, generation, evenIfReplaced, event = std::move(event)] {
    auto unit = self.lock();
    // The generation is compared when the event runs, not when it is queued: a click followed by a
    // Destroy before the next pass is dropped.
    if (!unit || (!evenIfReplaced && unit->generation_ != generation)) return;
    event(*unit->proxy_);
  });
}

void DesktopAdUnit::SetGravity(int gravity) {
  gravity_ = GravityOf(gravity);
  // An ad already on screen gets the new position too. Full-screen views use another anchor mode
  // and are left alone.
  if (engine::GameObject* v = view_.Get())
    if (auto* anchor = v->GetComponent<Anchor>(); anchor && anchor->mode == Anchor::Mode::AtGravity) anchor->gravity = gravity_;
  if (kind_ == AdKind::Banner) {
    // The strip behind the banner belongs to the context and has its own copy of the position, so
    // it is updated along with the banner.
    context_->bannerGravity = gravity_;
    context_->RefreshBackground(state_ == State::Showing);
  }
}

// Fills offer_ from a rule's JSON and returns false if the text cannot be used. Load must set
// ruleId_ first, because a fallback identifier is made from it.
bool DesktopAdUnit::ReadOffer(const std::string& data) {
  // Cleared first, so a failed read leaves nothing of the previous offer.
  offer_ = {};
  nlohmann::json j = ReadObject(data);
  if (!j.is_object()) return false;
  // A missing key and a value that is not a string both read as empty text.
  auto text = [&](const char* key) { return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string(); };
  // The title is laid out on the ad: one from a server is cut to what the ad can show.
  offer_.title = engine::CutUtf8(text("T"), kMaxTitleBytes);
  // Game offers cannot do without a title, which they display and may use as identifier. Other
  // offers may lack one; the full-screen ad then shows its stock line.
  if (kind_ == AdKind::GameTop || network_.number == 9) {
    if (offer_.title.empty()) return false;
    // A rating of 7 becomes 5 and -2 becomes 0; one that is missing or not a whole number, such as
    // 4.5, counts as 0.
    offer_.stars = j.contains("R") && j["R"].is_number_integer() ? std::clamp(j["R"].get<int>(), 0, 5) : 0;
    offer_.id = text("C").empty() ? offer_.title : text("C");
  } else {
    offer_.line = text("D");
    // With no identifier in the data, rule 12 gives "cross-12".
    offer_.id = text("Y").empty() ? "cross-" + std::to_string(ruleId_) : text("Y");
  }
  return true;
}

void DesktopAdUnit::Load(const std::string& identifierOrData, int ruleIdOrLevel) {
  // From here on, the answer to an earlier load no longer matches and is ignored, so two quick
  // loads produce one answer.
  ++generation_;
  DropView();
  state_ = State::Loading;
  rewarded_ = false;
  // Outside networks are given an identifier and a price level; the maker's own
  // channels a rule's data and its identifier.
  const bool own = IsOwnNetwork(network_.number) || kind_ == AdKind::GameTop;
  // Own channels have no price level and use the first entry of the fill table. Outside levels are
  // clamped because level_ indexes both that table and kLevelNames: a level of 5 is treated as 2.
  level_ = own ? 0 : std::clamp(ruleIdOrLevel, 0, 2);
  ruleId_ = own ? ruleIdOrLevel : -1;
  const NetworkFill& fill = context_->fills.For(NetworkKey(network_.member));
  const LevelFill& at = fill.levels[level_];

  bool loaded = false;
  int code = 0;
  std::string message;
  // The first check that fails decides the code. The fill draw comes last, so a load refused
  // earlier takes nothing from the draws. The offer check also stores the offer as it goes.
  if (!context_->startedNetworks.count(network_.number)) {
    code = 6;
    message = "network " + NetworkKey(network_.member) + " was not started";
  } else if (!own && identifierOrData.empty()) {
    code = 1;
    message = "no ad-unit identifier";
  } else if ((network_.number == 0 || network_.number == 9 || kind_ == AdKind::GameTop) && !ReadOffer(identifierOrData)) {
    code = 8;
    message = "the rule carries no offer";
  } else if (context_->draws.Fills(at.fill)) {
    loaded = true;
    if (network_.number == 1 || network_.number == 2)
      offer_ = {Tr(context_->engine, "A friendly test ad"), Tr(context_->engine, "from the maker's own channel"), -1,
                "house-" + std::to_string(ruleId_)};
  } else {
    code = context_->draws.FailCode(fill.failCodes);
    message = FailureText(code);
  }
  // The result is already fixed and travels with the closure; the latency delays just the report.
  // Until then the state stays Loading and Show refuses.
  std::weak_ptr<DesktopAdUnit> self = weak_from_this();
  unsigned generation = generation_;
  context_->After(at.latency, [self, generation, loaded, code, message] {
    auto unit = self.lock();
    if (unit && unit->generation_ == generation) unit->Finish(loaded, code, message);
  });
}

void DesktopAdUnit::Finish(bool loaded, int code, const std::string& message) {
  if (!loaded) {
    state_ = State::None;
    // Called directly, not through Deliver, since Finish already runs from the context's queue,
    // outside the SDK's call to Load. The state is set beforehand, so a handler that loads again
    // at once is not overwritten.
    proxy_->Call("OnFailedToLoad", code, message);
    return;
  }
  state_ = State::Ready;
  // The maker's own ads come with the maker's data: which rule and which ad.
  if (IsOwnNetwork(network_.number) || kind_ == AdKind::GameTop) proxy_->Call("OnCrossData", ruleId_, offer_.id);
  proxy_->Call("OnLoaded");
}

std::string DesktopAdUnit::Describe() const {
  std::string network = NetworkKey(network_.member);
  if (IsOwnNetwork(network_.number) || kind_ == AdKind::GameTop)
    return network + " \u00b7 " + engine::FormatText(Tr(context_->engine, "rule %d"), {std::to_string(ruleId_)});
  return network + " \u00b7 " + Tr(context_->engine, kLevelNames[level_]);
}

void DesktopAdUnit::Show(int showTime) {
  // A repeated Show is ignored silently; it neither builds a second view nor sends a second
  // OnShowing.
  if (state_ == State::Showing) return;
  if (state_ != State::Ready) {
    engine::Log::Warning(className() + ": Show before an ad has loaded");
    return;
  }
  state_ = State::Showing;
  switch (kind_) {
    case AdKind::Banner:
      BuildBanner();
      context_->RefreshBackground(true);
      break;
    case AdKind::Interstitial:
    case AdKind::Reward:
      BuildFullScreen(showTime);
      break;
    case AdKind::GameTop:
      BuildGameTop();
      break;
  }
  Deliver([](engine::JavaObject& sdk) { sdk.Call("OnShowing"); });
}

void DesktopAdUnit::Hide() {
  // Full-screen ads cannot be hidden from outside; they end through their close button or through
  // Destroy or a new Load.
  if (state_ != State::Showing || kind_ == AdKind::Interstitial || kind_ == AdKind::Reward) return;
  // Still loaded: the next Show puts the same ad back.
  state_ = State::Ready;
  DropView();
  if (kind_ == AdKind::Banner) context_->RefreshBackground(false);
}

void DesktopAdUnit::Destroy() {
  ++generation_;
  // Read before the state is reset, because the strip behind the banner needs refreshing only if
  // this unit was showing one.
  bool wasBanner = kind_ == AdKind::Banner && state_ == State::Showing;
  state_ = State::None;
  DropView();
  if (wasBanner) context_->RefreshBackground(false);
}

// Runs from the close button. Both events go out even if a new load or a destroy comes first,
// since the SDK must still learn that this ad ended. They are queued in this order, so OnClosed
// arrives before OnDestroy.
void DesktopAdUnit::Close() {
  DropView();
  state_ = State::None;
  Deliver([](engine::JavaObject& sdk) { sdk.Call("OnClosed"); }, true);
  // The plugin lets an ad go once it has closed; the SDK then loads the next one.
  Deliver([](engine::JavaObject& sdk) { sdk.Call("OnDestroy"); }, true);
}

void DesktopAdUnit::DropView() {
  // The view may already be gone or never have been built, in which case there is nothing to
  // destroy. Calling this twice is harmless.
  if (engine::GameObject* v = view_.Get()) v->engine().Destroy(*v);
  view_ = nullptr;
}

void DesktopAdUnit::BuildBanner() {
  PluginOverlay& overlay = context_->Overlay();
  engine::GameObject& view = ui::Box(overlay.gameObject(), "Banner", {kBannerWidth, kBannerHeight}, {0, 0}, ui::kOrange);
  // Below any full-screen ad or dialog already open.
  view.transform().SetAsFirstSibling();
  auto& anchor = view.AddComponent<Anchor>();
  anchor.gravity = gravity_;
  anchor.size = {kBannerWidth, kBannerHeight};
  anchor.Place();
  std::weak_ptr<DesktopAdUnit> self = weak_from_this();
  // The body is 8 units smaller than the view in both directions, which leaves a 4-unit orange
  // frame.
  auto& body = ui::PushButton(view, "Body", "", {kBannerWidth - 8, kBannerHeight - 8}, {0, 0}, ui::kSun, [self] {
    if (auto unit = self.lock()) unit->Deliver([](engine::JavaObject& sdk) { sdk.Call("OnClicked"); });
  });
  ui::TestBadge(body.gameObject(), {-kBannerWidth / 2 + 76, 0});
  ui::Label(body.gameObject(), "Title", Tr(context_->engine, "Test banner"), 26, ui::kNavy, {380, 34}, {70, 13}, true);
  ui::Label(body.gameObject(), "Network", Describe(), 20, ui::kNavy, {380, 26}, {70, -16});
  view_ = view;
}

void DesktopAdUnit::BuildFullScreen(int showTime) {
  const bool reward = kind_ == AdKind::Reward;
  PluginOverlay& overlay = context_->Overlay();
  engine::GameObject& view =
      ui::Box(overlay.gameObject(), reward ? "Rewarded" : "Interstitial", {1280, 720}, {0, 0}, ui::kDim, true);
  view.AddComponent<Anchor>().mode = Anchor::Mode::FullScreen;
  view.GetComponent<Anchor>()->Place();
  view_ = view;
  std::weak_ptr<DesktopAdUnit> self = weak_from_this();
  const engine::Color frame = reward ? ui::kLilac : ui::kSky;

  engine::GameObject& card = ui::Box(view, "Card", kCardSize, {0, 0}, frame);
  // Shrinking to fit is the card's own job: the overlay scales by height, so on a narrow screen a
  // card 880 units wide could otherwise stick out.
  auto& fit = card.AddComponent<FitInside>();
  fit.size = kCardSize;
  fit.Place();
  auto& body = ui::PushButton(card, "Body", "", kCardSize - glm::vec2(16, 16), {0, -4}, ui::kCream, [self] {
    if (auto unit = self.lock()) unit->Deliver([](engine::JavaObject& sdk) { sdk.Call("OnClicked"); });
  });
  body.transform().SetLocalPosition({0, -4, 0});
  // Half the card's height, 270; the header is centred 44 below that, at 226, and with its height
  // of 88 reaches exactly to the card's top edge.
  const float top = kCardSize.y / 2;
  ui::TestBadge(card, {-kCardSize.x / 2 + 90, top - 44});
  ui::Label(card, "Title", Tr(context_->engine, reward ? "Test rewarded ad" : "Test interstitial"), 40, ui::kWhite, {560, 60},
            {0, top - 44}, true);
  // The header band behind the title.
  engine::GameObject& band = ui::Box(card, "Header", {kCardSize.x, 88}, {0, top - 44}, frame);
  // The band is created last and would cover the badge and the title. Index 1 puts it just above
  // the body, whose top it overlaps, and below the rest.
  band.transform().SetSiblingIndex(1);
  ui::Label(body.gameObject(), "Star", "\u2605", 150, ui::kSun, {300, 170}, {0, 40});
  std::string line = offer_.title.empty() ? Tr(context_->engine, "A pretend ad for testing. Nothing to buy here!") : offer_.title;
  ui::Label(body.gameObject(), "Line", line, 28, ui::kNavy, {780, 40}, {0, -80}, true);
  ui::Label(body.gameObject(), "Network", Describe(), 24, ui::kNavy, {780, 34}, {0, -120});

  auto& close = ui::PushButton(
      card, "Close", "X", {72, 72}, {kCardSize.x / 2 - 50, top - 44}, ui::kPink,
      [self] {
        if (auto unit = self.lock()) unit->Close();
      },
      40);
  close.gameObject().AddComponent<engine::BackKey>();  // the back key closes the ad once it may be closed
  // Sits on the view, so it goes when the view is destroyed: a rewarded ad closed early never
  // reaches its reward.
  auto& countdown = view.AddComponent<Countdown>();
  if (!reward) {
    // The close button comes once the show time has run.
    close.gameObject().SetActive(false);
    engine::Text& wait = ui::Label(card, "CloseIn", "", 22, ui::kWhite, {200, 40}, {kCardSize.x / 2 - 110, top - 44}, true);
    engine::Ref<engine::GameObject> closeRef(close.gameObject()), waitRef(wait.gameObject());
    // A show time of zero or less ends at the countdown's first update.
    countdown.remaining = static_cast<float>(std::max(0, showTime));
    const std::string closeIn = Tr(context_->engine, "Close in %d");
    // The label is captured by reference, so the Ref beside it is tested before each use in case
    // the object has been destroyed. Rounding up shows 5 for 4.2 seconds left.
    countdown.onTick = [&wait, waitRef, closeIn](float left) {
      if (waitRef) wait.text = engine::FormatText(closeIn, {std::to_string(static_cast<int>(std::ceil(left)))});
    };
    countdown.onDone = [closeRef, waitRef] {
      if (closeRef) closeRef->SetActive(true);
      if (waitRef) waitRef->SetActive(false);
    };
    // Called once by hand so that the label has its text before the first update.
    countdown.onTick(countdown.remaining);
    return;
  }
  // The rewarded ad: a bar fills while the time runs; the reward comes at its end.
  const int seconds = showTime > 0 ? showTime : kDefaultRewardSeconds;
  constexpr float kBarWidth = 600;
  ui::Box(body.gameObject(), "Bar", {kBarWidth, 28}, {0, -160}, ui::kWhite);
  engine::GameObject& fill = ui::Box(body.gameObject(), "BarFill", {0, 28}, {-kBarWidth / 2, -160}, ui::kMint);
  // With the pivot on the left edge, the bar grows to the right from its fixed start at -300
  // instead of from its middle.
  fill.GetComponent<engine::RectTransform>()->pivot = {0, 0.5f};
  engine::Text& left = ui::Label(body.gameObject(), "RewardIn", "", 26, ui::kNavy, {400, 36}, {0, -198}, true);
  engine::Ref<engine::GameObject> fillRef(fill), leftRef(left.gameObject());
  countdown.remaining = static_cast<float>(seconds);
  const std::string rewardIn = Tr(context_->engine, "Reward in %d s");
  countdown.onTick = [&left, &fill, leftRef, fillRef, seconds, rewardIn](float remaining) {
    if (!leftRef || !fillRef) return;
    left.text = engine::FormatText(rewardIn, {std::to_string(static_cast<int>(std::ceil(remaining)))});
    // With 2 of 5 seconds left the width is 600 * (1 - 0.4) = 360; the last tick passes 0 and
    // fills the bar.
    fill.GetComponent<engine::RectTransform>()->sizeDelta.x = kBarWidth * (1 - remaining / seconds);
  };
  const std::string earned = Tr(context_->engine, "Reward earned!") + " \u2605";
  countdown.onDone = [self, &left, leftRef, earned] {
    if (leftRef) left.text = earned;
    auto unit = self.lock();
    // One reward per load: the flag is cleared only in Load. The event is sent even if the unit is
    // reloaded or destroyed before the queue runs, so an earned reward is not lost.
    if (!unit || unit->rewarded_) return;
    unit->rewarded_ = true;
    unit->Deliver([](engine::JavaObject& sdk) { sdk.Call("OnRewarded"); }, true);
  };
  countdown.onTick(countdown.remaining);
  // A video ad's sound switch; the plugin reports the volume it leaves.
  auto context = context_;
  const std::string soundOn = Tr(context_->engine, "Sound: on"), soundOff = Tr(context_->engine, "Sound: off");
  engine::Button& sound = ui::PushButton(card, "Sound", context->videoVolume > 0 ? soundOn : soundOff, {180, 48},
                                         {-kCardSize.x / 2 + 116, -top + 40}, ui::kSky, nullptr, 22);
  engine::Ref<engine::GameObject> soundRef(sound.gameObject());
  sound.onClick += engine::Delegate<void()>([context, soundRef, soundOn, soundOff] {
    if (!soundRef) return;
    // The volume lives in the context, so the next rewarded ad starts with the same setting. The
    // switch knows two values: from 40 it goes to 0, then to 100.
    context->videoVolume = context->videoVolume > 0 ? 0 : 100;
    if (auto* label = soundRef->transform().Find("Label"))
      if (auto* t = label->gameObject().GetComponent<engine::Text>()) t->text = context->videoVolume > 0 ? soundOn : soundOff;
    if (context->videoVolumeChanged) context->videoVolumeChanged(context->videoVolume);
  });
}

void DesktopAdUnit::BuildGameTop() {
  PluginOverlay& overlay = context_->Overlay();
  engine::GameObject& view = ui::Box(overlay.gameObject(), "GameTop", kGameTopSize, {0, 0}, ui::kMint);
  view.transform().SetAsFirstSibling();
  auto& anchor = view.AddComponent<Anchor>();
  anchor.gravity = gravity_;
  anchor.size = kGameTopSize;
  anchor.Place();
  view_ = view;
  std::weak_ptr<DesktopAdUnit> self = weak_from_this();
  const glm::vec2 inner = kGameTopSize - glm::vec2(8, 8);
  auto& body = ui::PushButton(view, "Body", "", inner, {0, 0}, ui::kCream, [self] {
    if (auto unit = self.lock()) unit->Deliver([](engine::JavaObject& sdk) { sdk.Call("OnClicked"); });
  });
  engine::GameObject& b = body.gameObject();
  ui::TestBadge(b, {-inner.x / 2 + 50, inner.y / 2 - 20}, 0.75f);
  engine::GameObject& icon = ui::Box(b, "Icon", {76, 76}, {-inner.x / 2 + 50, -18}, ui::kSky);
  std::string initial = offer_.title.substr(0, 1);
  ui::Label(icon, "Initial", initial, 48, ui::kWhite, {76, 76}, {0, 0}, true);
  ui::Label(b, "Title", offer_.title, 26, ui::kNavy, {280, 36}, {-20, 10}, true, engine::TextAnchor::MiddleLeft);
  ui::Label(b, "Stars", Stars(offer_.stars), 30, ui::kOrange, {280, 36}, {-20, -28}, false, engine::TextAnchor::MiddleLeft);

  // The other offers of the strip, each a small button of its own.
  std::vector<std::string> all;
  try {
    // Unlike the events, this is a question that needs its answer during Show. If the call throws,
    // the ad still appears, without the extra offers.
    all = proxy_->Call<std::vector<std::string>>("GetBlockInfoGameTopAll");
  } catch (const engine::JavaException& e) {
    engine::Log::Warning(className() + ": " + e.what());
  }
  // Rows are centred at 38, 0 and -38; at 30 high they leave gaps of 8, and three of them fit the
  // inner height of 124.
  float y = inner.y / 2 - 24;
  int shown = 0;
  for (const std::string& text : all) {
    nlohmann::json j = ReadObject(text);
    if (!j.is_object() || !j.contains("T") || !j["T"].is_string()) continue;
    std::string title = engine::CutUtf8(j["T"].get<std::string>(), kMaxTitleBytes);
    // Falls back to the title just as ReadOffer does, so that the comparison below recognises the
    // main offer in the list and leaves it out.
    std::string id =
        j.contains("C") && j["C"].is_string() && !j["C"].get<std::string>().empty() ? j["C"].get<std::string>() : title;
    if (id == offer_.id || shown == 3) continue;
    ui::PushButton(
        b, "Offer" + std::to_string(shown), title, {140, 30}, {inner.x / 2 - 78, y}, ui::kSky,
        [self, id] {
          // The identifier is copied into both closures, because the event runs long after this
          // loop has ended.
          if (auto unit = self.lock()) unit->Deliver([id](engine::JavaObject& sdk) { sdk.Call("OnClickedGameList", id); });
        },
        18);
    y -= 38;
    ++shown;
  }
}

}  // namespace plugin
