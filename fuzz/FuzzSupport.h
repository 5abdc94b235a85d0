#pragma once
// What every fuzz target shares: the input as text, and quiet logging (a target that
// prints on every input runs a hundred times slower and says nothing useful).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) { return {reinterpret_cast<const char*>(data), size}; }

inline void Quiet() {
  static const bool once = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)once;
}

}  // namespace fuzz
