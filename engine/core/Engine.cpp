#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/MemoryPrefs.h"

namespace engine {

Engine::Engine(Backend& backend)
    : backend_(backend),
      random_(std::make_unique<DefaultRandom>()),
      prefs_(std::make_unique<MemoryPrefs>()),
      scenes_(std::make_unique<SceneManager>(*this)) {}

Engine::~Engine() {
  // Scenes end (OnDisable/OnDestroy) while every module still exists.
  scenes_->UnloadAll();
  scenes_.reset();
}

// Without a parent there must be an active scene, whose root takes the object. The returned
// reference outlives the move of owned, because only the pointer moves, not the object.
GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& o = *owned;
  GameObject& under = parent ? parent->gameObject() : scenes_->activeScene()->root();
  under.AddChild(std::move(owned));
  return o;
}

void Engine::Destroy(GameObject& object) {
  // The flag makes repeated calls queue an object once; a scene's root object is left alone.
  if (object.pendingDestroy_ || object.isSceneRoot_) return;
  object.pendingDestroy_ = true;
  destroyObjects_.emplace_back(object);
}

void Engine::Destroy(Component& component) {
  if (component.pendingDestroy_) return;
  component.pendingDestroy_ = true;
  destroyComponents_.emplace_back(component);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* parent = object.parentRaw();
  if (!parent || !parent->isSceneRoot_) throw Error("only a root object can survive scene loads: '" + object.Path() + "'");
  // A repeated call finds the object already in the persistent scene and changes nothing.
  if (object.scene() == &scenes_->persistentScene()) return;
  auto owned = parent->RemoveChild(object);
  scenes_->persistentScene().root().AddChild(std::move(owned));
}

// The active scene comes first, so Find and FindObjectOfType prefer its objects to persistent ones
// that match equally.
std::vector<Scene*> Engine::LoadedScenes() {
  std::vector<Scene*> out;
  if (Scene* s = scenes_->activeScene()) out.push_back(s);
  out.push_back(&scenes_->persistentScene());
  return out;
}

GameObject* Engine::Find(std::string_view path) {
  bool isPath = path.find('/') != std::string_view::npos;
  // For "a/b/c", first is "a" and rest is "b/c". If one root named "a" has no active match below
  // it, the next root of that name is tried.
  std::string_view first = path.substr(0, path.find('/'));
  std::string_view rest = isPath ? path.substr(path.find('/') + 1) : std::string_view{};
  // Depth first through the active objects; a path starts at a root object.
  std::function<GameObject*(GameObject&)> search = [&](GameObject& o) -> GameObject* {
    for (auto& c : o.children()) {
      // Skipping a child here also leaves out everything below it.
      if (!c->activeInHierarchy() || c->IsDestroyPending()) continue;
      if (c->name() == path) return c.get();
      if (GameObject* found = search(*c)) return found;
    }
    return nullptr;
  };
  for (Scene* s : LoadedScenes()) {
    if (isPath) {
      for (GameObject* r : s->GetRootGameObjects()) {
        if (r->name() != first || !r->activeInHierarchy() || r->IsDestroyPending()) continue;
        if (Transform* t = r->transform().Find(rest); t && t->gameObject().activeInHierarchy()) return &t->gameObject();
      }
    } else if (GameObject* found = search(s->root())) {
      return found;
    }
  }
  return nullptr;
}

GameObject& Engine::FindRequired(std::string_view path) {
  if (GameObject* o = Find(path)) return *o;
  throw Error("no active object '" + std::string(path) + "'");
}

// Appends without clearing, an object's components before those of its children; this order is the
// order of callbacks within each pass.
void Engine::CollectComponents(GameObject& o, std::vector<Component*>& out) {
  for (auto& c : o.components_)
    if (c->live_) out.push_back(c.get());
  for (auto& child : o.children_)
    if (child->activeInHierarchy_) CollectComponents(*child, out);
}

