/*
 * Turns enum values into the text of their member names. Each Name overload passes its value to
 * Lookup with the table for that enum, and Lookup uses the value's number as the index. The tables
 * therefore have to list the names in the numeric order of Enumerators.h; nothing here checks that
 * they do.
 */
#include "game/shell/Enumerators.h"

#include <array>

namespace ZelkProject {
namespace {

// The view returned points at a string literal, so it stays valid for the whole run and callers
// may keep it.
template <std::size_t N, class E>
std::string_view Lookup(const std::array<std::string_view, N>& names, E v) {
  // A negative value wraps to a huge unsigned number, so the one bound check below covers both
  // ends: for kTools, 4 gives "NONE", while 5 and -1 both give an empty view.
  auto i = static_cast<std::size_t>(v);
  return i < N ? names[i] : std::string_view{};
}

constexpr std::array<std::string_view, 12> kLevel{"CAR_1", "CAR_2", "CAR_3", "CAR_4",  "CAR_5",  "CAR_6",
                                                  "CAR_7", "CAR_8", "CAR_9", "CAR_10", "CAR_11", "CAR_12"};
constexpr std::array<std::string_view, 5> kTools{"MOLOTOK", "RAG", "GPL", "GAS", "NONE"};
constexpr std::array<std::string_view, 5> kToolsSecond{"WRENCH", "SPRAY_WITH_OIL", "METAL_BRUSH", "WIRE", "NONE"};
// NONE is at index 3 here but at 4 in the two tables above, so a number taken from one tool enum
// does not carry over to another.
constexpr std::array<std::string_view, 4> kToolsThird{"PAINTING", "PAINT_STICKERS", "SUBSTITUTION", "NONE"};
// SoundManager::PlaySound names each sound's scene object with this text.
constexpr std::array<std::string_view, 24> kSound{"BACKGROUND_1",     "CLICK_1",       "CLICK_2",
                                                  "CRASH_CAR",        "BUTTON_NEXT",   "FUFU_1",
                                                  "FUFU_2",           "SELECT_CAR",    "FIXED_CRASH_1",
                                                  "GET_TOOL",         "USE_MOLOTOK",   "USE_GPL",
                                                  "USE_RAG",          "USE_WRENCH",    "USE_SPRAY_WITH_OIL",
                                                  "USE_METAL_BRUSH",  "USE_PAINTING",  "USE_PAINT_STICKERS",
                                                  "USE_SUBSTITUTION", "USE_TOOL_PUMP", "USE_TOOL_GAS",
                                                  "USE_WIRE",         "COMPLICT_WIRE", "NONE"};
constexpr std::array<std::string_view, 8> kAppState{"NONE", "LOADER", "MAIN", "CHOOSE_CAR", "START", "GAME", "FINISH", "ERORR"};
constexpr std::array<std::string_view, 7> kPage{"NONE",       "LOADING_PAGE", "MAIN_MENU_PAGE", "CHOOSE_CAR_PAGE",
                                                "START_PAGE", "GAME_PAGE",    "FINISH_PAGE"};
constexpr std::array<std::string_view, 9> kPopup{"NONE",      "BANNER_POPUP",       "COLORS",
                                                 "STICKER",   "SUBSTITITION_DISC",  "FINISH_POPUP",
                                                 "PSI_POPUP", "DISPLAY_SCAN_POPUP", "GAS_POPUP"};

}  // namespace

std::string_view Enumerators::Name(Level v) { return Lookup(kLevel, v); }
std::string_view Enumerators::Name(Tools v) { return Lookup(kTools, v); }
std::string_view Enumerators::Name(ToolsSecond v) { return Lookup(kToolsSecond, v); }
std::string_view Enumerators::Name(ToolsThird v) { return Lookup(kToolsThird, v); }
std::string_view Enumerators::Name(SoundCode v) { return Lookup(kSound, v); }
std::string_view Enumerators::Name(AppState v) { return Lookup(kAppState, v); }
std::string_view Enumerators::Name(Page v) { return Lookup(kPage, v); }
std::string_view Enumerators::Name(Popup v) { return Lookup(kPopup, v); }

}  // namespace ZelkProject
