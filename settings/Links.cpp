/*
 * Reaches the store, the rating and the maker's site through the ads SDK, which is looked up
 * afresh on each call and may be absent.
 */
#include "settings/Links.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "sdk/core/Ads.h"

namespace Zelk::Setting {

namespace {

Zelk::Ads::SDK::IAds* Sdk() {
  Zelk::Ads::SDK::IAds* ads = Zelk::Ads::SDK::ZelkAds::_get();
  if (!ads) engine::Log::Warning("settings: the ads SDK is not running, so there is nowhere to go");
  return ads;
}

}  // namespace

std::string SiteAddress() {
  Zelk::Ads::SDK::IAds* ads = Sdk();
  return ads ? ads->_urlYourSite() : std::string();
}

// True means only that the SDK was there to ask.
bool MoreGames() {
  Zelk::Ads::SDK::IAds* ads = Sdk();
  if (ads) ads->MoreGames();
  return ads != nullptr;
}

void RateApp(std::function<void()> _done) {
  Zelk::Ads::SDK::IAds* ads = Sdk();
  if (!ads) {
    if (_done) _done();
    return;
  }
  // The dialog's answer arrives later, so the SDK is looked up again then. Whatever the answer,
  // _done runs, after the store call on a yes.
  const bool opened = ads->RateApp([_done](Zelk::Ads::EButtonResponse _answer) {
    if (_answer == Zelk::Ads::EButtonResponse::_YES)
      if (Zelk::Ads::SDK::IAds* sdk = Zelk::Ads::SDK::ZelkAds::_get()) sdk->RateAppGotoMarket();
    if (_done) _done();
  });
  // With the dialog open, calling _done is left to the callback above.
  if (opened) return;
  ads->RateAppGotoMarket();
  if (_done) _done();
}

bool OpenLink(engine::Engine& engine, const std::string& url) {
  if (url.empty()) return false;
  return engine.backend().GetDevice().OpenUrl(url);
}

}  // namespace Zelk::Setting
