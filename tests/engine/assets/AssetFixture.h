#pragma once
// A temporary asset root with files written by the test, and an engine reading it.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/testing/Harness.h"

namespace testsupport::assets {

using namespace engine;

// A PNG as an image editor writes it: rows from the top down.
inline std::string EncodePng(int w, int h, const std::vector<Color32>& topDown) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, topDown.data(), 0, nullptr));
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, topDown.data(), 0, nullptr));
  out.resize(size);
  return out;
}

class AssetFixture : public ::testing::Test {
 protected:
  AssetFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelk-assets-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    root = dir / "assets";
    std::filesystem::create_directories(root);
    resources.SetRoot(root);
  }
  ~AssetFixture() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Writes a file under the root ("cars/base.json"), making its folders.
  void Write(const std::string& file, const std::string& content) const { WriteAt(root / file, content); }
  static void WriteAt(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  Harness h;
  Engine& e = h.engine();
  Resources& resources = e.resources();
  std::filesystem::path dir;
  std::filesystem::path root;
};

}  // namespace testsupport::assets
