/*
 * Steps an engine over the null backend by hand: input calls push events to the backend, and a
 * frame moves the clock, ticks and renders. Tap, Drag and PressKey run their own frames, while
 * Press, Move and Release only push, so the caller must run a frame after them. A point named by
 * object path is worked out at the moment of the call.
 */
#include "engine/testing/Harness.h"

#include "engine/physics2d/Collider2D.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneRenderer.h"

namespace engine {

Harness::Harness() : engine_(std::make_unique<Engine>(backend_)) {
  // The fixed seed keeps runs repeatable.
  engine_->SetRandom(std::make_unique<DefaultRandom>(12345));
  // The modules that listen to the loop must exist before the first frame.
  engine_->Module<EventSystem>();
  engine_->Module<SceneRenderer>();
}

// The engine goes before the backend it was built on.
Harness::~Harness() { engine_.reset(); }

void Harness::LoadScene(int buildIndex) {
  engine_->scenes().LoadScene(buildIndex);
  // Commits the load at once; no Tick or Render is called here.
  engine_->CommitDeferred();
}

void Harness::Frame() {
  backend_.now += step;
  engine_->Tick(step);
  engine_->Render();
}

void Harness::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

void Harness::Seconds(float seconds) {
  // The small subtraction keeps float noise from adding a frame: 0.5 s at 1/60 stays 30 frames,
  // not 31. Zero seconds still runs one.
  int frames = static_cast<int>(std::ceil(seconds / step - 1e-4f));
  Frames(frames < 1 ? 1 : frames);
}

void Harness::Press(glm::vec2 screen) { backend_.Push({InputEvent::Type::PointerDown, screen}); }
void Harness::Move(glm::vec2 screen) { backend_.Push({InputEvent::Type::PointerMove, screen}); }
void Harness::Release(glm::vec2 screen) { backend_.Push({InputEvent::Type::PointerUp, screen}); }

void Harness::Tap(glm::vec2 screen) {
  Press(screen);
  Frame();
  Release(screen);
  Frame();
}

void Harness::Drag(glm::vec2 from, glm::vec2 to, int frames) {
  Press(from);
  Frame();
  for (int i = 1; i <= frames; ++i) {
    // With 10 frames the first move lands a tenth of the way and the last at `to`.
    float t = static_cast<float>(i) / frames;
    Move(from + (to - from) * t);
    Frame();
  }
  Release(to);
  Frame();
}

void Harness::PressKey(Key key, bool alt) {
  InputEvent e{InputEvent::Type::KeyDown, {0, 0}};
  e.key = key;
  e.alt = alt;
  backend_.Push(e);
  Frame();
}

GameObject& Harness::Get(std::string_view path) { return engine_->FindRequired(path); }

glm::vec2 Harness::WorldToScreen(glm::vec3 world) {
  Camera* camera = Camera::main(*engine_);
  if (!camera) throw Error("no main camera to see world points through");
  return camera->WorldToScreenPoint(world);
}

glm::vec2 Harness::ScreenPointOf(std::string_view path) {
  GameObject& o = Get(path);
  if (Canvas* canvas = Canvas::Of(o)) {
    canvas->ApplyLayout();
    auto* rect = o.GetComponent<RectTransform>();
    return canvas->WorldToScreen(rect ? rect->WorldCenter() : o.transform().position());
  }
  if (auto* box = o.GetComponent<Collider2D>()) return WorldToScreen(o.transform().TransformPoint({box->offset, 0}));
  return WorldToScreen(o.transform().position());
}

}  // namespace engine
