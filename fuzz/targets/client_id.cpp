// The plugin's kept client identifier, read as each start reads it: whatever lies
// where the file belongs (see fuzz::PlaceFile). It must come back as an identifier,
// and the next start must find the same one.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "plugin/ClientIdentity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::filesystem::path dir = fuzz::FreshFolder("client-id");
  fuzz::PlaceFile(dir / "zelk_plugin_client_id", fuzz::Text(data, size));
  bool kept = false;
  const std::string id = plugin::LoadOrCreateClientId(dir, &kept);
  if (!plugin::IsClientId(id)) std::abort();
  if (kept && plugin::LoadOrCreateClientId(dir) != id) std::abort();
  return 0;
}
