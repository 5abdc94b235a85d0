/*
 * Turns the argument list into an Options value in one pass from left to right, starting from the
 * defaults. An option that takes a value consumes the argument after it, and numbers are checked
 * against a range. Bad input throws, so the caller never gets a half-filled result. When an option
 * is repeated, the last one wins.
 */
#include "app/Options.h"

#include <charconv>
#include <stdexcept>

namespace app {

namespace {

// No screen is wider or taller; a bigger window only fails deep inside the renderer.
constexpr int kMaxSide = 8192;

// The whole text must be a number: from_chars skips no leading space and takes no plus sign, and
// the end check rejects a tail, so "12px" fails at the p. A value too large for T is reported in
// ec. Both limits are allowed: with 320 to 8192, 320 passes and 319 throws.
template <class T>
T Integer(const std::string& option, const std::string& text, T min, T max) {
  T v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
    throw std::invalid_argument(option + " expects a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                                ", got '" + text + "'");
  return v;
}

}  // namespace

std::string Usage() {
  return "usage: carfix [options]\n"
         "  --width W            window width in screen points (default 1280)\n"
         "  --height H           window height in screen points (default 720)\n"
         "  --fullscreen         fill the screen\n"
         "  --asset-root DIR     the built asset tree (default: assets/ of the build tree)\n"
         "  --data-dir DIR       where settings and progress are kept (default ~/.local/share/carfix)\n"
         "  --scene N            start with scene N (0 preloader, 1 settings, 2 game, 100 the engine sample;\n"
         "                       default 0)\n"
         "  --script FILE        play pointer input from FILE and quit at its end (see README)\n"
         "  --screenshot-dir DIR where a script's screenshots go (default ./screenshots)\n"
         "  --frame-stats FILE   write every frame's time to FILE when the program ends\n"
         "  --software           draw with the software renderer (scripted runs always do)\n"
         "  --seed N             seed the random source (scripted runs default to 1)\n"
         "  --help               show this\n";
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      // Moves i onto the value so that the loop then steps past it, while a stays bound to the
      // option. The value is taken as it stands: "--script --help" names a file called --help.
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad option after --help still throws.
      o.help = true;
    } else if (a == "--width") {
      o.width = Integer<int>(a, value(), 320, kMaxSide);
    } else if (a == "--height") {
      o.height = Integer<int>(a, value(), 180, kMaxSide);
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--asset-root") {
      o.assetRoot = value();
    } else if (a == "--data-dir") {
      o.dataDir = value();
    } else if (a == "--scene") {
      // Only a coarse range; Run checks that the scene is registered.
      o.scene = Integer<int>(a, value(), 0, 1000);
    } else if (a == "--script") {
      o.script = value();
    } else if (a == "--screenshot-dir") {
      o.screenshotDir = value();
    } else if (a == "--frame-stats") {
      o.frameStats = value();
    } else if (a == "--software") {
      o.software = true;
    } else if (a == "--seed") {
      o.seed = Integer<std::uint32_t>(a, value(), 0, 0xffffffffu);
    } else {
      throw std::invalid_argument("unknown option '" + a + "'");
    }
  }
  return o;
}

}  // namespace app
