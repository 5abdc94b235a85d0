/*
 * Builds the flat node list of a template from its JSON text. Template::Parse runs one
 * TemplateParser over the document, and Node appends an object and then calls itself for the
 * children. A nested template arrives through Resources already expanded, so its nodes are copied
 * in with their indices shifted, and overrides then change the copies and leave the shared inner
 * template as it was. The place in the file travels down the calls as a string, and a broken rule
 * ends the parse with an Error naming file and place. Once all nodes stand, Parse takes the list
 * and checks its depth.
 */
#include "engine/assets/Template.h"

#include <algorithm>
#include <array>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Json.h"
#include "engine/assets/Resources.h"
#include "engine/core/Error.h"

namespace engine {

using json = nlohmann::json;

// Reads one file into a flat list of nodes, expanding nested templates in place.
// Every field is tagged with where it was written, so errors found later (when a
// component reads it) still point at the right file and place.
class TemplateParser {
 public:
  TemplateParser(Resources& resources, std::string file)
      : resources_(resources), registry_(resources.engine().Module<ComponentRegistry>()), file_(std::move(file)) {}

  // Returns the node's index. A node written in this file has its references
  // relative to this file's root, which is node 0.
  int Node(const json& j, const std::string& at, int parent, const std::string& defaultName) {
    if (!j.is_object()) Fail(at, "expected an object");
    static constexpr std::array kKeys{"name",       "active",   "position", "rotation", "scale",
                                      "components", "children", "template", "overrides"};
    bool nested = j.contains("template");
    // Keys are checked before a node is added, so a misspelt key is an error and not a setting
    // silently ignored.
    for (auto& [key, value] : j.items()) {
      if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end()) Fail(Join(at, key), "unknown key");
      if (key == "overrides" && !nested) Fail(Join(at, key), "overrides belong to a node with a \"template\"");
    }
    // Taken before anything is appended: the new node, or the root of the nested template, lands
    // here, and inner node k becomes index + k.
    int index = static_cast<int>(nodes_.size());
    if (nested) {
      const json& path = j["template"];
      if (!path.is_string()) Fail(Join(at, "template"), "expected a template path");
      std::shared_ptr<const Template> inner;
      // The inner message already names its own file and place; wrapping it puts the nesting place
      // in front, so the text reads as a chain from the outer file to the inner one.
      try {
        inner = resources_.LoadRequired<Template>(path.get<std::string>());
      } catch (const Error& e) {
        Fail(Join(at, "template"), e.what());
      }
      // With index 5, an inner node with parent 0 and children {3} gets parent 5 and children {8}.
      // A field of scope 0 gets scope 5, and one that came from a template nested at inner node 2
      // goes from 2 to 7, so each still points at the root of the file that wrote it.
      for (const TemplateNode& n : inner->nodes()) {
        TemplateNode copy = n;
        copy.parent = n.parent < 0 ? parent : n.parent + index;
        for (int& c : copy.children) c += index;
        for (auto& component : copy.components)
          for (auto& field : component.fields) field.scope += index;
        nodes_.push_back(std::move(copy));
      }
      // Runs before this node's own settings, components and children are read: override paths see
      // only what the inner template holds, and a "position" written on the node itself wins over
      // one given under the path "".
      if (j.contains("overrides")) Overrides(j["overrides"], Join(at, "overrides"), index, inner->path());
    } else {
      // Only a plain node takes the default name; a nested one keeps the name of the inner root
      // unless "name" is written here.
      nodes_.emplace_back();
      nodes_[index].name = defaultName;
      nodes_[index].parent = parent;
    }
    Placement(j, at, index);
    if (j.contains("components")) {
      auto added = Components(j["components"], Join(at, "components"));
      // Appended after the components the nested template brought, which keep their order and
      // their ordinals.
      auto& list = nodes_[index].components;
      list.insert(list.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    }
    if (j.contains("children")) {
      const json& children = j["children"];
      if (!children.is_array()) Fail(Join(at, "children"), "expected an array");
      for (std::size_t i = 0; i < children.size(); ++i) {
        // The index is kept in a local first because the call can grow nodes_ and move its
        // storage; a reference to nodes_[index] taken before it would dangle.
        int child = Node(children[i], Join(at, "children[" + std::to_string(i) + "]"), index, "GameObject");
        nodes_[index].children.push_back(child);
      }
    }
    return index;
  }

  // Empties the parser, so it comes last.
  std::vector<TemplateNode> Take() { return std::move(nodes_); }

