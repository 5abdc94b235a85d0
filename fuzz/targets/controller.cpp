// Animator controllers: loaded, then played on an object for a few long frames with
// every parameter flipped, so a hostile clip (a tiny loop, a huge speed) shows up as
// a hang here.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/testing/Harness.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  std::shared_ptr<const engine::AnimatorController> controller;
  try {
    controller = engine::LoadController(fuzz::Text(data, size), "fuzz.controller.json");
  } catch (const engine::Error&) {
    return 0;
  }
  static engine::Harness* harness = new engine::Harness();
  harness->step = 0.25f;
  engine::GameObject& o = harness->engine().CreateObject("Animated");
  harness->engine().CreateObject("Child", &o.transform());
  auto& animator = o.AddComponent<engine::Animator>(controller);
  harness->Frames(4);
  for (const auto& p : controller->parameters) animator.SetBool(p.name, !p.defaultValue);
  harness->Frames(4);
  harness->engine().Destroy(o);
  harness->Frame();
  return 0;
}
