#pragma once
// A text or binary file of the asset tree, held in memory as it is on disk.
#include <cstdint>
#include <span>
#include <string>

namespace engine {

struct TextAsset {
  std::string name;  // file name without extension
  std::string path;  // resource path, without extension
  std::string text;  // the file's bytes, unchanged

  std::span<const std::uint8_t> bytes() const { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }
};

}  // namespace engine
