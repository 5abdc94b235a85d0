/*
 * Turns a text script into commands and plays them against an engine, one input event at most per
 * frame. Parsing finishes before anything runs, so a mistake on the last line stops the script
 * before its first command. RunScript then asks the runner for a frame's event, feeds it to the
 * scripted backend and ticks; the runner takes up the next command once the queued frames of the
 * last one are used up. Commands that queue nothing, such as expectations, run between frames.
 * Malformed scripts and commands that cannot be carried out throw ScriptError, while failed
 * expectations are recorded and the run goes on.
 */
#include "engine/testing/Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// At most one of the flags is set; with none set the token is a plain word, which is what Plain
// tests for.
struct Token {
  std::string text;
  bool object = false;  // an @POINT; text is the path
  bool quoted = false;  // a "string"; text is what the quotes hold, unescaped
  bool colour = false;  // a #rrggbb; text is the six digits
};

// Carriage return counts as a space, so scripts with Windows line ends parse alike.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Tells a colour from a comment, since both begin with '#'. Exactly six hex digits must follow,
// then a space or the end: "#ff8000" is a colour, while "#ff80001" and "# ff8000" start comments.
bool IsColour(std::string_view s, std::size_t at) {
  if (s.size() < at + 7 || s[at] != '#') return false;
  for (std::size_t k = at + 1; k < at + 7; ++k)
    if (!std::isxdigit(static_cast<unsigned char>(s[k]))) return false;
  return s.size() == at + 7 || IsSpace(s[at + 7]);
}

// Reads one line of a script. It carries the file and line number, so whichever step fails can
// name the place.
class LineParser {
 public:
  LineParser(const std::string& file, int line) : where_(file + ":" + std::to_string(line) + ": ") {}

  [[noreturn]] void Fail(const std::string& message) const { throw ScriptError(where_ + message); }

