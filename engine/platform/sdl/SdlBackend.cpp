#include "engine/platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlAudioMixer.h"
#include "engine/platform/sdl/SdlDevice.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace engine {

namespace {

// Owns SDL's video subsystem for the backend's life (SDL counts the users).
struct VideoSubsystem {
  VideoSubsystem() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw Error(std::string("cannot start SDL video: ") + SDL_GetError());
  }
  ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

SDL_Window* OpenWindow(const SdlBackendOptions& o) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w) throw Error(std::string("cannot open a window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(w, 320, 180);
  return w;
}

SDL_Renderer* OpenRenderer(SDL_Window* window, const SdlBackendOptions& o) {
  SDL_Renderer* r = nullptr;
  if (!o.software) {
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!r) Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
  }
  if (!r) {
    // The software renderer draws into the window's surface; left to itself SDL makes
    // that surface a streaming texture of an OpenGL renderer (in a virtual X server a
    // software one, with its own threads), which costs more to present than drawing
    // the frame did. The plain window framebuffer shows the same pixels.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) throw Error(std::string("cannot make a renderer: ") + SDL_GetError());
  return r;
}

// Pictures' pixels are the program's big blocks (a decoded background, a copy being
// resized: several megabytes each, freed again soon). glibc serves a block of that size
// from its heap once a freed one has raised its threshold, and then keeps the memory
// when it is freed; kept apart from the heap, every such block goes back to the system.
// Smaller blocks come and go every frame: they stay on the heap, whose top is given
// back only past a few of them (as glibc's own threshold would).
void KeepPicturesOffTheHeap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}

}  // namespace

struct SdlBackend::Impl {
  explicit Impl(const SdlBackendOptions& o)
      : window(OpenWindow(o)),
        renderer(OpenRenderer(window.get(), o)),
        draw(renderer.get(), FindDejaVuFonts(), o.keptPictureBytes) {
    SDL_GetRendererInfo(renderer.get(), &info);
    KeepPicturesOffTheHeap();
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) Log::Warning(std::string("PNG saving unavailable: ") + IMG_GetError());
    start = SDL_GetPerformanceCounter();
  }

  glm::vec2 ToScreen(float windowX, float windowY) const {
    // Events come in window points; the engine counts drawable pixels from the bottom.
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window.get(), &ww, &wh);
    SDL_GetRendererOutputSize(renderer.get(), &pw, &ph);
    // Worked example: a 1280x720 window with a 2560x1440 drawable has scales of 2, so window point
    // (100, 50) becomes (200, 1440 - 100) = (200, 1340). A window size of zero falls back to a
    // scale of 1 instead of dividing by zero.
    float sx = ww > 0 ? static_cast<float>(pw) / ww : 1, sy = wh > 0 ? static_cast<float>(ph) / wh : 1;
    return {windowX * sx, static_cast<float>(ph) - windowY * sy};
  }

  FrameImage Read() const {
    FrameImage img;
    SDL_GetRendererOutputSize(renderer.get(), &img.width, &img.height);
    img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
    if (SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), img.width * 4) != 0)
      throw Error(std::string("cannot read the frame: ") + SDL_GetError());
    // The window has no transparency to show, so alpha is forced to opaque; otherwise leftover
    // alpha values would make parts of a saved PNG see-through.
    for (Color32& c : img.pixels) c.a = 255;
    return img;
  }

  // Declaration order is also the order of construction, and the reverse of destruction. The draw
  // object destroys its textures while the renderer still exists, the renderer goes before the
  // window, and video shuts down last, after the device has restored the screen saver.
  VideoSubsystem video;
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
  SdlRenderer draw;
  SdlAudioMixer mixer;
  SdlDevice device;
  SDL_RendererInfo info{};
  Uint64 start = 0;
  bool quit = false;
  bool quitReported = false;
  bool mouseDown = false;
  SDL_FingerID finger = 0;
  bool fingerDown = false;
};

SdlBackend::SdlBackend(const SdlBackendOptions& options) : impl_(std::make_unique<Impl>(options)) {}

SdlBackend::~SdlBackend() = default;

glm::ivec2 SdlBackend::ScreenSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->renderer.get(), &w, &h);
  return {w, h};
}

void SdlBackend::PollEvents(std::vector<InputEvent>& out) {
  Impl& m = *impl_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        m.quit = true;
        break;
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        InputEvent key{InputEvent::Type::KeyDown, {0, 0}};
        key.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        switch (e.key.keysym.sym) {
          case SDLK_ESCAPE:
          case SDLK_AC_BACK:  // a phone's back button
            key.key = Key::Escape;
            break;
          case SDLK_F11:
            key.key = Key::F11;
            break;
          case SDLK_RETURN:
          case SDLK_KP_ENTER:
            key.key = Key::Enter;
            break;
          default:
            continue;
        }
        out.push_back(key);
        break;
      }
      // Touch also arrives as mouse events marked SDL_TOUCH_MOUSEID; the finger
      // events are the ones used, so a tap is not seen twice.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m.fingerDown) break;
        m.mouseDown = true;
        out.push_back(
            {InputEvent::Type::PointerDown, m.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m.mouseDown) break;
        m.mouseDown = false;
        out.push_back({InputEvent::Type::PointerUp, m.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || m.fingerDown) break;
        out.push_back(
            {InputEvent::Type::PointerMove, m.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      // The first finger down is the primary pointer until it lifts.
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        if (e.type == SDL_FINGERDOWN) {
          if (m.fingerDown || m.mouseDown) break;
          m.fingerDown = true;
          m.finger = e.tfinger.fingerId;
        } else if (!m.fingerDown || e.tfinger.fingerId != m.finger) {
          break;
        }
        glm::ivec2 size = ScreenSize();
        glm::vec2 p{e.tfinger.x * static_cast<float>(size.x), (1.0f - e.tfinger.y) * static_cast<float>(size.y)};
        auto type = e.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                    : e.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                             : InputEvent::Type::PointerMove;
        if (e.type == SDL_FINGERUP) m.fingerDown = false;
        out.push_back({type, p});
        break;
      }
      default:
        break;
    }
  }
  m.device.Poll();
  if ((m.quit || m.device.quitRequested()) && !m.quitReported) {
    m.quitReported = true;
    out.push_back({InputEvent::Type::Quit, {0, 0}});
  }
}

