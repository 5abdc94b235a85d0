#pragma once
// Turns a DrawList into SDL_RenderGeometry batches over an SDL_Renderer and keeps
// the GPU side of textures: one streaming texture per engine Texture (by id),
// refreshed over its dirty region only, dropped when not drawn for a while.
// What it learns of a picture while uploading it makes drawing cheaper: a picture
// without a transparent pixel is drawn fully opaque without blending, and a picture
// of one colour (a plain white square stretched for a fade) as a filled rectangle.
// A large picture that can be decoded again is given back by the engine once its copy
// is up here (a background is the biggest memory of a page), and that copy then
// stays until the picture ends rather than being dropped for not being drawn.
// A small picture drawn turned (a spinning particle) is drawn upright from a copy
// turned in advance, one per step of kTurnSteps a full turn, made when first needed:
// SDL's software triangles cost several times what an upright copy does.
// The last frame is kept as built, so it can be drawn again into a target texture
// for a screenshot. Internal to the SDL backend.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/sdl/SdlText.h"

namespace engine {

class SdlRenderer final {
 public:
  // A texture not drawn for this many frames gives its GPU copy back.
  static constexpr long kEvictAfterFrames = 600;
  // Pictures up to this side (pixels) drawn turned use turned copies; the turn is
  // rounded to a step of a full turn / kTurnSteps (under 3 degrees).
  static constexpr int kTurnedMaxSide = 128;
  static constexpr int kTurnSteps = 128;
  // Pictures of at least this many pixels give their engine-side pixels back.
  static constexpr long kReleaseFromPixels = 128 * 1024;

  SdlRenderer(SDL_Renderer* renderer, FontFiles fonts);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Builds the frame (uploading what changed) and draws it to the current target.
  void Draw(const DrawList& list);
  // Draws the last built frame again to the current target.
  void Redraw();
  // Uploads a picture now, ahead of the frame that first draws it.
  void Prepare(const Texture& texture) { Sync(texture); }

  SdlText& text() { return text_; }
  std::size_t cachedTextures() const { return textures_.size(); }
  // Pixels the last uploads wrote (tests and benchmarks check the dirty region).
  std::int64_t uploadedPixels() const { return uploadedPixels_; }

 private:
  struct GpuTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    long lastFrame = 0;
    // Of the pixels uploaded so far; kept on the safe side when only a region changed.
    bool opaque = false;
    bool uniform = false;
    Color32 colour{};                 // every pixel's colour, when uniform
    std::weak_ptr<const void> alive;  // the engine texture's lifetime
    bool released = false;            // its pixels live only here
    // Turned copies by step (null: not made yet), of the pixels of `turnedVersion`,
    // each `turnedSide` pixels square.
    std::vector<SDL_Texture*> turned;
    std::uint64_t turnedVersion = 0;
    int turnedSide = 0;
  };
  struct Op {
    enum class Kind { Draw, Clip } kind;
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    int firstIndex = 0;
    int indexCount = 0;
    bool clipped = false;  // Clip: a clip rect applies
    bool nothing = false;  // Clip: the rect is empty, nothing shows
    SDL_Rect rect{};
  };
  struct ClipState {
    bool clipped = false;
    bool nothing = false;
    SDL_Rect rect{};
  };

  GpuTexture* Sync(const Texture& texture);
  void Upload(GpuTexture& gpu, const Texture& texture, IntRect region, bool whole);
  void AddQuad(SDL_Texture* texture, SDL_BlendMode blend, const glm::vec2 corners[4], const glm::vec2 uv[4], Color color);
  // Draws a small picture's quad that is the picture turned and evenly scaled from a
  // turned copy; false (nothing drawn) when the quad is anything else.
  bool AddTurned(GpuTexture& gpu, const Texture& texture, const DrawQuad& q);
  SDL_Texture* TurnedCopy(GpuTexture& gpu, const Texture& texture, int step);
  static void DropTurned(GpuTexture& gpu);
  void Execute() const;
  void Evict();

  SDL_Renderer* renderer_;
  SdlText text_;
  long frame_ = 0;
  std::int64_t uploadedPixels_ = 0;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  // The frame as built.
  SDL_Color clear_{0, 0, 0, 255};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Op> ops_;
  std::vector<ClipState> clips_;
  mutable bool reportedFailure_ = false;  // a failing draw is logged once, not per frame
};

}  // namespace engine
