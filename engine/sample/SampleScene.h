#pragma once
// The engine's own sample scene: a button that counts presses, a star whose animation
// calls back by name, a routine that turns the star, and a car to drag into the
// garage panel. The engine's tests drive it end to end; the app shows it when asked.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Text;
class ParticleSystem;
class AudioSource;
class ComponentRegistry;

// Follows the pointer while dragged; goes back home unless dropped on a SampleDropTarget.
class SampleDraggable final : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  bool parked = false;
  void Awake() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 private:
  glm::vec3 home_{0, 0, 0};
  glm::vec3 grab_{0, 0, 0};
};

class SampleDropTarget final : public Component, public IDropHandler {
 public:
  Ref<Text> label;
  void OnDrop(PointerEventData& e) override;
};

// The sample's logic: counts button presses, answers the star's animation event,
// spins the wheel in a routine.
class SampleController final : public Component {
 public:
  Ref<Text> counter;
  Ref<GameObject> button;
  Ref<GameObject> spinner;
  Ref<ParticleSystem> sparks;
  Ref<AudioSource> click;
  int presses = 0;
  int bounces = 0;

  void Awake() override;
  void Start() override;

 private:
  Routine IESpin();
  void OnPress();
};

void RegisterSampleComponents(ComponentRegistry& registry);
// Builds the sample scene: camera, canvas, event system and the "sample/SampleScene" template.
void BuildSampleScene(Scene& scene);

}  // namespace engine
