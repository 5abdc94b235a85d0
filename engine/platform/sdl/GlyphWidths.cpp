#include "engine/platform/sdl/GlyphWidths.h"

#include <hb-ft.h>

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Error.h"

namespace engine {

namespace {

constexpr std::int16_t kUnknown = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t kUnsure = kUnknown + 1;

// SDL_ttf turns 1/64 pixels into whole ones by rounding down.
int Floor64(int v) { return (v & -64) / 64; }

// The code point of the well-formed UTF-8 sequence at s[at] and its length, or 0
// when it is not one (a NUL ends SDL_ttf's string, and a broken sequence becomes a
// replacement character in the shaping; both go to SDL_ttf itself).
std::uint32_t Decode(std::string_view s, std::size_t at, std::size_t& length) {
  auto byte = [&](std::size_t i) { return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0u; };
  auto follows = [&](std::size_t i, unsigned lo, unsigned hi) { return byte(i) >= lo && byte(i) <= hi; };
  const unsigned c = byte(0);
  if (c >= 0x01 && c < 0x80) {
    length = 1;
    return c;
  }
  if (c >= 0xC2 && c <= 0xDF && follows(1, 0x80, 0xBF)) {
    length = 2;
    return (c & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
  }
  if (c >= 0xE0 && c <= 0xEF) {
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;  // no overlong forms, no surrogates
    if (!follows(1, lo, hi) || !follows(2, 0x80, 0xBF)) return 0;
    length = 3;
    return (c & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    if (!follows(1, lo, hi) || !follows(2, 0x80, 0xBF) || !follows(3, 0x80, 0xBF)) return 0;
    length = 4;
    return (c & 0x07u) << 18 | (byte(1) & 0x3Fu) << 12 | (byte(2) & 0x3Fu) << 6 | (byte(3) & 0x3Fu);
  }
  return 0;
}

void Encode(std::uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

GlyphWidths::GlyphWidths(FT_Library library, TTF_Font* font, const std::filesystem::path& file, int pixels) : font_(font) {
  // SDL_ttf's own setup: its point size at 72 dpi is the pixel size, and the shaping
  // loads glyphs with the hinting the font draws with, left to right, no script.
  if (FT_New_Face(library, file.c_str(), 0, &face_) != 0) throw Error("cannot open font " + file.string() + " for measuring");
  if (FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(pixels) * 64, 0, 0) != 0) {
    FT_Done_Face(face_);
    throw Error("cannot size font " + file.string() + " for measuring");
  }
  shaper_ = hb_ft_font_create_referenced(face_);
  hb_ft_font_set_load_flags(shaper_, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT);
  buffer_ = hb_buffer_create();
}

GlyphWidths::~GlyphWidths() {
  hb_buffer_destroy(buffer_);
  hb_font_destroy(shaper_);
  FT_Done_Face(face_);  // the shaper held a reference of its own
}

int GlyphWidths::Pen::Width() const { return std::max(maxX, Floor64(x)) - minX; }

int GlyphWidths::SdlWidth(const char* utf8) const {
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font_, utf8, &w, &h) != 0) return -1;
  return w;
}

unsigned GlyphWidths::Shape(const std::string& utf8) {
  hb_buffer_clear_contents(buffer_);
  hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer_, HB_SCRIPT_UNKNOWN);
  hb_buffer_add_utf8(buffer_, utf8.data(), static_cast<int>(utf8.size()), 0, -1);
  hb_shape(shaper_, buffer_, nullptr, 0);
  return hb_buffer_get_length(buffer_);
}

GlyphWidths::Glyph GlyphWidths::Learn(std::uint32_t codePoint) {
  Glyph g;
  g.known = true;
  std::string s;
  Encode(codePoint, s);
  unsigned count = Shape(s);
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, nullptr);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, nullptr);
  // One glyph of its own, the one the character map names (SDL_ttf's metrics are
  // looked up by character), placed on the pen.
  if (count != 1 || info[0].cluster != 0 || info[0].codepoint != FT_Get_Char_Index(face_, codePoint) || pos[0].x_offset != 0 ||
      pos[0].y_offset != 0 || pos[0].y_advance != 0 || pos[0].x_advance < 0)
    return g;
  int minX = 0, maxX = 0;
  if (TTF_GlyphMetrics32(font_, codePoint, &minX, &maxX, nullptr, nullptr, nullptr) != 0) return g;
  g.advance = pos[0].x_advance;
  g.left = minX;
  g.right = maxX;
  // What is summed must give what SDL_ttf measures, alone to begin with.
  Pen pen;
  pen.minX = std::min(0, g.left);
  pen.maxX = std::max(0, g.right);
  pen.x = g.advance;
  g.sure = pen.Width() == SdlWidth(s.c_str());
  return g;
}