 private:
  static std::string Join(const std::string& at, const std::string& key) { return at.empty() ? key : at + "." + key; }
  [[noreturn]] void Fail(const std::string& at, const std::string& message) const {
    throw Error(file_ + ": " + (at.empty() ? std::string("root") : at) + ": " + message);
  }

  // `z` fills in a missing third number: 0 for a position, 1 for a scale, so that a two-number
  // scale does not flatten the object along z.
  glm::vec3 Vector(const json& v, const std::string& at, float z) const {
    if (!v.is_array() || v.size() < 2 || v.size() > 3 || !std::all_of(v.begin(), v.end(), [](auto& x) { return x.is_number(); }))
      Fail(at, "expected [x, y] or [x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : z};
  }

  // The object's own settings, written on a node or in an override of one.
  void Placement(const json& j, const std::string& at, int index) {
    TemplateNode& n = nodes_[index];
    // Only keys that are present overwrite, which lets the same code serve new nodes, nested roots
    // and overrides.
    if (j.contains("name")) {
      const json& v = j["name"];
      // FindNode splits paths at '/', so a name holding one could not be reached by an override.
      if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
          v.get_ref<const std::string&>().find('/') != std::string::npos)
        Fail(Join(at, "name"), "expected a name (not empty, no '/')");
      n.name = v.get<std::string>();
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) Fail(Join(at, "active"), "expected true or false");
      n.active = j["active"].get<bool>();
    }
    if (j.contains("position")) n.position = Vector(j["position"], Join(at, "position"), 0);
    if (j.contains("rotation")) {
      if (!j["rotation"].is_number()) Fail(Join(at, "rotation"), "expected degrees about z");
      n.rotation = {0, 0, j["rotation"].get<float>()};
    }
    if (j.contains("scale")) {
      const json& v = j["scale"];
      // One number scales x and y alone: 2 gives (2, 2, 1).
      n.scale = v.is_number() ? glm::vec3(v.get<float>(), v.get<float>(), 1) : Vector(v, Join(at, "scale"), 1);
    }
  }

  // Scope 0 is the root of the file being parsed; Node shifts it when this template is later
  // nested in another. Copies of a field share one JSON value.
  std::vector<TemplateField> Fields(const json& j, const std::string& at, const std::string& where) const {
    if (!j.is_object()) Fail(at, "expected an object of field values");
    std::vector<TemplateField> out;
    for (auto& [key, value] : j.items()) out.push_back({key, std::make_shared<const json>(value), where + "." + key, 0});
    return out;
  }

