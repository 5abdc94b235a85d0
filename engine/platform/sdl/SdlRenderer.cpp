#include "engine/platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <optional>
#include <utility>

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/PictureResize.h"

namespace engine {

namespace {

SDL_Color ToSdl(Color c) {
  Color32 c32 = c.ToColor32();
  return {c32.r, c32.g, c32.b, c32.a};
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontFiles fonts, std::int64_t keptBytes)
    : renderer_(renderer), text_(renderer, std::move(fonts)), keptBytes_(keptBytes) {}

SdlRenderer::~SdlRenderer() {
  for (auto& [id, t] : textures_) Drop(t);
}

void SdlRenderer::DropTurned(GpuTexture& gpu) {
  for (SDL_Texture* t : gpu.turned)
    if (t) SDL_DestroyTexture(t);
  gpu.turned.clear();
}

void SdlRenderer::DropSized(GpuTexture& gpu, long drawnBefore) {
  std::erase_if(gpu.sized, [&](GpuTexture::Sized& s) {
    if (s.lastFrame >= drawnBefore) return false;
    sizedPixels_ -= static_cast<long>(s.size.w) * s.size.h;
    SDL_DestroyTexture(s.texture);
    return true;
  });
}

SDL_Texture* SdlRenderer::SizedCopy(GpuTexture& gpu, Size size) {
  auto found = std::find_if(gpu.sized.begin(), gpu.sized.end(), [&](auto& s) { return s.size == size; });
  if (found != gpu.sized.end()) {
    found->lastFrame = frame_;
    return found->texture;
  }
  const Texture& texture = *gpu.source;
  // Room for it: the copy drawn longest ago goes, unless this frame drew it; and all
  // such copies together stay within their budget (past it, pictures are scaled).
  long area = static_cast<long>(size.w) * size.h;
  if (sizedPixels_ + area > kSizedBudgetPixels || sizedMadeThisFrame_ >= kSizedPerFrame) return nullptr;
  ++sizedMadeThisFrame_;
  if (gpu.sized.size() >= kSizedCopies) {
    auto oldest =
        std::min_element(gpu.sized.begin(), gpu.sized.end(), [](auto& a, auto& b) { return a.lastFrame < b.lastFrame; });
    if (oldest->lastFrame == frame_) return nullptr;
    sizedPixels_ -= static_cast<long>(oldest->size.w) * oldest->size.h;
    SDL_DestroyTexture(oldest->texture);
    gpu.sized.erase(oldest);
  }
  SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size.w, size.h);
  if (!made) return nullptr;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.w) * size.h);
  PictureResize(texture.width(), texture.height(), size.w, size.h).RunAll(texture.pixels(), pixels.data(), size.w);
  SDL_UpdateTexture(made, nullptr, pixels.data(), size.w * 4);
  gpu.sized.push_back({size, made, frame_});
  sizedPixels_ += area;
  return made;
}

bool SdlRenderer::AddTurned(GpuTexture& gpu, const Texture& texture, const DrawQuad& q) {
  if (texture.width() > kTurnedMaxSide || texture.height() > kTurnedMaxSide) return false;
  static const glm::vec2 kWhole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i)
    if (q.uv[i] != kWhole[i]) return false;
  // The top edge runs along the picture's x, the left edge down its y.
  glm::vec2 across = q.corners[1] - q.corners[0], down = q.corners[3] - q.corners[0];
  float lx = glm::length(across), ly = glm::length(down);
  if (lx <= 0 || ly <= 0) return false;
  float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
  bool square = std::abs(glm::dot(across, down)) <= 1e-3f * lx * ly;
  bool unmirrored = across.x * down.y - across.y * down.x > 0;
  bool even = std::abs(lx / w - ly / h) <= 1e-3f * (lx / w);
  bool parallelogram = glm::length(q.corners[2] - (q.corners[1] + down)) <= 1e-3f * lx;
  if (!square || !unmirrored || !even || !parallelogram) return false;
  float turn = std::atan2(across.y, across.x);                         // clockwise on screen
  if (std::abs(across.y) <= 1e-4f * lx && across.x > 0) return false;  // upright already
  constexpr float kFullTurn = 6.28318531f;
  int step = static_cast<int>(std::lround(turn / kFullTurn * kTurnSteps)) % kTurnSteps;
  if (step < 0) step += kTurnSteps;
  glm::vec2 centre = (q.corners[0] + q.corners[2]) * 0.5f;
  SDL_Texture* copy = step == 0 ? gpu.texture : TurnedCopy(gpu, texture, step);
  if (!copy) return true;  // cannot be made: nothing to draw (the failure is logged)
  glm::vec2 half = step == 0 ? glm::vec2(lx, ly) * 0.5f : glm::vec2(static_cast<float>(gpu.turnedSide) * lx / w * 0.5f);
  const glm::vec2 corners[4] = {
      centre - half, {centre.x + half.x, centre.y - half.y}, centre + half, {centre.x - half.x, centre.y + half.y}};
  AddPiece(copy, nullptr, SDL_BLENDMODE_BLEND, corners, kWhole, q.color);
  return true;
}

SDL_Texture* SdlRenderer::TurnedCopy(GpuTexture& gpu, const Texture& texture, int step) {
  auto src = texture.pixels();
  int w = texture.width(), h = texture.height();
  if (gpu.turnedVersion != texture.version() || gpu.turned.empty()) {
    DropTurned(gpu);
    gpu.turned.assign(kTurnSteps, nullptr);
    gpu.turnedVersion = texture.version();
    // The square that holds every visible pixel however the picture turns: twice the
    // farthest reach of one from the centre (most particles are round: about their size).
    float reach = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (src[static_cast<std::size_t>(y) * w + x].a != 0)
          reach = std::max(reach, std::hypot(std::abs(x + 0.5f - w * 0.5f) + 0.5f, std::abs(y + 0.5f - h * 0.5f) + 0.5f));
    gpu.turnedSide = std::max(1, static_cast<int>(std::ceil(2 * reach)));
  }
  SDL_Texture*& slot = gpu.turned[static_cast<std::size_t>(step)];
  if (slot) return slot;
  int side = gpu.turnedSide;
  slot = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side);
  if (!slot) {
    Log::Error("cannot make a turned copy of '" + texture.name + "': " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(slot, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
  // Each pixel of the copy samples the picture turned back, bilinearly, weighing
  // colours by their alpha so that clear pixels lend no colour to the edges. Screen
  // rows run down and the texture's up: the copy is made in screen orientation.
  float a = static_cast<float>(step) / kTurnSteps * 6.28318531f, c = std::cos(a), s = std::sin(a);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(side) * side);
  auto at = [&](int x, int y) -> Color32 {  // screen orientation: row 0 on top
    if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
    return src[static_cast<std::size_t>(h - 1 - y) * w + x];
  };
  for (int oy = 0; oy < side; ++oy)
    for (int ox = 0; ox < side; ++ox) {
      float dx = ox + 0.5f - side * 0.5f, dy = oy + 0.5f - side * 0.5f;
      // Turned back by the turn (clockwise on screen): the picture's own point.
      float sx = c * dx + s * dy + w * 0.5f - 0.5f, sy = -s * dx + c * dy + h * 0.5f - 0.5f;
      int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      float fx = sx - x0, fy = sy - y0;
      float r = 0, g = 0, b = 0, al = 0;
      const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      const Color32 taps[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
      for (int i = 0; i < 4; ++i) {
        float wa = weights[i] * taps[i].a;
        r += wa * taps[i].r;
        g += wa * taps[i].g;
        b += wa * taps[i].b;
        al += wa;
      }
      std::uint32_t pixel = 0;
      if (al > 0) {
        auto channel = [&](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v / al, 0.0f, 255.0f))); };
        pixel = (static_cast<std::uint32_t>(std::lround(std::min(al, 255.0f))) << 24) | channel(r) << 16 | channel(g) << 8 |
                channel(b);
      }
      out[static_cast<std::size_t>(oy) * side + ox] = pixel;
    }
  SDL_UpdateTexture(slot, nullptr, out.data(), side * 4);
  return slot;
}

