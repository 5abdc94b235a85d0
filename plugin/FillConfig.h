#pragma once
// How the simulated ad networks answer: per network and price level, how often a load
// fills and how long it takes, which failure codes a load that does not fill reports,
// and the seed of the draws, so a run with the same calls gets the same answers.
//
// The document (JSON):
//   { "seed": 7,
//     "default":  { "levels": [ {"fill": 0.9, "latency": 0.5}, ...low, medium, high ],
//                   "failCodes": { "3": 85, "2": 10, "0": 5 } },
//     "networks": { "admob": { "fill": 0.5, "latency": 0.2 }, ... } }
// A network is named by its member name without the leading underscore, in lower
// case ("admob", "unity_ads", "cross_promotion", "game_offers"). An entry gives either
// "levels" (three, low to high) or one "fill" and "latency" for every level; what it
// leaves out comes from "default". "failCodes" weighs the codes of a failed load.
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plugin {

struct LevelFill {
  double fill = 1;     // 0..1
  double latency = 0;  // seconds
};

struct NetworkFill {
  std::array<LevelFill, 3> levels;
  std::vector<std::pair<int, double>> failCodes;  // code, weight
};

class FillConfig final {
 public:
  using Environment = std::function<const char*(const char*)>;

  // The built-in defaults: higher price levels fill less often and take longer; the
  // maker's own channels fill from the rule's data.
  static FillConfig Defaults();
  // engine::Error naming `source` when the document cannot be read.
  static FillConfig Parse(std::string_view json, const std::string& source);
  // $ZELK_PLUGIN_FILLS, else "zelk_plugin_fills.json" beside the executable, else the
  // defaults. A file that cannot be read is logged and the defaults are used.
  static FillConfig FromDeployment(const Environment& environment);

  unsigned seed = 7;
  const NetworkFill& For(std::string_view network) const;

 private:
  NetworkFill default_;
  std::map<std::string, NetworkFill, std::less<>> networks_;
};

// The draws of one run, made on the main thread in the order the loads come.
class FillDraws final {
 public:
  explicit FillDraws(unsigned seed) : random_(seed) {}
  // Whether a load at that fill rate fills.
  bool Fills(double fill);
  // A failure code by the weights (no-fill when none are given).
  int FailCode(const std::vector<std::pair<int, double>>& weights);

 private:
  std::mt19937 random_;
};

}  // namespace plugin
