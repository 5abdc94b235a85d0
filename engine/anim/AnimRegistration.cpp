/*
 * Connects animation to the asset layer: controller files go through LoadController, and template
 * fields reach the Animator through its public setters, so its resets apply there too.
 */
#include "engine/anim/AnimRegistration.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry, Resources& resources) {
  resources.RegisterLoader<AnimatorController>(
      "animator controller", {".controller.json"},
      [](Resources&, const ResourceFile& f) { return LoadController(f.Read(), f.file); });

  // Fields: "controller" (resource path of a controller), "speed".
  registry.Register<Animator>("Animator", [](Animator& a, FieldReader& f) {
    std::shared_ptr<const AnimatorController> controller;
    if (f.Read("controller", controller)) a.SetController(std::move(controller));
    // Passed on only when Read returns true; SetSpeed then turns a negative value into 0.
    float speed = 1;
    if (f.Read("speed", speed)) a.SetSpeed(speed);
  });
}

}  // namespace engine
