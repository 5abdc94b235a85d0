#pragma once
// Reads the editor-set field values of one component from a template. A component
// type's reader callback asks for each field by key; a key the callback never asks
// for is an error (a typo in a template must not pass silently), and every error
// names the file and the place inside it.
//
//   registry.Register<Image>("Image", [](Image& c, FieldReader& f) {
//     f.Read("sprite", c.sprite);   // resource path: "art/cars/body"
//     f.Read("color", c.color);     // "#rrggbb", "#rrggbbaa" or [r, g, b, a] in 0..1
//     f.Read("type", c.type, {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}});
//     f.Read("target", c.target);   // Ref<GameObject> / Ref<Button>: path in the template
//   });
//
// Every Read returns whether the key was present; an absent key leaves the value as
// the component's constructor set it. Values:
//   bool, int, float, std::string        JSON booleans, integers, numbers, strings
//   glm::vec2 / vec3 / vec4              [x, y] / [x, y] or [x, y, z] / [x, y, z, w]
//   Color                                "#rrggbb[aa]" or [r, g, b] / [r, g, b, a] in 0..1
//   enums                                a name from the table given
//   std::shared_ptr<const T>             a resource path (T has a loader: Sprite,
//                                        Texture, AudioClip, TextAsset, Template, ...);
//                                        null for none
//   Ref<GameObject>, Ref<SomeComponent>  a path relative to the root of the template
//                                        that wrote it ("." is that root); null for none.
//                                        Resolved once the whole tree exists.
//   std::vector of any of these          a JSON array
// A reference is filled in after the reader returns, so read it into the component's
// member (or use ReadReference with a setter), never into a local.
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/assets/Color.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class Instantiation;

template <class E>
using EnumNames = std::initializer_list<std::pair<std::string_view, std::type_identity_t<E>>>;

class FieldReader final {
 public:
  // Made by Instantiate for one component of one node.
  FieldReader(Instantiation& instantiation, const TemplateComponent& component);

  Engine& engine() const;
  Resources& resources() const;
  // "cars/base.json: children[2].components[0] (Image)", for messages of the caller's own.
  const std::string& where() const { return component_.where; }

  bool Has(std::string_view key) const { return Find(key) != nullptr; }

  bool Read(std::string_view key, bool& out) { return ReadAny(key, out); }
  bool Read(std::string_view key, int& out) { return ReadAny(key, out); }
  bool Read(std::string_view key, float& out) { return ReadAny(key, out); }
  bool Read(std::string_view key, std::string& out) { return ReadAny(key, out); }
  bool Read(std::string_view key, glm::vec2& out) { return ReadAny(key, out); }
  bool Read(std::string_view key, glm::vec3& out) { return ReadAny(key, out); }
  bool Read(std::string_view key, glm::vec4& out) { return ReadAny(key, out); }
  bool Read(std::string_view key, Color& out) { return ReadAny(key, out); }
  template <class T>
  bool Read(std::string_view key, std::shared_ptr<const T>& out) {
    return ReadAny(key, out);
  }
  // `out` must be the component's own member: it is filled in once the whole tree
  // exists, after the reader has returned.
  template <class T>
  bool Read(std::string_view key, Ref<T>& out) {
    return ReadAny(key, out);
  }
  // For a reference kept behind a setter: `assign` runs once the whole tree exists
  // (not at all for null).
  template <class T>
  bool ReadReference(std::string_view key, std::function<void(T&)> assign) {
    const TemplateField* f = Take(key);
    if (!f) return false;
    ParseReference<T>({*f->value, *f, -1}, [assign = std::move(assign)](T& target) { assign(target); });
    return true;
  }
  template <class T>
  bool Read(std::string_view key, std::vector<T>& out) {
    return ReadAny(key, out);
  }
  template <class E>
  requires std::is_enum_v<E>
  bool Read(std::string_view key, E& out, EnumNames<E> names) {
    const TemplateField* f = Take(key);
    if (!f) return false;
    ParseEnum({*f->value, *f, -1}, out, names);
    return true;
  }
  template <class E>
  requires std::is_enum_v<E>
  bool Read(std::string_view key, std::vector<E>& out, EnumNames<E> names) {
    const TemplateField* f = Take(key);
    if (!f) return false;
    const At at{*f->value, *f, -1};
    out.assign(ArraySize(at), E{});
    for (std::size_t i = 0; i < out.size(); ++i) ParseEnum(Element(at, i), out[i], names);
    return true;
  }