void Engine::Tick(float realDelta) {
  tickStarted_ = std::chrono::steady_clock::now();
  time_.BeginFrame(realDelta);
  wallClock_->Advance(realDelta);
  input_.BeginFrame();
  frameEvents_.clear();
  backend_.PollEvents(frameEvents_);
  // The backend's clock, not the frames': a scripted run's fixed step is no measure of
  // how long the player waits.
  if (closing_ && backend_.Now() >= closeDeadline_) quitRequested_ = true;
  for (InputEvent& e : frameEvents_) {
    if (e.type == InputEvent::Type::Quit) {
      quitRequested_ = true;
      continue;
    }
    // Once the player has left, a press would act on a game that is going away.
    if (closing_) continue;
    if (e.type == InputEvent::Type::KeyDown) {
      // The window's own shortcuts, the same in every scene.
      if (e.key == Key::F11 || (e.key == Key::Enter && e.alt)) {
        backend_.SetFullscreen(!backend_.fullscreen());
        continue;
      }
      keyEvent.Invoke(e);
      if (!e.handled) input_.Apply(e);
      continue;
    }
    input_.Apply(e);
    pointerEvent.Invoke(e);
  }

  mainThread_.Drain();

  auto collect = [&] {
    frameComponents_.clear();
    for (Scene* s : LoadedScenes()) CollectComponents(s->root(), frameComponents_);
  };

  // A component still counts as live here only if nothing this frame disabled it.
  while (time_.TakeFixedStep()) {
    time_.SetInFixedStep(true);
    collect();
    for (std::size_t i = 0; i < frameComponents_.size(); ++i) {
      Component* c = frameComponents_[i];
      if (!c->IsAlive() || !c->live_) continue;
      if (!c->started_) continue;
      Guard(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
    }
    time_.SetInFixedStep(false);
  }

  collect();
  for (std::size_t i = 0; i < frameComponents_.size(); ++i) {
    Component* c = frameComponents_[i];
    if (!c->IsAlive() || !c->live_) continue;
    if (!c->started_) {
      c->started_ = true;
      Guard(*c, "Start", [&] { c->Start(); });
      if (!c->live_) continue;
    }
    Guard(*c, "Update", [&] { c->Update(); });
  }
  for (std::size_t i = 0; i < frameComponents_.size(); ++i) {
    Component* c = frameComponents_[i];
    if (c->IsAlive() && c->owner_->activeInHierarchy_ && !c->routines_.empty()) c->TickRoutines();
  }
  for (std::size_t i = 0; i < frameComponents_.size(); ++i) {
    Component* c = frameComponents_[i];
    if (c->IsAlive() && c->live_ && c->started_) Guard(*c, "LateUpdate", [&] { c->LateUpdate(); });
  }

  backend_.Audio().Advance(time_.unscaledDeltaTime());
  CommitDeferred();
  frameEnd.Invoke();
  WritePrefsWhenDue();
}

// A phone kills a backgrounded app without a word: a parent's music switch must be on
// the disk by then. A frame's changes go out together at its end; a burst of them (a
// first start, a run of taps) costs one transaction a second, not one per key.
void Engine::WritePrefsWhenDue() {
  if (!prefs_->HasUnflushedChanges()) return;
  if (backend_.Now() - lastPrefsWrite_ < kPrefsWriteInterval) return;
  FlushPrefs();
}

void Engine::FlushPrefs() {
  lastPrefsWrite_ = backend_.Now();
  prefs_->Flush();
}

void Engine::CommitDeferred() {
  // Teardown callbacks may destroy more; keep going until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    // The queue is moved out first because TearDown may call Destroy and add to it; such additions
    // are handled in the next round of the outer loop.
    auto objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& ref : objects) {
      GameObject* o = ref.Get();
      // An object queued along with its parent may already be gone by its turn, taken down with
      // the parent.
      if (!o) continue;
      o->TearDown();
      if (GameObject* p = o->parentRaw()) {
        auto it = std::find_if(p->children_.begin(), p->children_.end(), [&](auto& c) { return c.get() == o; });
        if (it != p->children_.end()) p->children_.erase(it);
      }
    }
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& ref : components) {
      Component* c = ref.Get();
      if (!c) continue;
      GameObject& owner = *c->owner_;
      // OnDestroy needs a whole component: it is brought down and loses its routines before the
      // call, and its lifetime ends and its memory is freed only after it.
      owner.BringDown(*c);
      c->DropRoutines();
      if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
      c->EndLifetime();
      std::erase_if(owner.components_, [&](auto& p) { return p.get() == c; });
    }
  }
  // Reached only once both queues are empty, so a pending load does not begin amid unfinished
  // destruction.
  scenes_->CommitPendingLoad();
}

void Engine::Close(double limitSeconds) {
  if (closing_) return;
  closing_ = true;
  closeStarted_ = time_.realtimeSinceStartup();
  closeDeadline_ = backend_.Now() + limitSeconds;
  // A finger that is down now lifts nowhere: nothing may see the press go on.
  input_.Clear();
}

float Engine::closingFade() const {
  if (!closing_) return 0;
  double t = (time_.realtimeSinceStartup() - closeStarted_) / kCloseFadeSeconds;
  // The frame that starts the close already shows it beginning.
  return static_cast<float>(std::clamp(t, 0.25, 1.0));
}

void Engine::Render() {
  if (!frame_) frame_ = std::make_unique<DrawList>();
  DrawList& list = *frame_;
  list.Reset(backend_.ScreenSize());
  collectDraw.Invoke(list);
  if (closing_) {
    DrawQuad fade;
    glm::vec2 size = list.screen;
    fade.corners[0] = {0, 0};
    fade.corners[1] = {size.x, 0};
    fade.corners[2] = size;
    fade.corners[3] = {0, size.y};
    fade.color = {0, 0, 0, closingFade()};
    list.Quad(fade);
  }
  backend_.Present(list);
}

void Engine::ReportFailure(std::string_view message) {
  ++errorCount_;
  Log::Error(std::string(message));
}

// For an Update that fails on object Menu/Play, the log line begins "Update on 'Menu/Play' (".
// typeid on the reference yields the derived class, not Component, and a component without an
// owner is shown as "?".
void Engine::ReportError(const Component& c, std::string_view what, const char* message) {
  ++errorCount_;
  std::string where = c.owner_ ? c.owner_->Path() : std::string("?");
  Log::Error(std::string(what) + " on '" + where + "' (" + TypeName(typeid(c)) + "): " + message);
}

}  // namespace engine
