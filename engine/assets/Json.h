#pragma once
// The one way the engine reads a JSON document (templates, animator controllers,
// sprite settings): whatever is wrong with the text is the engine's error naming the
// file, never the JSON library's own exception.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Deeper nesting is refused while parsing, before the tree exists: copying, printing
// or walking a value thousands of levels deep overflows the stack.
inline constexpr int kMaxJsonDepth = 512;

// Throws engine::Error "<file>: not valid JSON: ..." for a malformed document, a
// number out of range ("1e999") or nesting beyond kMaxJsonDepth.
nlohmann::json ParseJson(std::string_view text, const std::string& file);

}  // namespace engine