  std::vector<Token> Split(std::string_view s) const {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
      char c = s[i];
      // The colour test must come before the comment test below, which would otherwise drop the
      // colour and the rest of the line.
      if (IsColour(s, i)) {
        out.push_back({std::string(s.substr(i + 1, 6)), false, false, true});
        i += 7;
        continue;
      }
      if (c == '#') break;
      if (IsSpace(c)) {
        ++i;
        continue;
      }
      if (c == '"') {
        i = QuotedString(s, i, out);
        continue;
      }
      // A quoted path may hold spaces and '#'. It knows no escapes, so the next quote ends it.
      if (c == '@' && i + 1 < s.size() && s[i + 1] == '"') {
        std::size_t close = s.find('"', i + 2);
        if (close == std::string_view::npos) Fail("unclosed quote in an object path");
        out.push_back({std::string(s.substr(i + 2, close - i - 2)), true});
        i = close + 1;
        if (i < s.size() && !IsSpace(s[i]) && s[i] != '#') Fail("expected a space after the quoted path");
        continue;
      }
      // The character at i is neither a space nor '#' here, so the word has at least one character
      // and reading word[0] is valid.
      std::size_t end = i;
      while (end < s.size() && !IsSpace(s[end]) && s[end] != '#') ++end;
      std::string word(s.substr(i, end - i));
      if (word[0] == '@')
        out.push_back({word.substr(1), true});
      else
        out.push_back({word, false});
      i = end;
    }
    // An empty path has to be refused here, because an empty object name in a ScriptPoint means a
    // pixel point to Resolve.
    for (const Token& t : out)
      if (t.object && t.text.empty()) Fail("'@' needs an object path");
    return out;
  }

  // A "string" starting at s[i]; returns the index after it.
  std::size_t QuotedString(std::string_view s, std::size_t i, std::vector<Token>& out) const {
    Token t;
    t.quoted = true;
    // Starts past the opening quote. After an escape, `continue` still runs the loop's ++i, which
    // steps over the escaped character.
    for (++i;; ++i) {
      if (i >= s.size()) Fail("unclosed quote");
      char c = s[i];
      if (c == '"') break;
      if (c == '\\') {
        if (++i >= s.size()) Fail("unclosed quote");
        switch (s[i]) {
          case '"':
            t.text += '"';
            break;
          case '\\':
            t.text += '\\';
            break;
          case 'n':
            t.text += '\n';
            break;
          default:
            Fail(std::string("unknown escape '\\") + s[i] + "' in a quoted text (\\\", \\\\ or \\n)");
        }
        continue;
      }
      t.text += c;
    }
    ++i;
    if (i < s.size() && !IsSpace(s[i]) && s[i] != '#') Fail("expected a space after the quoted text");
    out.push_back(std::move(t));
    return i;
  }

  // A whole number within [lo, hi].
  int Integer(const Token& t, const char* what, int lo, int hi) const {
    int v = 0;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    auto [end, ec] = std::from_chars(b, e, v);
    // The whole token must be used up, so "12px" is refused, and so is a number too large for int.
    // A quoted "12" fails too, as only plain words count as numbers.
    if (!Plain(t) || ec != std::errc() || end != e) Fail(std::string("expected ") + what + ", got '" + Shown(t) + "'");
    if (v < lo || v > hi) Fail(std::string(what) + " out of range: " + t.text);
    return v;
  }

  float Number(const Token& t, const char* what) const {
    float v = 0;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    auto [end, ec] = std::from_chars(b, e, v);
    // from_chars also accepts "inf" and "nan", which would pass into positions and frame counts
    // without the isfinite test.
    if (!Plain(t) || ec != std::errc() || end != e || !std::isfinite(v))
      Fail(std::string("expected ") + what + ", got '" + Shown(t) + "'");
    return v;
  }

  float Seconds(const Token& t) const {
    float v = Number(t, "seconds");
    // The upper limit of one day also bounds how many frames a single wait or drag can queue in
    // Begin.
    if (v < 0 || v > 24 * 3600) Fail("seconds out of range: " + t.text);
    return v;
  }

  // A point at tokens[i]: `@path` (one token) or `X Y` (two). Advances i.
  ScriptPoint Point(const std::vector<Token>& tokens, std::size_t& i) const {
    if (i >= tokens.size()) Fail("expected a point: X Y or @Path/To/Object");
    // The empty or filled object name is what later tells the two kinds of point apart; the zero
    // pixel is not used for an object.
    if (tokens[i].object) return {{0, 0}, tokens[i++].text};
    float x = Number(tokens[i++], "X or @object");
    if (i >= tokens.size()) Fail("expected Y after X");
    float y = Number(tokens[i++], "Y");
    return {{x, y}, ""};
  }

  static bool Plain(const Token& t) { return !t.object && !t.quoted && !t.colour; }
  // Puts the marks back that Split took off, so messages show the token much as it was written.
  // Escapes are not restored.
  static std::string Shown(const Token& t) {
    if (t.object) return "@" + t.text;
    if (t.quoted) return '"' + t.text + '"';
    if (t.colour) return "#" + t.text;
    return t.text;
  }

 private:
  std::string where_;
};

// Allows no path separators and no leading dot, so neither ".." nor a hidden file can be named and
// the picture stays in the screenshot folder.
bool SafeFileName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name[0] == '.') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

// Rounds to the nearest whole frame, so a time under half a step gives 0.
int Frames(float seconds) { return static_cast<int>(std::lround(static_cast<double>(seconds) / ScriptRunner::kStep)); }

}  // namespace

