/*
 * Turns the program's arguments into an Options value and makes the help and version texts. Each
 * call builds a fresh CLI11 parser whose options write straight into an Options object, so that
 * object must stay alive while the parser runs. Bad input leaves as std::invalid_argument, while
 * requests for help or the version come back as flags in the result.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <sstream>
#include <stdexcept>

#include "app/Scenes.h"
#include "engine/core/Log.h"

#ifndef CARFIX_VERSION
#error "CARFIX_VERSION comes from the project's version in CMake"
#endif

namespace app {

namespace {

// No screen is wider or taller; a bigger window only fails deep inside the renderer.
constexpr int kMaxSide = 8192;

template <class T>
T Integer(const std::string& option, const std::string& text, T min, T max) {
  T v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars sets ec for empty, non-numeric or overflowing text and stops at the first character
  // it cannot use. So "800px" gives 800 with end short of the text's end and is refused, as is 200
  // for a minimum of 320.
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
    throw std::invalid_argument(option + " expects a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                                ", got '" + text + "'");
  return v;
}

std::string SceneList() {
  std::ostringstream out;
  out << "Scenes (--scene N):\n";
  for (const SceneInfo& s : Scenes()) out << "  " << s.buildIndex << "  " << s.description << "\n";
  return out.str();
}

// One description of the command line serves both the parser and --help. The numbers
// are read as text and checked here, so a refusal says the range in the same words
// whichever way the value was written.
void Describe(CLI::App& cli, Options& o) {
  cli.set_help_flag("-h,--help", "show this and exit");
  cli.set_version_flag("--version", VersionText(), "show the version and exit");
  // Extras are left over so that an unknown option is named in our words.
  cli.allow_extras();
  // The callback runs during parse, after this helper has returned: name and the limits are
  // copied, while field still refers to the member of o.
  auto integer = [&cli](const char* name, auto& field, auto min, auto max, const char* what) {
    using T = std::remove_reference_t<decltype(field)>;
    cli.add_option_function<std::string>(
           name, [&field, name, min, max](const std::string& v) { field = Integer<T>(name, v, min, max); }, what)
        ->type_name("N");
  };
  // The defaults named in these texts are repeated from Options, so change both together.
  integer("--width", o.width, 320, kMaxSide, "window width in screen points (default 1280)");
  integer("--height", o.height, 180, kMaxSide, "window height in screen points (default 720)");
  cli.add_flag("--fullscreen", o.fullscreen, "fill the screen");
  cli.add_option("--asset-root", o.assetRoot,
                 "the built asset tree (default $ZELK_ASSET_ROOT, else found beside the program or in its install)")
      ->type_name("DIR");
  cli.add_option("--data-dir", o.dataDir, "where settings and progress are kept (default ~/.local/share/carfix)")
      ->type_name("DIR");
  // This range only bounds the number: 50 passes here and is refused by CheckStartup, which looks
  // the scene up.
  integer("--scene", o.scene, 0, 1000, "start with scene N (below; default 0)");
  cli.add_option("--script", o.script, "play input from FILE and quit at its end (see README)")->type_name("FILE");
  cli.add_option("--screenshot-dir", o.screenshotDir, "where a script's screenshots go (default ./screenshots)")
      ->type_name("DIR");
  cli.add_option("--frame-stats", o.frameStats, "write every frame's time to FILE when the program ends")->type_name("FILE");
  cli.add_option("--log-level", o.logLevel, "info, warning or error: the least level logged (default $ZELK_LOG_LEVEL, else info)")
      ->type_name("LEVEL");
  cli.add_flag("--software", o.software, "draw with the software renderer (scripted runs always do)");
  // The field is an optional, so that seed 0 differs from no seed; the integer helper would take
  // the optional itself as the number's type.
  cli.add_option_function<std::string>(
         "--seed", [&o](const std::string& v) { o.seed = Integer<std::uint32_t>("--seed", v, 0, 0xffffffffu); },
         "seed the random source (scripted runs default to 1)")
      ->type_name("N");
  cli.footer(SceneList());
}

}  // namespace

std::string VersionText() { return std::string("carfix ") + CARFIX_VERSION; }

std::string Usage() {
  Options o;
  CLI::App cli("A children's car-repair game.", "carfix");
  Describe(cli, o);
  return cli.help();
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  CLI::App cli("A children's car-repair game.", "carfix");
  Describe(cli, o);
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  // CallForHelp and CallForVersion derive from ParseError, so they must be caught first. Integer's
  // std::invalid_argument is no ParseError and passes through with its own words.
  try {
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    o.help = true;
    return o;
  } catch (const CLI::CallForVersion&) {
    o.version = true;
    return o;
  } catch (const CLI::ParseError& e) {
    throw std::invalid_argument(e.what());
  }
  // Only the first leftover is named; a leading dash makes it an option rather than an argument.
  if (const std::vector<std::string> extra = cli.remaining(); !extra.empty()) {
    const std::string& first = extra.front();
    throw std::invalid_argument((first.rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") + first + "'");
  }
  // SetLogLevel dereferences the parsed level without a test, so a bad name must stop here. Empty
  // passes, leaving the choice to the environment.
  if (!o.logLevel.empty() && !engine::ParseLogLevel(o.logLevel))
    throw std::invalid_argument("--log-level expects info, warning or error, got '" + o.logLevel + "'");
  return o;
}

}  // namespace app
