// Widths summed from learnt glyphs are exactly SDL_ttf's, or left to SDL_ttf: a width
// off by one pixel moves a line break, and a sum that gives up on plain text brings
// back the shaping of every piece that made long texts freeze the game.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/platform/sdl/GlyphWidths.h"
#include "engine/platform/sdl/SdlText.h"
#include "support/WrapReference.h"

namespace {

using namespace engine;

// Kerning candidates, Latin-1 and beyond, combining marks, a variation selector, a
// character the font lacks (CJK, emoji), tabs, a zero-width joiner, broken UTF-8.
const std::vector<std::string> kPieces = {
    "a", "AV",    "To",  "T.",     "WA", "Ly",     "r,",      "ffi",    "fl",           "über",     "ÅÄÖ",  "œ",
    "ß", "—",     "€",   "日本語", "😀",  "\t",     "e\u0301", "\u0308", "\u2764\ufe0f", "a\u200db", "\xff", "\xe6\x97",
    "ﬁ", "Ωμέγα", "Жук", "1/2",    "''", "\u00ad", "i",       "j",      "WWWW",         "."};

class GlyphWidthsTest : public ::testing::TestWithParam<int> {
 protected:
  GlyphWidthsTest() {
    TTF_Init();
    FT_Init_FreeType(&library_);
    fonts_ = FindDejaVuFonts();
    const std::filesystem::path& file = bold() ? fonts_.bold : fonts_.regular;
    measured_ = TTF_OpenFont(file.c_str(), GetParam());
    TTF_SetFontHinting(measured_, TTF_HINTING_LIGHT);
    reference_ = TTF_OpenFont(file.c_str(), GetParam());
    TTF_SetFontHinting(reference_, TTF_HINTING_LIGHT);
    widths_ = std::make_unique<GlyphWidths>(library_, measured_, file, GetParam());
  }
  ~GlyphWidthsTest() override {
    widths_.reset();
    TTF_CloseFont(measured_);
    TTF_CloseFont(reference_);
    FT_Done_FreeType(library_);
    TTF_Quit();
  }
  bool bold() const { return GetParam() % 2 == 1; }
  int Width(const std::string& s) { return testsupport::ReferenceWidth(reference_, s); }

  FT_Library library_ = nullptr;
  FontFiles fonts_;
  TTF_Font* measured_ = nullptr;
  TTF_Font* reference_ = nullptr;
  std::unique_ptr<GlyphWidths> widths_;
};

TEST_P(GlyphWidthsTest, WhatIsSummedIsWhatSdlTtfMeasures) {
  std::mt19937 random(static_cast<unsigned>(GetParam()));
  int summed = 0;
  for (int round = 0; round < 400; ++round) {
    std::string s;
    const int pieces = std::uniform_int_distribution<int>(1, 12)(random);
    for (int i = 0; i < pieces; ++i) {
      s += kPieces[std::uniform_int_distribution<std::size_t>(0, kPieces.size() - 1)(random)];
      if (std::uniform_int_distribution<int>(0, 3)(random) == 0) s += ' ';
    }
    SCOPED_TRACE("\"" + s + "\"");
    if (const std::optional<int> w = widths_->Width(s)) {
      EXPECT_EQ(*w, Width(s));
      ++summed;
    }
  }
  // Most of these texts hold nothing that needs SDL_ttf.
  EXPECT_GT(summed, 100);
}

TEST_P(GlyphWidthsTest, PlainTextIsSummedAndOddTextLeftToSdlTtf) {
  for (const char* plain : {"Hello, world!", "AVATAR To. WAVY Ly", "Grüße aus Köln – 20 €", "日本語のテキスト", "tab\there",
                            "Ωμέγα Жук", "Wolkenkratzer ffi fl"}) {
    SCOPED_TRACE(plain);
    const std::optional<int> w = widths_->Width(plain);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(*w, Width(plain));
  }
  // A mark on its base, a broken sequence, a NUL (where SDL_ttf's string ends).
  for (const std::string& odd : {std::string("cafe\u0301"),
                                 std::string("a\xff"
                                             "b"),
                                 std::string("ab\0cd", 5)}) {
    SCOPED_TRACE(odd);
    EXPECT_FALSE(widths_->Width(odd).has_value());
  }
}

TEST_P(GlyphWidthsTest, ALongWordIsCutWhereMeasuringEachLongerStartWould) {
  std::string word;
  while (word.size() < 3000) word += "AVÅTo.ffiWЖ日";
  for (int limit : {1, 17, 90, 333}) {
    SCOPED_TRACE(limit);
    std::string_view rest = word;
    while (!rest.empty()) {
      std::size_t expected = testsupport::ReferenceSequenceLength(rest, 0);
      while (expected < rest.size()) {
        const std::size_t next = expected + testsupport::ReferenceSequenceLength(rest, expected);
        if (Width(std::string(rest.substr(0, next))) > limit) break;
        expected = next;
      }
      const std::optional<std::size_t> cut = widths_->FittingBytes(rest, limit);
      ASSERT_TRUE(cut.has_value());
      ASSERT_EQ(*cut, expected) << "at byte " << word.size() - rest.size();
      rest.remove_prefix(*cut);
    }
  }
}

// Regular and bold at a small, a common and a large size.
INSTANTIATE_TEST_SUITE_P(Sizes, GlyphWidthsTest, ::testing::Values(12, 24, 25, 61));

}  // namespace
