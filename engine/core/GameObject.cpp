/*
 * Keeps a tree of owned objects and turns changes in it into Awake, OnEnable, OnDisable and
 * OnDestroy calls. Switching an object, attaching it or detaching it ends in RefreshActive, which
 * recomputes the cached active state down the subtree and hands components to BringUp or
 * BringDown. Those two use the awoken_ and live_ flags to keep the calls paired, so repeated
 * visits do no harm. TearDown ends a subtree for good, and tornDown_ stops it from becoming active
 * again.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Does nothing if the object was already torn down. Clearing children first matters, since plain
  // member destruction would free components before them.
  TearDown();
  children_.clear();
  components_.clear();
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* p = parentObject(); p; p = p->parentObject()) path = p->name_ + "/" + path;
  return path;
}

GameObject* GameObject::FindChild(std::string_view path) const {
  Transform* t = transform_.Find(path);
  return t ? &t->gameObject() : nullptr;
}

GameObject& GameObject::RequireChild(std::string_view path) const {
  if (GameObject* child = FindChild(path)) return *child;
  throw Error("object '" + Path() + "' has no child '" + std::string(path) + "'");
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

void GameObject::SetScene(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetScene(scene);
}

// A detached object has no parent and so is inactive; a scene root has none either, and depends
// only on tornDown_.
void GameObject::RefreshActive() {
  bool parentActive = parent_ && (parent_->isSceneRoot_ || parent_->activeInHierarchy_);
  bool now = !tornDown_ && activeSelf_ && parent_ && parentActive;
  if (isSceneRoot_) now = !tornDown_;
  if (now == activeInHierarchy_) {
    // Nothing changes here, but a child may have been attached below an active parent.
    if (now)
      for (auto& c : children_) c->RefreshActive();
    return;
  }
  activeInHierarchy_ = now;
  // Indexed loops re-read the size, as a callback may add components or children and grow the
  // vector.
  if (now) {
    // Awake and OnEnable of this object come before those of its children.
    for (std::size_t i = 0; i < components_.size(); ++i) BringUp(*components_[i]);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
  } else {
    // The way down is the mirror image: children get OnDisable before their parent.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
    for (std::size_t i = 0; i < components_.size(); ++i) BringDown(*components_[i]);
  }
}

void GameObject::BringUp(Component& c) {
  if (!activeInHierarchy_ || c.pendingDestroy_) return;
  if (!c.awoken_) {
    // Set before the call, so that a nested BringUp from within Awake cannot run Awake twice.
    c.awoken_ = true;
    engine_.Guard(c, "Awake", [&] { c.Awake(); });
  }
  // Awake may have deactivated the object or disabled the component.
  if (activeInHierarchy_ && c.enabled_ && !c.live_) {
    c.live_ = true;
    engine_.Guard(c, "OnEnable", [&] { c.OnEnable(); });
  }
}

void GameObject::BringDown(Component& c) {
  c.StopAllRoutines();
  if (c.live_) {
    c.live_ = false;
    engine_.Guard(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  BringUp(c);
}

void GameObject::AddChild(std::unique_ptr<GameObject> child, int index) {
  if (!child) return;
  GameObject& c = *child;
  c.parent_ = this;
  if (index < 0 || index > static_cast<int>(children_.size()))
    children_.push_back(std::move(child));
  else
    children_.insert(children_.begin() + index, std::move(child));
  // The scene is set before activation, so Awake and OnEnable already see it.
  c.SetScene(scene_);
  c.RefreshActive();
}

std::unique_ptr<GameObject> GameObject::RemoveChild(GameObject& child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == &child; });
  if (it == children_.end()) throw Error("'" + child.name() + "' is not a child of '" + Path() + "'");
  std::unique_ptr<GameObject> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  owned->RefreshActive();
  return owned;
}

int GameObject::IndexOfChild(const GameObject& child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == &child) return static_cast<int>(i);
  return -1;
}

void GameObject::MoveChild(GameObject& child, int index) {
  int from = IndexOfChild(child);
  if (from < 0) return;
  auto owned = std::move(children_[from]);
  children_.erase(children_.begin() + from);
  // index counts positions after the removal: in A, B, C, moving A to 1 gives B, A, C.
  if (index < 0 || index > static_cast<int>(children_.size()))
    children_.push_back(std::move(owned));
  else
    children_.insert(children_.begin() + index, std::move(owned));
}

bool GameObject::SendMessage(std::string_view method) {
  bool any = false;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.pendingDestroy_) continue;
    // CallMethod stands left of || so that it still runs after an earlier component has answered.
    engine_.Guard(c, method, [&] { any = c.CallMethod(method) || any; });
  }
  return any;
}

void GameObject::TearDown() {
  if (tornDown_) return;
  bool wasActive = activeInHierarchy_;
  tornDown_ = true;
  activeInHierarchy_ = false;
  for (auto& child : children_) child->TearDown();
  for (auto& c : components_) {
    if (wasActive || c->live_) BringDown(*c);
    c->DropRoutines();
    if (c->awoken_) {
      c->awoken_ = false;
      Component& ref = *c;
      engine_.Guard(ref, "OnDestroy", [&] { ref.OnDestroy(); });
    }
  }
  // Lifetimes end only after the whole loop above, so during OnDestroy a Ref to a sibling
  // component still holds; the children's have already ended.
  for (auto& c : components_) c->EndLifetime();
  EndLifetime();
}

}  // namespace engine
