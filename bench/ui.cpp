// The scene walk of one frame and the event system's hit test, each against a plain
// reference kept beside it:
// - a frame of 2,000 active objects (1,000 world sprites turned by a component,
//   1,000 canvas images in ten panels, one masked and one faded): Tick (updates) and
//   Render (the draw list), against a flat loop that turns and projects 2,000 quads;
// - what is under the pointer among 500 images in five panels, against a scan of 500
//   screen rectangles from the top.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/platform/DrawList.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRenderer.h"

namespace {

using namespace engine;

constexpr double kFrameMs = 1000.0 / 60.0;

class Spinner final : public Component {
 public:
  void Update() override { transform().Rotate(90 * engine().time().deltaTime()); }
};

struct Scene {
  Harness h;
  Engine& e = h.engine();
  std::shared_ptr<const Sprite> sprite = Sprite::Create(std::make_shared<Texture>(32, 32));
  GameObject* canvas = nullptr;

  Scene() {
    GameObject& cam = e.CreateObject("UICamera");
    cam.AddComponent<Camera>().isMain = true;
    canvas = &e.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  GameObject& Panel(int i, float x) {
    GameObject& p = e.CreateObject("Panel" + std::to_string(i), &canvas->transform());
    p.transform().SetLocalPosition({x, 0, 0});
    p.AddComponent<RectTransform>().sizeDelta = {240, 700};
    return p;
  }
  void Image(GameObject& parent, int i, glm::vec2 at) {
    GameObject& o = e.CreateObject("Image" + std::to_string(i), &parent.transform());
    o.transform().SetLocalPosition({at, 0});
    o.AddComponent<RectTransform>().sizeDelta = {20, 20};
    o.AddComponent<engine::Image>().sprite = sprite;
  }
};

void BM_Frame2000Objects(benchmark::State& state) {
  Scene s;
  for (int i = 0; i < 1000; ++i) {
    GameObject& o = s.e.CreateObject("Sprite" + std::to_string(i));
    o.transform().SetPosition({(i % 40) * 30.0f - 600, (i / 40) * 25.0f - 300, 0});
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = s.sprite;
    r.sortingOrder = i % 3;
    o.AddComponent<Spinner>();
  }
  for (int p = 0; p < 10; ++p) {
    GameObject& panel = s.Panel(p, p * 120.0f - 540);
    if (p == 3) panel.AddComponent<Mask>();
    if (p == 5) panel.AddComponent<CanvasGroup>().alpha = 0.5f;
    for (int i = 0; i < 100; ++i) s.Image(panel, i, {(i % 4) * 25.0f - 40, (i / 4) * 25.0f - 300});
  }
  s.h.Frame();
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    s.h.Frame();
    benchmark::DoNotOptimize(s.h.backend().lastFrame.commands.data());
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  state.counters["of_60fps_frame_%"] = 100.0 * ms / std::max<double>(1, state.iterations()) / kFrameMs;
  state.counters["commands"] = static_cast<double>(s.h.backend().lastFrame.commands.size());
}
BENCHMARK(BM_Frame2000Objects)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same amount of work with nothing of the engine: turn 2,000 quads and write them
// into a draw list.
void BM_Frame2000Reference(benchmark::State& state) {
  struct Item {
    glm::vec2 at;
    float degrees;
  };
  std::vector<Item> items;
  for (int i = 0; i < 2000; ++i) items.push_back({{(i % 40) * 30.0f, (i / 40) * 14.0f}, 0});
  Texture texture(32, 32);
  DrawList list;
  for (auto _ : state) {
    list.commands.clear();
    for (Item& it : items) {
      it.degrees += 1.5f;
      float r = glm::radians(it.degrees), c = std::cos(r), s = std::sin(r);
      DrawQuad q;
      q.texture = &texture;
      const glm::vec2 local[4] = {{-16, 16}, {16, 16}, {16, -16}, {-16, -16}};
      for (int k = 0; k < 4; ++k)
        q.corners[k] = it.at + glm::vec2(local[k].x * c - local[k].y * s, 720 - (local[k].x * s + local[k].y * c));
      list.Quad(q);
    }
    DrawList copy = list;  // what the null backend keeps of a frame
    benchmark::DoNotOptimize(copy.commands.data());
  }
}
BENCHMARK(BM_Frame2000Reference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HitTest500Images(benchmark::State& state) {
  Scene s;
  for (int p = 0; p < 5; ++p) {
    GameObject& panel = s.Panel(p, p * 240.0f - 480);
    for (int i = 0; i < 100; ++i) s.Image(panel, i, {(i % 10) * 22.0f - 100, (i / 10) * 60.0f - 300});
  }
  s.h.Frame();
  EventSystem& events = s.e.Module<EventSystem>();
  int k = 0, hits = 0;
  for (auto _ : state) {
    glm::vec2 at{(k * 37) % 1280, (k * 53) % 720};
    ++k;
    hits += events.Raycast(at).isValid();
  }
  state.counters["hit_%"] = 100.0 * hits / std::max(1, k);
}
BENCHMARK(BM_HitTest500Images)->Unit(benchmark::kMicrosecond);

void BM_HitTestReference(benchmark::State& state) {
  struct Box {
    glm::vec2 min, max;
  };
  std::vector<Box> boxes;
  for (int p = 0; p < 5; ++p)
    for (int i = 0; i < 100; ++i) {
      glm::vec2 c = glm::vec2(640 + p * 240.0f - 480 + (i % 10) * 22.0f - 100, 360 + (i / 10) * 60.0f - 300);
      boxes.push_back({c - 10.0f, c + 10.0f});
    }
  int k = 0, hits = 0;
  for (auto _ : state) {
    glm::vec2 at{(k * 37) % 1280, (k * 53) % 720};
    ++k;
    auto it = std::find_if(boxes.rbegin(), boxes.rend(), [&](const Box& b) {
      return at.x >= b.min.x && at.x <= b.max.x && at.y >= b.min.y && at.y <= b.max.y;
    });
    hits += it != boxes.rend();
    benchmark::DoNotOptimize(it);
  }
  state.counters["hit_%"] = 100.0 * hits / std::max(1, k);
}
BENCHMARK(BM_HitTestReference)->Unit(benchmark::kMicrosecond);

}  // namespace
