// Line breaking stays linear in the length of the text: a creative title of 300,000
// characters took most of a minute to lay out (every line re-measured the rest of
// the word), and the lines still break exactly where measuring every candidate puts
// them.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/sdl/SdlText.h"
#include "support/WrapReference.h"

namespace {

using namespace engine;

class TextWrapTest : public ::testing::Test {
 protected:
  TextWrapTest() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    fonts_ = FindDejaVuFonts();
    text_ = std::make_unique<SdlText>(renderer_, fonts_);
    font_ = TTF_OpenFont(fonts_.regular.c_str(), kPixels);
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
  }
  ~TextWrapTest() override {
    TTF_CloseFont(font_);
    text_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  int Width(const std::string& s) { return testsupport::ReferenceWidth(font_, s); }

  static constexpr int kPixels = 24;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  FontFiles fonts_;
  std::unique_ptr<SdlText> text_;
  TTF_Font* font_ = nullptr;
};

TEST_F(TextWrapTest, LinesBreakWhereMeasuringEveryCandidatePutsThem) {
  std::mt19937 random(27);
  const std::vector<std::string> pieces = {"a",    "il",       "word", "Wolkenkratzer",
                                           "über", "ffi",      "—",    "日本語",
                                           "ÅÄÖ",  "VAVAVAVA", "x",    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                                           "...",  ",",        "T.",   "loooooooooooooooooooooooooooooooooooooooooooooong"};
  for (int round = 0; round < 150; ++round) {
    std::string paragraph;
    const int words = std::uniform_int_distribution<int>(0, 60)(random);
    for (int w = 0; w < words; ++w) {
      paragraph += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
      const int spaces = std::uniform_int_distribution<int>(0, 5)(random);
      paragraph += std::string(spaces == 0 ? 0 : spaces < 5 ? 1 : 2, ' ');
    }
    const int width = std::uniform_int_distribution<int>(8, 500)(random);
    SCOPED_TRACE("width " + std::to_string(width) + ": \"" + paragraph + "\"");
    EXPECT_EQ(text_->LineTexts(paragraph, kPixels, false, static_cast<float>(width)),
              testsupport::ReferenceWrap(font_, paragraph, width));
  }
}

// Texts where summing glyphs could differ from measuring the line: kerning pairs,
// combining marks, characters the font lacks, tabs, CJK without spaces, a stray
// byte, and long words of each.
TEST_F(TextWrapTest, LinesOfUnusualTextBreakWhereMeasuringEveryCandidatePutsThem) {
  std::mt19937 random(2027);
  const std::vector<std::string> pieces = {"AV",           "To.",     "WAY",           "Ly,",
                                           "ffi",          "e\u0301", "o\u0308\u0304", "😀",
                                           "\u2764\ufe0f", "\t",      "a\tb",          "日本語のテキストです",
                                           "漢字",         "\xff",    "Жук",           "Ωμέγα",
                                           "a\u200db",     "—",       "ÅÄÖ",           "i"};
  for (int round = 0; round < 150; ++round) {
    std::string paragraph;
    const int words = std::uniform_int_distribution<int>(0, 40)(random);
    for (int w = 0; w < words; ++w) {
      const int joined = std::uniform_int_distribution<int>(1, 8)(random);  // up to a long word
      for (int j = 0; j < joined; ++j)
        paragraph += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
      paragraph += std::string(std::uniform_int_distribution<int>(1, 5)(random) < 5 ? 1 : 2, ' ');
    }
    const int width = std::uniform_int_distribution<int>(8, 500)(random);
    SCOPED_TRACE("width " + std::to_string(width) + ": \"" + paragraph + "\"");
    EXPECT_EQ(text_->LineTexts(paragraph, kPixels, false, static_cast<float>(width)),
              testsupport::ReferenceWrap(font_, paragraph, width));
  }
}

// A sequence cut short counts as long as its first byte says, on the way forward
// and back alike: stepping back over continuation bytes broke such a word elsewhere.
TEST_F(TextWrapTest, AWordOfCutShortSequencesBreaksOnTheCharactersItIsCountedIn) {
  for (const char* unit : {"\xe6\x97",
                           "\xe6\x97"
                           "AV",
                           "i\xe6\x97", "\xf0\x9f\x98"}) {
    std::string word;
    while (word.size() < 600) word += unit;
    for (int width : {54, 75, 131, 250}) {
      SCOPED_TRACE(std::to_string(width) + ": " + unit);
      EXPECT_EQ(text_->LineTexts(word, kPixels, false, static_cast<float>(width)),
                testsupport::ReferenceWrap(font_, word, width));
    }
  }
}

TEST_F(TextWrapTest, AWordLongerThanManyLinesBreaksAsMeasuringEachStartWould) {
  std::string word;
  while (word.size() < 6000) word += "Ünbréäkable";
  for (int width : {1, 30, 200, 900}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(text_->LineTexts(word, kPixels, false, static_cast<float>(width)), testsupport::ReferenceWrap(font_, word, width));
  }
}

// The lines of a 300,000-character text: each within the box (or one character),
// none with room for what the next line starts with, nothing lost. Its time is
// bench/text.cpp's.
TEST_F(TextWrapTest, ATextOf300000CharactersIsLaidOutWhole) {
  std::string words, word;
  std::mt19937 random(3);
  while (words.size() < 300'000) {
    words += std::string(std::uniform_int_distribution<int>(1, 12)(random), 'a' + static_cast<char>(words.size() % 26));
    words += ' ';
  }
  words.pop_back();
  while (word.size() < 300'000) word += "abcdefghijklmnopqrstuvwxyz";
  constexpr int kWidth = 600;
  for (const std::string* text : {&words, &word}) {
    const std::vector<std::string> lines = text_->LineTexts(*text, kPixels, false, kWidth);
    ASSERT_GT(lines.size(), 100u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_LE(Width(lines[i]), kWidth) << "line " << i;
      if (i + 1 < lines.size()) {
        const std::string& next = lines[i + 1];
        const std::string more = text == &words ? lines[i] + " " + next.substr(0, next.find(' ')) : lines[i] + next.substr(0, 1);
        ASSERT_GT(Width(more), kWidth) << "line " << i << " had room for more";
      }
      joined += (i == 0 || text == &word ? "" : " ") + lines[i];
    }
    EXPECT_EQ(joined, *text);
  }
  EXPECT_GT(text_->Measure(word, kPixels, false, kWidth).y, 100 * TTF_FontLineSkip(font_));
}

struct Screen {
  Screen(int w, int h)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer(SDL_CreateSoftwareRenderer(surface)),
        text(std::make_unique<SdlText>(renderer, FindDejaVuFonts())) {}
  ~Screen() {
    text.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // The corners of every line the text draws.
  std::vector<std::vector<float>> Lines(const DrawText& t) {
    std::vector<std::vector<float>> out;
    text->Layout(t, 1, [&](const SdlText::Piece& p) {
      std::vector<float> corners;
      for (const glm::vec2& c : p.corners) corners.insert(corners.end(), {c.x, c.y});
      out.push_back(corners);
    });
    return out;
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  std::unique_ptr<SdlText> text;
};

bool Touches(const std::vector<float>& corners, float w, float h) {
  float x0 = corners[0], x1 = corners[0], y0 = corners[1], y1 = corners[1];
  for (std::size_t i = 0; i < corners.size(); i += 2) {
    x0 = std::min(x0, corners[i]), x1 = std::max(x1, corners[i]);
    y0 = std::min(y0, corners[i + 1]), y1 = std::max(y1, corners[i + 1]);
  }
  return x1 >= 0 && y1 >= 0 && x0 <= w && y0 <= h;
}

// A long text in a small box runs far off the screen: a texture for each of its
// lines took most of a frame and stayed while drawn. The lines on the screen are
// still all drawn, where they were, upright or turned.
TEST(TextLayoutTest, OnlyLinesOnTheScreenAreDrawn) {
  std::string words;
  for (int i = 0; words.size() < 12'000; ++i) words += std::string(1 + i * 7 % 9, static_cast<char>('a' + i * 5 % 26)) + " ";
  Screen large(2600, 3400);
  for (float turn : {0.0f, 30.0f, 90.0f}) {
    SCOPED_TRACE(turn);
    Screen small(400, 300);
    DrawText t;
    t.text = words;
    t.fontSize = 12;
    t.topLeft = {1000, 1650};
    t.size = {600, 100};
    t.rotationDegrees = turn;
    // On the large screen all of it is drawn; on the small one the same lines show.
    const auto all = large.Lines(t);
    ASSERT_TRUE(std::all_of(all.begin(), all.end(), [](auto& c) { return Touches(c, 2600, 3400); }));
    t.topLeft -= glm::vec2(1000, 1400);  // the same text seen from elsewhere
    std::vector<std::vector<float>> expected;
    for (auto corners : all) {
      for (std::size_t i = 0; i < corners.size(); i += 2) corners[i] -= 1000, corners[i + 1] -= 1400;
      if (Touches(corners, 400, 300)) expected.push_back(corners);
    }
    ASSERT_FALSE(expected.empty());
    ASSERT_LT(expected.size() * 2, all.size());
    const auto shown = small.Lines(t);
    auto near = [](const std::vector<float>& a, const std::vector<float>& b) {
      for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 0.01f) return false;
      return true;
    };
    for (const auto& corners : expected)
      EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](auto& c) { return near(c, corners); }));
    EXPECT_LE(shown.size(), expected.size() + 4);  // lines just off an edge at most
    EXPECT_LE(small.text->cachedLines(), shown.size());
  }
}

}  // namespace
