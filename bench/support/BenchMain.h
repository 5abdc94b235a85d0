#pragma once
// What every benchmark program shares: the main() in BenchMain.cpp runs headless
// (SDL's dummy drivers unless the environment names others) and keeps whatever the
// program under measurement saves in a scratch folder, never the user's.
#include <filesystem>

namespace bench {

// The scratch folder of this run; removed when the program ends. ZELK_DATA_DIR
// points at its "data" folder.
const std::filesystem::path& Scratch();

}  // namespace bench
