#pragma once
// The engine's error: thrown for a missing object, a bad template, a misuse of the
// tree. The loop catches it per tick and per component, logs it and goes on.
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Text from outside (a file, the command line, a link) made safe to print: control
// characters become escapes (\n, \t, \x1b), so an input can neither split a message
// into lines nor send commands to a terminal. Text longer than `max` bytes is cut
// and ends in "...".
std::string Printable(std::string_view text, std::size_t max = std::string_view::npos);

// The longest start of `text` of at most `max` bytes that does not end inside a
// UTF-8 sequence.
std::string_view Utf8Prefix(std::string_view text, std::size_t max);

class Error : public std::runtime_error {
 public:
  // Messages quote inputs (names, keys, paths), so they are made printable here once.
  explicit Error(const std::string& message) : std::runtime_error(Printable(message)) {}
};

}  // namespace engine
