/*
 * Turns a button type into the text of its member name, one case per member, returning views of
 * string literals that stay valid for the whole run.
 */
#include "settings/EButtonType.h"

namespace Zelk::Setting {

std::string_view Name(EButtonType type) {
  switch (type) {
    case EButtonType::None:
      return "None";
    case EButtonType::Exit:
      return "Exit";
    case EButtonType::Music:
      return "Music";
    case EButtonType::Sound:
      return "Sound";
    case EButtonType::Privacy:
      return "Privacy";
    case EButtonType::Terms:
      return "Terms";
    case EButtonType::Language:
      return "Language";
    case EButtonType::MoreGame:
      return "MoreGame";
    case EButtonType::ScrollMoving:
      return "ScrollMoving";
    case EButtonType::ToLinkPolicyAndTerms:
      return "ToLinkPolicyAndTerms";
    case EButtonType::GoToSite:
      return "GoToSite";
    case EButtonType::Answer:
      return "Answer";
  }
  // Reached by a number cast to the type that names no member, such as 6, which the enum skips.
  return {};
}

}  // namespace Zelk::Setting
