#pragma once
// The game's pages and popups, in the order the page manager builds them.
#include <vector>

#include "game/shell/UiManager.h"

namespace ZelkProject {

std::vector<UiManager::PageEntry> GamePageTable();
std::vector<UiManager::PopupEntry> GamePopupTable();

}  // namespace ZelkProject
