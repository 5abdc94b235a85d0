// Line breaking stays linear in the length of the text: a creative title of 300,000
// characters took most of a minute to lay out (every line re-measured the rest of
// the word), and the lines still break exactly where measuring every candidate puts
// them.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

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

}  // namespace
