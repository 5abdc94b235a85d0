#pragma once
// A callback that, when bound from an object and a member function, compares equal to
// another delegate bound from the same object and method. Lambdas compare equal only
// to copies of themselves.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace engine {

// The address that identifies an object whichever of its bases it is seen through,
// so that a callback bound through a base and one bound through the object itself
// name the same target.
template <class T>
const void* ObjectAddress(const T* object) {
  if constexpr (std::is_polymorphic_v<T>)
    return object ? dynamic_cast<const void*>(object) : nullptr;
  else
    return object;
}

template <class Signature>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
 public:
  Delegate() = default;

  template <class T>
  Delegate(T* object, R (T::*method)(A...))
      : fn_([object, method](A... a) -> R { return (object->*method)(std::forward<A>(a)...); }),
        object_(ObjectAddress(object)),
        type_(typeid(T)) {
    StoreMethod(method);
  }

  template <class T>
  Delegate(const T* object, R (T::*method)(A...) const)
      : fn_([object, method](A... a) -> R { return (object->*method)(std::forward<A>(a)...); }),
        object_(ObjectAddress(object)),
        type_(typeid(T)) {
    StoreMethod(method);
  }

  // Laid out by hand: clang-format 14 puts requires clauses and template lambdas out of shape.
  // clang-format off
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate> && std::is_invocable_r_v<R, F&, A...>)
  Delegate(F&& f) : fn_(std::forward<F>(f)), identity_(NextIdentity()) {}
  // clang-format on

  R operator()(A... a) const { return fn_(std::forward<A>(a)...); }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  // The object a bound delegate calls (its ObjectAddress); null for a lambda.
  const void* Target() const { return object_; }

  friend bool operator==(const Delegate& x, const Delegate& y) {
    if (x.identity_ != 0 || y.identity_ != 0) return x.identity_ == y.identity_;
    if (!x.fn_ || !y.fn_) return !x.fn_ && !y.fn_;
    return x.object_ == y.object_ && x.type_ == y.type_ && x.method_ == y.method_;
  }

 private:
  template <class M>
  void StoreMethod(M method) {
    static_assert(sizeof(M) <= sizeof(method_), "member function pointer too large");
    std::memcpy(method_.data(), &method, sizeof(M));
  }

  static std::uint64_t NextIdentity() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
  }

  std::function<R(A...)> fn_;
  const void* object_ = nullptr;
  std::type_index type_ = typeid(void);
  std::array<unsigned char, 2 * sizeof(void*)> method_{};
  std::uint64_t identity_ = 0;
};

}  // namespace engine