SdlRenderer::Size SdlRenderer::Target(const Texture& texture, Size drawn) const {
  Size own{texture.width(), texture.height()};
  float display = displayScale_ > 0 ? displayScale_ : displayScaleHint_;
  if (display <= 0) return own;
  // At a scale some of the art was rasterised for (1280x720, or 1080p where the larger
  // art is loaded), everything is drawn as it always was, pixel for pixel.
  float scale = texture.scale > 0 ? texture.scale : 1;
  for (float made : artScales_)
    if (std::abs(display / made - 1) <= kScaleTolerance) return own;
  float ratio = display / scale;
  if (std::abs(ratio - 1) <= kScaleTolerance) return own;
  if (drawn.w > 0 && drawn.h > 0) return drawn;
  return {std::max(1, static_cast<int>(std::lround(static_cast<float>(own.w) * ratio))),
          std::max(1, static_cast<int>(std::lround(static_cast<float>(own.h) * ratio)))};
}

SDL_Texture* SdlRenderer::MakeCopy(const Texture& texture, Size size) {
  SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, size.w, size.h);
  if (!made) {
    Log::Error("cannot make a " + std::to_string(size.w) + "x" + std::to_string(size.h) + " texture '" + texture.name +
               "': " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
  return made;
}

bool SdlRenderer::Remake(GpuTexture& gpu, const Texture& texture, Size size) {
  SDL_Texture* made = MakeCopy(texture, size);
  if (!made) return false;
  Install(gpu, texture, made, size);
  return true;
}

void SdlRenderer::Install(GpuTexture& gpu, const Texture& texture, SDL_Texture* made, Size size) {
  if (gpu.texture) SDL_DestroyTexture(gpu.texture);
  gpu.texture = made;
  gpu.size = size;
  gpu.resized = size != Size{texture.width(), texture.height()};
  gpu.standIn = false;
}

SdlRenderer::GpuTexture* SdlRenderer::Sync(const Texture& texture) {
  auto [it, fresh] = textures_.try_emplace(texture.id());
  GpuTexture& gpu = it->second;
  gpu.lastFrame = frame_;
  gpu.source = &texture;
  Size own{texture.width(), texture.height()};
  if (fresh) {
    if (texture.scale > 0 && std::find(artScales_.begin(), artScales_.end(), texture.scale) == artScales_.end())
      artScales_.push_back(texture.scale);
    gpu.alive = texture.lifetime();
    // Before the draws (or the one who made the window) told the display scale, a
    // picture is made at its own size, and made again at the size of its first draw.
    gpu.provisional = displayScale_ <= 0 && displayScaleHint_ <= 0;
    Size size = gpu.provisional ? own : Target(texture, {});
    // A large picture goes up at its own size first and is resized over the next frames.
    if (size != own && static_cast<long>(own.w) * own.h >= kResizeAtOnceBelow) {
      Queue(texture.id(), gpu, size);
      size = own;
    }
    // Kept as a failed entry (no texture) so the message comes once, not every frame.
    if (!Remake(gpu, texture, size)) return nullptr;
  }
  if (!gpu.texture) return nullptr;
  // Wanted again (drawn, or got ready ahead): made at its size over the next frames.
  if (gpu.standIn && !gpu.queued) Queue(texture.id(), gpu, Target(texture, {}));
  if (gpu.version == texture.version()) return &gpu;
  IntRect dirty = texture.TakeDirty();
  IntRect whole{0, 0, own.w, own.h};
  // A fresh GPU copy has nothing yet; a region taken by someone else is not known.
  if (fresh || dirty.Empty()) dirty = whole;
  if (!fresh) {
    // Written after its first upload: a picture being painted stays at its own size,
    // where a changed region goes up alone.
    gpu.changing = true;
    if (gpu.resized) {
      if (!Remake(gpu, texture, own)) return nullptr;
      dirty = whole;
    }
  }
  int x0 = std::max(dirty.x, 0), y0 = std::max(dirty.y, 0);
  int x1 = std::min(dirty.x + dirty.w, whole.w), y1 = std::min(dirty.y + dirty.h, whole.h);
  IntRect region{x0, y0, x1 - x0, y1 - y0};
  if (!region.Empty()) Upload(gpu, texture, region, region == whole);
  gpu.version = texture.version();
  // A picture still to be resized keeps its pixels until it is.
  if (region == whole && !gpu.queued && Releasable(gpu, texture)) gpu.released = texture.ReleasePixels() || gpu.released;
  return &gpu;
}

bool SdlRenderer::Releasable(const GpuTexture& gpu, const Texture& texture) {
  // A resized copy never needs the picture's own pixels to be drawn: those go whatever
  // their size (at a large window they weigh as much as the copies). Small pictures
  // keep theirs for turned copies.
  if (texture.width() <= kTurnedMaxSide) return false;
  return gpu.resized || static_cast<long>(texture.width()) * texture.height() >= kReleaseFromPixels;
}

void SdlRenderer::Queue(std::uint64_t id, GpuTexture& gpu, Size size) {
  gpu.wanted = size;
  if (gpu.queued) return;
  gpu.queued = true;
  resizeQueue_.push_back(id);
}

namespace {

// The largest upright rectangle of opaque pixels grown from the centre of a picture
// (engine rows, bottom-up), as texture coordinates with v down; false when there is
// none worth having (under a quarter of the picture, or a hole inside).
bool OpaqueCore(std::span<const Color32> px, int w, int h, float core[4]) {
  auto opaqueAt = [&](int x, int y) { return px[static_cast<std::size_t>(y) * w + x].a == 255; };
  int cx = w / 2, cy = h / 2;
  if (!opaqueAt(cx, cy)) return false;
  int x0 = cx, x1 = cx, y0 = cy, y1 = cy;
  while (x0 > 0 && opaqueAt(x0 - 1, cy)) --x0;
  while (x1 < w - 1 && opaqueAt(x1 + 1, cy)) ++x1;
  while (y0 > 0 && opaqueAt(cx, y0 - 1)) --y0;
  while (y1 < h - 1 && opaqueAt(cx, y1 + 1)) ++y1;
  auto rowOpaque = [&](int y) {
    for (int x = x0; x <= x1; ++x)
      if (!opaqueAt(x, y)) return false;
    return true;
  };
  auto columnOpaque = [&](int x) {
    for (int y = y0; y <= y1; ++y)
      if (!opaqueAt(x, y)) return false;
    return true;
  };
  // Rounded corners: the cross through the centre shrinks until its edges are opaque.
  while (x0 <= x1 && y0 <= y1) {
    bool changed = false;
    if (!rowOpaque(y0)) ++y0, changed = true;
    if (y0 <= y1 && !rowOpaque(y1)) --y1, changed = true;
    if (y0 > y1) break;
    if (!columnOpaque(x0)) ++x0, changed = true;
    if (x0 <= x1 && !columnOpaque(x1)) --x1, changed = true;
    if (!changed) break;
  }
  if (x0 > x1 || y0 > y1) return false;
  if (static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1) * 4 < static_cast<long>(w) * h) return false;
  for (int y = y0; y <= y1; ++y)
    if (!rowOpaque(y)) return false;  // a window through the picture
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  core[0] = static_cast<float>(x0) / fw;
  core[2] = static_cast<float>(x1 + 1) / fw;
  core[1] = 1 - static_cast<float>(y1 + 1) / fh;
  core[3] = 1 - static_cast<float>(y0) / fh;
  return true;
}

}  // namespace