  // Types are looked up while parsing, so a component type has to be registered before a template
  // using it is loaded.
  std::vector<TemplateComponent> Components(const json& j, const std::string& at) const {
    if (!j.is_array()) Fail(at, "expected an array");
    std::vector<TemplateComponent> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
      std::string cat = at + "[" + std::to_string(i) + "]";
      const json& c = j[i];
      if (!c.is_object()) Fail(cat, "expected an object");
      if (!c.contains("type") || !c["type"].is_string()) Fail(cat, "expected a \"type\"");
      TemplateComponent component;
      component.type = c["type"].get<std::string>();
      if (!registry_.Has(component.type)) Fail(cat, "unknown component type '" + component.type + "'");
      // Set before the keys are read, since Fields builds the place of each field from it.
      component.where = file_ + ": " + cat + " (" + component.type + ")";
      for (auto& [key, value] : c.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
          if (!value.is_boolean()) Fail(cat + ".enabled", "expected true or false");
          component.enabled = value.get<bool>();
        } else if (key == "fields") {
          component.fields = Fields(value, cat + ".fields", component.where);
        } else {
          Fail(cat + "." + key, "unknown key (field values go in \"fields\")");
        }
      }
      out.push_back(std::move(component));
    }
    return out;
  }

  // Follows child names down from `from` and returns -1 when one is missing. An empty path gives
  // `from` itself, empty and "." parts are skipped, and among siblings of the same name the first
  // is taken.
  int FindNode(int from, const std::string& path) const {
    int at = from;
    std::size_t start = 0;
    while (start < path.size()) {
      // On the last part find returns npos, which min turns into the length; start then becomes
      // length + 1 and ends the loop.
      std::size_t end = std::min(path.find('/', start), path.size());
      std::string part = path.substr(start, end - start);
      start = end + 1;
      if (part.empty() || part == ".") continue;
      auto& kids = nodes_[at].children;
      auto it = std::find_if(kids.begin(), kids.end(), [&](int c) { return nodes_[c].name == part; });
      if (it == kids.end()) return -1;
      at = *it;
    }
    return at;
  }

  // Overrides of a nested template: path inside it -> settings and component fields.
  void Overrides(const json& j, const std::string& at, int root, const std::string& innerPath) {
    if (!j.is_object()) Fail(at, "expected an object keyed by object path");
    // Overrides apply one after another, and a new name counts at once: a later path has to use
    // it.
    for (auto& [path, value] : j.items()) {
      std::string oat = at + "[\"" + path + "\"]";
      int target = FindNode(root, path);
      if (target < 0) Fail(oat, "no object '" + path + "' in template '" + innerPath + "'");
      if (!value.is_object()) Fail(oat, "expected an object");
      for (auto& [key, v] : value.items()) {
        // "children" and "template" are not accepted here: an override changes objects that exist
        // and adds none.
        static constexpr std::array kKeys{"name", "active", "position", "rotation", "scale", "components"};
        if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end()) Fail(Join(oat, key), "unknown key");
      }
      Placement(value, oat, target);
      if (value.contains("components")) ComponentOverrides(value["components"], Join(oat, "components"), target);
    }
  }

  // "Image" is the object's first Image, "Image#1" its second.
  void ComponentOverrides(const json& j, const std::string& at, int target) {
    if (!j.is_object()) Fail(at, "expected an object keyed by component type");
    for (auto& [key, value] : j.items()) {
      std::string cat = Join(at, key);
      std::string type = key;
      int ordinal = 0;
      if (auto hash = key.find('#'); hash != std::string::npos) {
        type = key.substr(0, hash);
        std::string n = key.substr(hash + 1);
        // At most three digits, so stoi gets 999 at the largest and cannot overflow.
        if (n.empty() || n.size() > 3 || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
          Fail(cat, "expected Type or Type#n");
        ordinal = std::stoi(n);
      }
      TemplateComponent* component = nullptr;
      for (auto& c : nodes_[target].components)
        if (c.type == type && ordinal-- == 0) {
          component = &c;
          break;
        }
      if (!component) Fail(cat, "no component " + key + " on '" + nodes_[target].name + "'");
      if (!value.is_object()) Fail(cat, "expected an object");
      for (auto& [k, v] : value.items()) {
        if (k == "enabled") {
          if (!v.is_boolean()) Fail(cat + ".enabled", "expected true or false");
          component->enabled = v.get<bool>();
        } else if (k == "fields") {
          for (TemplateField& f : Fields(v, cat + ".fields", file_ + ": " + cat + ".fields")) {
            // A field already present is replaced whole, with its place and scope: object
            // references in the new value are relative to this file's root, no longer to the
            // nested template's. Other fields stay.
            auto same = std::find_if(component->fields.begin(), component->fields.end(), [&](auto& e) { return e.key == f.key; });
            if (same != component->fields.end())
              *same = std::move(f);
            else
              component->fields.push_back(std::move(f));
          }
        } else {
          Fail(cat + "." + k, "unknown key (field values go in \"fields\")");
        }
      }
    }
  }

  Resources& resources_;
  ComponentRegistry& registry_;
  std::string file_;
  // Grows during Node, so indices and not references are kept across calls to it.
  std::vector<TemplateNode> nodes_;
};

std::shared_ptr<Template> Template::Parse(Resources& resources, const std::string& path, const std::string& document) {
  std::string file = path + ".json";
  const json j = ParseJson(document, file);
  TemplateParser parser(resources, file);
  // The root's default name is the last part of the path: "cars/base" gives "base". Without a
  // slash rfind returns npos, and npos + 1 is 0, so the whole path is used.
  parser.Node(j, "", -1, path.substr(path.rfind('/') + 1));
  auto t = std::make_shared<Template>();
  t->path_ = path;
  t->file_ = file;
  t->nodes_ = parser.Take();
  // Nested templates add their depth to the place they are nested at; every walk of
  // the tree (instantiating, destroying, finding by path) goes as deep.
  std::vector<int> depth(t->nodes_.size(), 1);
  // One forward pass is enough because a parent's depth is known before its children are reached.
  // The root counts as 1, so an object at level 201 is refused.
  for (std::size_t i = 1; i < t->nodes_.size(); ++i) {
    depth[i] = depth[t->nodes_[i].parent] + 1;
    if (depth[i] > kMaxTemplateDepth)
      throw Error(file + ": objects nested deeper than " + std::to_string(kMaxTemplateDepth) + " levels");
  }
  return t;
}

}  // namespace engine
