/*
 * Keeps only local placement and derives world values by walking the parent chain at each call, so
 * a change to an ancestor shows at the next read and deep chains cost more. World setters convert
 * into the parent's frame and store a local value. The child lists belong to the GameObjects, so
 * reordering and reparenting go through the owner. Methods using parent() treat a top-level object
 * as having no parent, while those using parentRaw() reach the scene's root object that holds it.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Scales first, then turns, then moves: with scale 2, 90 degrees about z and offset (5, 0, 0), the
// point (1, 0, 0) ends at (5, 2, 0).
glm::mat4 Trs(glm::vec3 p, glm::quat r, glm::vec3 s) {
  return glm::translate(glm::mat4(1), p) * glm::toMat4(r) * glm::scale(glm::mat4(1), s);
}

glm::vec3 ToEuler(glm::quat q) {
  glm::vec3 e = glm::degrees(glm::eulerAngles(q));
  for (int i = 0; i < 3; ++i) {
    // fmod keeps the sign, so -90 stays negative here and the next step makes it 270.
    e[i] = std::fmod(e[i], 360.0f);
    if (e[i] < 0) e[i] += 360.0f;
    // A rounding error such as -0.0001 has just become 359.9999; it reads as 0 instead.
    if (e[i] > 359.9995f) e[i] = 0;
  }
  return e;
}

glm::quat FromEuler(glm::vec3 d) {
  // Unity's order: z, then x, then y.
  glm::vec3 r = glm::radians(d);
  // Quaternion products act from right to left, so the z factor stands last.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

}  // namespace

glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) { localRotation_ = FromEuler(degrees); }

glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 m = Trs(localPosition_, localRotation_, localScale_);
  // Each ancestor multiplies from the left, since its placement applies after those below it.
  for (const Transform* p = parent(); p; p = p->parent()) m = Trs(p->localPosition_, p->localRotation_, p->localScale_) * m;
  return m;
}

glm::vec3 Transform::position() const {
  Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(glm::vec3 world) {
  Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const {
  glm::quat q = localRotation_;
  for (const Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
  return q;
}

void Transform::SetRotation(glm::quat q) {
  Transform* p = parent();
  // Solves parentRotation * local = q for local.
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(FromEuler(degrees)); }

// Multiplies scales per axis and ignores rotation, so it is approximate: a child turned 90 degrees
// under a parent scaled (2, 1, 1) reports x as doubled, though its y axis is the one stretched.
glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (const Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
  return s;
}

void Transform::Rotate(float degreesZ) {
  // Multiplying on the right turns about the object's own z axis; normalizing stops repeated turns
  // from drifting off unit length.
  localRotation_ = glm::normalize(localRotation_ * glm::angleAxis(glm::radians(degreesZ), glm::vec3(0, 0, 1)));
}

Transform* Transform::parent() const {
  GameObject* p = owner_.parentObject();
  return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent && (newParent == this || newParent->IsChildOf(*this)))
    throw Error("cannot parent '" + owner_.Path() + "' under itself");
  GameObject* from = owner_.parentRaw();
  if (!from) throw Error("object '" + owner_.name() + "' is not in a scene");
  // World values must be read before the move, because they are computed through the old parent.
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  glm::vec3 ws = lossyScale();
  GameObject* to = newParent ? &newParent->gameObject() : &from->scene()->root();
  // An unchanged parent skips the move and so keeps the sibling position.
  if (to != from) {
    auto self = from->RemoveChild(owner_);
    to->AddChild(std::move(self));
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1);
    // World scale 6 under a parent scaled 2 gives local 3. A zero parent axis cannot be divided
    // out, so the world value is stored as it is.
    localScale_ = glm::vec3(ps.x ? ws.x / ps.x : ws.x, ps.y ? ws.y / ps.y : ws.y, ps.z ? ws.z / ps.z : ws.z);
  }
}

int Transform::childCount() const { return static_cast<int>(owner_.children().size()); }

Transform& Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount())
    throw Error("child index " + std::to_string(index) + " out of range on '" + owner_.Path() + "'");
  return owner_.children()[index]->transform();
}

int Transform::GetSiblingIndex() const {
  GameObject* p = owner_.parentRaw();
  return p ? p->IndexOfChild(owner_) : 0;
}

void Transform::SetSiblingIndex(int index) {
  if (GameObject* p = owner_.parentRaw()) p->MoveChild(owner_, index);
}

void Transform::SetAsLastSibling() {
  if (GameObject* p = owner_.parentRaw()) p->MoveChild(owner_, -1);
}

// An empty path gives this transform, and empty parts are skipped, so "a//b" equals "a/b". Each
// step takes the first match without going back: a second child "a" is not searched when the first
// lacks "b".
Transform* Transform::Find(std::string_view path) const {
  const GameObject* at = &owner_;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (auto& c : at->children())
      if (c->name() == part && !c->IsDestroyPending()) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(&at->transform());
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &other) return true;
  return false;
}

Transform& Transform::root() const {
  const Transform* t = this;
  while (t->parent()) t = t->parent();
  return const_cast<Transform&>(*t);
}

}  // namespace engine
