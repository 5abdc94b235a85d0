/*
 * Ties two component types to the names that templates use, each with a reader for the fields a
 * template may set; a field left out here, such as onSwipe, gets nothing from it.
 */
#include "game/pages/PageComponents.h"

#include "game/pages/HorizontalScroller.h"
#include "game/pages/StripSwipe.h"

namespace ZelkProject {

void RegisterPageComponents(engine::ComponentRegistry& registry) {
  registry.Register<HorizontalScroller>("HorizontalScroller", [](HorizontalScroller& c, engine::FieldReader& f) {
    f.Read("ScrollingPanel", c.ScrollingPanel);
    f.Read("ArrayOfElements", c.ArrayOfElements);
    f.Read("Center", c.Center);
    f.Read("StartingIndex", c.StartingIndex);
  });
  registry.Register<StripSwipe>("StripSwipe", [](StripSwipe& c, engine::FieldReader& f) { f.Read("distance", c.distance); });
}

}  // namespace ZelkProject