void SdlRenderer::Upload(GpuTexture& gpu, const Texture& texture, IntRect r, bool whole) {
  SDL_Texture* target = gpu.texture;
  auto src = texture.pixels();
  int w = texture.width();
  // A region upload can only take away opacity or uniformity known of the whole.
  bool opaque = whole || gpu.opaque, uniform = whole || gpu.uniform;
  Color32 first = whole ? src[static_cast<std::size_t>(r.y) * w + r.x] : gpu.colour;
  void* pixels = nullptr;
  int pitch = 0;
  if (gpu.resized) {
    // Made at the size it is drawn: the whole picture resized at once.
    if (SDL_LockTexture(target, nullptr, &pixels, &pitch) != 0) {
      Log::Error(std::string("cannot update texture '") + texture.name + "': " + SDL_GetError());
      return;
    }
    PictureResize(w, texture.height(), gpu.size.w, gpu.size.h).RunAll(src, static_cast<std::uint32_t*>(pixels), pitch / 4);
    SDL_UnlockTexture(target);
    std::uint8_t alpha = 255;
    for (Color32 c : src) alpha &= c.a;
    opaque = alpha == 255;
    uniform = std::all_of(src.begin(), src.end(), [&](Color32 c) { return c == first; });
    uploadedPixels_ += static_cast<std::int64_t>(gpu.size.w) * gpu.size.h;
  } else {
    // Engine rows run bottom-up, SDL's top-down: the region's top row is texture row
    // r.y + r.h - 1 and lands at SDL row height - (r.y + r.h).
    SDL_Rect rect{r.x, texture.height() - (r.y + r.h), r.w, r.h};
    if (SDL_LockTexture(target, &rect, &pixels, &pitch) != 0) {
      Log::Error(std::string("cannot update texture '") + texture.name + "': " + SDL_GetError());
      return;
    }
    for (int row = 0; row < r.h; ++row) {
      auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(row) * pitch);
      const Color32* in = src.data() + static_cast<std::size_t>(r.y + r.h - 1 - row) * w + r.x;
      // Kept free of branches so that it runs a vector at a time: RGBA bytes in, ARGB
      // words out, and what the row's alphas have in common.
      std::uint8_t alpha = 255;
      for (int col = 0; col < r.w; ++col) {
        Color32 c = in[col];
        alpha &= c.a;
        out[col] = (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
      }
      opaque = opaque && alpha == 255;
      // Most pictures differ from their first pixel early on: this stops there.
      uniform = uniform && std::all_of(in, in + r.w, [&](Color32 c) { return c == first; });
    }
    SDL_UnlockTexture(target);
    uploadedPixels_ += static_cast<std::int64_t>(r.w) * r.h;
  }
  gpu.opaque = opaque;
  gpu.uniform = uniform;
  gpu.colour = first;
  // What an opaque picture hides: all of it, or the opaque middle of a panel with
  // rounded corners. A region written later may make holes: nothing is assumed then.
  float core[4] = {0, 0, 0, 0};
  if (opaque) {
    core[2] = core[3] = 1;
  } else if (whole && !uniform && w >= 32 && texture.height() >= 32) {
    if (!OpaqueCore(src, w, texture.height(), core)) core[0] = core[1] = core[2] = core[3] = 0;
  }
  gpu.coreU0 = core[0];
  gpu.coreV0 = core[1];
  gpu.coreU1 = core[2];
  gpu.coreV1 = core[3];
}

void SdlRenderer::AddQuad(SDL_Texture* texture, SDL_BlendMode blend, const glm::vec2 corners[4], const glm::vec2 uv[4],
                          Color color) {
  if (ops_.empty() || ops_.back().kind != Op::Kind::Draw || ops_.back().texture != texture || ops_.back().blend != blend) {
    Op op{Op::Kind::Draw};
    op.texture = texture;
    op.blend = blend;
    op.firstIndex = static_cast<int>(indices_.size());
    ops_.push_back(op);
  }
  SDL_Color c = ToSdl(color);
  int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({{corners[i].x, corners[i].y}, c, {uv[i].x, uv[i].y}});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  ops_.back().indexCount += 6;
}

void SdlRenderer::AddFill(const SDL_FRect& rect, SDL_Color color, SDL_BlendMode blend) {
  Op op{Op::Kind::Fill};
  op.blend = blend;
  op.fill = rect;
  op.color = color;
  ops_.push_back(op);
}

