// Instantiating a 501-object template (a root and 50 nested ten-object cells, each
// with a component of six fields, one of them a reference), against the plain
// reference: the same tree built in code. Both place the tree in the scene (Awake
// and OnEnable run) and destroy it again.
#include "engine/assets/Instantiate.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/testing/Harness.h"

namespace {

using namespace engine;

// Times two ways of making the same tree: instantiating a loaded template and building it in code.
// The fixture writes two JSON templates to a temporary directory, registers the component's field
// reader and loads the grid, all before timing starts. Each timed pass then creates one tree,
// destroys it and commits the deferred work. The JSON and the hand-written builder must describe
// the same values, or the two figures stop being comparable.
class Tile : public Component {
 public:
  std::string label;
  Color color = Color::White();
  glm::vec2 offset{0, 0};
  int count = 0;
  float weight = 0;
  Ref<GameObject> target;
  int awoken = 0;
  void Awake() override { ++awoken; }
};

constexpr int kCells = 50;
constexpr int kCellChildren = 9;

// A root with 50 cells, each a nested template of a root and nine children.
struct Fixture {
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelk-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer itself, so the pattern must be a writable string;
    // dir keeps its own copy of the result.
    dir = mkdtemp(pattern.data());
    std::string cell =
        R"({"name": "Cell", "components": [{"type": "Tile", "fields": {"label": "cell", "target": "C0"}}], "children": [)";
    for (int i = 0; i < kCellChildren; ++i)
      cell +=
          std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i * 10) +
          R"(, 0], "components": [{"type": "Tile", "fields": {"label": "c", "color": "#ff8800", "offset": [1, 2], "count": 3, "weight": 0.5, "target": "."}}]})";
    cell += "]}";
    std::string grid = R"({"name": "Grid", "children": [)";
    // Each instance overrides C3's count from 3 to 7; the builder's k == 3 case mirrors this.
    for (int i = 0; i < kCells; ++i)
      grid += std::string(i ? "," : "") + R"({"template": "cell", "name": "Cell)" + std::to_string(i) +
              R"(", "overrides": {"C3": {"components": {"Tile": {"fields": {"count": 7}}}}}})";
    grid += "]}";
    // Each stream is a temporary that closes at the end of its statement, so both files are fully
    // written before the load below.
    std::ofstream(dir / "cell.json") << cell;
    std::ofstream(dir / "grid.json") << grid;
    h.engine().resources().SetRoot(dir);
    h.engine().Module<ComponentRegistry>().Register<Tile>("Tile", [](Tile& c, FieldReader& f) {
      f.Read("label", c.label);
      f.Read("color", c.color);
      f.Read("offset", c.offset);
      f.Read("count", c.count);
      f.Read("weight", c.weight);
      f.Read("target", c.target);
    });
    grid_ = h.engine().resources().LoadRequired<Template>("grid");
    // 1 + 50 * (1 + 9) = 501 nodes; a different count means the nested cells were not expanded as
    // expected.
    if (grid_->nodes().size() != 1 + kCells * (1 + kCellChildren)) throw Error("unexpected template size");
  }
  ~Fixture() { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  Harness h;
  // Declared after the harness, so it is released before the engine goes.
  std::shared_ptr<const Template> grid_;
};

// The plain reference: what a hand-written builder of the same tree does.
GameObject& BuildByHand(Engine& e) {
  GameObject& grid = e.CreateObject("Grid");
  for (int i = 0; i < kCells; ++i) {
    auto cell = std::make_unique<GameObject>(e, "Cell" + std::to_string(i));
    // Only label and target are set on the cell's own Tile, as in the JSON; the other fields keep
    // their defaults.
    Tile& ct = cell->AddComponent<Tile>();
    ct.label = "cell";
    GameObject* first = nullptr;
    for (int k = 0; k < kCellChildren; ++k) {
      auto child = std::make_unique<GameObject>(e, "C" + std::to_string(k));
      child->transform().SetLocalPosition({k * 10.0f, 0, 0});
      Tile& t = child->AddComponent<Tile>();
      t.label = "c";
      t.color = Color::From32({255, 136, 0, 255});
      t.offset = {1, 2};
      t.count = k == 3 ? 7 : 3;
      t.weight = 0.5f;
      // Taken before the move below, which leaves child empty; the object's address does not
      // change.
      t.target = child.get();
      if (!first) first = child.get();
      cell->AddChild(std::move(child));
    }
    ct.target = first;
    grid.AddChild(std::move(cell));
  }
  return grid;
}

void BM_InstantiateTemplate(benchmark::State& state) {
  Fixture f;
  Engine& e = f.h.engine();
  for (auto _ : state) {
    GameObject& grid = Instantiate(e, *f.grid_);
    benchmark::DoNotOptimize(&grid);
    // Teardown is inside the timed loop, so it counts in the result.
    e.Destroy(grid);
    e.CommitDeferred();
  }
  state.counters["objects"] = static_cast<double>(f.grid_->nodes().size());
}

void BM_BuildByHandReference(benchmark::State& state) {
  // Only the engine is used from here; loading the template happens outside the timed loop.
  Fixture f;
  Engine& e = f.h.engine();
  for (auto _ : state) {
    GameObject& grid = BuildByHand(e);
    benchmark::DoNotOptimize(&grid);
    e.Destroy(grid);
    e.CommitDeferred();
  }
}

BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildByHandReference)->Unit(benchmark::kMicrosecond);

}  // namespace
