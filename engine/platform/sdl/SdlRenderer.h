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
// Pictures are drawn at the size they show: the renderer learns from the draws how
// many screen pixels a reference unit is (the display scale), and when that is not a
// scale the art was rasterised for, each picture's copy here is made at the size it
// is drawn (resized once with a good filter) so that drawing it is a plain copy, not
// a scaling every frame. A picture drawn steadily at another size (a stretched
// background, the window resized) is made again at that size, a few a frame. A
// picture that changes after its first upload (a car being painted) stays at its own
// size. At a scale some of the art was made for (a scale of a picture seen) nothing is
// resized: the pictures are the same, pixel for pixel.
// Plain colour rectangles are fills, without blending when opaque; what an opaque
// rectangle hides entirely (or the part of a plain fill it hides) is not drawn.
// The last frame is kept as built, so it can be drawn again into a target texture
// for a screenshot. Internal to the SDL backend.
#include <SDL.h>

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/sdl/PictureResize.h"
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
  // A picture drawn at one size for this many frames in a row is made at that size.
  static constexpr int kSteadyFrames = 30;
  // Time a frame spends making pictures at a new size (a band of rows at least, if any wait).
  static constexpr double kResizeBudgetSeconds = 0.002;
  static constexpr int kBandRows = 32;
  // Pictures up to this many pixels are resized at once when first uploaded; larger
  // ones go up at their own size and are resized over the next frames.
  static constexpr long kResizeAtOnceBelow = 96 * 1024;
  // Small pictures (up to this side) drawn at changing sizes keep this many sized copies.
  static constexpr int kSizedMaxSide = 256;
  static constexpr std::size_t kSizedCopies = 48;
  static constexpr long kSizedBudgetPixels = 2 * 1024 * 1024;
  static constexpr long kSizedKeepFrames = 60;
  // At most this many are made a frame (the others are drawn scaled meanwhile).
  static constexpr int kSizedPerFrame = 4;
  // Screen pixels per picture pixel past which a picture tells no display scale (art
  // is drawn at most twice its size, 1280x720's on a 2560x1440 screen).
  static constexpr float kMostArtMagnification = 4;
  // Within this of a scale the art was made for, pictures are drawn as they are.
  static constexpr float kScaleTolerance = 0.004f;

  // The copies here stay within `keptBytes` where they can: past it, large pictures
  // kept for their lifetime but not drawn for kEvictAfterFrames keep a stand-in a
  // quarter their size instead, the longest undrawn first. Drawn again, such a picture
  // shows from its stand-in at once (softer) while it is decoded and made at its size
  // over the next frames, rather than costing a frame of decoding when its page comes back.
  SdlRenderer(SDL_Renderer* renderer, FontFiles fonts, std::int64_t keptBytes);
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
  // Screen pixels per reference unit as the draws tell it (0 until a frame told it).
  float displayScale() const { return displayScale_; }
  // The display scale to expect until the draws tell it: pictures got ready before the
  // first frame are made at their size then.
  void SetDisplayScaleHint(float scale) { displayScaleHint_ = scale; }
  // Pictures whose copy here is resized, and those waiting to be made at a new size.
  std::size_t resizedTextures() const;
  std::size_t waitingResizes() const { return resizeQueue_.size(); }
  // Bytes of all the copies held here (pictures, turned and sized copies).
  std::int64_t textureBytes() const;
  // Quads and fills the last frame left out because something opaque hid them.
  int hiddenLastFrame() const { return hidden_; }
  // Quads the last frame left out as wholly off the screen or outside their clip.
  int outsideLastFrame() const { return outside_; }

 private:
  struct Size {
    int w = 0, h = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };
  struct GpuTexture {
    SDL_Texture* texture = nullptr;
    Size size;                        // of the copy here: the picture's own, or the size it is drawn at
    bool resized = false;             // size differs from the picture's
    bool changing = false;            // written after its first upload: kept at its own size
    bool provisional = false;         // made before the display scale was known
    bool standIn = false;             // a smaller copy kept past the budget: made again once drawn
    const Texture* source = nullptr;  // as last seen (valid while `alive` is)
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
    // The largest rectangle of fully opaque pixels about the centre, in texture
    // coordinates (u right, v down), for what it hides; empty when none worth having.
    float coreU0 = 0, coreV0 = 0, coreU1 = 0, coreV1 = 0;
    // The sizes this frame's draws show the whole picture at, with how many draws.
    std::vector<std::pair<Size, int>> drawnAt;
    Size wanted;  // the size it has been drawn at, steadily for `wantedFrames`
    int wantedFrames = 0;
    bool queued = false;                           // waits in resizeQueue_
    std::future<std::optional<Texture>> decoding;  // its pixels being decoded again, to be resized
    // The resize under way, a band of rows a frame, into `next` (at `wanted`).
    std::unique_ptr<PictureResize> resize;
    SDL_Texture* next = nullptr;
    // A small resized picture drawn at changing sizes (a growing puff of smoke): copies
    // at each whole-pixel size, the least recently drawn given back past kSizedCopies.
    struct Sized {
      Size size;
      SDL_Texture* texture = nullptr;
      long lastFrame = 0;
    };
    std::vector<Sized> sized;
  };
  // A quad or fill of the frame before it is batched: what hides what is decided on these.
  struct Piece {
    SDL_Texture* texture = nullptr;  // null: a colour
    GpuTexture* gpu = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    glm::vec2 corners[4]{};
    glm::vec2 uv[4]{};
    SDL_Color color{};
    bool rect = false;  // an upright rectangle, unmirrored
    SDL_FRect bounds{};
    int clip = -1;  // index into pieceClips_ (-1: none)
    bool hidden = false;
    int firstFill = -1, fills = 0;  // a plain fill cut round what hides it: its parts in fillParts_
    bool isClip = false;            // a change of the clip rect, not a drawing
  };
  struct Op {
    enum class Kind { Draw, Clip, Fill } kind;
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    int firstIndex = 0;
    int indexCount = 0;
    bool clipped = false;  // Clip: a clip rect applies
    bool nothing = false;  // Clip: the rect is empty, nothing shows
    SDL_Rect rect{};
    SDL_FRect fill{};  // Fill: the rectangle, in `color`
    SDL_Color color{};
  };
  struct ClipState {
    bool clipped = false;
    bool nothing = false;
    SDL_Rect rect{};
  };

  GpuTexture* Sync(const Texture& texture);
  void Upload(GpuTexture& gpu, const Texture& texture, IntRect region, bool whole);
  // Makes the copy here at `size` (the picture's own, or resized from its pixels).
  bool Remake(GpuTexture& gpu, const Texture& texture, Size size);
  // A copy of `size` made for the picture (null, the failure logged, when it cannot be),
  // and a made copy put in place of the picture's.
  SDL_Texture* MakeCopy(const Texture& texture, Size size);
  void Install(GpuTexture& gpu, const Texture& texture, SDL_Texture* made, Size size);
  void DropNext(GpuTexture& gpu);
  // The size a picture's copy should have when drawn at `drawn` (its own where the
  // art was made for the display scale); `drawn` empty: at the display scale.
  Size Target(const Texture& texture, Size drawn) const;
  // Whether the quad shows the picture evenly scaled at a size worth a copy, and that
  // size (of the whole picture) in `at`.
  bool ShowsEvenly(const Texture& texture, const DrawQuad& q, Size& at) const;
  static void WholePixelAtLeast(glm::vec2 uv[4], const GpuTexture& gpu);
  void LearnDisplayScale(const DrawList& list);
  void TrackSizes();
  void ResizeWaiting();
  void Queue(std::uint64_t id, GpuTexture& gpu, Size size);
  // The picture's own pixels may be given back once its copy here is up.
  static bool Releasable(const GpuTexture& gpu, const Texture& texture);
  void HideCovered();
  void AddPiece(SDL_Texture* texture, GpuTexture* gpu, SDL_BlendMode blend, const glm::vec2 corners[4], const glm::vec2 uv[4],
                Color color);
  void EmitPieces();
  void AddFill(const SDL_FRect& rect, SDL_Color color, SDL_BlendMode blend);
  void AddQuad(SDL_Texture* texture, SDL_BlendMode blend, const glm::vec2 corners[4], const glm::vec2 uv[4], Color color);
  // Draws a small picture's quad that is the picture turned and evenly scaled from a
  // turned copy; false (nothing drawn) when the quad is anything else.
  bool AddTurned(GpuTexture& gpu, const Texture& texture, const DrawQuad& q);
  SDL_Texture* TurnedCopy(GpuTexture& gpu, const Texture& texture, int step);
  static void DropTurned(GpuTexture& gpu);
  // Gives back every copy of the picture here.
  void Drop(GpuTexture& gpu);
  // Puts a copy half as wide and high in place of the picture's, made from it; false
  // (nothing changed) when it cannot be made.
  bool StandIn(GpuTexture& gpu);
  // Gives back the sized copies last drawn before that frame.
  void DropSized(GpuTexture& gpu, long drawnBefore);
  // The picture's copy at `size` (made now if need be), or null.
  SDL_Texture* SizedCopy(GpuTexture& gpu, Size size);
  void Execute() const;
  void Evict();

  SDL_Renderer* renderer_;
  SdlText text_;
  std::int64_t keptBytes_;
  long frame_ = 0;
  std::int64_t uploadedPixels_ = 0;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  // The frame as built.
  SDL_Color clear_{0, 0, 0, 255};
  Size output_;  // of the target, in pixels
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Op> ops_;
  std::vector<ClipState> clips_;
  std::vector<Piece> pieces_;
  std::vector<ClipState> pieceClips_;
  std::vector<SDL_FRect> fillParts_;
  std::vector<std::uint64_t> drawnTextures_;  // ids drawn this frame
  std::vector<std::uint64_t> resizeQueue_;
  float displayScale_ = 0;
  float displayScaleHint_ = 0;
  long sizedPixels_ = 0;  // of all sized copies
  int sizedMadeThisFrame_ = 0;
  std::vector<float> artScales_;  // the scales of the pictures seen (1, and 1.5 at 1080p)
  int hidden_ = 0;
  int outside_ = 0;
  mutable bool reportedFailure_ = false;  // a failing draw is logged once, not per frame
};

}  // namespace engine
