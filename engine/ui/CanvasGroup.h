#pragma once
// Settings a subtree inherits: its alpha multiplies down the tree; a group that does
// not block raycasts makes every graphic below it invisible to the pointer; a group
// that is not interactable disables every button below it. A group with
// ignoreParentGroups stops the inheritance from the groups above it.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What the enabled groups on the object and its parents make of it.
  static float EffectiveAlpha(const GameObject& object);
  static bool EffectiveInteractable(const GameObject& object);
  static bool EffectiveBlocksRaycasts(const GameObject& object);
};

}  // namespace engine
