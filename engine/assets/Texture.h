#pragma once
// RGBA8 pixels in memory. Rows run from the bottom row up, each row left to right,
// so pixel (x, y) has its origin at the bottom-left corner. Writes widen a dirty
// region that the renderer uploads (and only that) before the next draw.
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Color.h"

namespace engine {

struct IntRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  friend bool operator==(const IntRect&, const IntRect&) = default;
};

class Texture final {
 public:
  Texture(int width, int height, Color32 fill = {0, 0, 0, 0});
  Texture(int width, int height, std::vector<Color32> pixels);
  Texture(const Texture& other);  // a copy is a new texture with its own identity
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint64_t id() const { return id_; }
  // Grows with every write; the renderer compares it to what it uploaded.
  std::uint64_t version() const { return version_; }
  std::string name;

  Color32 GetPixel32(int x, int y) const { return pixels_[Index(x, y)]; }
  void SetPixel32(int x, int y, Color32 c);
  Color GetPixel(int x, int y) const { return Color::From32(GetPixel32(x, y)); }

  // Block access: out/in hold w*h pixels, rows from the block's bottom row up.
  void GetPixels32(IntRect block, std::span<Color32> out) const;
  void SetPixels32(IntRect block, std::span<const Color32> in);
  std::vector<Color> GetPixels(IntRect block) const;
  void SetPixels(IntRect block, std::span<const Color> in);

  // Whole-texture access for code that works on the pixels in place; call
  // MarkDirty for what was changed.
  std::span<Color32> pixels() { return pixels_; }
  std::span<const Color32> pixels() const { return pixels_; }
  void MarkDirty(IntRect block);
  void MarkAllDirty() { MarkDirty({0, 0, width_, height_}); }
  // Renderer side: the region changed since the last call, then clears it. Const
  // because it is the renderer's bookkeeping, not the picture: resources hand out
  // const textures and the renderer still uploads them.
  IntRect TakeDirty() const;
  IntRect dirty() const { return dirty_; }

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  void CheckBlock(IntRect block, std::size_t count) const;
  static std::uint64_t NextId();

  int width_;
  int height_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  std::vector<Color32> pixels_;
  mutable IntRect dirty_;
};

}  // namespace engine
