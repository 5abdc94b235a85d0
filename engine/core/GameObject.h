#pragma once
// A named node of the scene graph. Parents own their children; everyone else holds
// a Ref, which tests false once the object has been destroyed.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Error.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"

namespace engine {

class Engine;
class Scene;

class GameObject final : public Lifetime {
 public:
  // Objects are made by Engine::CreateObject (in a scene) or detached by templates.
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Slash-separated names from the scene root, for messages and tests.
  std::string Path() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const { return engine_; }
  Scene* scene() const { return scene_; }
  bool IsDestroyPending() const { return pendingDestroy_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  // Takes a component made elsewhere (the template registry's factories).
  Component& AddComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // Like GetComponent, but a missing component is the engine's error.
  template <class T>
  T& RequireComponent() const {
    if (T* t = GetComponent<T>()) return *t;
    throw Error("object '" + Path() + "' has no component " + TypeName<T>());
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) out.push_back(t);
    return out;
  }
  // Depth first, this object first, children in sibling order.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (o->isSceneRoot_) break;
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named method on every component that exposes it; true if any did.
  bool SendMessage(std::string_view method);

  // Children in sibling order.
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* parentObject() const { return parent_ && !parent_->isSceneRoot_ ? parent_ : nullptr; }
  // The two lookups below this object, by a child's name or a path of names "a/b/c":
  // FindChild answers null when it is absent; RequireChild, for what the object's
  // layout must have, makes absence the engine's error naming the path.
  GameObject* FindChild(std::string_view path) const;
  GameObject& RequireChild(std::string_view path) const;

  // Tree surgery, used by Transform and the loaders. Detached objects (made by
  // templates before they are placed) are not active in any hierarchy.
  void AddChild(std::unique_ptr<GameObject> child, int index = -1);
  std::unique_ptr<GameObject> RemoveChild(GameObject& child);
  int IndexOfChild(const GameObject& child) const;
  void MoveChild(GameObject& child, int index);
  GameObject* parentRaw() const { return parent_; }

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  friend class Component;

  void Attach(std::unique_ptr<Component> component);
  void RefreshActive();
  void SetScene(Scene* scene);
  void BringUp(Component& c);
  void BringDown(Component& c);
  // Delivers OnDisable/OnDestroy through the subtree and ends every lifetime in it.
  void TearDown();

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isSceneRoot_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) out.push_back(t);
    for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }

  Engine& engine_;
  std::string name_;
  Transform transform_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isSceneRoot_ = false;
  bool pendingDestroy_ = false;
  bool tornDown_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