namespace {

// An upright, unmirrored rectangle (corners top-left, top-right, bottom-right, bottom-left).
bool Upright(const glm::vec2 c[4]) {
  return c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x && c[1].x > c[0].x && c[3].y > c[0].y;
}
bool UprightUv(const glm::vec2 uv[4]) {
  return uv[0].y == uv[1].y && uv[1].x == uv[2].x && uv[2].y == uv[3].y && uv[3].x == uv[0].x && uv[1].x > uv[0].x &&
         uv[3].y > uv[0].y;
}

}  // namespace

void SdlRenderer::AddPiece(SDL_Texture* texture, GpuTexture* gpu, SDL_BlendMode blend, const glm::vec2 corners[4],
                           const glm::vec2 uv[4], Color color) {
  Piece p;
  p.texture = texture;
  p.gpu = gpu;
  p.blend = blend;
  p.color = ToSdl(color);
  for (int i = 0; i < 4; ++i) {
    p.corners[i] = corners[i];
    p.uv[i] = uv[i];
  }
  p.rect = Upright(corners) && (!texture || UprightUv(uv));
  float x0 = std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
  float y0 = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
  float x1 = std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
  float y1 = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
  // What lies wholly off the screen or outside the clip shows nothing; SDL's software
  // renderer would still scale a stretched picture there into a scratch surface of its
  // size first (the car strip's far items, a tool bar slid away: megabytes a frame).
  bool outside = x1 <= 0 || y1 <= 0 || x0 >= static_cast<float>(output_.w) || y0 >= static_cast<float>(output_.h);
  if (!outside && !clips_.empty() && clips_.back().clipped) {
    const SDL_Rect& c = clips_.back().rect;
    outside = clips_.back().nothing || x1 <= static_cast<float>(c.x) || y1 <= static_cast<float>(c.y) ||
              x0 >= static_cast<float>(c.x + c.w) || y0 >= static_cast<float>(c.y + c.h);
  }
  if (outside) {
    ++outside_;
    return;
  }
  p.bounds = {x0, y0, x1 - x0, y1 - y0};
  p.clip = clips_.empty() ? -1 : static_cast<int>(pieceClips_.size()) - 1;
  pieces_.push_back(p);
}

void SdlRenderer::WholePixelAtLeast(glm::vec2 uv[4], const GpuTexture& gpu) {
  // Each axis of an upright quad's texture coordinates: widened about its middle to
  // one pixel of the copy where it spans less, kept inside the picture.
  if (!UprightUv(uv)) return;
  auto widen = [](float& lo, float& hi, int pixels) {
    float least = 1.0f / static_cast<float>(std::max(pixels, 1));
    if (hi - lo >= least) return;
    float mid = std::clamp((lo + hi) / 2, least / 2, 1 - least / 2);
    lo = mid - least / 2;
    hi = mid + least / 2;
  };
  float u0 = uv[0].x, u1 = uv[1].x, v0 = uv[0].y, v1 = uv[3].y;
  widen(u0, u1, gpu.size.w);
  widen(v0, v1, gpu.size.h);
  uv[0] = {u0, v0}, uv[1] = {u1, v0}, uv[2] = {u1, v1}, uv[3] = {u0, v1};
}

