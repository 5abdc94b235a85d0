/*
 * Holds a picture's pixels, given at construction or decoded from a source when first needed, and
 * records what was written to them. While pending_ is set the vector is empty, and Pixels()
 * decodes before handing it out. Writers change the pixels and then call MarkDirty, which raises
 * version_ and widens the region TakeDirty hands over. ReleasePixels compares version_ with
 * decodedAt_ to tell whether the source can still reproduce the pixels.
 */
#include "engine/assets/Texture.h"

#include <algorithm>

#include "engine/core/Error.h"
#include "engine/core/Log.h"

namespace engine {

// Atomic, so textures made on different threads get different ids; counting starts at 1.
std::uint64_t Texture::NextId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

Texture::Texture(int width, int height, Color32 fill)
    : width_(width),
      height_(height),
      id_(NextId()),
      pixels_(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0), fill) {
  // The pixel vector is built before this check, so its size clamps negatives to 0: -1 converted
  // to size_t would ask for an enormous allocation.
  if (width <= 0 || height <= 0) throw Error("texture size must be positive");
  MarkAllDirty();
}

Texture::Texture(int width, int height, std::vector<Color32> pixels)
    : width_(width), height_(height), id_(NextId()), pixels_(std::move(pixels)) {
  if (width <= 0 || height <= 0 || pixels_.size() != static_cast<std::size_t>(width) * height)
    throw Error("texture pixels do not match its size");
  MarkAllDirty();
}

Texture::Texture(int width, int height, PixelSource source)
    : width_(width), height_(height), id_(NextId()), source_(std::move(source)), pending_(true) {
  if (width <= 0 || height <= 0 || !source_) throw Error("texture size must be positive");
  // Raises version_ above its starting 1 without decoding. Versions are never 0, so decodedAt_ ==
  // 0 means the source has not been decoded yet.
  MarkAllDirty();
}

// A copy of pixels not in memory is decoded straight into the copy: the original
// stays as light as it was (a renderer may hold its only copy).
Texture::Texture(const Texture& other)
    : name(other.name),
      scale(other.scale),
      width_(other.width_),
      height_(other.height_),
      id_(NextId()),
      pixels_(other.pending_ ? other.DecodeSource() : other.pixels_) {
  // The copy gets no source, so its pixels stay in memory: ReleasePixels returns false for it.
  MarkAllDirty();
}

Texture::Texture(Texture&& other) noexcept
    : name(std::move(other.name)),
      scale(other.scale),
      width_(other.width_),
      height_(other.height_),
      id_(other.id_),
      version_(other.version_),
      pixels_(std::move(other.pixels_)),
      source_(std::move(other.source_)),
      pending_(other.pending_),
      decodedAt_(other.decodedAt_),
      dirty_(other.dirty_),
      alive_(std::move(other.alive_)) {
  // The identity has moved on, so what is left needs a new id and lifetime token; otherwise two
  // textures would share an id.
  other.width_ = other.height_ = 0;
  other.id_ = NextId();
  other.pixels_.clear();
  other.source_ = nullptr;
  other.pending_ = false;
  other.dirty_ = {};
  other.alive_ = std::make_shared<char>();
}

void Texture::Decode() const {
  if (!pending_) return;
  // Cleared first and left so when decoding fails: the clear picture is then kept, and the failure
  // is not repeated and logged at every access.
  pending_ = false;
  decodedAt_ = version_;
  pixels_ = DecodeSource();
}

bool Texture::Adopt(Texture&& decoded) const {
  // A picture still pending itself has no pixels to take. The bookkeeping below matches Decode.
  if (!pending_ || decoded.width_ != width_ || decoded.height_ != height_ || decoded.pending_) return false;
  pending_ = false;
  decodedAt_ = version_;
  pixels_ = std::move(decoded.pixels_);
  return true;
}

