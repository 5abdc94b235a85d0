/*
 * Fills the component registry with one entry per type: the name it is registered under and a
 * lambda that reads named fields into a component of that type. Most lambdas read straight into
 * public members, and enum fields come with a table from names to enumerators. Canvas differs: its
 * render mode and scale factor go through setters, so they are read into locals first.
 */
#include "engine/ui/UiRegistration.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace engine {

// The key strings are the template format: renaming a C++ member leaves templates valid, changing
// a string does not. The lambdas capture nothing, so they hold no reference to this call.
void RegisterUiComponents(ComponentRegistry& r) {
  r.Register<Camera>("Camera", [](Camera& c, FieldReader& f) {
    f.Read("orthographicSize", c.orthographicSize);
    f.Read("isMain", c.isMain);
    f.Read("backgroundColor", c.backgroundColor);
  });
  r.Register<RectTransform>("RectTransform", [](RectTransform& c, FieldReader& f) {
    f.Read("sizeDelta", c.sizeDelta);
    f.Read("pivot", c.pivot);
  });
  r.Register<Canvas>("Canvas", [](Canvas& c, FieldReader& f) {
    // Seeded with the canvas's current mode; the setter runs only when Read reports success.
    RenderMode mode = c.renderMode();
    if (f.Read("renderMode", mode,
               {{"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}, {"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay}}))
      c.SetRenderMode(mode);
    // Ranks a canvas only within its group: SortCanvases puts those with a camera before those
    // without, whatever their order.
    f.Read("sortingOrder", c.sortingOrder);
    float factor = 0;
    if (f.Read("scaleFactor", factor)) {
      // Zero is refused along with negatives: 0 and -1 both reach Fail, 0.5 does not.
      if (factor <= 0) f.Fail("scaleFactor", "must be positive");
      c.SetScaleFactor(factor);
    }
  });
  r.Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& c, FieldReader& f) {
    f.Read("alpha", c.alpha);
    f.Read("interactable", c.interactable);
    f.Read("blocksRaycasts", c.blocksRaycasts);
    f.Read("ignoreParentGroups", c.ignoreParentGroups);
  });
  r.Register<Image>("Image", [](Image& c, FieldReader& f) {
    f.Read("sprite", c.sprite);
    f.Read("color", c.color);
    f.Read("raycastTarget", c.raycastTarget);
    f.Read("touchPadding", c.touchPadding);
    f.Read("type", c.type, {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}});
    f.Read("fillMethod", c.fillMethod,
           {{"Horizontal", Image::FillMethod::Horizontal}, {"Vertical", Image::FillMethod::Vertical}});
    f.Read("fillOrigin", c.fillOrigin);
    f.Read("fillAmount", c.fillAmount);
  });
  r.Register<Text>("Text", [](Text& c, FieldReader& f) {
    f.Read("text", c.text);
    f.Read("fontSize", c.fontSize);
    f.Read("bold", c.bold);
    f.Read("color", c.color);
    // Text's constructor turns this off, so this key is how a template makes a text take pointer
    // hits.
    f.Read("raycastTarget", c.raycastTarget);
    f.Read("sortingOrder", c.sortingOrder);
    // Text decodes the enumerator's value, column by % 3 and row by / 3, so the enum's order
    // matters. LowerCenter is 7: 7 % 3 = 1 is centre, 7 / 3 = 2 is bottom.
    f.Read("alignment", c.alignment,
           {{"UpperLeft", TextAnchor::UpperLeft},
            {"UpperCenter", TextAnchor::UpperCenter},
            {"UpperRight", TextAnchor::UpperRight},
            {"MiddleLeft", TextAnchor::MiddleLeft},
            {"MiddleCenter", TextAnchor::MiddleCenter},
            {"MiddleRight", TextAnchor::MiddleRight},
            {"LowerLeft", TextAnchor::LowerLeft},
            {"LowerCenter", TextAnchor::LowerCenter},
            {"LowerRight", TextAnchor::LowerRight}});
  });
  r.Register<Button>("Button", [](Button& c, FieldReader& f) {
    f.Read("interactable", c.interactable);
    f.Read("targetGraphic", c.targetGraphic);
    f.Read("pressedColor", c.pressedColor);
    f.Read("disabledColor", c.disabledColor);
  });
  // No fields to read, but the entry still makes the name known to the registry.
  r.Register<BackKey>("BackKey", [](BackKey&, FieldReader&) {});
  r.Register<ScrollRect>("ScrollRect", [](ScrollRect& c, FieldReader& f) {
    f.Read("content", c.content);
    f.Read("viewport", c.viewport);
    // Starts true while vertical starts false, so a purely vertical list has to set both.
    f.Read("horizontal", c.horizontal);
    f.Read("vertical", c.vertical);
    f.Read("movementType", c.movementType,
           {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
            {"Elastic", ScrollRect::MovementType::Elastic},
            {"Clamped", ScrollRect::MovementType::Clamped}});
    f.Read("elasticity", c.elasticity);
  });
  r.Register<Mask>("Mask", [](Mask& c, FieldReader& f) { f.Read("showMaskGraphic", c.showMaskGraphic); });
  r.Register<SpriteRenderer>("SpriteRenderer", [](SpriteRenderer& c, FieldReader& f) {
    f.Read("sprite", c.sprite);
    f.Read("color", c.color);
    f.Read("flipX", c.flipX);
    f.Read("flipY", c.flipY);
    f.Read("sortingOrder", c.sortingOrder);
  });
  r.Register<BoxCollider2D>("BoxCollider2D", [](BoxCollider2D& c, FieldReader& f) {
    f.Read("size", c.size);
    f.Read("offset", c.offset);
  });
}

}  // namespace engine