bool SdlRenderer::ShowsEvenly(const Texture& texture, const DrawQuad& q, Size& at) const {
  float w = (q.corners[1].x - q.corners[0].x) / (q.uv[1].x - q.uv[0].x);
  float h = (q.corners[3].y - q.corners[0].y) / (q.uv[3].y - q.uv[0].y);
  // A picture's edge drawn out over a band (a background widened to a squarer screen,
  // the sides of a sliced frame) is stretched one way only: it tells no size the
  // picture shows at. Nor does a picture blown up past the screen (no copy that big).
  float sx = w / static_cast<float>(texture.width()), sy = h / static_cast<float>(texture.height());
  if (std::abs(sx - sy) > 0.02f * std::max(sx, sy)) return false;
  if (w > 2.0f * static_cast<float>(std::max(output_.w, texture.width())) ||
      h > 2.0f * static_cast<float>(std::max(output_.h, texture.height())))
    return false;
  at = {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
  return at.w > 0 && at.h > 0;
}

void SdlRenderer::LearnDisplayScale(const DrawList& list) {
  // The largest picture drawn upright and evenly scaled (a page's background) says how
  // many screen pixels a reference unit is: the display scale. Counting votes would let
  // a page of many small pictures at a scale of their own (the car strip) outvote it.
  float best = 0, scale = 0;
  for (const DrawCommand& cmd : list.commands) {
    if (cmd.kind != DrawCommand::Kind::Quad || !cmd.quad.texture) continue;
    const DrawQuad& q = cmd.quad;
    if (!Upright(q.corners) || !UprightUv(q.uv)) continue;
    float dw = q.corners[1].x - q.corners[0].x, dh = q.corners[3].y - q.corners[0].y;
    if (dw * dh <= best) continue;
    float w = dw / (q.uv[1].x - q.uv[0].x) / static_cast<float>(q.texture->width());
    float h = dh / (q.uv[3].y - q.uv[0].y) / static_cast<float>(q.texture->height());
    if (std::abs(w - h) > 0.01f * w) continue;
    // A plain square stretched over a square screen (a fade) is no picture at its
    // scale: one colour, or blown up far past any art's size, it tells nothing.
    if (w > kMostArtMagnification) continue;
    if (auto known = textures_.find(q.texture->id()); known != textures_.end() && known->second.uniform) continue;
    best = dw * dh;
    scale = w * q.texture->scale;
  }
  if (scale > 0) displayScale_ = std::round(scale * 1000) / 1000;
}

void SdlRenderer::TrackSizes() {
  for (std::uint64_t id : drawnTextures_) {
    auto it = textures_.find(id);
    if (it == textures_.end()) continue;
    GpuTexture& gpu = it->second;
    if (gpu.drawnAt.empty() || gpu.changing || !gpu.texture || gpu.alive.expired()) {
      gpu.drawnAt.clear();
      continue;
    }
    auto most = std::max_element(gpu.drawnAt.begin(), gpu.drawnAt.end(), [](auto& a, auto& b) { return a.second < b.second; });
    Size target = Target(*gpu.source, most->first);
    gpu.drawnAt.clear();
    if (target == gpu.size) {
      gpu.wantedFrames = 0;
      gpu.provisional = false;
      continue;
    }
    if (target == gpu.wanted) {
      ++gpu.wantedFrames;
    } else {
      gpu.wanted = target;
      gpu.wantedFrames = 1;
    }
    // Made before the display scale was known: at once; otherwise once it holds still.
    if (gpu.provisional || gpu.standIn || gpu.wantedFrames >= kSteadyFrames) Queue(id, gpu, target);
  }
  drawnTextures_.clear();
}

void SdlRenderer::ResizeWaiting() {
  if (resizeQueue_.empty()) return;
  Uint64 start = SDL_GetPerformanceCounter();
  auto budget = static_cast<Uint64>(kResizeBudgetSeconds * static_cast<double>(SDL_GetPerformanceFrequency()));
  auto spent = [&] { return SDL_GetPerformanceCounter() - start >= budget; };
  std::size_t done = 0;
  bool worked = false;
  while (done < resizeQueue_.size() && !(worked && spent())) {
    auto it = textures_.find(resizeQueue_[done]);
    if (it == textures_.end()) {
      ++done;
      continue;
    }
    GpuTexture& gpu = it->second;
    bool live = !gpu.alive.expired() && !gpu.changing && gpu.source && gpu.version == gpu.source->version() && gpu.texture;
    Size target = gpu.wanted;
    if (!live || target.w <= 0 || target == gpu.size) {
      // Gone, being painted, or at that size already: nothing to do.
      ++done;
      gpu.queued = false;
      if (live) gpu.standIn = false;
      gpu.resize.reset();
      DropNext(gpu);
      if (live && Releasable(gpu, *gpu.source)) gpu.released = gpu.source->ReleasePixels() || gpu.released;
      continue;
    }
    const Texture& texture = *gpu.source;
    if (texture.released()) {
      // A picture that lives only here is decoded again first, beside the frames (it
      // would cost what a frame has); the resize starts once its pixels are back.
      if (!gpu.decoding.valid())
        gpu.decoding = std::async(std::launch::async, [source = texture.source()]() -> std::optional<Texture> {
          try {
            return source();
          } catch (...) {
            return std::nullopt;  // decoded again below, where the failure is told
          }
        });
      if (gpu.decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) break;
      std::optional<Texture> decoded = gpu.decoding.get();
      if (!decoded || !texture.Adopt(std::move(*decoded))) texture.Decode();
    }
    if (!gpu.resize || gpu.resize->width() != target.w || gpu.resize->height() != target.h) {
      gpu.resize = std::make_unique<PictureResize>(texture.width(), texture.height(), target.w, target.h);
      DropNext(gpu);
      gpu.next = MakeCopy(texture, target);
    }
    // A band of rows at a time, as long as the frame's budget lasts, written straight
    // into the new copy (the old one is drawn meanwhile).
    bool failed = !gpu.next;
    while (!failed && !gpu.resize->Done() && !(worked && spent())) {
      int from = gpu.resize->rowsDone(), to = std::min(target.h, from + kBandRows);
      SDL_Rect band{0, target.h - to, target.w, to - from};
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(gpu.next, &band, &pixels, &pitch) != 0) {
        Log::Error("cannot update texture '" + texture.name + "': " + SDL_GetError());
        failed = true;
        break;
      }
      gpu.resize->Run(texture.pixels(), static_cast<std::uint32_t*>(pixels), pitch / 4, kBandRows, band.y);
      SDL_UnlockTexture(gpu.next);
      worked = true;
    }
    if (!failed && !gpu.resize->Done()) break;
    ++done;
    gpu.queued = false;
    gpu.resize.reset();
    if (failed) {
      DropNext(gpu);  // drawn as it is
      continue;
    }
    bool opaque = gpu.opaque, uniform = gpu.uniform;
    Install(gpu, texture, gpu.next, target);
    gpu.next = nullptr;
    uploadedPixels_ += static_cast<std::int64_t>(target.w) * target.h;
    // The same pixels as before, at another size: what was known of them holds.
    gpu.opaque = opaque;
    gpu.uniform = uniform;
    gpu.provisional = false;
    gpu.wantedFrames = 0;
    if (Releasable(gpu, texture)) gpu.released = texture.ReleasePixels() || gpu.released;
  }
  resizeQueue_.erase(resizeQueue_.begin(), resizeQueue_.begin() + static_cast<std::ptrdiff_t>(done));
}

std::int64_t SdlRenderer::textureBytes() const {
  std::int64_t bytes = 0;
  for (const auto& [id, t] : textures_) {
    if (t.texture) bytes += std::int64_t{4} * t.size.w * t.size.h;
    for (SDL_Texture* turned : t.turned)
      if (turned) bytes += std::int64_t{4} * t.turnedSide * t.turnedSide;
    for (const GpuTexture::Sized& sized : t.sized) bytes += std::int64_t{4} * sized.size.w * sized.size.h;
    if (t.next && t.resize) bytes += std::int64_t{4} * t.resize->width() * t.resize->height();
  }
  return bytes;
}

std::size_t SdlRenderer::resizedTextures() const {
  return static_cast<std::size_t>(std::count_if(textures_.begin(), textures_.end(), [](auto& t) { return t.second.resized; }));
}

