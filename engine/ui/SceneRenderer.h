#pragma once
// Builds the frame's draw list from the loaded scenes (it answers
// Engine::collectDraw): first the world — sprites, text meshes and particle effects
// outside every canvas — through the main camera, by sorting order and then in
// hierarchy order; then the canvases back to front, each tree in hierarchy order
// with canvas-group alpha, masks as clip rectangles, images, texts, sprites and
// particle effects where they stand in the tree. It only reads the scene.
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Canvas;
namespace detail {
struct WorldItem;
}

class SceneRenderer final : public EngineModule {
 public:
  explicit SceneRenderer(Engine& engine);
  ~SceneRenderer() override;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  void Collect(DrawList& list);

 private:
  Engine& engine_;
  // Scratch of every frame, kept for its storage.
  std::vector<detail::WorldItem> items_;
  std::vector<Canvas*> canvases_;
};

}  // namespace engine
