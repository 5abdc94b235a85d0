#pragma once
// What a tappable object of the settings menu does. The member names double as text:
// the policy and terms view loads "db/" + the name of its type.
#include <cstdint>
#include <string_view>

namespace Zelk::Setting {

enum class EButtonType : std::int32_t {
  None = 0,
  Exit = 1,
  Music = 2,
  Sound = 3,
  Privacy = 4,
  Terms = 5,
  Language = 7,
  MoreGame = 8,
  ScrollMoving = 9,
  ToLinkPolicyAndTerms = 10,
  GoToSite = 11,
  Answer = 12,
};

// The member's name ("Privacy"); empty for a value that names no member.
std::string_view Name(EButtonType type);

}  // namespace Zelk::Setting
