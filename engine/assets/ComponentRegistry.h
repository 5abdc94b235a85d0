#pragma once
// Component types templates can name: type name -> factory + field reader. The
// engine's layers, the game and the SDK register their own types, e.g.
//
//   auto& registry = engine.Module<ComponentRegistry>();
//   registry.Register<Image>("Image", [](Image& c, FieldReader& f) {
//     f.Read("sprite", c.sprite);
//     f.Read("color", c.color);
//   });
//
// A type without editor-set fields registers without a reader; a template that sets a
// field on it is then an error. A factory is given for types that are not default
// constructible.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/assets/FieldReader.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {

class ComponentRegistry final : public EngineModule {
 public:
  template <class T>
  using Reader = std::function<void(T&, FieldReader&)>;

  explicit ComponentRegistry(Engine& engine);

  template <class T>
  void Register(std::string name, Reader<T> read = {}) {
    static_assert(std::is_default_constructible_v<T>, "give a factory for this type");
    Register<T>(
        std::move(name), [] { return std::make_unique<T>(); }, std::move(read));
  }
  template <class T>
  void Register(std::string name, std::function<std::unique_ptr<T>()> make, Reader<T> read = {}) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType e;
    e.type = typeid(T);
    e.make = [make = std::move(make)]() -> std::unique_ptr<Component> { return make(); };
    if (read) e.read = [read = std::move(read)](Component& c, FieldReader& f) { read(static_cast<T&>(c), f); };
    Add(std::move(name), std::move(e));
  }

  // A registered type: what it is, how to make one and how to read its fields.
  struct ComponentType {
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::function<void(Component&, FieldReader&)> read;  // empty: the type has no fields
  };

  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // The registered type of that name, or null.
  const ComponentType* Find(std::string_view name) const;
  // A new, unattached component of the named type; Error for an unknown name.
  std::unique_ptr<Component> Create(std::string_view name) const;
  // Runs the type's reader over the fields (no reader: nothing is read).
  void ReadFields(std::string_view name, Component& component, FieldReader& fields) const;
  // The registered name of a type (for messages), or its C++ name when not registered.
  std::string NameOf(std::type_index type) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  void Add(std::string name, ComponentType entry);
  const ComponentType& Require(std::string_view name) const;

  std::unordered_map<std::string, ComponentType, Hash, std::equal_to<>> entries_;
  std::unordered_map<std::type_index, std::string> names_;
};

}  // namespace engine
