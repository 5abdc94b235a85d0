#pragma once
// A template ("prefab"): an object tree read from a JSON file of the asset tree, with
// nested templates already expanded and their overrides applied, ready to be
// instantiated any number of times. The file format is described in TEMPLATES.md.
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

class Resources;

// Deeper object trees are refused: no picture needs them, and a hostile file would
// otherwise exhaust the stack of every walk of the tree.
inline constexpr int kMaxTemplateDepth = 200;

// One field value as written in some file, with where it was written (for messages)
// and which template root its object references are relative to.
struct TemplateField {
  std::string key;
  std::shared_ptr<const nlohmann::json> value;  // never null
  std::string where;                            // "cars/base.json: children[2].components[0] (Image).color"
  int scope = 0;                                // index of the node that is the root of the file that wrote it
};

struct TemplateComponent {
  std::string type;
  bool enabled = true;
  std::string where;  // "cars/base.json: children[2].components[0] (Image)"
  std::vector<TemplateField> fields;
};

struct TemplateNode {
  std::string name;
  bool active = true;
  glm::vec3 position{0, 0, 0};
  glm::vec3 rotation{0, 0, 0};  // Euler degrees (templates write z only)
  glm::vec3 scale{1, 1, 1};
  std::vector<TemplateComponent> components;
  std::vector<int> children;  // node indices, in sibling order
  int parent = -1;
};

class Template final {
 public:
  // Reads `document` (the text of `<path>.json`), loading nested templates through
  // `resources`. Throws engine::Error naming the file and the place in it.
  static std::shared_ptr<Template> Parse(Resources& resources, const std::string& path, const std::string& document);

  // Resource path without extension ("cars/base") and the file name used in messages.
  const std::string& path() const { return path_; }
  const std::string& file() const { return file_; }
  const std::string& name() const { return nodes_.front().name; }
  // Node 0 is the root; a parent always comes before its children.
  const std::vector<TemplateNode>& nodes() const { return nodes_; }
  const TemplateNode& root() const { return nodes_.front(); }

 private:
  friend class TemplateParser;
  std::string path_;
  std::string file_;
  std::vector<TemplateNode> nodes_;
};

}  // namespace engine