std::vector<Color32> Texture::DecodeSource() const {
  try {
    Texture decoded = source_();
    // Index relies on width_ and height_, so pixels of another size would be read at wrong places
    // or past the end.
    if (decoded.width() != width_ || decoded.height() != height_)
      throw Error("the picture is " + std::to_string(decoded.width()) + "x" + std::to_string(decoded.height()) + ", not " +
                  std::to_string(width_) + "x" + std::to_string(height_) + " as its header said");
    return std::move(decoded.Pixels());
  } catch (const std::exception& e) {
    // Asked for while drawing as often as not: the picture stays clear and says why.
    Log::Error("texture '" + name + "': " + e.what());
    return std::vector<Color32>(static_cast<std::size_t>(width_) * height_, Color32{0, 0, 0, 0});
  }
}

bool Texture::ReleasePixels() const {
  if (!source_ || pending_ || version_ != decodedAt_) return false;
  // Swapping with an empty vector frees the memory; clear() would keep the capacity.
  std::vector<Color32>().swap(pixels_);
  pending_ = true;
  return true;
}

void Texture::SetPixel32(int x, int y, Color32 c) {
  // Pixels() comes before MarkDirty: decoding after the version rose would record the new version
  // as the decoded one, and ReleasePixels could then drop this write.
  Pixels()[Index(x, y)] = c;
  MarkDirty({x, y, 1, 1});
}

// Empty blocks pass, and the buffer may be larger than needed. Signs are checked before the sizes
// are cast to unsigned.
void Texture::CheckBlock(IntRect b, std::size_t count) const {
  if (b.x < 0 || b.y < 0 || b.w < 0 || b.h < 0 || b.x + b.w > width_ || b.y + b.h > height_)
    throw Error("pixel block outside texture '" + name + "'");
  if (count < static_cast<std::size_t>(b.w) * b.h) throw Error("pixel block buffer too small");
}

void Texture::GetPixels32(IntRect b, std::span<Color32> out) const {
  CheckBlock(b, out.size());
  // Block {2, 1, 3, 2} of a texture 8 wide copies from indices 10 and 18 to 0 and 3.
  for (int row = 0; row < b.h; ++row)
    std::copy_n(Pixels().begin() + Index(b.x, b.y + row), b.w, out.begin() + static_cast<std::size_t>(row) * b.w);
}

void Texture::SetPixels32(IntRect b, std::span<const Color32> in) {
  CheckBlock(b, in.size());
  for (int row = 0; row < b.h; ++row)
    std::copy_n(in.begin() + static_cast<std::size_t>(row) * b.w, b.w, Pixels().begin() + Index(b.x, b.y + row));
  MarkDirty(b);
}

std::vector<Color> Texture::GetPixels(IntRect b) const {
  CheckBlock(b, static_cast<std::size_t>(b.w) * b.h);
  std::vector<Color> out;
  out.reserve(static_cast<std::size_t>(b.w) * b.h);
  const std::vector<Color32>& px = Pixels();
  for (int row = 0; row < b.h; ++row)
    for (int col = 0; col < b.w; ++col) out.push_back(Color::From32(px[Index(b.x + col, b.y + row)]));
  return out;
}

void Texture::SetPixels(IntRect b, std::span<const Color> in) {
  CheckBlock(b, in.size());
  std::vector<Color32>& px = Pixels();
  for (int row = 0; row < b.h; ++row)
    for (int col = 0; col < b.w; ++col)
      px[Index(b.x + col, b.y + row)] = in[static_cast<std::size_t>(row) * b.w + col].ToColor32();
  MarkDirty(b);
}

void Texture::MarkDirty(IntRect b) {
  // An empty write leaves the version alone, so it causes no upload.
  if (b.Empty()) return;
  ++version_;
  // Joining with the empty region at (0, 0) would stretch the result to that corner.
  if (dirty_.Empty()) {
    dirty_ = b;
    return;
  }
  // The result is the box around both: {0, 0, 2, 2} and {6, 4, 2, 2} give {0, 0, 8, 6}, untouched
  // pixels between them included.
  int x0 = std::min(dirty_.x, b.x), y0 = std::min(dirty_.y, b.y);
  int x1 = std::max(dirty_.x + dirty_.w, b.x + b.w), y1 = std::max(dirty_.y + dirty_.h, b.y + b.h);
  dirty_ = {x0, y0, x1 - x0, y1 - y0};
}

IntRect Texture::TakeDirty() const {
  IntRect d = dirty_;
  dirty_ = {};
  return d;
}

}  // namespace engine
