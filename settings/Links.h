#pragma once
// The menu's ways out of the app: the maker's site and other games, reached through
// the ads SDK's facade, and every address opened with the engine's link opener (which
// lets only web and store links leave the app). Only views behind the parental gate
// call these.
#include <string>

namespace engine {
class Engine;
}

namespace Zelk::Setting {

// The maker's site as the SDK facade holds it; empty while the SDK does not exist.
std::string SiteAddress();
// The maker's other games in the store, through the SDK; false while it does not exist.
bool MoreGames();
// Opens the address in the system's browser; false when it was not opened.
bool OpenLink(engine::Engine& engine, const std::string& url);

}  // namespace Zelk::Setting
