// Reads a document with the SDK's own readers, so the protocol's JSON Schemas can be
// held against them (tests/sdk/check_schemas.py):
//   sdk_read_document KIND FILE   exit 0 when the SDK reads it, 1 when it refuses it
//                                 (KIND: init, scenario, queue, reward, rate, deployment)
//   sdk_read_document defaults DIR   writes the SDK's built-in queue documents to DIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/MemoryPrefs.h"
#include "sdk/core/dbLocal.h"
#include "sdk/net/BuildConfig.h"
#include "sdk/net/QuratorDocuments.h"

namespace {

using namespace Zelk::Ads::SDK;

bool Reads(const std::string& kind, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::MemoryPrefs prefs;
  dbLocal local(prefs, [] { return std::int32_t{1'700'000'000}; });
  try {
    if (kind == "init") return Qurators::TQurator_Init::Parse(text, local);
    if (kind == "reward") return Qurators::TQurator_Reward::Parse(text, local);
    // The rating document is read as the init document's section of it.
    if (kind == "rate") return Qurators::TQurator_Init::Parse("{\"E\":\"\",\"A\":" + text + "}", local);
    if (kind == "scenario") return Qurators::TQurator_Scenario::Read(text).Q.has_value();
    if (kind == "queue") {
      Qurators::TQueue::Read(text);
      return true;
    }
    if (kind == "deployment") {
      // The settings reader refuses nothing; it says what it could not use.
      bool warned = false;
      auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view) {
        if (level >= engine::LogLevel::Warning) warned = true;
      });
      BuildConfig::Load(file, {});
      engine::Log::SetSink(std::move(previous));
      return !warned;
    }
  } catch (const std::exception&) {
    return false;
  }
  std::cerr << "unknown kind " << kind << "\n";
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: sdk_read_document KIND FILE | defaults DIR\n";
    return 2;
  }
  const std::string kind = argv[1];
  if (kind == "defaults") {
    for (EAdUnitType::E type :
         {EAdUnitType::E::_BANNER, EAdUnitType::E::_INTERSTITIAL, EAdUnitType::E::_REWARD, EAdUnitType::E::_GAME_TOP})
      std::ofstream(std::filesystem::path(argv[2]) / (EAdUnitType::GetString(type) + ".json"))
          << dbLocal::DefaultScenarioRules(type);
    return 0;
  }
  // The deployment reader is judged by its warnings; the others' notes are noise here.
  if (kind != "deployment") engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  return Reads(kind, argv[2]) ? 0 : 1;
}
