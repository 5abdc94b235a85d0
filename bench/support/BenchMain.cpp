#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <system_error>

namespace bench {
namespace {
std::filesystem::path g_scratch;
}

const std::filesystem::path& Scratch() { return g_scratch; }

}  // namespace bench

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string scratch = (std::filesystem::temp_directory_path() / "zelk_bench.XXXXXX").string();
  if (!mkdtemp(scratch.data())) {
    std::perror("benchmark: mkdtemp");
    return 1;
  }
  bench::g_scratch = scratch;
  setenv("ZELK_DATA_DIR", (bench::g_scratch / "data").c_str(), 1);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(bench::g_scratch, ec);
  return 0;
}
