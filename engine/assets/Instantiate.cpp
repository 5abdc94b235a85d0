/*
 * Turns a parsed template into objects placed in a scene. Build makes one GameObject per node with
 * its components and field values, links them into a tree, then has Resolve bind the references
 * queued meanwhile. Instantiate attaches the finished tree to a parent or to the active scene's
 * root. Until then a unique_ptr owns the tree, so an exception on the way destroys it unattached.
 */
#include "engine/assets/Instantiate.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiation.h"
#include "engine/assets/Resources.h"

namespace engine {

// The template is held by reference and must stay alive until Build returns.
Instantiation::Instantiation(Engine& engine, const Template& source)
    : engine_(engine), resources_(engine.resources()), registry_(engine.Module<ComponentRegistry>()), source_(source) {}

// Node 0 is the root, so the template needs at least one node. The same index means the same node
// in nodes, made and objects_.
std::unique_ptr<GameObject> Instantiation::Build() {
  const auto& nodes = source_.nodes();
  std::vector<std::unique_ptr<GameObject>> made;
  made.reserve(nodes.size());
  objects_.clear();
  objects_.reserve(nodes.size());
  // Every object first, each with its components and their fields: nothing is in a
  // scene yet, so no Awake can run on a half-made tree.
  for (const TemplateNode& n : nodes) {
    auto o = std::make_unique<GameObject>(engine_, n.name);
    o->transform().SetLocalPosition(n.position);
    if (n.rotation != glm::vec3(0)) o->transform().SetLocalEulerAngles(n.rotation);
    o->transform().SetLocalScale(n.scale);
    o->SetActive(n.active);
    for (const TemplateComponent& tc : n.components) {
      const ComponentRegistry::ComponentType* type = registry_.Find(tc.type);
      if (!type) throw Error(tc.where + ": unknown component type '" + tc.type + "'");
      std::unique_ptr<Component> component = type->make();
      if (!component) throw Error(tc.where + ": the factory made nothing");
      Component& c = o->AddComponent(std::move(component));
      if (!tc.enabled) c.SetEnabled(false);
      FieldReader reader(*this, tc);
      try {
        if (type->read) type->read(c, reader);
      } catch (const TemplateError&) {
        // Already names its file and place, so it passes on without a second prefix.
        throw;
      } catch (const std::exception& e) {
        // A reader's own complaint: say which component it was reading.
        throw Error(tc.where + ": " + e.what());
      }
      reader.CheckAllRead();
    }
    // The raw pointer outlives the move below: ownership goes to made, later to the parent, but
    // the object stays where it is.
    objects_.push_back(o.get());
    made.push_back(std::move(o));
  }
  // Then the tree, children in their written order (a parent precedes its children).
  std::unique_ptr<GameObject> root = std::move(made[0]);
  // With children {1, 2} at node 0 and {3} at node 1, made[1] moves under the root before made[3]
  // moves under node 1; objects_[1] still reaches it.
  for (std::size_t i = 0; i < nodes.size(); ++i)
    for (int child : nodes[i].children) objects_[i]->AddChild(std::move(made[child]));
  // Paths are searched through the transforms, so the links must exist first.
  Resolve();
  return root;
}

const std::string& Instantiation::Reference::Path() const {
  const nlohmann::json& value = *field->value;
  return (index < 0 ? value : value[index]).get_ref<const std::string&>();
}

std::string Instantiation::Reference::Where() const {
  return index < 0 ? field->where : field->where + "[" + std::to_string(index) + "]";
}

void Instantiation::Resolve() {
  for (Reference& r : references_) {
    const std::string& path = r.Path();
    // Relative to the root of the file that wrote the value.
    GameObject* target = objects_[r.field->scope];
    // "." names the scope's root itself, which needs no search.
    if (path != ".") {
      Transform* t = target->transform().Find(path);
      if (!t) throw Error(r.Where() + ": no object '" + path + "' in the template");
      target = &t->gameObject();
    }
    if (!r.assign(*target)) throw Error(r.Where() + ": object '" + path + "' has no " + registry_.NameOf(r.component));
  }
  references_.clear();
}

GameObject& Instantiate(Engine& engine, const Template& source, Transform* parent, bool worldPositionStays) {
  GameObject* under = parent ? &parent->gameObject() : nullptr;
  if (!under) {
    Scene* scene = engine.scenes().activeScene();
    // Checked before anything is built.
    if (!scene) throw Error("cannot instantiate '" + source.path() + "': no active scene");
    under = &scene->root();
  }
  Instantiation instantiation(engine, source);
  std::unique_ptr<GameObject> root = instantiation.Build();
  Transform& t = root->transform();
  if (worldPositionStays && parent) {
    // The written placement is a world one: express it in the parent's space.
    glm::vec3 ps = parent->lossyScale();
    t.SetLocalPosition(parent->InverseTransformPoint(t.localPosition()));
    t.SetLocalRotation(glm::inverse(parent->rotation()) * t.localRotation());
    glm::vec3 s = t.localScale();
    // Per axis: a written 3 under a parent scale of 2 becomes 1.5. An axis the parent scales to 0
    // keeps its written value, since nothing can be divided by it.
    t.SetLocalScale({ps.x ? s.x / ps.x : s.x, ps.y ? s.y / ps.y : s.y, ps.z ? s.z / ps.z : s.z});
  }
  // Taken now because root is null after the move.
  GameObject& placed = *root;
  // Awake and OnEnable run here, parents before children.
  under->AddChild(std::move(root));
  return placed;
}

GameObject& Instantiate(const Template& source, Transform& parent, bool worldPositionStays) {
  return Instantiate(parent.gameObject().engine(), source, &parent, worldPositionStays);
}

GameObject& Instantiate(Engine& engine, std::string_view templatePath, Transform* parent, bool worldPositionStays) {
  // This shared_ptr keeps the template alive during the call.
  auto source = engine.resources().LoadRequired<Template>(templatePath);
  return Instantiate(engine, *source, parent, worldPositionStays);
}

}  // namespace engine
