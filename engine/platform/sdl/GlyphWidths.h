#pragma once
// Widths of text exactly as TTF_SizeUTF8 gives them, summed from what each character
// and each pair of neighbours measures (learnt once per font and size) instead of
// shaping the whole string each time: shaping costs far more than the layout that
// needs the widths, and a long text was measured piece by piece many times over.
// Where the sum cannot be trusted (a combining mark, a ligature, a broken or
// unusual sequence, a cache full of rare characters) the answer is "unsure" and the
// caller asks SDL_ttf. Internal to the SDL backend.
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GlyphWidths final {
 public:
  // `font` is SDL_ttf's font of `file` at `pixels` with light hinting; the shaping
  // is set up as SDL_ttf sets up its own. Throws engine::Error when the file fails.
  GlyphWidths(FT_Library library, TTF_Font* font, const std::filesystem::path& file, int pixels);
  ~GlyphWidths();
  GlyphWidths(const GlyphWidths&) = delete;
  GlyphWidths& operator=(const GlyphWidths&) = delete;

  // TTF_SizeUTF8's width of `s` (0 when empty), or nothing when unsure.
  std::optional<int> Width(std::string_view s);
  // Bytes of the longest start of `s` no wider than `limit`, at least its first
  // character, found by widening it a character at a time as measuring each longer
  // start would; nothing when unsure within what was looked at.
  std::optional<std::size_t> FittingBytes(std::string_view s, int limit);

  // Characters and pairs learnt at most (rare ones beyond that are measured by SDL_ttf).
  static constexpr std::size_t kMaxGlyphs = 4096;
  static constexpr std::size_t kMaxPairs = 16384;

 private:
  struct Glyph {
    bool known = false, sure = false;
    int advance = 0;          // 1/64 pixel, as the shaping places the next character
    int left = 0, right = 0;  // the drawn pixels' extent from the pen, whole pixels
  };
  // The pen of a line being measured, in 1/64 pixel.
  struct Pen {
    int x = 0, minX = 0, maxX = 0;
    std::uint32_t previous = 0;
    bool started = false;
    int Width() const;
  };

  bool Add(Pen& pen, std::uint32_t codePoint);
  const Glyph* Find(std::uint32_t codePoint);
  // Shapes the text as SDL_ttf does (left to right, no script) into buffer_: its glyph count.
  unsigned Shape(const std::string& utf8);
  Glyph Learn(std::uint32_t codePoint);
  // The pen's move between the two beyond their own advances, or nothing when unsure.
  std::optional<int> Kerning(std::uint32_t first, std::uint32_t second);
  std::optional<int> LearnPair(std::uint32_t first, std::uint32_t second);
  int SdlWidth(const char* utf8) const;

  TTF_Font* font_;
  FT_Face face_ = nullptr;
  hb_font_t* shaper_ = nullptr;
  hb_buffer_t* buffer_ = nullptr;
  std::array<Glyph, 256> latin_{};
  std::unordered_map<std::uint32_t, Glyph> others_;
  // Pairs of Latin-1 characters by index first * 256 + second; others by both code points.
  std::vector<std::int16_t> latinPairs_;
  std::unordered_map<std::uint64_t, std::int16_t> otherPairs_;
};

}  // namespace engine
