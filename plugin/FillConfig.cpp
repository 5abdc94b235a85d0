#include "plugin/FillConfig.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/Json.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/platform/OutsideFiles.h"

namespace plugin {

namespace {

// The shipped defaults. Outside networks fill often at the low price and rarely at
// the high one; a load that does not fill mostly finds no ad, sometimes no network.
// The maker's cross promotion and game offers always fill when the rule carries an
// offer (the unit checks that); its exchange and own advertising fill now and then.
constexpr double kMaxWeight = 1e6;
// A fill file is a few lines of JSON.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// The shipped defaults. Outside networks fill often at the low price and rarely at
// the high one; a load that does not fill mostly finds no ad, sometimes no network.
// The maker's cross promotion and game offers always fill when the rule carries an
// offer (the unit checks that); its exchange and own advertising fill now and then.
constexpr const char* kDefaults = R"({
  "seed": 7,
  "default": {
    "levels": [ {"fill": 0.9, "latency": 0.5}, {"fill": 0.7, "latency": 0.8}, {"fill": 0.45, "latency": 1.2} ],
    "failCodes": { "3": 85, "2": 10, "0": 5 }
  },
  "networks": {
    "cross_promotion":  { "fill": 1.0, "latency": 0.3 },
    "exchange":         { "fill": 0.6, "latency": 0.6 },
    "zelk_advertising": { "fill": 0.6, "latency": 0.6 },
    "game_offers":      { "fill": 1.0, "latency": 0.3 }
  }
})";

double Probability(const nlohmann::json& v, const std::string& where) {
  double p = v.get<double>();
  if (!(p >= 0 && p <= 1)) throw engine::Error(where + ": a fill rate lies between 0 and 1");
  return p;
}

double Latency(const nlohmann::json& v, const std::string& where) {
  double s = v.get<double>();
  if (!(s >= 0 && s <= 600)) throw engine::Error(where + ": a latency is 0 to 600 seconds");
  return s;
}

// Only a whole number the draws' 32 bits can hold: 1e300 or -1 turned into an
// unsigned is undefined, not a seed.
unsigned Seed(const nlohmann::json& v) {
  if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max())
    return static_cast<unsigned>(v.get<std::uint64_t>());
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max())
    return static_cast<unsigned>(v.get<std::int64_t>());
  throw engine::Error("\"seed\" is a whole number from 0 to 4294967295");
}

NetworkFill ReadNetwork(const nlohmann::json& j, const NetworkFill& base, const std::string& where) {
  if (!j.is_object()) throw engine::Error(where + ": an object was expected");
  NetworkFill n = base;
  if (j.contains("levels")) {
    const auto& levels = j.at("levels");
    if (!levels.is_array() || levels.size() != 3) throw engine::Error(where + ": \"levels\" holds three entries, low to high");
    for (std::size_t i = 0; i < 3; ++i) {
      n.levels[i].fill = Probability(levels[i].at("fill"), where);
      n.levels[i].latency = Latency(levels[i].at("latency"), where);
    }
  }
  for (LevelFill& level : n.levels) {
    if (j.contains("fill")) level.fill = Probability(j.at("fill"), where);
    if (j.contains("latency")) level.latency = Latency(j.at("latency"), where);
  }
  if (j.contains("failCodes")) {
    n.failCodes.clear();
    for (const auto& [code, weight] : j.at("failCodes").items()) {
      double w = weight.get<double>();
      // Weights are summed and drawn from: an endless one would leave no number to draw.
      if (!(w >= 0 && w <= kMaxWeight)) throw engine::Error(where + ": a failure code's weight is 0 to 1000000");
      n.failCodes.emplace_back(std::stoi(code), w);
    }
  }
  return n;
}

}  // namespace

FillConfig FillConfig::Defaults() { return Parse(kDefaults, "built-in fills"); }

FillConfig FillConfig::Parse(std::string_view json, const std::string& source) {
  FillConfig c;
  try {
    nlohmann::json doc = engine::ParseJson(json, source);
    if (!doc.is_object()) throw engine::Error("an object was expected");
    if (doc.contains("seed")) c.seed = Seed(doc.at("seed"));
    NetworkFill none;
    none.failCodes = {{3, 1}};
    c.default_ = doc.contains("default") ? ReadNetwork(doc.at("default"), none, "default") : none;
    if (doc.contains("networks"))
      for (const auto& [name, entry] : doc.at("networks").items()) c.networks_[name] = ReadNetwork(entry, c.default_, name);
  } catch (const engine::Error& e) {
    throw engine::Error(source + ": " + e.what());
  } catch (const std::exception& e) {
    throw engine::Error(source + ": " + e.what());
  }
  return c;
}

FillConfig FillConfig::FromDeployment(const Environment& environment) {
  std::filesystem::path file;
  if (const char* named = environment("ZELK_PLUGIN_FILLS"); named && *named) {
    file = named;
  } else {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) file = exe.parent_path() / "zelk_plugin_fills.json";
    if (file.empty() || !std::filesystem::exists(file, ec)) return Defaults();
  }
  try {
    const engine::FileText read = engine::ReadFileBounded(file, kMaxFileBytes);
    if (!read) throw engine::Error(read.error);
    FillConfig c = Parse(read.text, file.string());
    engine::Log::Info("plugin: ad fills from " + file.string());
    return c;
  } catch (const engine::Error& e) {
    engine::Log::Warning(std::string("plugin: ") + e.what() + "; the built-in fills are used");
    return Defaults();
  }
}

// The network is looked up by its key, such as "admob"; one without an entry gets the defaults.
// The reference points into this object and is valid only while it lives unchanged.
const NetworkFill& FillConfig::For(std::string_view network) const {
  auto it = networks_.find(network);
  return it == networks_.end() ? default_ : it->second;
}

// The draw lies in [0, 1), so a rate of 0 never fills and a rate of 1 always does.
bool FillDraws::Fills(double fill) { return std::uniform_real_distribution<double>(0, 1)(random_) < fill; }

// Picks a code with a chance proportional to its weight. With weights 5, 10 and 85 and a pick of
// 12, the first is passed, leaving 7, and 7 < 10 chooses the second. An empty list or all-zero
// weights give 3.
int FillDraws::FailCode(const std::vector<std::pair<int, double>>& weights) {
  double total = 0;
  for (const auto& [code, w] : weights) total += w;
  if (total <= 0) return 3;
  double pick = std::uniform_real_distribution<double>(0, total)(random_);
  for (const auto& [code, w] : weights) {
    if (pick < w) return code;
    pick -= w;
  }
  // Reached only when rounding in the subtractions leaves the pick at or just above the last
  // weight.
  return weights.back().first;
}

}  // namespace plugin
