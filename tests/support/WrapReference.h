#pragma once
// Line breaking as plainly as it can be written: every candidate line measured
// whole, a word wider than the box cut by measuring each longer start. Exact, and
// quadratic in a long word; the oracle the text layout is checked and timed against.
#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

inline int ReferenceWidth(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

inline std::size_t ReferenceSequenceLength(std::string_view s, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return std::min(n, s.size() - i);
}

// The lines of one paragraph (no line breaks in it) at `width` pixels.
inline std::vector<std::string> ReferenceWrap(TTF_Font* font, std::string_view paragraph, int width) {
  std::vector<std::string> out;
  std::string line;
  auto flush = [&] {
    out.push_back(line);
    line.clear();
  };
  std::size_t pos = 0;
  bool any = false;
  while (pos <= paragraph.size()) {
    std::size_t end = paragraph.find(' ', pos);
    if (end == std::string_view::npos) end = paragraph.size();
    std::string word(paragraph.substr(pos, end - pos));
    pos = end + 1;
    if (word.empty()) {
      if (pos > paragraph.size()) break;
      continue;
    }
    any = true;
    std::string candidate = line.empty() ? word : line + " " + word;
    if (ReferenceWidth(font, candidate) <= width) {
      line = std::move(candidate);
      continue;
    }
    if (!line.empty()) flush();
    while (!word.empty() && ReferenceWidth(font, word) > width) {
      std::size_t cut = ReferenceSequenceLength(word, 0);
      while (cut < word.size()) {
        std::size_t next = cut + ReferenceSequenceLength(word, cut);
        if (ReferenceWidth(font, word.substr(0, next)) > width) break;
        cut = next;
      }
      line = word.substr(0, cut);
      flush();
      word.erase(0, cut);
    }
    line = std::move(word);
  }
  if (!line.empty() || !any) flush();
  return out;
}

}  // namespace testsupport