void SdlRenderer::HideCovered() {
  hidden_ = 0;
  const int sw = output_.w, sh = output_.h;
  const long worthIt = static_cast<long>(sw) * sh / 16;
  auto clipOf = [&](const Piece& p) -> const ClipState* {
    return p.clip < 0 ? nullptr : &pieceClips_[static_cast<std::size_t>(p.clip)];
  };
  for (std::size_t j = pieces_.size(); j-- > 0;) {
    const Piece& o = pieces_[j];
    if (o.isClip || o.hidden || !o.rect || o.color.a != 255) continue;
    const ClipState* oc = clipOf(o);
    if (oc && oc->nothing) continue;
    // The screen pixels it paints fully opaque, on the safe side of its edges (a
    // resized or filtered edge may let some background through).
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (o.texture) {
      if (o.blend == SDL_BLENDMODE_NONE) {
      } else if (o.gpu && o.gpu->coreU1 > o.gpu->coreU0) {
        u0 = o.gpu->coreU0, v0 = o.gpu->coreV0, u1 = o.gpu->coreU1, v1 = o.gpu->coreV1;
      } else {
        continue;
      }
      // The core as a part of the drawn rectangle.
      float du = o.uv[1].x - o.uv[0].x, dv = o.uv[3].y - o.uv[0].y;
      u0 = std::clamp((u0 - o.uv[0].x) / du, 0.0f, 1.0f), u1 = std::clamp((u1 - o.uv[0].x) / du, 0.0f, 1.0f);
      v0 = std::clamp((v0 - o.uv[0].y) / dv, 0.0f, 1.0f), v1 = std::clamp((v1 - o.uv[0].y) / dv, 0.0f, 1.0f);
    } else if (o.blend != SDL_BLENDMODE_NONE) {
      continue;
    }
    const SDL_FRect& b = o.bounds;
    int x0 = static_cast<int>(std::ceil(b.x + u0 * b.w)) + 2, x1 = static_cast<int>(std::floor(b.x + u1 * b.w)) - 2;
    int y0 = static_cast<int>(std::ceil(b.y + v0 * b.h)) + 2, y1 = static_cast<int>(std::floor(b.y + v1 * b.h)) - 2;
    if (oc && oc->clipped) {
      x0 = std::max(x0, oc->rect.x), y0 = std::max(y0, oc->rect.y);
      x1 = std::min(x1, oc->rect.x + oc->rect.w), y1 = std::min(y1, oc->rect.y + oc->rect.h);
    }
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, sw), y1 = std::min(y1, sh);
    if (x1 <= x0 || y1 <= y0 || static_cast<long>(x1 - x0) * (y1 - y0) < worthIt) continue;
    for (std::size_t i = 0; i < j; ++i) {
      Piece& p = pieces_[i];
      if (p.isClip || p.hidden) continue;
      // What it can touch: its bounds with a pixel's margin, within its clip.
      float px0 = std::floor(p.bounds.x) - 1, py0 = std::floor(p.bounds.y) - 1;
      float px1 = std::ceil(p.bounds.x + p.bounds.w) + 1, py1 = std::ceil(p.bounds.y + p.bounds.h) + 1;
      if (const ClipState* pc = clipOf(p); pc && pc->clipped) {
        px0 = std::max(px0, static_cast<float>(pc->rect.x)), py0 = std::max(py0, static_cast<float>(pc->rect.y));
        px1 = std::min(px1, static_cast<float>(pc->rect.x + pc->rect.w));
        py1 = std::min(py1, static_cast<float>(pc->rect.y + pc->rect.h));
      }
      if (px0 >= x0 && py0 >= y0 && px1 <= x1 && py1 <= y1) {
        p.hidden = true;
        ++hidden_;
        continue;
      }
      if (p.texture || !p.rect) continue;
      // A plain fill: the parts of it around what hides it, in the whole pixels SDL
      // fills (it truncates the rectangle's corner and size).
      if (p.fills == 0) {
        SDL_Rect r{static_cast<int>(p.bounds.x), static_cast<int>(p.bounds.y), std::max(static_cast<int>(p.bounds.w), 1),
                   std::max(static_cast<int>(p.bounds.h), 1)};
        p.firstFill = static_cast<int>(fillParts_.size());
        p.fills = 1;
        fillParts_.push_back(
            {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)});
      }
      std::vector<SDL_FRect> kept;
      bool cut = false;
      for (int k = 0; k < p.fills; ++k) {
        SDL_FRect f = fillParts_[static_cast<std::size_t>(p.firstFill + k)];
        float fx0 = f.x, fy0 = f.y, fx1 = f.x + f.w, fy1 = f.y + f.h;
        float hx0 = std::max(fx0, static_cast<float>(x0)), hy0 = std::max(fy0, static_cast<float>(y0));
        float hx1 = std::min(fx1, static_cast<float>(x1)), hy1 = std::min(fy1, static_cast<float>(y1));
        if (hx1 <= hx0 || hy1 <= hy0) {
          kept.push_back(f);
          continue;
        }
        cut = true;
        if (hy0 > fy0) kept.push_back({fx0, fy0, fx1 - fx0, hy0 - fy0});
        if (fy1 > hy1) kept.push_back({fx0, hy1, fx1 - fx0, fy1 - hy1});
        if (hx0 > fx0) kept.push_back({fx0, hy0, hx0 - fx0, hy1 - hy0});
        if (fx1 > hx1) kept.push_back({hx1, hy0, fx1 - hx1, hy1 - hy0});
      }
      if (!cut) continue;
      p.firstFill = static_cast<int>(fillParts_.size());
      p.fills = static_cast<int>(kept.size());
      fillParts_.insert(fillParts_.end(), kept.begin(), kept.end());
      if (kept.empty()) {
        p.hidden = true;
        ++hidden_;
      }
    }
  }
}

