/*
 * Holds the numbered constants that tell apart the game's states, pages, popups, cars, tools and
 * sounds, and declares the Name overloads that turn eight of these enums into text. The numbers
 * matter as much as the names: they index the tables in Enumerators.cpp, and SoundCode also picks
 * the audio clip. Inserting or reordering a member means changing whatever relies on its position.
 */
#pragma once
// The game's shared enumerations. The member names of Tools and ToolsSecond double as
// the text keys of quests, repair groups and the game page's check marks.
#include <cstdint>
#include <string_view>

namespace ZelkProject {

struct Enumerators {
  enum class AppState : std::int32_t {
    NONE = 0,
    LOADER = 1,
    MAIN = 2,
    CHOOSE_CAR = 3,
    START = 4,
    GAME = 5,
    FINISH = 6,
    ERORR = 7
  };

  // Values 1 to 6 run parallel to AppState, so GAME and GAME_PAGE are both 5; ERORR, 7, has no
  // page of the same number.
  enum class Page : std::int32_t {
    NONE = 0,
    LOADING_PAGE = 1,
    MAIN_MENU_PAGE = 2,
    CHOOSE_CAR_PAGE = 3,
    START_PAGE = 4,
    GAME_PAGE = 5,
    FINISH_PAGE = 6
  };

  enum class Popup : std::int32_t {
    NONE = 0,
    BANNER_POPUP = 1,
    COLORS = 2,
    STICKER = 3,
    SUBSTITITION_DISC = 4,
    FINISH_POPUP = 5,
    PSI_POPUP = 6,
    DISPLAY_SCAN_POPUP = 7,
    GAS_POPUP = 8
  };

  enum class Level : std::int32_t { CAR_1, CAR_2, CAR_3, CAR_4, CAR_5, CAR_6, CAR_7, CAR_8, CAR_9, CAR_10, CAR_11, CAR_12 };
  // Written by hand, not derived: it has to grow together with Level and the kLevel table.
  static constexpr int LevelCount = 12;

  enum class StateRepair : std::int32_t { START = 0, First = 1, Second = 2, Third = 3, Finish = 4 };

  // NONE comes last, so a zero-initialised value means MOLOTOK, not "no tool".
  enum class Tools : std::int32_t { MOLOTOK = 0, RAG = 1, GPL = 2, GAS = 3, NONE = 4 };
  enum class ToolsSecond : std::int32_t { WRENCH = 0, SPRAY_WITH_OIL = 1, METAL_BRUSH = 2, WIRE = 3, NONE = 4 };
  enum class ToolsThird : std::int32_t { PAINTING = 0, PAINT_STICKERS = 1, SUBSTITUTION = 2, NONE = 3 };

  // The number is the clip's index in the loaded sound list. SoundManager also tests it by range:
  // 0 is the music, 1 to 22 are tracked effects, and a loop up to 18 stops the music.
  enum class SoundCode : std::int32_t {
    BACKGROUND_1 = 0,
    CLICK_1 = 1,
    CLICK_2 = 2,
    CRASH_CAR = 3,
    BUTTON_NEXT = 4,
    FUFU_1 = 5,
    FUFU_2 = 6,
    SELECT_CAR = 7,
    FIXED_CRASH_1 = 8,
    GET_TOOL = 9,
    USE_MOLOTOK = 10,
    USE_GPL = 11,
    USE_RAG = 12,
    USE_WRENCH = 13,
    USE_SPRAY_WITH_OIL = 14,
    USE_METAL_BRUSH = 15,
    USE_PAINTING = 16,
    USE_PAINT_STICKERS = 17,
    USE_SUBSTITUTION = 18,
    USE_TOOL_PUMP = 19,
    USE_TOOL_GAS = 20,
    USE_WIRE = 21,
    COMPLICT_WIRE = 22,
    NONE = 23
  };

  enum class Colors : std::int32_t {
    COLOR_1,
    COLOR_2,
    COLOR_3,
    COLOR_4,
    COLOR_5,
    COLOR_6,
    COLOR_7,
    COLOR_8,
    COLOR_9,
    COLOR_10,
    COLOR_11,
    COLOR_12
  };
  // Zero is NONE here, so STIKER_1 is 1, whereas Colors and Disc start with a real choice at zero.
  enum class Stiker : std::int32_t {
    NONE,
    STIKER_1,
    STIKER_2,
    STIKER_3,
    STIKER_4,
    STIKER_5,
    STIKER_6,
    STIKER_7,
    STIKER_8,
    STIKER_9,
    STIKER_10
  };
  enum class Disc : std::int32_t { DISC_1, DISC_2, DISC_3, DISC_4, DISC_5, DISC_6, DISC_7, DISC_8, DISC_9, DISC_10 };
  enum class Wire : std::int32_t { NONE = 0, RED = 1, GREEN = 2, BLUE = 3 };
  enum class AnimationCar : std::int32_t { NONE = 0, IDLE = 1, START = 2, FINISH = 3 };

  // Member names, as the game keys things by them.
  static std::string_view Name(Level v);
  static std::string_view Name(Tools v);
  static std::string_view Name(ToolsSecond v);
  static std::string_view Name(ToolsThird v);
  static std::string_view Name(SoundCode v);
  static std::string_view Name(AppState v);
  static std::string_view Name(Page v);
  static std::string_view Name(Popup v);
};

}  // namespace ZelkProject