Script Script::Parse(std::string_view text, std::string file) {
  Script script;
  script.file = std::move(file);
  int lineNo = 0;
  std::size_t pos = 0;
  // The bound is <= so that a last line without a newline is still read; pos then becomes size + 1
  // and ends the loop. A text ending in a newline yields one more empty line, which is skipped.
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    LineParser p(script.file, lineNo);
    std::vector<Token> t = p.Split(line);
    if (t.empty()) continue;
    if (!LineParser::Plain(t[0])) p.Fail("expected a command, got '" + LineParser::Shown(t[0]) + "'");
    ScriptCommand c;
    c.line = lineNo;
    const std::string& verb = t[0].text;
    std::size_t i = 1;
    using K = ScriptCommand::Kind;
    if (verb == "wait") {
      c.kind = K::Wait;
      if (i >= t.size()) p.Fail("wait needs SECONDS");
      c.seconds = p.Seconds(t[i++]);
    } else if (verb == "press" || verb == "move" || verb == "tap") {
      c.kind = verb == "press" ? K::Press : verb == "move" ? K::Move : K::Tap;
      c.from = p.Point(t, i);
    } else if (verb == "release") {
      c.kind = K::Release;
      // The point is optional; without one, Begin releases where the pointer last was.
      c.hasPoint = i < t.size();
      if (c.hasPoint) c.from = p.Point(t, i);
    } else if (verb == "drag") {
      c.kind = K::Drag;
      c.from = p.Point(t, i);
      c.to = p.Point(t, i);
      if (i >= t.size()) p.Fail("drag needs SECONDS after its two points");
      c.seconds = p.Seconds(t[i++]);
    } else if (verb == "key") {
      c.kind = K::Key;
      if (i >= t.size() || !LineParser::Plain(t[i])) p.Fail("key needs a NAME (escape, f11, enter, alt+enter)");
      std::string name = t[i++].text;
      constexpr std::string_view kAlt = "alt+";
      // The prefix matches in any letter case, so "Alt+Enter" sets alt and leaves "Enter" to look
      // up. The size test keeps the comparison within the name and needs at least one character
      // after the plus.
      if (name.size() > kAlt.size() && std::equal(kAlt.begin(), kAlt.end(), name.begin(), [](char a, char b) {
            return a == std::tolower(static_cast<unsigned char>(b));
          })) {
        c.alt = true;
        name.erase(0, kAlt.size());
      }
      std::optional<Key> key = KeyNamed(name);
      // The message shows the token itself, as `name` may have lost its prefix by now.
      if (!key) p.Fail("no key '" + LineParser::Shown(t[i - 1]) + "' (escape, f11, enter, alt+enter)");
      c.key = *key;
    } else if (verb == "screenshot") {
      c.kind = K::Screenshot;
      if (i >= t.size()) p.Fail("screenshot needs a NAME");
      // Shown restores '@', '#' or quotes, and the name check then refuses those characters, so
      // only a plain word gets through.
      c.name = LineParser::Shown(t[i++]);
      if (!SafeFileName(c.name)) p.Fail("screenshot name '" + c.name + "' must be letters, digits, '_', '-' or '.' (not first)");
    } else if (verb == "expect") {
      if (i >= t.size() || !LineParser::Plain(t[i])) p.Fail("expect needs active, inactive, text or pixel");
      const std::string what = t[i++].text;
      // Shared by the expectations about objects: requires an @ token next, stores its path in
      // c.name and moves i past it.
      auto object = [&] {
        if (i >= t.size() || !t[i].object) p.Fail("expect " + what + " needs an @Path/To/Object");
        c.name = t[i++].text;
      };
      if (what == "active" || what == "inactive") {
        c.kind = what == "active" ? K::ExpectActive : K::ExpectInactive;
        object();
      } else if (what == "text") {
        c.kind = K::ExpectText;
        object();
        if (i >= t.size() || !t[i].quoted) p.Fail("expect text needs the text in double quotes after the object");
        c.text = t[i++].text;
      } else if (what == "pixel") {
        c.kind = K::ExpectPixel;
        if (i >= t.size()) p.Fail("expect pixel needs X Y #rrggbb");
        c.pixel.x = p.Integer(t[i++], "pixel X", 0, 1 << 16);
        if (i >= t.size()) p.Fail("expect pixel needs Y after X");
        c.pixel.y = p.Integer(t[i++], "pixel Y", 0, 1 << 16);
        if (i >= t.size() || !t[i].colour) p.Fail("expect pixel needs a #rrggbb colour after X Y");
        // Six hex digits are certain here, so stoul cannot fail. For #ff8000 the shifts and the
        // narrowing to a byte give 255, 128 and 0.
        unsigned rgb = static_cast<unsigned>(std::stoul(t[i++].text, nullptr, 16));
        c.colour = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
                    255};
        if (i < t.size() && LineParser::Plain(t[i])) c.tolerance = p.Integer(t[i++], "tolerance", 0, 255);
      } else {
        p.Fail("expect needs active, inactive, text or pixel, got '" + what + "'");
      }
    } else if (verb == "quit") {
      c.kind = K::Quit;
    } else {
      p.Fail("unknown command '" + verb + "'");
    }
    // Each branch has moved i past what it used, so a leftover token is an error instead of being
    // silently ignored.
    if (i < t.size()) p.Fail("unexpected '" + LineParser::Shown(t[i]) + "' after " + verb);
    script.commands.push_back(std::move(c));
  }
  return script;
}

