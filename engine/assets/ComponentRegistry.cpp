/*
 * Maps the type names written in templates to factories and field readers, and C++ types back to
 * those names for messages. Registrations arrive through Add, which fills both maps. Create and
 * ReadFields go through Require, so an unregistered name throws there, while Find reports a miss
 * as null.
 */
#include "engine/assets/ComponentRegistry.h"

#include "engine/anim/AnimRegistration.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioRegistration.h"
#include "engine/fx/FxRegistration.h"
#include "engine/locale/Translated.h"
#include "engine/ui/UiRegistration.h"

namespace engine {

// The engine's own component types are always there; game and SDK add theirs.
ComponentRegistry::ComponentRegistry(Engine& engine) {
  RegisterUiComponents(*this);
  RegisterAnimComponents(*this, engine.resources());
  RegisterFxComponents(*this);
  RegisterAudioComponents(*this);
  RegisterLocaleComponents(*this);
}

void ComponentRegistry::Add(std::string name, ComponentType entry) {
  if (name.empty()) throw Error("a component type needs a name");
  // Copies the name before the next line moves it. Registering a name again replaces its entry, so
  // the later registration wins.
  names_.insert_or_assign(entry.type, name);
  entries_.insert_or_assign(std::move(name), std::move(entry));
}

const ComponentRegistry::ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

const ComponentRegistry::ComponentType& ComponentRegistry::Require(std::string_view name) const {
  if (const ComponentType* e = Find(name)) return *e;
  throw Error("unknown component type '" + std::string(name) + "'");
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  auto c = Require(name).make();
  if (!c) throw Error("the factory of component type '" + std::string(name) + "' made nothing");
  return c;
}

void ComponentRegistry::ReadFields(std::string_view name, Component& component, FieldReader& fields) const {
  const ComponentType& e = Require(name);
  // Without a reader no key gets flagged as read, so FieldReader::CheckAllRead then rejects any
  // field the template sets.
  if (e.read) e.read(component, fields);
}

std::string ComponentRegistry::NameOf(std::type_index type) const {
  auto it = names_.find(type);
  return it == names_.end() ? TypeName(type) : it->second;
}

}  // namespace engine