bool SdlBackend::fullscreen() const { return (SDL_GetWindowFlags(impl_->window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void SdlBackend::SetFullscreen(bool on) {
  // The desktop's resolution, no mode switch: going back and forth is quick and safe.
  if (SDL_SetWindowFullscreen(impl_->window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Warning(std::string("cannot switch full screen: ") + SDL_GetError());
}

bool SdlBackend::SetIcon(const std::string& pngPath) {
  SDL_Surface* icon = IMG_Load(pngPath.c_str());
  if (!icon) {
    Log::Warning("the window has no icon: " + pngPath + ": " + IMG_GetError());
    return false;
  }
  SDL_SetWindowIcon(impl_->window.get(), icon);
  SDL_FreeSurface(icon);
  return true;
}

void SdlBackend::Present(const DrawList& list) {
  impl_->draw.Draw(list);
  SDL_RenderPresent(impl_->renderer.get());
}

void SdlBackend::Prepare(const Texture& texture) { impl_->draw.Prepare(texture); }

AudioMixer& SdlBackend::Audio() { return impl_->mixer; }
Device& SdlBackend::GetDevice() { return impl_->device; }
SdlAudioMixer& SdlBackend::mixer() { return impl_->mixer; }
SdlDevice& SdlBackend::device() { return impl_->device; }

glm::vec2 SdlBackend::MeasureText(std::string_view text, float fontSize, bool bold, float wrapWidth) {
  return impl_->draw.text().Measure(text, fontSize, bold, wrapWidth);
}

double SdlBackend::Now() {
  // The counters are subtracted as integers before the conversion, so a large starting count costs
  // no precision. The result is seconds since Impl was built.
  return static_cast<double>(SDL_GetPerformanceCounter() - impl_->start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

FrameImage SdlBackend::CaptureFrame() {
  Impl& m = *impl_;
  // Without render target support, the window's own buffer is the only source left.
  if (!(m.info.flags & SDL_RENDERER_TARGETTEXTURE)) return m.Read();
  glm::ivec2 size = ScreenSize();
  SDL_Texture* target = SDL_CreateTexture(m.renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
  if (!target) throw Error(std::string("cannot make a screenshot target: ") + SDL_GetError());
  SDL_SetRenderTarget(m.renderer.get(), target);
  // Replays the batches stored by the last Draw; the draw list itself is not needed again.
  m.draw.Redraw();
  FrameImage img;
  try {
    img = m.Read();
  } catch (...) {
    SDL_SetRenderTarget(m.renderer.get(), nullptr);
    SDL_DestroyTexture(target);
    throw;
  }
  SDL_SetRenderTarget(m.renderer.get(), nullptr);
  SDL_DestroyTexture(target);
  return img;
}

glm::vec2 SdlBackend::WindowToScreen(glm::vec2 p) const { return impl_->ToScreen(p.x, p.y); }

FrameImage SdlBackend::ReadWindow() { return impl_->Read(); }

bool SdlBackend::SaveScreenshot(const std::string& path) {
  FrameImage img;
  try {
    img = CaptureFrame();
  } catch (const Error& e) {
    Log::Error(e.what());
    return false;
  }
  // The surface borrows img's pixels without copying them, so img has to outlive it. Freeing the
  // surface leaves the pixels to the vector.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(img.pixels.data(), img.width, img.height, 32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(std::string("cannot save a screenshot: ") + SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) Log::Error("cannot save " + path + ": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

bool SdlBackend::quitRequested() const { return impl_->quit || impl_->device.quitRequested(); }
bool SdlBackend::vsync() const {
  // The software renderer may claim vsync for the window framebuffer it writes to,
  // yet nothing guarantees that presenting waits; the loop paces it itself.
  return (impl_->info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !software();
}
bool SdlBackend::software() const { return (impl_->info.flags & SDL_RENDERER_SOFTWARE) != 0; }
bool SdlBackend::minimized() const {
  return (SDL_GetWindowFlags(impl_->window.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}
bool SdlBackend::focused() const { return (SDL_GetWindowFlags(impl_->window.get()) & SDL_WINDOW_INPUT_FOCUS) != 0; }
std::string SdlBackend::rendererName() const { return impl_->info.name ? impl_->info.name : ""; }
std::string SdlBackend::videoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}
long long SdlBackend::uploadedPixels() const { return impl_->draw.uploadedPixels(); }
std::size_t SdlBackend::cachedTextures() const { return impl_->draw.cachedTextures(); }
float SdlBackend::displayScale() const { return impl_->draw.displayScale(); }
void SdlBackend::SetDisplayScaleHint(float scale) { impl_->draw.SetDisplayScaleHint(scale); }
std::size_t SdlBackend::resizedTextures() const { return impl_->draw.resizedTextures(); }
std::size_t SdlBackend::waitingResizes() const { return impl_->draw.waitingResizes(); }
long long SdlBackend::textureBytes() const { return impl_->draw.textureBytes(); }
int SdlBackend::hiddenLastFrame() const { return impl_->draw.hiddenLastFrame(); }
int SdlBackend::outsideLastFrame() const { return impl_->draw.outsideLastFrame(); }

}  // namespace engine