Script Script::Load(const std::filesystem::path& path) {
  // A folder opens like a file and reads as nothing: it would be an empty script
  // that passes having run nothing.
  std::error_code ec;
  // With an error code, a missing path does not throw here but goes on to the open below, which
  // reports it.
  if (std::filesystem::is_directory(path, ec)) throw ScriptError(path.string() + ": is a folder, not a script");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path.string());
}

ScriptRunner::ScriptRunner(Script script, Hooks hooks, std::filesystem::path screenshotDir)
    : script_(std::move(script)), hooks_(std::move(hooks)), dir_(std::move(screenshotDir)) {}

void ScriptRunner::Fail(const ScriptCommand& c, const std::string& message) const {
  throw ScriptError(script_.file + ":" + std::to_string(c.line) + ": " + message);
}

// Gives a screen point counted from the bottom. On a frame 720 high, a scripted Y of 100 becomes
// 620. An object is looked up when its command begins, so it must be active by then.
glm::vec2 ScriptRunner::Resolve(const ScriptCommand& c, const ScriptPoint& p) const {
  if (p.object.empty()) {
    // People read screenshots from the top; the engine counts from the bottom.
    float height = hooks_.screenSize ? static_cast<float>(hooks_.screenSize().y) : 0;
    return {p.pixel.x, height - p.pixel.y};
  }
  std::optional<glm::vec2> at = hooks_.locate ? hooks_.locate(p.object) : std::nullopt;
  if (!at) Fail(c, "no active object '" + p.object + "'");
  return *at;
}

// Takes up the next command and queues its frames in pending_, one entry per frame, where an empty
// entry is a frame without input. Returns false at the end of the script or at quit, and ended_
// keeps it false from then on. NextFrame must have emptied the queue first, since most cases
// append to it.
bool ScriptRunner::Begin() {
  if (ended_ || next_ >= script_.commands.size()) {
    ended_ = true;
    return false;
  }
  const ScriptCommand& c = script_.commands[next_++];
  using K = ScriptCommand::Kind;
  using T = InputEvent::Type;
  switch (c.kind) {
    case K::Wait:
      // A wait that rounds to 0 frames queues nothing, and the next command follows in the same
      // call of NextFrame.
      pending_.assign(static_cast<std::size_t>(Frames(c.seconds)), std::nullopt);
      break;
    case K::Press:
      pending_.push_back(InputEvent{T::PointerDown, Resolve(c, c.from)});
      break;
    case K::Move:
      pending_.push_back(InputEvent{T::PointerMove, Resolve(c, c.from)});
      break;
    case K::Release:
      pending_.push_back(InputEvent{T::PointerUp, c.hasPoint ? Resolve(c, c.from) : pointer_});
      break;
    case K::Tap: {
      glm::vec2 at = Resolve(c, c.from);
      pending_.push_back(InputEvent{T::PointerDown, at});
      // Down and up are separate entries, so the press gets a frame of its own before the release.
      pending_.push_back(InputEvent{T::PointerUp, at});
      break;
    }
    case K::Drag: {
      // Both ends are fixed before the press, so an object that moves during the drag is not
      // followed.
      glm::vec2 a = Resolve(c, c.from), b = Resolve(c, c.to);
      // At least one move is made even for 0 seconds. The press and release add two frames: n = 4
      // takes 6, with moves at a quarter, a half, three quarters and the end.
      int n = std::max(1, Frames(c.seconds));
      pending_.push_back(InputEvent{T::PointerDown, a});
      for (int k = 1; k <= n; ++k) pending_.push_back(InputEvent{T::PointerMove, a + (b - a) * (static_cast<float>(k) / n)});
      pending_.push_back(InputEvent{T::PointerUp, b});
      break;
    }
    case K::Key: {
      // The key carries the current pointer position because NextFrame copies the position of each
      // event into pointer_; any other value would shift a later release without a point.
      InputEvent e{T::KeyDown, pointer_};
      e.key = c.key;
      e.alt = c.alt;
      pending_.push_back(e);
      break;
    }
    case K::Screenshot: {
      std::filesystem::path file = dir_ / (c.name + ".png");
      std::error_code ec;
      if (!dir_.empty()) std::filesystem::create_directories(dir_, ec);
      if (ec) Fail(c, "cannot make " + dir_.string() + ": " + ec.message());
      // A picture that cannot be saved throws and ends the script, unlike a failed expectation. No
      // frame is queued, so the hook runs before the next one is drawn.
      if (!hooks_.screenshot || !hooks_.screenshot(file)) Fail(c, "cannot save " + file.string());
      shots_.push_back(file);
      break;
    }
    case K::ExpectActive:
    case K::ExpectInactive:
    case K::ExpectText:
    case K::ExpectPixel:
      Check(c);
      break;
    case K::Quit:
      ended_ = true;
      return false;
  }
  return true;
}

