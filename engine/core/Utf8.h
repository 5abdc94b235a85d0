#pragma once
// Cutting text that came from outside to a length the program can lay out, without
// splitting a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// `text` when it has at most `maxBytes` bytes; else its longest start of at most that
// many bytes that ends between two UTF-8 characters.
inline std::string CutUtf8(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  std::size_t end = maxBytes;
  // Back over continuation bytes (10xxxxxx) to the start of the character cut in two.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

}  // namespace engine
