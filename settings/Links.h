#pragma once
// The menu's ways out of the app: the maker's site and other games, reached through
// the ads SDK's facade, and every address opened with the engine's link opener (which
// lets only web and store links leave the app). Only views behind the parental gate
// call these.
#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace Zelk::Setting {

// The maker's site as the SDK facade holds it; empty while the SDK does not exist.
std::string SiteAddress();
// The maker's other games in the store, through the SDK; false while it does not exist.
bool MoreGames();
// The SDK's rate dialog; `_done` runs once the rating is over (at once when the SDK
// is not running). A "yes" (the parent liked it) goes on to the store's page to leave
// a review; when the SDK will not open its dialog now (the rule server's next-show
// time has not come, or there was none) the store's page opens straight away, so the
// parent who asked to rate always gets somewhere.
void RateApp(std::function<void()> _done);
// Opens the address in the system's browser; false when it was not opened.
bool OpenLink(engine::Engine& engine, const std::string& url);

}  // namespace Zelk::Setting
