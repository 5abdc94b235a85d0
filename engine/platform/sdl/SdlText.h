#pragma once
// Text with SDL2_ttf: the DejaVu fonts, line breaking at a width, and white line
// textures cached per (font size, weight, line) under an LRU bound; the colour is
// applied when the line is drawn, so one texture serves every colour.
// Internal to the SDL backend.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/DrawList.h"

struct FT_LibraryRec_;

namespace engine {

class GlyphWidths;

struct FontFiles {
  std::filesystem::path regular;
  std::filesystem::path bold;
};

// The DejaVu Sans files of the distribution's font package, or what fontconfig
// answers for that family. Throws engine::Error when neither has them.
FontFiles FindDejaVuFonts();

class SdlText final {
 public:
  // Line textures kept at most, by count and by pixels (least recently drawn go
  // first; lines of the frame being drawn always stay).
  static constexpr std::size_t kMaxLines = 1024;
  static constexpr long long kMaxPixels = 8 << 20;

  SdlText(SDL_Renderer* renderer, FontFiles files);
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  glm::vec2 Measure(std::string_view text, float fontSize, bool bold, float wrapWidth);
  // The lines `text` breaks into at `wrapWidth` (0: only at its line breaks), as
  // Measure and Layout break it.
  std::vector<std::string> LineTexts(std::string_view text, float fontSize, bool bold, float wrapWidth);

  // A line of a laid-out text: its texture and where its corners go (top-left,
  // top-right, bottom-right, bottom-left, screen pixels).
  struct Piece {
    SDL_Texture* texture;
    glm::vec2 corners[4];
  };
  // The pieces of a text drawn in its box: lines aligned across the box, the block
  // centred down it, everything turned about the box's centre.
  void Layout(const DrawText& text, long frame, const std::function<void(const Piece&)>& emit);
  // Drops line textures beyond the bound, never ones drawn in `frame`.
  void Trim(long frame);

  std::size_t cachedLines() const { return lines_.size(); }

 private:
  struct Line {
    std::string text;
    int width = 0;
  };
  struct Cached {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    long lastFrame = 0;
    std::list<std::string>::iterator order;
  };

  // A font and what its text measures, learnt as it is measured.
  struct Face {
    TTF_Font* font = nullptr;
    std::unique_ptr<GlyphWidths> widths;
  };

  void Release();
  Face& FaceOf(int pixels, bool bold);
  int Width(Face& face, std::string_view s);
  const std::vector<Line>& Lines(Face& face, int pixels, bool bold, std::string_view text, float wrapWidth);
  void Wrap(Face& face, std::string_view paragraph, float wrapWidth, std::vector<Line>& out);
  std::size_t FittingBytes(Face& face, std::string_view s, int limit, std::size_t& slice);
  Cached* LineTexture(TTF_Font* font, int pixels, bool bold, const std::string& line, long frame);

  SDL_Renderer* renderer_;
  FontFiles files_;
  bool ttfStarted_ = false;
  FT_LibraryRec_* freetype_ = nullptr;
  std::map<std::pair<int, bool>, Face> fonts_;
  // Line breaking of recent texts; cleared whole when it grows past its bound.
  std::unordered_map<std::string, std::vector<Line>> layouts_;
  std::unordered_map<std::string, Cached> lines_;
  std::list<std::string> order_;  // most recently drawn first
  long long pixels_ = 0;          // of all cached line textures
};

}  // namespace engine