namespace {

// The buffer holds '#', six digits and the closing zero exactly.
std::string Hex(Color32 c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

// A text as the script would write it, so a mismatch can be copied back.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + '"';
}

}  // namespace

// Compares what the hooks report with what the script expects. A mismatch is logged and kept in
// failures_, so later commands still run; a hook that is not set throws, as the question cannot be
// answered at all.
void ScriptRunner::Check(const ScriptCommand& c) {
  using K = ScriptCommand::Kind;
  std::string failure;
  if (c.kind == K::ExpectPixel) {
    if (!hooks_.pixel) Fail(c, "this run cannot read pixels");
    std::string what = "pixel " + std::to_string(c.pixel.x) + " " + std::to_string(c.pixel.y) + " to be " + Hex(c.colour) +
                       " (within " + std::to_string(c.tolerance) + ")";
    // The pixel goes to the hook as written in the script, without the flip that Resolve makes.
    std::optional<Color32> got = hooks_.pixel(c.pixel);
    if (!got) {
      glm::ivec2 size = hooks_.screenSize ? hooks_.screenSize() : glm::ivec2(0);
      failure = "expected " + what + " but the frame is " + std::to_string(size.x) + "x" + std::to_string(size.y);
    } else {
      // The channel furthest off decides, and alpha is not compared. Expecting #808080 and getting
      // #828180 is off by 2, which passes with a tolerance of 2 and fails with 1.
      int worst = std::max({std::abs(got->r - c.colour.r), std::abs(got->g - c.colour.g), std::abs(got->b - c.colour.b)});
      if (worst > c.tolerance)
        failure = "expected " + what + " but it is " + Hex(*got) + " (off by " + std::to_string(worst) + ")";
    }
  } else {
    if (!hooks_.active) Fail(c, "this run cannot look for objects");
    bool active = hooks_.active(c.name);
    if (c.kind == K::ExpectActive && !active)
      failure = "expected '" + c.name + "' to be active but there is no active object by that path";
    else if (c.kind == K::ExpectInactive && active)
      failure = "expected '" + c.name + "' to be inactive but it is active";
    else if (c.kind == K::ExpectText) {
      if (!hooks_.text) Fail(c, "this run cannot read texts");
      std::string what = "expected '" + c.name + "' to show " + Quoted(c.text);
      // The text is asked for only when the object is active, so the messages below can tell a
      // missing object from one without an enabled Text.
      std::optional<std::string> shown = active ? hooks_.text(c.name) : std::nullopt;
      if (!active)
        failure = what + " but there is no active object by that path";
      else if (!shown)
        failure = what + " but it has no enabled Text";
      else if (*shown != c.text)
        failure = what + " but it shows " + Quoted(*shown);
    }
  }
  if (failure.empty()) return;
  failure = script_.file + ":" + std::to_string(c.line) + ": " + failure;
  Log::Error(failure);
  failures_.push_back(std::move(failure));
}

// Supplies the input of one frame, adding at most one event; false means that the script is over
// and no frame is due. The loop runs through commands that queue nothing, so several expectations
// in a row all look at the same finished frame.
bool ScriptRunner::NextFrame(std::vector<InputEvent>& events) {
  while (pendingAt_ >= pending_.size()) {
    pending_.clear();
    pendingAt_ = 0;
    if (!Begin()) return false;
  }
  const std::optional<InputEvent>& e = pending_[pendingAt_++];
  if (e) {
    events.push_back(*e);
    // Remembered for a release without a point and for keys.
    pointer_ = e->position;
  }
  ++frames_;
  return true;
}

