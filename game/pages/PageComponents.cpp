#include "game/pages/PageComponents.h"

#include "game/pages/HorizontalScroller.h"

namespace ZelkProject {

void RegisterPageComponents(engine::ComponentRegistry& registry) {
  registry.Register<HorizontalScroller>("HorizontalScroller", [](HorizontalScroller& c, engine::FieldReader& f) {
    f.Read("ScrollingPanel", c.ScrollingPanel);
    f.Read("ArrayOfElements", c.ArrayOfElements);
    f.Read("Center", c.Center);
    f.Read("StartingIndex", c.StartingIndex);
  });
}

}  // namespace ZelkProject
