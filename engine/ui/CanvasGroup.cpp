/*
 * Folds the enabled groups from an object upwards into one alpha or flag, which is 1 or true when
 * there are none.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {
namespace {

template <class F>
void ForGroups(const GameObject& object, F&& f) {
  for (const GameObject* o = &object; o; o = o->parentObject())
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      // Skipped before its ignoreParentGroups is read, so a disabled group cannot end the walk.
      if (!g->enabled()) continue;
      f(*g);
      // The group itself still counts: an inner alpha of 0.5 under 0.8 gives 0.5 instead of 0.4.
      if (g->ignoreParentGroups) return;
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  float a = 1;
  ForGroups(object, [&](CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
  bool on = true;
  ForGroups(object, [&](CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
  bool on = true;
  ForGroups(object, [&](CanvasGroup& g) { on = on && g.blocksRaycasts; });
  return on;
}

}  // namespace engine
