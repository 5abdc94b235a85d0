#pragma once
// RGBA8 pixels in memory. Rows run from the bottom row up, each row left to right,
// so pixel (x, y) has its origin at the bottom-left corner. Writes widen a dirty
// region that the renderer uploads (and only that) before the next draw.
//
// A texture may be made from a source of its pixels (a picture file) and know only
// its size until its pixels are first asked for: then the source is decoded. Pictures
// that are loaded but never shown (a page not yet visited, the sticker sheets of a
// car) cost no memory that way, and a renderer that keeps its own copy of a large
// unchanged picture may give the decoded pixels back (they are decoded again if
// anyone asks).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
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
  // Gives the decoded picture, of the texture's size.
  using PixelSource = std::function<Texture()>;

  Texture(int width, int height, Color32 fill = {0, 0, 0, 0});
  Texture(int width, int height, std::vector<Color32> pixels);
  // Decoded from `source` on first use of the pixels.
  Texture(int width, int height, PixelSource source);
  Texture(const Texture& other);  // a copy is a new texture with its own identity
  // Takes the pixels and the identity; what is left is an empty texture of its own.
  Texture(Texture&& other) noexcept;
  Texture& operator=(const Texture&) = delete;
  Texture& operator=(Texture&&) = delete;

  // The pixels are in memory (always, but for a source not asked yet or given back).
  bool decoded() const { return !pending_; }
  // The pixels were decoded and given back (ReleasePixels): a renderer holds them.
  bool released() const { return pending_ && decodedAt_ != 0; }
  // Decodes now what a source holds (nothing when decoded already).
  void Decode() const;
  // The source, to decode elsewhere (it reads only its own file: another thread may
  // run it), and the picture it made taken back here: false (nothing changed) when the
  // texture waits for no pixels any more or the picture is not of its size.
  PixelSource source() const { return source_; }
  bool Adopt(Texture&& decoded) const;
  // Gives the decoded pixels back if the source can make them again unchanged (nothing
  // was written since); true when it did.
  bool ReleasePixels() const;
  // Expires when the texture ends (a renderer's copy of it can go then).
  std::weak_ptr<const void> lifetime() const { return alive_; }

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint64_t id() const { return id_; }
  // Grows with every write; the renderer compares it to what it uploaded.
  std::uint64_t version() const { return version_; }
  std::string name;
  // Texture pixels per pixel of the reference layout: above 1 for art rasterised for
  // a larger screen (its sprites count as many more pixels per unit).
  float scale = 1;

  Color32 GetPixel32(int x, int y) const { return Pixels()[Index(x, y)]; }
  void SetPixel32(int x, int y, Color32 c);
  Color GetPixel(int x, int y) const { return Color::From32(GetPixel32(x, y)); }

  // Block access: out/in hold w*h pixels, rows from the block's bottom row up.
  void GetPixels32(IntRect block, std::span<Color32> out) const;
  void SetPixels32(IntRect block, std::span<const Color32> in);
  std::vector<Color> GetPixels(IntRect block) const;
  void SetPixels(IntRect block, std::span<const Color> in);

  // Whole-texture access for code that works on the pixels in place; call
  // MarkDirty for what was changed.
  std::span<Color32> pixels() { return Pixels(); }
  std::span<const Color32> pixels() const { return Pixels(); }
  void MarkDirty(IntRect block);
  void MarkAllDirty() { MarkDirty({0, 0, width_, height_}); }
  // Renderer side: the region changed since the last call, then clears it. Const
  // because it is the renderer's bookkeeping, not the picture: resources hand out
  // const textures and the renderer still uploads them.
  IntRect TakeDirty() const;
  IntRect dirty() const { return dirty_; }

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  std::vector<Color32>& Pixels() const {
    if (pending_) Decode();
    return pixels_;
  }
  // The source's pixels (a clear picture, logged, when it cannot make them).
  std::vector<Color32> DecodeSource() const;
  void CheckBlock(IntRect block, std::size_t count) const;
  static std::uint64_t NextId();

  int width_;
  int height_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  // Decoding is bookkeeping of a picture that does not change: const textures decode.
  mutable std::vector<Color32> pixels_;
  PixelSource source_;
  mutable bool pending_ = false;         // pixels to be decoded from source_
  mutable std::uint64_t decodedAt_ = 0;  // version_ when they were
  mutable IntRect dirty_;
  std::shared_ptr<const void> alive_ = std::make_shared<char>();
};

}  // namespace engine
