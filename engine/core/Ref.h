#pragma once
// Checked handles. Objects and components carry a liveness token; a Ref tests false
// once its target is destroyed (at the end of the frame in which Destroy was called),
// so "a destroyed object is absent" holds everywhere.
#include <memory>
#include <string>

#include "engine/core/Error.h"

namespace engine {

class Lifetime {
  friend class GameObject;
  friend class Engine;

 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() = default;

  std::weak_ptr<char> Token() const { return token_; }
  bool IsAlive() const { return token_ != nullptr; }

 protected:
  // Called when the object is finally destroyed; every Ref to it turns false.
  void EndLifetime() { token_.reset(); }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) token_ = target->Token();
  }
  Ref(T& target) : Ref(&target) {}
  // Laid out by hand: clang-format 14 puts requires clauses and template lambdas out of shape.
  // clang-format off
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}
  // clang-format on

  T* Get() const { return token_.expired() ? nullptr : target_; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T& Checked() const {
    T* p = Get();
    if (!p) throw Error("reference to a destroyed or missing object");
    return *p;
  }

  T* target_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace engine