  // The value as written, for data no typed Read covers; null when absent. The key
  // counts as read.
  const nlohmann::json* Raw(std::string_view key) {
    const TemplateField* f = Take(key);
    return f ? f->value.get() : nullptr;
  }
  // The caller's own complaint about a field: an Error naming the file and place.
  [[noreturn]] void Fail(std::string_view key, std::string_view message) const;

  // Instantiate side: throws for the first key no Read asked for.
  void CheckAllRead() const;

 private:
  // A value being parsed: a whole field, or element `index` of an array field.
  struct At {
    const nlohmann::json& value;
    const TemplateField& field;
    int index;
    std::string Where() const;
  };

  const TemplateField* Find(std::string_view key) const;
  const TemplateField* Take(std::string_view key);
  [[noreturn]] static void Throw(const At& at, std::string_view message);
  // The JSON of a value, asked here so this header needs no more than its declaration.
  static bool IsNull(const At& at);
  static const std::string* String(const At& at);  // null when it is no string
  static std::size_t ArraySize(const At& at);      // the engine's error when it is no array
  static At Element(const At& at, std::size_t i);

  template <class T>
  bool ReadAny(std::string_view key, T& out) {
    const TemplateField* f = Take(key);
    if (!f) return false;
    Parse({*f->value, *f, -1}, out);
    return true;
  }

  void Parse(const At& at, bool& out);
  void Parse(const At& at, int& out);
  void Parse(const At& at, float& out);
  void Parse(const At& at, std::string& out);
  void Parse(const At& at, glm::vec2& out);
  void Parse(const At& at, glm::vec3& out);
  void Parse(const At& at, glm::vec4& out);
  void Parse(const At& at, Color& out);
  template <class T>
  void Parse(const At& at, std::shared_ptr<const T>& out) {
    if (IsNull(at)) {
      out = nullptr;
      return;
    }
    const std::string* path = String(at);
    if (!path) Throw(at, "expected a resource path");
    try {
      out = resources().template LoadRequired<T>(*path);
    } catch (const Error& e) {
      Throw(at, e.what());
    }
  }
  template <class T>
  void Parse(const At& at, Ref<T>& out) {
    out = nullptr;
    ParseReference<T>(at, [&out](T& target) { out = &target; });
  }
  template <class T, class Assign>
  void ParseReference(const At& at, Assign assign) {
    if (IsNull(at)) return;
    if (!String(at)) Throw(at, "expected an object path");
    if constexpr (std::is_same_v<T, GameObject>) {
      Defer(at, [assign = std::move(assign)](GameObject& target) {
        assign(target);
        return true;
      });
    } else {
      static_assert(std::is_base_of_v<Component, T>, "a reference names an object or a component");
      Defer(
          at,
          [assign = std::move(assign)](GameObject& target) {
            T* c = target.GetComponent<T>();
            if (c) assign(*c);
            return c != nullptr;
          },
          typeid(T));
    }
  }
  template <class T>
  void Parse(const At& at, std::vector<T>& out) {
    static_assert(!std::is_same_v<T, bool>, "use std::vector<int> or a fixed set of bool fields");
    out.clear();
    out.resize(ArraySize(at));
    for (std::size_t i = 0; i < out.size(); ++i) Parse(Element(at, i), out[i]);
  }
  template <class E>
  void ParseEnum(const At& at, E& out, EnumNames<E> names) {
    if (const std::string* s = String(at)) {
      for (auto& [name, value] : names)
        if (name == *s) {
          out = value;
          return;
        }
    }
    std::string allowed;
    for (auto& [name, value] : names) allowed += (allowed.empty() ? "" : ", ") + std::string(name);
    Throw(at, "expected one of " + allowed);
  }
  // Queues the reference for when the whole tree exists. `assign` returns false when
  // the target object lacks the component `component` names.
  void Defer(const At& at, std::function<bool(GameObject&)> assign, const std::type_info& component = typeid(GameObject));

  Instantiation& instantiation_;
  const TemplateComponent& component_;
  std::vector<bool> read_;
};

}  // namespace engine
