#pragma once
// What every fuzz target shares: the input as text, and quiet logging (a target that
// prints on every input runs a hundred times slower and says nothing useful).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) { return {reinterpret_cast<const char*>(data), size}; }

inline void Quiet() {
  static const bool once = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)once;
}

// A folder of this process's own under /tmp, emptied for each input.
inline std::filesystem::path FreshFolder(const char* name) {
  const std::filesystem::path dir = "/tmp/zelk-fuzz-" + std::string(name) + "-" + std::to_string(getpid());
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir;
}

// Puts at `path` what the input's first byte names, for the readers of files that
// anyone may have put in the program's way: a regular file holding the rest of the
// input, a folder, a FIFO nobody writes to, a link to /dev/zero (endless), a link to
// nothing, or a link to a regular file with the rest. An empty input leaves nothing.
inline void PlaceFile(const std::filesystem::path& path, std::string_view input) {
  if (input.empty()) return;
  const unsigned kind = static_cast<unsigned char>(input[0]) % 6;
  const std::string rest(input.substr(1));
  auto write = [&](const std::filesystem::path& file) {
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fwrite(rest.data(), 1, rest.size(), f);
      std::fclose(f);
    }
  };
  std::error_code ec;
  switch (kind) {
    case 0:
      write(path);
      break;
    case 1:
      std::filesystem::create_directories(path / "inside", ec);
      break;
    case 2:
      mkfifo(path.c_str(), 0600);
      break;
    case 3:
      std::filesystem::create_symlink("/dev/zero", path, ec);
      break;
    case 4:
      std::filesystem::create_symlink(path.string() + ".nowhere", path, ec);
      break;
    default:
      write(path.string() + ".target");
      std::filesystem::create_symlink(path.string() + ".target", path, ec);
      break;
  }
}

}  // namespace fuzz
