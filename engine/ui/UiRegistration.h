#pragma once
// Makes the UI and 2D physics component types available to templates: Camera,
// RectTransform, Canvas, CanvasGroup, Image, Text, Button, ScrollRect, Mask,
// SpriteRenderer and BoxCollider2D, their fields named as the classes name them.
namespace engine {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
