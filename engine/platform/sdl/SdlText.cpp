#include "engine/platform/sdl/SdlText.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/GlyphWidths.h"

extern char** environ;

namespace engine {

namespace fs = std::filesystem;

namespace {

// These two caches are emptied whole at their bound, since no order of use is kept for them.
constexpr std::size_t kMaxLayouts = 512;
constexpr std::size_t kMaxFonts = 32;
constexpr const char* kPackageDir = "/usr/share/fonts/truetype/dejavu/";

// What `fc-match -f %{file} PATTERN` prints, or empty. The pattern is ours, but the
// program still runs without a shell.
std::string FontconfigFile(const std::string& pattern) {
  // The child's standard output goes into a pipe that is read here to its end. Any failure gives
  // an empty string, which the caller takes as no match.
  int fds[2];
  if (pipe(fds) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string program = "fc-match", format = "-f", fileOnly = "%{file}", pat = pattern;
  char* argv[] = {program.data(), format.data(), fileOnly.data(), pat.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before the loop below, or read would wait forever for an
  // end of file.
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    // Waiting comes after reading, so a child blocked on a full pipe cannot stall both sides. It
    // also reaps the child; output of a failed run is discarded.
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
  }
  close(fds[0]);
  return out;
}

fs::path FindOne(const char* file, const std::string& pattern) {
  fs::path packaged = fs::path(kPackageDir) / file;
  // With an error_code, is_regular_file returns false on a path it cannot examine instead of
  // throwing.
  std::error_code ec;
  if (fs::is_regular_file(packaged, ec)) return packaged;
  fs::path matched = FontconfigFile(pattern);
  if (!matched.empty() && fs::is_regular_file(matched, ec)) {
    // Fontconfig answers with its nearest font even when the family is absent, so the file name is
    // checked to tell a substitute from the real one.
    if (matched.filename().string().find("DejaVu") == std::string::npos)
      Log::Warning("DejaVu Sans not installed (package fonts-dejavu-core); using " + matched.string());
    return matched;
  }
  throw Error(std::string("no font for text: ") + packaged.string() +
              " is missing (package fonts-dejavu-core) and fontconfig has no '" + pattern + "'");
}

// Rounds to whole pixels and keeps the result in 1 to 512: 13.5 gives 14, 0.3 gives 1, 600 gives
// 512.
int PixelSize(float fontSize) { return std::clamp(static_cast<int>(std::lround(fontSize)), 1, 512); }

// Bytes of the UTF-8 sequence that starts at s[i] (1 for a stray byte).
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length: 0xC3 >> 5 is 0x6, so 2 bytes. The min below keeps a
  // sequence cut short from running past the end; i must be less than s.size().
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return std::min(n, s.size() - i);
}

}  // namespace

FontFiles FindDejaVuFonts() {
  return {FindOne("DejaVuSans.ttf", "DejaVu Sans"), FindOne("DejaVuSans-Bold.ttf", "DejaVu Sans:bold")};
}

SdlText::SdlText(SDL_Renderer* renderer, FontFiles files) : renderer_(renderer), files_(std::move(files)) {
  if (TTF_Init() != 0) throw Error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  ttfStarted_ = true;
  if (FT_Init_FreeType(&freetype_) != 0) {
    TTF_Quit();
    throw Error("cannot start FreeType for measuring text");
  }
  // Fail now, not at the first text, when the font files are unusable.
  try {
    FaceOf(24, false);
    FaceOf(24, true);
  } catch (...) {
    Release();
    throw;
  }
}

SdlText::~SdlText() { Release(); }

void SdlText::Release() {
  for (auto& [key, c] : lines_) SDL_DestroyTexture(c.texture);
  lines_.clear();
  order_.clear();
  pixels_ = 0;
  for (auto& [key, face] : fonts_) {
    face.widths.reset();
    TTF_CloseFont(face.font);
  }
  fonts_.clear();
  if (freetype_) FT_Done_FreeType(freetype_);
  freetype_ = nullptr;
  if (ttfStarted_) TTF_Quit();
  ttfStarted_ = false;
}

SdlText::Face& SdlText::FaceOf(int pixels, bool bold) {
  auto key = std::make_pair(pixels, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // Animated sizes could open a font per frame; the line textures outlive their fonts.
  if (fonts_.size() >= kMaxFonts) {
    for (auto& [k, f] : fonts_) {
      f.widths.reset();
      TTF_CloseFont(f.font);
    }
    fonts_.clear();
  }
  const fs::path& file = bold ? files_.bold : files_.regular;
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixels);
  if (!font) throw Error("cannot open font " + file.string() + ": " + TTF_GetError());
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  Face face{font, nullptr};
  try {
    face.widths = std::make_unique<GlyphWidths>(freetype_, font, file, pixels);
  } catch (...) {
    TTF_CloseFont(font);
    throw;
  }
  return fonts_.emplace(key, std::move(face)).first->second;
}

// What TTF_SizeUTF8 gives, summed from the font's learnt glyphs where that is sure.
int SdlText::Width(Face& face, std::string_view s) {
  if (s.empty()) return 0;
  if (const std::optional<int> w = face.widths->Width(s)) return *w;
  const std::string text(s);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(face.font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

namespace {

// Bytes of the first `chars` UTF-8 characters of `s` (all of it when it has fewer).
std::size_t BytesOfChars(std::string_view s, int chars) {
  std::size_t at = 0;
  for (int i = 0; i < chars && at < s.size(); ++i) at += SequenceLength(s, at);
  return at;
}

// Where the character before byte `at` of `s` starts, counting from the start.
std::size_t PreviousStart(std::string_view s, std::size_t at) {
  std::size_t previous = 0;
  for (std::size_t i = 0; i < at; i += SequenceLength(s, i)) previous = i;
  return previous;
}

}  // namespace

// How many bytes of `s`, at least one character, make the longest start no wider
// than `limit`. The font's learnt glyphs answer where they are sure; otherwise
// TTF_MeasureUTF8 finds it from a slice a little longer than what a
// line held before (never the whole rest of a long word, which made breaking one
// quadratic), and the answer is checked by measuring: the break lands exactly where
// measuring each longer start would put it.
std::size_t SdlText::FittingBytes(Face& face, std::string_view s, int limit, std::size_t& slice) {
  if (const std::optional<std::size_t> cut = face.widths->FittingBytes(s, limit)) {
    slice = *cut * 2;
    return *cut;
  }
  TTF_Font* font = face.font;
  std::size_t cut = 0;
  while (true) {
    slice = std::min(std::max<std::size_t>(slice, 16), s.size());
    while (slice < s.size() && (static_cast<unsigned char>(s[slice]) & 0xC0) == 0x80) ++slice;
    const std::string part(s.substr(0, slice));
    int extent = 0, count = 0;
    if (TTF_MeasureUTF8(font, part.c_str(), limit, &extent, &count) != 0) count = 0;
    cut = BytesOfChars(part, count);
    // All of the slice fits: the break lies further on.
    if (cut < part.size() || slice == s.size()) break;
    slice *= 2;
  }
  auto fits = [&](std::size_t bytes) { return Width(face, s.substr(0, bytes)) <= limit; };
  while (cut < s.size() && fits(cut + SequenceLength(s, cut))) cut += SequenceLength(s, cut);
  // Back a character at a time, the characters counted from the start as on the way
  // forward: a broken sequence takes its lead byte's length, continuation bytes and
  // all, and stepping back over continuation bytes would cut it elsewhere.
  while (cut > 0 && !fits(cut)) cut = PreviousStart(s, cut);
  if (cut == 0) cut = SequenceLength(s, 0);
  slice = cut * 2;
  return cut;
}

void SdlText::Wrap(Face& face, std::string_view paragraph, float wrapWidth, std::vector<Line>& out) {
  if (wrapWidth <= 0) {
    std::string s(paragraph);
    out.push_back({s, Width(face, s)});
    return;
  }
  const int limit = static_cast<int>(wrapWidth);
  const int space = Width(face, " ");
  // Each word is measured once; a line's width is the sum of its words' and spaces'
  // while that is clearly inside the box. Kerning and rounding make a joined line
  // differ from the sum by a pixel or so a join, so near the edge the line itself is
  // measured, as often as a few times a line: linear in the text, whatever its size.
  constexpr int kSlackPerJoin = 4;
  std::string line;
  int lineWidth = 0;  // exact after the last measure, then summed
  int joins = 0;      // words added to the line since its width was exact
  std::size_t slice = 0;
  auto flush = [&] {
    out.push_back({line, joins == 0 ? lineWidth : Width(face, line)});
    line.clear();
    lineWidth = 0;
    joins = 0;
  };
  std::size_t pos = 0;
  bool any = false;
  while (pos <= paragraph.size()) {
    std::size_t end = paragraph.find(' ', pos);
    if (end == std::string_view::npos) end = paragraph.size();
    std::string_view word = paragraph.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) {
      if (pos > paragraph.size()) break;
      continue;
    }
    any = true;
    const int wordWidth = Width(face, word);
    if (!line.empty()) {
      const int sum = lineWidth + space + wordWidth;
      const int slack = kSlackPerJoin * (joins + 1);
      if (sum + slack <= limit) {
        line += ' ';
        line += word;
        lineWidth = sum;
        ++joins;
        continue;
      }
      if (sum - slack <= limit) {
        std::string candidate = line + " " + std::string(word);
        if (const int w = Width(face, candidate); w <= limit) {
          line = std::move(candidate);
          lineWidth = w;
          joins = 0;
          continue;
        }
      }
      flush();
    }
    if (wordWidth <= limit) {
      line = word;
      lineWidth = wordWidth;
      continue;
    }
    // A word wider than the box is broken between characters.
    while (!word.empty()) {
      const std::size_t cut = FittingBytes(face, word, limit, slice);
      line = word.substr(0, cut);
      word.remove_prefix(cut);
      lineWidth = Width(face, line);
      if (word.empty()) break;  // the word's last piece starts the next line
      flush();
    }
  }
  if (!line.empty() || !any) flush();
}

const std::vector<SdlText::Line>& SdlText::Lines(Face& face, int pixels, bool bold, std::string_view text, float wrapWidth) {
  int wrap = wrapWidth > 0 ? static_cast<int>(std::floor(wrapWidth)) : 0;
  std::string key = std::to_string(pixels) + (bold ? 'b' : 'r') + std::to_string(wrap) + ':';
  key += text;
  if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
  if (layouts_.size() >= kMaxLayouts) layouts_.clear();
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (true) {
    std::size_t nl = text.find('\n', pos);
    Wrap(face, text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos), static_cast<float>(wrap),
         lines);
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return layouts_.emplace(std::move(key), std::move(lines)).first->second;
}

std::vector<std::string> SdlText::LineTexts(std::string_view text, float fontSize, bool bold, float wrapWidth) {
  const int px = PixelSize(fontSize);
  std::vector<std::string> out;
  for (const Line& l : Lines(FaceOf(px, bold), px, bold, text, wrapWidth)) out.push_back(l.text);
  return out;
}

glm::vec2 SdlText::Measure(std::string_view text, float fontSize, bool bold, float wrapWidth) {
  if (text.empty()) return {0, 0};
  int px = PixelSize(fontSize);
  Face& face = FaceOf(px, bold);
  TTF_Font* font = face.font;
  const auto& lines = Lines(face, px, bold, text, wrapWidth);
  int width = 0;
  for (const Line& l : lines) width = std::max(width, l.width);
  return {static_cast<float>(width), static_cast<float>(lines.size() * TTF_FontLineSkip(font))};
}

SdlText::Cached* SdlText::LineTexture(TTF_Font* font, int pixels, bool bold, const std::string& line, long frame) {
  std::string key = std::to_string(pixels) + (bold ? 'b' : 'r') + ':' + line;
  auto it = lines_.find(key);
  if (it != lines_.end()) {
    // Splicing moves the list node without invalidating the iterator stored in the entry.
    order_.splice(order_.begin(), order_, it->second.order);
    it->second.lastFrame = frame;
    return &it->second;
  }
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) {
    Log::Warning("cannot render text '" + line + "': " + TTF_GetError());
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  if (!texture) {
    Log::Warning(std::string("cannot make a text texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  order_.push_front(key);
  pixels_ += static_cast<long long>(w) * h;
  Cached& c = lines_[key];
  c = Cached{texture, w, h, frame, order_.begin()};
  return &c;
}

void SdlText::Layout(const DrawText& t, long frame, const std::function<void(const Piece&)>& emit) {
  if (t.text.empty() || t.color.a <= 0) return;
  int px = PixelSize(t.fontSize);
  Face& face = FaceOf(px, t.bold);
  TTF_Font* font = face.font;
  float wrap = t.wrap && t.size.x > 0 ? t.size.x : 0;
  const auto& lines = Lines(face, px, t.bold, t.text, wrap);
  float skip = static_cast<float>(TTF_FontLineSkip(font));
  float top = t.topLeft.y + (t.size.y - skip * static_cast<float>(lines.size())) * 0.5f;
  glm::vec2 centre = t.topLeft + t.size * 0.5f;
  float radians = glm::radians(t.rotationDegrees);
  float c = std::cos(radians), s = std::sin(radians);
  bool turned = t.rotationDegrees != 0;
  auto place = [&](std::size_t i, float w, float h) {
    float x = t.topLeft.x;
    if (t.align == TextAlign::Center) x += (t.size.x - w) * 0.5f;
    if (t.align == TextAlign::Right) x += t.size.x - w;
    float y = top + skip * static_cast<float>(i);
    // Whole pixels keep upright glyphs sharp.
    if (!turned) {
      x = std::round(x);
      y = std::round(y);
    }
    Piece p{nullptr, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}};
    if (turned)
      for (glm::vec2& corner : p.corners) {
        glm::vec2 d = corner - centre;
        corner = centre + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
      }
    return p;
  };
  // Lines wholly off the screen get no texture: a long text in a small box runs far
  // beyond it, and a texture for each of its thousands of lines took most of a
  // frame and hundreds of megabytes, every one of them kept while drawn.
  int screenW = 0, screenH = 0;
  const bool culled = SDL_GetRendererOutputSize(renderer_, &screenW, &screenH) == 0 && screenW > 0 && screenH > 0;
  const float tall = static_cast<float>(std::max(TTF_FontHeight(font), TTF_FontLineSkip(font)));
  auto offScreen = [&](std::size_t i) {
    constexpr float kMargin = 2;  // what the drawn line may exceed its measure by
    const Piece p = place(i, static_cast<float>(lines[i].width) + kMargin, tall + kMargin);
    glm::vec2 lo = p.corners[0], hi = p.corners[0];
    for (const glm::vec2& corner : p.corners) {
      lo = glm::min(lo, corner);
      hi = glm::max(hi, corner);
    }
    lo -= kMargin;
    hi += kMargin;
    return hi.x < 0 || hi.y < 0 || lo.x > static_cast<float>(screenW) || lo.y > static_cast<float>(screenH);
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].text.empty()) continue;
    if (culled && offScreen(i)) continue;
    Cached* tex = LineTexture(font, px, t.bold, lines[i].text, frame);
    if (!tex) continue;
    Piece p = place(i, static_cast<float>(tex->width), static_cast<float>(tex->height));
    p.texture = tex->texture;
    emit(p);
  }
}

void SdlText::Trim(long frame) {
  while (!order_.empty() && (lines_.size() > kMaxLines || pixels_ > kMaxPixels)) {
    auto it = lines_.find(order_.back());
    // The back of the list is the least recently used line; if even that one belongs to this
    // frame, so do all the others, and the cache may stay over its bound.
    if (it->second.lastFrame == frame) break;
    pixels_ -= static_cast<long long>(it->second.width) * it->second.height;
    SDL_DestroyTexture(it->second.texture);
    lines_.erase(it);
    order_.pop_back();
  }
}

}  // namespace engine