void SdlRenderer::EmitPieces() {
  for (const Piece& p : pieces_) {
    if (p.isClip) {
      const ClipState& s = pieceClips_[static_cast<std::size_t>(p.clip)];
      ops_.push_back({Op::Kind::Clip, nullptr, SDL_BLENDMODE_BLEND, 0, 0, s.clipped, s.nothing, s.rect, {}, {}});
      continue;
    }
    if (p.hidden) continue;
    if (!p.texture && p.rect) {
      // SDL's software renderer fills an upright colour quad as a rectangle, always
      // blending: filled here, an opaque one is a plain copy of its colour.
      if (p.fills > 0) {
        for (int k = 0; k < p.fills; ++k) AddFill(fillParts_[static_cast<std::size_t>(p.firstFill + k)], p.color, p.blend);
      } else {
        AddFill(p.bounds, p.color, p.blend);
      }
      continue;
    }
    Color c = Color::From32({p.color.r, p.color.g, p.color.b, p.color.a});
    // A picture copied 1:1 already: on whole pixels, its texture coordinates whole
    // pixels as SDL reads them (it truncates), its size the picture's. Cutting it into
    // parts changes no pixel there.
    auto wholePixel = [](float v) { return v >= 0 && v - std::floor(v) <= 1e-4f; };
    bool exact = p.gpu && p.rect && wholePixel(p.corners[0].x) && wholePixel(p.corners[0].y) && wholePixel(p.corners[2].x) &&
                 wholePixel(p.corners[2].y) && wholePixel(p.uv[0].x * static_cast<float>(p.gpu->size.w)) &&
                 wholePixel(p.uv[2].x * static_cast<float>(p.gpu->size.w)) &&
                 wholePixel(p.uv[0].y * static_cast<float>(p.gpu->size.h)) &&
                 wholePixel(p.uv[2].y * static_cast<float>(p.gpu->size.h));
    if (p.gpu && p.rect && (p.gpu->resized || exact)) {
      // Drawn at the size its copy was made for: placed on whole pixels with texture
      // coordinates SDL turns back into those whole pixels, so that it is a plain copy.
      float sw = static_cast<float>(p.gpu->size.w), sh = static_cast<float>(p.gpu->size.h);
      int sx0 = static_cast<int>(std::lround(p.uv[0].x * sw)), sx1 = static_cast<int>(std::lround(p.uv[1].x * sw));
      int sy0 = static_cast<int>(std::lround(p.uv[0].y * sh)), sy1 = static_cast<int>(std::lround(p.uv[2].y * sh));
      float dw = p.corners[1].x - p.corners[0].x, dh = p.corners[3].y - p.corners[0].y;
      float slack = exact ? 0.0f : 1.01f;
      if (sx1 > sx0 && sy1 > sy0 && std::abs(dw - static_cast<float>(sx1 - sx0)) <= slack &&
          std::abs(dh - static_cast<float>(sy1 - sy0)) <= slack) {
        auto at = [](int pixel, int size) {
          if (pixel <= 0) return 0.0f;
          if (pixel >= size) return 1.0f;
          return (static_cast<float>(pixel) + 0.25f) / static_cast<float>(size);
        };
        float x0 = std::round(p.corners[0].x), y0 = std::round(p.corners[0].y);
        auto part = [&](int px0, int py0, int px1, int py1, SDL_BlendMode blend) {
          if (px1 <= px0 || py1 <= py0) return;
          float dx0 = x0 + static_cast<float>(px0 - sx0), dy0 = y0 + static_cast<float>(py0 - sy0);
          float dx1 = dx0 + static_cast<float>(px1 - px0), dy1 = dy0 + static_cast<float>(py1 - py0);
          const glm::vec2 cs[4] = {{dx0, dy0}, {dx1, dy0}, {dx1, dy1}, {dx0, dy1}};
          float u0 = at(px0, p.gpu->size.w), u1 = at(px1, p.gpu->size.w), v0 = at(py0, p.gpu->size.h),
                v1 = at(py1, p.gpu->size.h);
          const glm::vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
          AddQuad(p.texture, blend, cs, uv, c);
        };
        // The opaque middle of a blended picture (a car's body) is copied without
        // blending, the edges round it blended; a few pixels in from the middle's edge,
        // where resizing may have mixed in its surroundings.
        constexpr int kInset = 3;
        int cx0 = std::max(sx0, static_cast<int>(std::ceil(p.gpu->coreU0 * sw)) + kInset);
        int cx1 = std::min(sx1, static_cast<int>(std::floor(p.gpu->coreU1 * sw)) - kInset);
        int cy0 = std::max(sy0, static_cast<int>(std::ceil(p.gpu->coreV0 * sh)) + kInset);
        int cy1 = std::min(sy1, static_cast<int>(std::floor(p.gpu->coreV1 * sh)) - kInset);
        bool split = p.blend == SDL_BLENDMODE_BLEND && p.color.a == 255 && cx1 > cx0 && cy1 > cy0 &&
                     static_cast<long>(cx1 - cx0) * (cy1 - cy0) * 4 >= static_cast<long>(sx1 - sx0) * (sy1 - sy0);
        if (!split) {
          part(sx0, sy0, sx1, sy1, p.blend);
          continue;
        }
        part(sx0, sy0, sx1, cy0, SDL_BLENDMODE_BLEND);
        part(sx0, cy0, cx0, cy1, SDL_BLENDMODE_BLEND);
        part(cx0, cy0, cx1, cy1, SDL_BLENDMODE_NONE);
        part(cx1, cy0, sx1, cy1, SDL_BLENDMODE_BLEND);
        part(sx0, cy1, sx1, sy1, SDL_BLENDMODE_BLEND);
        continue;
      }
    }
    if (p.gpu && p.gpu->resized && p.rect && p.gpu->source && p.gpu->source->width() <= kSizedMaxSide &&
        p.gpu->source->height() <= kSizedMaxSide && p.uv[0] == glm::vec2(0, 0) && p.uv[2] == glm::vec2(1, 1)) {
      // A small picture at a size of its own this frame: a copy at that size, 1:1.
      Size size{static_cast<int>(std::lround(p.bounds.w)), static_cast<int>(std::lround(p.bounds.h))};
      if (size.w > 0 && size.h > 0 && size.w <= 2 * kSizedMaxSide && size.h <= 2 * kSizedMaxSide) {
        if (SDL_Texture* copy = SizedCopy(*p.gpu, size)) {
          float x0 = std::round(p.bounds.x), y0 = std::round(p.bounds.y);
          float x1 = x0 + static_cast<float>(size.w), y1 = y0 + static_cast<float>(size.h);
          const glm::vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
          static const glm::vec2 kWhole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
          AddQuad(copy, p.blend, corners, kWhole, c);
          continue;
        }
      }
    }
    AddQuad(p.texture, p.blend, p.corners, p.uv, c);
  }
}

void SdlRenderer::Draw(const DrawList& list) {
  ++frame_;
  uploadedPixels_ = 0;
  clear_ = ToSdl(list.clearColor);
  clear_.a = 255;
  vertices_.clear();
  indices_.clear();
  ops_.clear();
  clips_.clear();
  pieces_.clear();
  pieceClips_.clear();
  fillParts_.clear();
  sizedMadeThisFrame_ = 0;
  outside_ = 0;
  SDL_GetRendererOutputSize(renderer_, &output_.w, &output_.h);
  // Pictures waiting to be made at a new size, before anything of this frame uses them.
  ResizeWaiting();
  LearnDisplayScale(list);
  static const glm::vec2 kWholeTexture[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const DrawCommand& cmd : list.commands) {
    switch (cmd.kind) {
      case DrawCommand::Kind::Quad: {
        const DrawQuad& q = cmd.quad;
        if (q.color.a <= 0) break;
        bool opaqueColour = q.color.ToColor32().a == 255;
        if (!q.texture) {
          AddPiece(nullptr, nullptr, opaqueColour ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, q.corners, q.uv, q.color);
          break;
        }
        GpuTexture* gpu = Sync(*q.texture);
        if (!gpu) break;
        if (gpu->uniform) {
          // A picture of one colour is that colour, however it is stretched.
          Color c = q.color * Color::From32(gpu->colour);
          AddPiece(nullptr, nullptr, c.ToColor32().a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, q.corners, q.uv, c);
          break;
        }
        Size at;
        if (Upright(q.corners) && UprightUv(q.uv) && ShowsEvenly(*q.texture, q, at)) {
          if (gpu->drawnAt.empty()) drawnTextures_.push_back(q.texture->id());
          auto seen = std::find_if(gpu->drawnAt.begin(), gpu->drawnAt.end(), [&](auto& d) { return d.first == at; });
          if (seen == gpu->drawnAt.end())
            gpu->drawnAt.push_back({at, 1});
          else
            ++seen->second;
        }
        if (AddTurned(*gpu, *q.texture, q)) break;
        bool opaque = gpu->opaque && opaqueColour;
        if (gpu->size != Size{q.texture->width(), q.texture->height()}) {
          // A picture's edge row drawn out over a band spans one of its own pixels; of
          // a smaller copy that is less than a pixel, which SDL takes as none at all.
          glm::vec2 uv[4] = {q.uv[0], q.uv[1], q.uv[2], q.uv[3]};
          WholePixelAtLeast(uv, *gpu);
          AddPiece(gpu->texture, gpu, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, q.corners, uv, q.color);
          break;
        }
        AddPiece(gpu->texture, gpu, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, q.corners, q.uv, q.color);
        break;
      }
      case DrawCommand::Kind::Text:
        text_.Layout(cmd.text, frame_, [&](const SdlText::Piece& p) {
          AddPiece(p.texture, nullptr, SDL_BLENDMODE_BLEND, p.corners, kWholeTexture, cmd.text.color);
        });
        break;
      case DrawCommand::Kind::PushClip: {
        int x0 = static_cast<int>(std::lround(cmd.clipMin.x)), y0 = static_cast<int>(std::lround(cmd.clipMin.y));
        int x1 = static_cast<int>(std::lround(cmd.clipMax.x)), y1 = static_cast<int>(std::lround(cmd.clipMax.y));
        ClipState s{true, false, {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)}};
        if (!clips_.empty() && clips_.back().clipped) s.rect = Intersect(s.rect, clips_.back().rect);
        s.nothing = s.rect.w <= 0 || s.rect.h <= 0;
        clips_.push_back(s);
        pieceClips_.push_back(s);
        Piece p;
        p.isClip = true;
        p.clip = static_cast<int>(pieceClips_.size()) - 1;
        pieces_.push_back(p);
        break;
      }
      case DrawCommand::Kind::PopClip: {
        if (clips_.empty()) break;  // unbalanced pop: nothing to undo
        clips_.pop_back();
        ClipState s = clips_.empty() ? ClipState{} : clips_.back();
        pieceClips_.push_back(s);
        Piece p;
        p.isClip = true;
        p.clip = static_cast<int>(pieceClips_.size()) - 1;
        pieces_.push_back(p);
        break;
      }
    }
  }
  HideCovered();
  EmitPieces();
  TrackSizes();
  Execute();
  text_.Trim(frame_);
  Evict();
}

