/*
 * Lowercases a copy of the name and compares it with fixed spellings, so "Esc" and "ESCAPE" both
 * give Key::Escape.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

std::optional<Key> KeyNamed(std::string_view name) {
  std::string lower(name);
  // Taking unsigned char keeps negative values, undefined for tolower, away from it.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "escape" || lower == "esc") return Key::Escape;
  if (lower == "f11") return Key::F11;
  if (lower == "enter" || lower == "return") return Key::Enter;
  return std::nullopt;
}

}  // namespace engine
