/*
 * Builds one page from a JSON template and checks that its field values reach the live components.
 * The fixture's constructor registers the UI component types, the test writes the template as an
 * asset, and Instantiate turns it into objects that are then looked up by path. Beside plain
 * numbers and flags this covers enum names, a hex colour, vectors and references between objects.
 */
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistration.h"
#include "tests/engine/assets/AssetFixture.h"

namespace {

using namespace engine;

// References such as Scroll/List and Go/Label are paths from the page's root, without its own
// name. Here they point to children that come later in the text than the component naming them, so
// they can be set only once those exist. The flags blocksRaycasts, raycastTarget and interactable
// are the opposite of what a fresh component has, so a field that is skipped shows up as a
// failure.
constexpr const char* kPage = R"({
  "name": "Page",
  "components": [
    {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 3}},
    {"type": "RectTransform"},
    {"type": "CanvasGroup", "fields": {"alpha": 0.5, "blocksRaycasts": false}}
  ],
  "children": [
    {"name": "Scroll", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [400, 100]}},
      {"type": "Image", "fields": {"color": "#ff000080", "type": "Filled", "fillMethod": "Vertical", "fillAmount": 0.5}},
      {"type": "Mask", "fields": {"showMaskGraphic": false}},
      {"type": "ScrollRect", "fields": {"content": "Scroll/List", "movementType": "Clamped", "vertical": true}}
    ], "children": [
      {"name": "List", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [1600, 100], "pivot": [0, 0.5]}}]}
    ]},
    {"name": "Go", "position": [0, -200], "components": [
      {"type": "RectTransform"}, {"type": "Image", "fields": {"raycastTarget": false}},
      {"type": "Button", "fields": {"interactable": false, "targetGraphic": "Go/Label"}}
    ], "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform"},
        {"type": "Text", "fields": {"text": "Go", "fontSize": 30, "bold": true, "alignment": "UpperLeft"}}
      ]}
    ]},
    {"name": "Zone", "components": [
      {"type": "BoxCollider2D", "fields": {"size": [10, 20], "offset": [1, 2]}},
      {"type": "SpriteRenderer", "fields": {"flipX": true, "sortingOrder": 4}},
      {"type": "Camera", "fields": {"orthographicSize": 5, "isMain": true}}
    ]}
  ]
})";

class UiTemplateTest : public testsupport::assets::AssetFixture {
 protected:
  // The registry must know these types before Instantiate meets their names in the template.
  UiTemplateTest() { RegisterUiComponents(e.Module<ComponentRegistry>()); }
};

TEST_F(UiTemplateTest, EveryUiTypeReadsItsFieldsFromATemplate) {
  // The file is written with its .json ending but asked for without it.
  Write("UI/Page.json", kPage);
  GameObject& page = Instantiate(e, "UI/Page");

  Canvas& canvas = page.RequireComponent<Canvas>();
  EXPECT_EQ(canvas.renderMode(), RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(canvas.sortingOrder, 3);
  EXPECT_FLOAT_EQ(page.RequireComponent<CanvasGroup>().alpha, 0.5f);
  EXPECT_FALSE(page.RequireComponent<CanvasGroup>().blocksRaycasts);

  GameObject& scroll = page.transform().Find("Scroll")->gameObject();
  Image& image = scroll.RequireComponent<Image>();
  // The last pair of hex digits is the alpha: 0x80 is 128.
  EXPECT_EQ(image.color.ToColor32(), (Color32{255, 0, 0, 128}));
  EXPECT_EQ(image.type, Image::Type::Filled);
  EXPECT_EQ(image.fillMethod, Image::FillMethod::Vertical);
  EXPECT_FLOAT_EQ(image.fillAmount, 0.5f);
  EXPECT_FALSE(scroll.RequireComponent<Mask>().showMaskGraphic);
  ScrollRect& sr = scroll.RequireComponent<ScrollRect>();
  // Compares addresses: the reference must lead to the very component on List, not to an equal
  // one.
  EXPECT_EQ(sr.content.Get(), page.transform().Find("Scroll/List")->gameObject().GetComponent<RectTransform>());
  EXPECT_EQ(sr.movementType, ScrollRect::MovementType::Clamped);
  EXPECT_TRUE(sr.vertical);
  EXPECT_EQ(sr.content->pivot, glm::vec2(0, 0.5f));

  GameObject& go = page.transform().Find("Go")->gameObject();
  Button& button = go.RequireComponent<Button>();
  Text& label = page.transform().Find("Go/Label")->gameObject().RequireComponent<Text>();
  EXPECT_FALSE(button.interactable);
  // Go has an Image of its own, so this shows that the path was followed to the Text on the child.
  EXPECT_EQ(button.targetGraphic.Get(), &label);
  EXPECT_FALSE(go.RequireComponent<Image>().raycastTarget);
  EXPECT_EQ(label.text, "Go");
  EXPECT_FLOAT_EQ(label.fontSize, 30);
  EXPECT_TRUE(label.bold);
  EXPECT_EQ(label.alignment, TextAnchor::UpperLeft);

  GameObject& zone = page.transform().Find("Zone")->gameObject();
  auto& box = zone.RequireComponent<BoxCollider2D>();
  EXPECT_EQ(box.size, glm::vec2(10, 20));
  EXPECT_EQ(box.offset, glm::vec2(1, 2));
  EXPECT_TRUE(zone.RequireComponent<SpriteRenderer>().flipX);
  EXPECT_EQ(zone.RequireComponent<SpriteRenderer>().sortingOrder, 4);
  EXPECT_FLOAT_EQ(zone.RequireComponent<Camera>().orthographicSize, 5);
  EXPECT_EQ(Camera::main(e), zone.GetComponent<Camera>());
}

}  // namespace
