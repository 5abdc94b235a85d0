#pragma once
// One Instantiate call in progress (internal to engine/assets): the objects made so
// far, by template node, and the references waiting for the whole tree.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Error.h"
#include "engine/core/GameObject.h"

namespace engine {

class ComponentRegistry;
class Resources;

// An error already naming the file and place of a template value.
class TemplateError final : public Error {
 public:
  using Error::Error;
};

class Instantiation final {
 public:
  Instantiation(Engine& engine, const Template& source);

  // The detached tree with every field read and every reference resolved.
  std::unique_ptr<GameObject> Build();

  Engine& engine() const { return engine_; }
  Resources& resources() const { return resources_; }
  ComponentRegistry& registry() const { return registry_; }

  // A reference field (element `index` of an array field when not -1); its text and
  // place are looked up only for a message.
  struct Reference {
    const TemplateField* field;
    int index;
    std::function<bool(GameObject&)> assign;
    std::type_index component;
    const std::string& Path() const;
    std::string Where() const;
  };
  void Defer(Reference reference) { references_.push_back(std::move(reference)); }

 private:
  void Resolve();

  Engine& engine_;
  Resources& resources_;
  ComponentRegistry& registry_;
  const Template& source_;
  std::vector<GameObject*> objects_;
  std::vector<Reference> references_;
};

}  // namespace engine
