// The rule server's documents, read as their replies are: the start-up document
// (applied to a store in memory), a reward reply, a scenario document and a queue.
// The readers that throw do so to the rule holder, which catches std::exception and
// reports the document; the others must not throw at all.
#include <exception>

#include "engine/platform/MemoryPrefs.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/core/dbLocal.h"
#include "sdk/net/QuratorDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Zelk::Ads::SDK;
  fuzz::Quiet();
  const std::string text(fuzz::Text(data, size));
  engine::MemoryPrefs prefs;
  dbLocal local(prefs, [] { return std::int32_t{1'700'000'000}; });
  Qurators::TQurator_Init::Parse(text, local);
  Qurators::TQurator_Reward::Parse(text, local);
  try {
    Qurators::TQurator_Scenario::Read(text);
  } catch (const std::exception&) {
  }
  try {
    Qurators::TQueue::Read(text);
  } catch (const std::exception&) {
  }
  return 0;
}