// The returned function keeps a reference to the engine, which must outlive it. Paths are looked
// up anew at each call, so objects may come and go between commands.
ScriptRunner::Locate LocateObjects(Engine& engine) {
  return [&engine](std::string_view path) -> std::optional<glm::vec2> {
    GameObject* o = engine.Find(path);
    if (!o) return std::nullopt;
    if (Canvas* canvas = Canvas::Of(*o)) {
      // As the event system does before it looks under the pointer.
      canvas->ApplyLayout();
      const RectTransform* rt = o->GetComponent<RectTransform>();
      return canvas->WorldToScreen(rt ? rt->WorldCenter() : o->transform().position());
    }
    glm::vec3 world = o->transform().position();
    if (const Collider2D* box = o->GetComponent<Collider2D>()) world = o->transform().TransformPoint({box->offset, 0});
    if (const Camera* camera = Camera::main(engine)) return camera->WorldToScreenPoint(world);
    glm::vec2 screen = engine.backend().ScreenSize();
    // Without a main camera the world origin sits at the screen's centre, and kReferenceHeight
    // world units span its height: a world y of half that lands on the top edge.
    return screen * 0.5f + glm::vec2(world) * (screen.y / Canvas::kReferenceHeight);
  };
}

// Sets the hooks that an engine alone can answer. The pixel and screenshot hooks stay unset here,
// and commands that need them throw until the caller fills them in.
ScriptRunner::Hooks EngineHooks(Engine& engine) {
  ScriptRunner::Hooks hooks;
  hooks.locate = LocateObjects(engine);
  hooks.screenSize = [&engine] { return engine.backend().ScreenSize(); };
  hooks.active = [&engine](std::string_view path) { return engine.Find(path) != nullptr; };
  hooks.text = [&engine](std::string_view path) -> std::optional<std::string> {
    GameObject* o = engine.Find(path);
    const Text* text = o ? o->GetComponent<Text>() : nullptr;
    if (!text || !text->enabled()) return std::nullopt;
    return text->text;
  };
  return hooks;
}

bool ScriptedBackend::ScriptedDevice::Open(const std::string& url) {
  // Reports success without opening anything, so the caller carries on as if the link had opened.
  Log::Info("scripted run: a link is not opened: " + Printable(url, 200));
  return true;
}

// Lets only Quit through from the real backend, so a stray mouse or key cannot disturb the script
// while the window can still be closed. Fed events follow and are cleared, so each is delivered
// once.
void ScriptedBackend::PollEvents(std::vector<InputEvent>& out) {
  scratch_.clear();
  inner_.PollEvents(scratch_);
  for (const InputEvent& e : scratch_)
    if (e.type == InputEvent::Type::Quit) out.push_back(e);
  out.insert(out.end(), fed_.begin(), fed_.end());
  fed_.clear();
}

// Returns how many frames threw; failed expectations are not in this count but stay with the
// runner. A ScriptError from NextFrame is not caught here and reaches the caller.
int RunScript(Engine& engine, ScriptedBackend& backend, ScriptRunner& runner, const std::function<void()>& afterFrame) {
  int failed = 0;
  auto frame = [&] {
    // If Tick throws, Render is skipped for that frame, but afterFrame still runs and the script
    // goes on. An exception from afterFrame itself is not caught.
    try {
      engine.Tick(ScriptRunner::kStep);
      engine.Render();
    } catch (const std::exception& e) {
      ++failed;
      Log::Error(std::string("frame failed: ") + e.what());
    }
    if (afterFrame) afterFrame();
  };
  // One frame runs before the first command, so its lookups and checks find a scene that has
  // already been ticked and drawn.
  frame();
  std::vector<InputEvent> events;
  while (!engine.quitRequested()) {
    events.clear();
    if (!runner.NextFrame(events)) break;
    backend.Feed(events);
    frame();
  }
  return failed;
}

}  // namespace engine