void SdlRenderer::Redraw() { Execute(); }

void SdlRenderer::Execute() const {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
  SDL_RenderClear(renderer_);
  bool nothing = false;
  for (const Op& op : ops_) {
    if (op.kind == Op::Kind::Clip) {
      // An empty rect is not handed to SDL: some renderers treat it as "no clip".
      nothing = op.nothing;
      if (!nothing) SDL_RenderSetClipRect(renderer_, op.clipped ? &op.rect : nullptr);
      continue;
    }
    if (nothing) continue;
    if (op.kind == Op::Kind::Fill) {
      SDL_SetRenderDrawBlendMode(renderer_, op.blend);
      SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
      SDL_RenderFillRectF(renderer_, &op.fill);
      continue;
    }
    if (op.indexCount == 0) continue;
    // The mode goes with each batch: SDL keeps it on the texture, and a texture may be
    // drawn opaque in one place and faded in another; colour triangles take the draw mode.
    if (op.texture)
      SDL_SetTextureBlendMode(op.texture, op.blend);
    else
      SDL_SetRenderDrawBlendMode(renderer_, op.blend);
    if (SDL_RenderGeometry(renderer_, op.texture, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data() + op.firstIndex, op.indexCount) != 0) {
      if (!reportedFailure_) Log::Error(std::string("drawing failed: ") + SDL_GetError());
      reportedFailure_ = true;
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::Evict() {
  std::int64_t held = 0;
  std::vector<std::pair<long, std::uint64_t>> idle;  // kept for life, not drawn lately: by last drawn
  for (auto it = textures_.begin(); it != textures_.end();) {
    GpuTexture& gpu = it->second;
    // A picture that ended goes at once.
    bool ended = gpu.alive.expired();
    // Sized copies not drawn for a second go (a puff of smoke passes).
    if (!gpu.sized.empty()) DropSized(gpu, ended ? frame_ + 1 : frame_ - kSizedKeepFrames);
    // A large picture that lives only here stays while it lives (decoding it again
    // would cost a frame); a small one goes as any other and is decoded again if drawn.
    // (By the picture's own size: a stand-in is smaller.)
    bool only = !ended && gpu.released && static_cast<long>(gpu.source->width()) * gpu.source->height() >= kReleaseFromPixels;
    bool recent = frame_ - gpu.lastFrame <= kEvictAfterFrames;
    if (!ended && (only || recent)) {
      if (gpu.texture) held += std::int64_t{4} * gpu.size.w * gpu.size.h;
      if (only && !recent && !gpu.queued && !gpu.standIn) idle.emplace_back(gpu.lastFrame, it->first);
      ++it;
      continue;
    }
    Drop(it->second);
    it = textures_.erase(it);
  }
  // One stand-in a frame (making one costs a few milliseconds), and none in a frame
  // that brought in a quarter screen of pixels or more (a page coming in has its own
  // work): the budget is met over the frames after, where nothing else happens.
  if (held <= keptBytes_ || idle.empty() || uploadedPixels_ * 4 >= static_cast<std::int64_t>(output_.w) * output_.h) return;
  auto oldest = std::min_element(idle.begin(), idle.end());
  auto it = textures_.find(oldest->second);
  if (!StandIn(it->second)) {
    Drop(it->second);
    textures_.erase(it);
  }
}

bool SdlRenderer::StandIn(GpuTexture& gpu) {
  if (!gpu.texture || !SDL_RenderTargetSupported(renderer_)) return false;
  Size half{std::max(1, gpu.size.w / 2), std::max(1, gpu.size.h / 2)};
  SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, half.w, half.h);
  if (!made) return false;
  // Drawn by the renderer from the copy it has (the picture's own pixels are gone),
  // alpha and all, into the smaller one, between frames.
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  bool copied = SDL_SetRenderTarget(renderer_, made) == 0;
  SDL_SetTextureBlendMode(gpu.texture, SDL_BLENDMODE_NONE);
  copied = copied && SDL_RenderCopy(renderer_, gpu.texture, nullptr, nullptr) == 0;
  SDL_SetRenderTarget(renderer_, target);
  if (!copied) {
    SDL_DestroyTexture(made);
    return false;
  }
  SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
  DropTurned(gpu);
  DropSized(gpu, frame_ + 1);
  SDL_DestroyTexture(gpu.texture);
  gpu.texture = made;
  gpu.size = half;
  gpu.resized = true;
  gpu.standIn = true;
  gpu.wantedFrames = 0;
  return true;
}

void SdlRenderer::DropNext(GpuTexture& gpu) {
  if (gpu.next) SDL_DestroyTexture(gpu.next);
  gpu.next = nullptr;
}

void SdlRenderer::Drop(GpuTexture& gpu) {
  DropNext(gpu);
  DropTurned(gpu);
  DropSized(gpu, frame_ + 1);
  if (gpu.texture) SDL_DestroyTexture(gpu.texture);
  gpu.texture = nullptr;
}

}  // namespace engine
