#include "engine/platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.h"
#include "engine/core/Log.h"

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

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontFiles fonts) : renderer_(renderer), text_(renderer, std::move(fonts)) {}

SdlRenderer::~SdlRenderer() {
  for (auto& [id, t] : textures_) {
    DropTurned(t);
    if (t.texture) SDL_DestroyTexture(t.texture);
  }
}

void SdlRenderer::DropTurned(GpuTexture& gpu) {
  for (SDL_Texture* t : gpu.turned)
    if (t) SDL_DestroyTexture(t);
  gpu.turned.clear();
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
  AddQuad(copy, SDL_BLENDMODE_BLEND, corners, kWhole, q.color);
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

SdlRenderer::GpuTexture* SdlRenderer::Sync(const Texture& texture) {
  auto [it, fresh] = textures_.try_emplace(texture.id());
  GpuTexture& gpu = it->second;
  gpu.lastFrame = frame_;
  if (fresh) {
    gpu.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, texture.width(), texture.height());
    if (!gpu.texture) {
      // Kept as a failed entry so the message comes once, not every frame.
      Log::Error("cannot make a " + std::to_string(texture.width()) + "x" + std::to_string(texture.height()) + " texture '" +
                 texture.name + "': " + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureScaleMode(gpu.texture, SDL_ScaleModeLinear);
  }
  if (fresh) gpu.alive = texture.lifetime();
  if (!gpu.texture) return nullptr;
  if (gpu.version == texture.version()) return &gpu;
  IntRect dirty = texture.TakeDirty();
  IntRect whole{0, 0, texture.width(), texture.height()};
  // A fresh GPU copy has nothing yet; a region taken by someone else is not known.
  if (fresh || dirty.Empty()) dirty = whole;
  int x0 = std::max(dirty.x, 0), y0 = std::max(dirty.y, 0);
  int x1 = std::min(dirty.x + dirty.w, whole.w), y1 = std::min(dirty.y + dirty.h, whole.h);
  IntRect region{x0, y0, x1 - x0, y1 - y0};
  if (!region.Empty()) Upload(gpu, texture, region, region == whole);
  gpu.version = texture.version();
  if (region == whole && static_cast<long>(whole.w) * whole.h >= kReleaseFromPixels && texture.width() > kTurnedMaxSide)
    gpu.released = texture.ReleasePixels() || gpu.released;
  return &gpu;
}

void SdlRenderer::Upload(GpuTexture& gpu, const Texture& texture, IntRect r, bool whole) {
  SDL_Texture* target = gpu.texture;
  // Engine rows run bottom-up, SDL's top-down: the region's top row is texture row
  // r.y + r.h - 1 and lands at SDL row height - (r.y + r.h).
  SDL_Rect rect{r.x, texture.height() - (r.y + r.h), r.w, r.h};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(target, &rect, &pixels, &pitch) != 0) {
    Log::Error(std::string("cannot update texture '") + texture.name + "': " + SDL_GetError());
    return;
  }
  auto src = texture.pixels();
  // A region upload can only take away opacity or uniformity known of the whole.
  bool opaque = whole || gpu.opaque, uniform = whole || gpu.uniform;
  Color32 first = whole ? src[static_cast<std::size_t>(r.y) * texture.width() + r.x] : gpu.colour;
  for (int row = 0; row < r.h; ++row) {
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(row) * pitch);
    const Color32* in = src.data() + static_cast<std::size_t>(r.y + r.h - 1 - row) * texture.width() + r.x;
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
  gpu.opaque = opaque;
  gpu.uniform = uniform;
  gpu.colour = first;
  uploadedPixels_ += static_cast<std::int64_t>(r.w) * r.h;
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

void SdlRenderer::Draw(const DrawList& list) {
  ++frame_;
  uploadedPixels_ = 0;
  clear_ = ToSdl(list.clearColor);
  clear_.a = 255;
  vertices_.clear();
  indices_.clear();
  ops_.clear();
  clips_.clear();
  static const glm::vec2 kWholeTexture[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const DrawCommand& cmd : list.commands) {
    switch (cmd.kind) {
      case DrawCommand::Kind::Quad: {
        const DrawQuad& q = cmd.quad;
        if (q.color.a <= 0) break;
        if (!q.texture) {
          AddQuad(nullptr, SDL_BLENDMODE_BLEND, q.corners, q.uv, q.color);
          break;
        }
        GpuTexture* gpu = Sync(*q.texture);
        if (!gpu) break;
        if (gpu->uniform) {
          // A picture of one colour is that colour, however it is stretched.
          AddQuad(nullptr, SDL_BLENDMODE_BLEND, q.corners, q.uv, q.color * Color::From32(gpu->colour));
          break;
        }
        if (AddTurned(*gpu, *q.texture, q)) break;
        bool opaque = gpu->opaque && q.color.ToColor32().a == 255;
        AddQuad(gpu->texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, q.corners, q.uv, q.color);
        break;
      }
      case DrawCommand::Kind::Text:
        text_.Layout(cmd.text, frame_, [&](const SdlText::Piece& p) {
          AddQuad(p.texture, SDL_BLENDMODE_BLEND, p.corners, kWholeTexture, cmd.text.color);
        });
        break;
      case DrawCommand::Kind::PushClip: {
        int x0 = static_cast<int>(std::lround(cmd.clipMin.x)), y0 = static_cast<int>(std::lround(cmd.clipMin.y));
        int x1 = static_cast<int>(std::lround(cmd.clipMax.x)), y1 = static_cast<int>(std::lround(cmd.clipMax.y));
        ClipState s{true, false, {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)}};
        if (!clips_.empty() && clips_.back().clipped) s.rect = Intersect(s.rect, clips_.back().rect);
        s.nothing = s.rect.w <= 0 || s.rect.h <= 0;
        clips_.push_back(s);
        ops_.push_back({Op::Kind::Clip, nullptr, SDL_BLENDMODE_BLEND, 0, 0, s.clipped, s.nothing, s.rect});
        break;
      }
      case DrawCommand::Kind::PopClip: {
        if (clips_.empty()) break;  // unbalanced pop: nothing to undo
        clips_.pop_back();
        ClipState s = clips_.empty() ? ClipState{} : clips_.back();
        ops_.push_back({Op::Kind::Clip, nullptr, SDL_BLENDMODE_BLEND, 0, 0, s.clipped, s.nothing, s.rect});
        break;
      }
    }
  }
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
    if (nothing || op.indexCount == 0) continue;
    // The mode goes with each batch: SDL keeps it on the texture, and a texture may be
    // drawn opaque in one place and faded in another.
    if (op.texture) SDL_SetTextureBlendMode(op.texture, op.blend);
    if (SDL_RenderGeometry(renderer_, op.texture, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data() + op.firstIndex, op.indexCount) != 0) {
      if (!reportedFailure_) Log::Error(std::string("drawing failed: ") + SDL_GetError());
      reportedFailure_ = true;
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::Evict() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    GpuTexture& gpu = it->second;
    // A picture that ended goes at once; one that lives only here stays while it lives.
    bool ended = gpu.alive.expired();
    if (!ended && (gpu.released || frame_ - gpu.lastFrame <= kEvictAfterFrames)) {
      ++it;
      continue;
    }
    DropTurned(gpu);
    if (gpu.texture) SDL_DestroyTexture(gpu.texture);
    it = textures_.erase(it);
  }
}

}  // namespace engine