const GlyphWidths::Glyph* GlyphWidths::Find(std::uint32_t codePoint) {
  if (codePoint < latin_.size()) {
    Glyph& g = latin_[codePoint];
    if (!g.known) g = Learn(codePoint);
    return &g;
  }
  if (auto it = others_.find(codePoint); it != others_.end()) return &it->second;
  if (others_.size() >= kMaxGlyphs) return nullptr;
  return &others_.emplace(codePoint, Learn(codePoint)).first->second;
}

std::optional<int> GlyphWidths::LearnPair(std::uint32_t first, std::uint32_t second) {
  std::string s;
  Encode(first, s);
  const std::size_t split = s.size();
  Encode(second, s);
  const Glyph* a = Find(first);
  const Glyph* b = Find(second);
  if (!a || !b || !a->sure || !b->sure) return std::nullopt;
  unsigned count = Shape(s);
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, nullptr);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, nullptr);
  // Together they stay the same two glyphs (no ligature, no mark on a base), the
  // second as it was alone; only the first's advance may change (kerning).
  if (count != 2 || info[0].cluster != 0 || info[1].cluster != split || info[0].codepoint != FT_Get_Char_Index(face_, first) ||
      info[1].codepoint != FT_Get_Char_Index(face_, second))
    return std::nullopt;
  for (unsigned i = 0; i < 2; ++i)
    if (pos[i].x_offset != 0 || pos[i].y_offset != 0 || pos[i].y_advance != 0) return std::nullopt;
  if (pos[1].x_advance != b->advance) return std::nullopt;
  const int kerning = pos[0].x_advance - a->advance;
  // Widths only grow as a text goes on, as the line breaking assumes, and the
  // summed pair measures what SDL_ttf measures.
  if (kerning + b->advance < 0 || kerning <= kUnsure || kerning > std::numeric_limits<std::int16_t>::max()) return std::nullopt;
  Pen pen;
  pen.previous = first;
  pen.started = true;
  pen.minX = std::min(0, a->left);
  pen.maxX = std::max(0, a->right);
  pen.x = a->advance + kerning;
  pen.minX = std::min(pen.minX, Floor64(pen.x) + b->left);
  pen.maxX = std::max(pen.maxX, Floor64(pen.x) + b->right);
  pen.x += b->advance;
  if (pen.Width() != SdlWidth(s.c_str())) return std::nullopt;
  return kerning;
}

std::optional<int> GlyphWidths::Kerning(std::uint32_t first, std::uint32_t second) {
  if (first < 256 && second < 256) {
    if (latinPairs_.empty()) latinPairs_.assign(256 * 256, kUnknown);
    std::int16_t& k = latinPairs_[first * 256 + second];
    if (k == kUnknown) {
      const std::optional<int> learnt = LearnPair(first, second);
      k = learnt ? static_cast<std::int16_t>(*learnt) : kUnsure;
    }
    if (k == kUnsure) return std::nullopt;
    return k;
  }
  const std::uint64_t key = static_cast<std::uint64_t>(first) << 32 | second;
  auto it = otherPairs_.find(key);
  if (it == otherPairs_.end()) {
    if (otherPairs_.size() >= kMaxPairs) return std::nullopt;
    const std::optional<int> learnt = LearnPair(first, second);
    it = otherPairs_.emplace(key, learnt ? static_cast<std::int16_t>(*learnt) : kUnsure).first;
  }
  if (it->second == kUnsure) return std::nullopt;
  return it->second;
}

bool GlyphWidths::Add(Pen& pen, std::uint32_t codePoint) {
  // Far beyond any line, and short of where the 1/64 pixels would overflow.
  constexpr int kFarthest = 1 << 29;
  const Glyph* g = Find(codePoint);
  if (!g || !g->sure || pen.x > kFarthest) return false;
  if (pen.started) {
    const std::optional<int> kerning = Kerning(pen.previous, codePoint);
    if (!kerning) return false;
    pen.x += *kerning;
  }
  // SDL_ttf: the glyph's pixels start at the pen rounded down; the text spans from
  // the leftmost pixel (or the start) to the rightmost pixel or the final pen.
  const int at = Floor64(pen.x);
  pen.minX = std::min(pen.minX, at + g->left);
  pen.maxX = std::max(pen.maxX, at + g->right);
  pen.x += g->advance;
  pen.previous = codePoint;
  pen.started = true;
  return true;
}

std::optional<int> GlyphWidths::Width(std::string_view s) {
  Pen pen;
  for (std::size_t at = 0, length = 0; at < s.size(); at += length) {
    const std::uint32_t c = Decode(s, at, length);
    if (c == 0 || !Add(pen, c)) return std::nullopt;
  }
  return pen.Width();
}

std::optional<std::size_t> GlyphWidths::FittingBytes(std::string_view s, int limit) {
  Pen pen;
  std::size_t cut = 0;
  for (std::size_t at = 0, length = 0; at < s.size(); at += length) {
    const std::uint32_t c = Decode(s, at, length);
    if (c == 0 || !Add(pen, c)) return std::nullopt;
    if (cut > 0 && pen.Width() > limit) break;
    cut = at + length;
  }
  return cut;
}

}  // namespace engine
