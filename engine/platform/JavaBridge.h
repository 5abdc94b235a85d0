#pragma once
// The Android Java bridge as the SDK sees it: make an object by Java class name, call
// its methods by name with typed arguments, and implement a named Java interface as a
// proxy whose methods the Java side calls by name. On desktop there is no Java: the
// bridge is a registry of C++ classes kept under their Java class names (plugin/
// registers the maker's plugin there), and calls are checked against the registered
// signatures exactly as the Java side would check them.
//
// A class, constructor or method that is not there, or arguments of other types,
// raise JavaException (an engine error) naming the class, the method and the types.
//
// Threads: registration happens before use; after that any thread may look classes
// up, make objects and call them. An object's method table never changes once it is
// built, so calls need no lock of the bridge's; the objects themselves say which of
// their methods are safe off the main thread.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Error.h"

namespace engine {

class JavaObject;
using JavaObjectRef = std::shared_ptr<JavaObject>;

enum class JavaType { Void, Boolean, Int, Float, String, StringArray, Object };
// The Java spelling: "void", "boolean", "int", "float", "String", "String[]", "Object".
const char* JavaTypeName(JavaType type);

// One argument or result as it crosses the bridge.
using JavaValue = std::variant<std::monostate, bool, int, float, std::string, std::vector<std::string>, JavaObjectRef>;
using JavaArgs = std::vector<JavaValue>;
JavaType TypeOf(const JavaValue& value);
// "(int, String)"
std::string JavaTypeList(const std::vector<JavaType>& types);

// What a Java call that fails throws into the caller.
class JavaException final : public Error {
 public:
  using Error::Error;
};

// The C++ type each Java type travels as.
template <class T>
struct JavaTraits;
template <>
struct JavaTraits<void> {
  static constexpr JavaType kType = JavaType::Void;
};
template <>
struct JavaTraits<bool> {
  static constexpr JavaType kType = JavaType::Boolean;
};
template <>
struct JavaTraits<int> {
  static constexpr JavaType kType = JavaType::Int;
};
template <>
struct JavaTraits<float> {
  static constexpr JavaType kType = JavaType::Float;
};
template <>
struct JavaTraits<std::string> {
  static constexpr JavaType kType = JavaType::String;
};
template <>
struct JavaTraits<std::vector<std::string>> {
  static constexpr JavaType kType = JavaType::StringArray;
};
template <>
struct JavaTraits<JavaObjectRef> {
  static constexpr JavaType kType = JavaType::Object;
};

template <class T>
using JavaDecay = std::remove_cvref_t<T>;

// A C++ argument as a Java value (string literals become String).
inline JavaValue ToJava(bool v) { return v; }
inline JavaValue ToJava(int v) { return v; }
inline JavaValue ToJava(float v) { return v; }
inline JavaValue ToJava(const char* v) { return std::string(v); }
inline JavaValue ToJava(std::string v) { return v; }
inline JavaValue ToJava(std::vector<std::string> v) { return v; }
// Laid out by hand: clang-format 14 puts requires clauses and template lambdas out of shape.
// clang-format off
template <class T>
  requires std::is_base_of_v<JavaObject, T>
JavaValue ToJava(std::shared_ptr<T> v) {
  return JavaObjectRef(std::move(v));
}
// clang-format on

// An object on the Java side: it answers calls by method name.
class JavaObject {
 public:
  virtual ~JavaObject() = default;
  // The Java class (or, for a proxy, the interface) it is an instance of.
  virtual const std::string& className() const = 0;
  // Calls the method of that name whose parameter types are those of `args`; its
  // result must be of type `result`. JavaException when there is no such method.
  virtual JavaValue Invoke(std::string_view method, const JavaArgs& args, JavaType result) = 0;

  // Typed call: Call<float>("BannerGetHeight"), Call("Load", id, ruleId).
  template <class R = void, class... A>
  R Call(std::string_view method, A&&... args) {
    JavaValue v = Invoke(method, JavaArgs{ToJava(std::forward<A>(args))...}, JavaTraits<R>::kType);
    if constexpr (!std::is_void_v<R>) return std::get<R>(std::move(v));
  }
};

// A Java object made of C++ handlers, one per method signature. Plugin classes derive
// from it and list their methods in their constructor; a proxy (below) is one too.
class JavaClassObject : public JavaObject {
 public:
  explicit JavaClassObject(std::string className) : className_(std::move(className)) {}
  const std::string& className() const override { return className_; }
  JavaValue Invoke(std::string_view method, const JavaArgs& args, JavaType result) override;

 protected:
  // A member function of the derived class, called on this object.
  template <class C, class R, class... A>
  void Method(std::string name, R (C::*member)(A...)) {
    C* self = static_cast<C*>(this);
    AddMethod<R, JavaDecay<A>...>(std::move(name),
                                  [self, member](JavaDecay<A>... a) -> R { return (self->*member)(std::move(a)...); });
  }
  // Any callable with Java-typed parameters (a lambda, a std::function).
  template <class F>
  void Method(std::string name, F f) {
    AddCallable(std::move(name), std::function(std::move(f)));
  }

