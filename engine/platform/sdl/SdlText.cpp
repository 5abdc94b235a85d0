/*
 * Text becomes textured quads in two cached stages: a string is broken into measured lines, then
 * each line is rendered once to a texture that is reused until it is evicted. Measure needs only
 * the first stage; Layout runs both and hands each positioned line to a callback. Both start by
 * rounding the font size to whole pixels and fetching a font, which is reopened on demand. Layout
 * stamps the textures it uses with the frame number, and Trim relies on that stamp to spare them,
 * so both need the same frame value within a frame.
 */
#include "engine/platform/sdl/SdlText.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Error.h"
#include "engine/core/Log.h"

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
  // Fail now, not at the first text, when the font files are unusable.
  Font(24, false);
  Font(24, true);
}

// Textures belong to renderer_, so this must run while the renderer still exists. Fonts are closed
// before TTF_Quit shuts the library down.
SdlText::~SdlText() {
  for (auto& [key, c] : lines_) SDL_DestroyTexture(c.texture);
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

// The pointer stays valid only until a later call has to open a font with the cache full, since
// that closes every font. Callers fetch it anew for each text and don't store it.
TTF_Font* SdlText::Font(int pixels, bool bold) {
  auto key = std::make_pair(pixels, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // Animated sizes could open a font per frame; the line textures outlive their fonts.
  if (fonts_.size() >= kMaxFonts) {
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
  }
  const fs::path& file = bold ? files_.bold : files_.regular;
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixels);
  if (!font) throw Error("cannot open font " + file.string() + ": " + TTF_GetError());
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_[key] = font;
  return font;
}

int SdlText::Width(TTF_Font* font, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Greedy breaking: words join the line while it still fits. Runs of spaces collapse to one, except
// without a wrap width, where the paragraph is kept as it is.
void SdlText::Wrap(TTF_Font* font, std::string_view paragraph, float wrapWidth, std::vector<Line>& out) {
  if (wrapWidth <= 0) {
    std::string s(paragraph);
    out.push_back({s, Width(font, s)});
    return;
  }
  std::string line;
  auto flush = [&] {
    out.push_back({line, Width(font, line)});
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
    if (Width(font, candidate) <= wrapWidth) {
      line = std::move(candidate);
      continue;
    }
    if (!line.empty()) flush();
    // A word wider than the box is broken between characters.
    while (!word.empty() && Width(font, word) > wrapWidth) {
      // The first character is taken even if it alone is too wide, so each pass shortens the word
      // and the loop ends.
      std::size_t cut = SequenceLength(word, 0);
      while (cut < word.size()) {
        std::size_t next = cut + SequenceLength(word, cut);
        if (Width(font, word.substr(0, next)) > wrapWidth) break;
        cut = next;
      }
      line = word.substr(0, cut);
      flush();
      word.erase(0, cut);
    }
    line = std::move(word);
  }
  // A paragraph with no words still yields one empty line, which keeps blank lines in the height.
  // `any` prevents an extra one when breaking used up the last word exactly.
  if (!line.empty() || !any) flush();
}

const std::vector<SdlText::Line>& SdlText::Lines(TTF_Font* font, int pixels, bool bold, std::string_view text, float wrapWidth) {
  // Flooring lets widths such as 200.2 and 200.9 share one layout; 0 means no wrapping.
  int wrap = wrapWidth > 0 ? static_cast<int>(std::floor(wrapWidth)) : 0;
  // For example "24b200:Hello". The returned reference lasts until a later call clears the cache,
  // so `emit` in Layout must not measure or lay out other text.
  std::string key = std::to_string(pixels) + (bold ? 'b' : 'r') + std::to_string(wrap) + ':';
  key += text;
  if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
  if (layouts_.size() >= kMaxLayouts) layouts_.clear();
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (true) {
    std::size_t nl = text.find('\n', pos);
    Wrap(font, text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos), static_cast<float>(wrap),
         lines);
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return layouts_.emplace(std::move(key), std::move(lines)).first->second;
}

glm::vec2 SdlText::Measure(std::string_view text, float fontSize, bool bold, float wrapWidth) {
  if (text.empty()) return {0, 0};
  int px = PixelSize(fontSize);
  TTF_Font* font = Font(px, bold);
  const auto& lines = Lines(font, px, bold, text, wrapWidth);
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
  // Fully transparent text is skipped before it costs a layout or a texture.
  if (t.text.empty() || t.color.a <= 0) return;
  int px = PixelSize(t.fontSize);
  TTF_Font* font = Font(px, t.bold);
  float wrap = t.wrap && t.size.x > 0 ? t.size.x : 0;
  const auto& lines = Lines(font, px, t.bold, t.text, wrap);
  float skip = static_cast<float>(TTF_FontLineSkip(font));
  // With a box 100 high and three lines of 20, the block starts 20 below the top. Text taller than
  // the box overhangs equally above and below.
  float top = t.topLeft.y + (t.size.y - skip * static_cast<float>(lines.size())) * 0.5f;
  glm::vec2 centre = t.topLeft + t.size * 0.5f;
  float radians = glm::radians(t.rotationDegrees);
  float c = std::cos(radians), s = std::sin(radians);
  bool turned = t.rotationDegrees != 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A blank line draws nothing but keeps its row, because y is computed from i.
    if (lines[i].text.empty()) continue;
    Cached* tex = LineTexture(font, px, t.bold, lines[i].text, frame);
    if (!tex) continue;
    float w = static_cast<float>(tex->width), h = static_cast<float>(tex->height);
    float x = t.topLeft.x;
    // A 120 wide line in a 200 wide box moves right by 40 when centred, by 80 when right-aligned.
    if (t.align == TextAlign::Center) x += (t.size.x - w) * 0.5f;
    if (t.align == TextAlign::Right) x += t.size.x - w;
    float y = top + skip * static_cast<float>(i);
    // Whole pixels keep upright glyphs sharp.
    if (!turned) {
      x = std::round(x);
      y = std::round(y);
    }
    Piece p{tex->texture, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}};
    if (turned)
      for (glm::vec2& corner : p.corners) {
        glm::vec2 d = corner - centre;
        corner = centre + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
      }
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
