/*
 * Parses text with a callback that throws on deep nesting, and turns that and the library's own
 * exceptions into an Error naming the file.
 */
#include "engine/assets/Json.h"

#include "engine/core/Error.h"

namespace engine {

nlohmann::json ParseJson(std::string_view text, const std::string& file) {
  using json = nlohmann::json;
  struct TooDeep {};
  const json::parser_callback_t limit = [](int depth, json::parse_event_t event, json&) {
    // The outermost container has depth 0, so the 513th nested one throws.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) && depth >= kMaxJsonDepth)
      throw TooDeep{};
    return true;
  };
  try {
    return json::parse(text, limit);
  } catch (const TooDeep&) {
    throw Error(file + ": not valid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  } catch (const json::exception& e) {
    throw Error(file + ": not valid JSON: " + e.what());
  }
}

}  // namespace engine