 private:
  struct Overload {
    std::vector<JavaType> params;
    JavaType result;
    std::function<JavaValue(const JavaArgs&)> call;
  };

  template <class R, class... A>
  void AddCallable(std::string name, std::function<R(A...)> f) {
    AddMethod<R, JavaDecay<A>...>(std::move(name), std::move(f));
  }

  template <class R, class... A, class F>
  void AddMethod(std::string name, F f) {
    Overload o;
    o.params = {JavaTraits<A>::kType...};
    o.result = JavaTraits<R>::kType;
    o.call = [f = std::move(f)](const JavaArgs& args) -> JavaValue {
      // Laid out by hand: clang-format 14 puts requires clauses and template lambdas out of shape.
      // clang-format off
      return [&]<std::size_t... I>(std::index_sequence<I...>) -> JavaValue {
        if constexpr (std::is_void_v<R>) {
          f(std::get<A>(args[I])...);
          return {};
        } else {
          return JavaValue(f(std::get<A>(args[I])...));
        }
      }(std::index_sequence_for<A...>{});
      // clang-format on
    };
    methods_.emplace(std::move(name), std::move(o));
  }

  std::string className_;
  std::multimap<std::string, Overload, std::less<>> methods_;
};

// The C++ side's implementation of a named Java interface: the Java side calls its
// methods by name, each reaching the handler given for it.
class JavaProxy final : public JavaClassObject {
 public:
  explicit JavaProxy(std::string interfaceName) : JavaClassObject(std::move(interfaceName)) {}
  const std::string& interfaceName() const { return className(); }

  // Handlers are given while the proxy is built, before it is handed to Java.
  template <class F>
  JavaProxy& Implement(std::string method, F handler) {
    Method(std::move(method), std::move(handler));
    return *this;
  }
  template <class C, class R, class... A>
  JavaProxy& Implement(std::string method, C* object, R (C::*member)(A...)) {
    Method(std::move(method), std::function<R(JavaDecay<A>...)>(
                                  [object, member](JavaDecay<A>... a) -> R { return (object->*member)(std::move(a)...); }));
    return *this;
  }
};

// Stands for the app's current activity: what the Java side gets as its context.
// On desktop it hands the plugin the engine it draws with.
class JavaActivity final : public JavaClassObject {
 public:
  static constexpr const char* kClassName = "com.zelk.engine.player.PlayerActivity";
  explicit JavaActivity(Engine& engine) : JavaClassObject(kClassName), engine_(engine) {}
  Engine& engine() const { return engine_; }

 private:
  Engine& engine_;
};

// The registry. One per engine (an engine module), reached as engine.Module<JavaBridge>().
class JavaBridge final : public EngineModule {
 public:
  // The engine's player class and its static field holding the current activity.
  static constexpr const char* kPlayerClass = "com.zelk.engine.player.Player";
  static constexpr const char* kCurrentActivity = "currentActivity";

  explicit JavaBridge(Engine& engine);
  // The engine whose activity the Java side is given.
  Engine& engine() const { return engine_; }

  // Registers a constructor of `className` taking the Java types A...; `make` gets
  // the arguments as C++ values and returns the new object.
  template <class... A, class F>
  void RegisterConstructor(const std::string& className, F make) {
    Constructor c;
    c.params = {JavaTraits<A>::kType...};
    c.make = [make = std::move(make)](const JavaArgs& args) -> JavaObjectRef {
      // Laid out by hand: clang-format 14 puts requires clauses and template lambdas out of shape.
      // clang-format off
      return [&]<std::size_t... I>(std::index_sequence<I...>) -> JavaObjectRef {
        return make(std::get<A>(args[I])...);
      }(std::index_sequence_for<A...>{});
      // clang-format on
    };
    std::lock_guard lock(mutex_);
    classes_[className].constructors.push_back(std::move(c));
  }
  void RegisterStaticField(const std::string& className, const std::string& field, JavaValue value);

  bool HasClass(std::string_view className) const;
  // new className(args...); JavaException when the class or that constructor is not there.
  JavaObjectRef NewObject(std::string_view className, const JavaArgs& args) const;
  template <class... A>
  JavaObjectRef New(std::string_view className, A&&... args) const {
    return NewObject(className, JavaArgs{ToJava(std::forward<A>(args))...});
  }
  // className.field; JavaException when there is no such static field.
  JavaValue GetStatic(std::string_view className, std::string_view field) const;

 private:
  struct Constructor {
    std::vector<JavaType> params;
    std::function<JavaObjectRef(const JavaArgs&)> make;
  };
  struct Class {
    std::vector<Constructor> constructors;
    std::map<std::string, JavaValue, std::less<>> statics;
  };

  Engine& engine_;
  mutable std::mutex mutex_;
  std::map<std::string, Class, std::less<>> classes_;
};

}  // namespace engine
