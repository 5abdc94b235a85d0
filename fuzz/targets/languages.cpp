// The settings menu's language list ("db/dbLanguage"), read and turned into its
// entries as the language view does (which logs any std::exception and goes on
// without the list).
#include <exception>

#include "fuzz/FuzzSupport.h"
#include "settings/ViewLanguage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    Zelk::Setting::TdbLangiage::Read(fuzz::Text(data, size)).Apply();
  } catch (const std::exception&) {
  }
  return 0;
}
