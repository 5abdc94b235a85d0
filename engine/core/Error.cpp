/*
 * Turns text into a printable copy by cutting it first and escaping it after, so the limit counts
 * input bytes and the result can be longer.
 */
#include "engine/core/Error.h"

namespace engine {

std::string_view Utf8Prefix(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text;
  // Cutting "aé" (bytes 61 c3 a9) at 2 finds a9, steps back to c3 and keeps "a".
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string Printable(std::string_view text, std::size_t max) {
  const bool cut = text.size() > max;
  text = Utf8Prefix(text, max);
  std::string out;
  out.reserve(text.size() + (cut ? 3 : 0));
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  if (cut) out += "...";
  return out;
}

}  // namespace engine
