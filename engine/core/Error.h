#pragma once
// The engine's error: thrown for a missing object, a bad template, a misuse of the
// tree. The loop catches it per tick and per component, logs it and goes on.
#include <stdexcept>
#include <string>

namespace engine {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
