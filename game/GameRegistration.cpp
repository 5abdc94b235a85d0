/*
 * Ties the component names used in templates to functions that fill a component's fields through a
 * FieldReader. RegisterGameComponents passes the registry to the pages' own registration first,
 * then adds one capture-free reader for each repair and tool type, so the readers share no state.
 * Enumeration fields go through the ReadTool overloads and ReadWire, which hold the accepted
 * spellings. The driving car's movements are nested JSON, so ReadAnimations parses them by hand in
 * two passes: the movements first, then their object references from separate keys.
 */
#include "game/GameRegistration.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/assets/ComponentRegistry.h"
#include "game/pages/PageComponents.h"
#include "game/repair/AnimationControllCar.h"
#include "game/repair/PointButton.h"
#include "game/tools/CarDnoHandle.h"
#include "game/tools/CarHandle.h"
#include "game/tools/ClickPoint.h"
#include "game/tools/ClickTool.h"
#include "game/tools/ControllTools.h"
#include "game/tools/DragHandeler.h"
#include "game/tools/EventUseTool.h"
#include "game/tools/KnobFan.h"
#include "game/tools/SlotWire.h"
#include "game/tools/ToolHint.h"
#include "game/tools/UIFixedWrench.h"

namespace ZelkProject {

namespace {

using Tools = Enumerators::Tools;
using ToolsSecond = Enumerators::ToolsSecond;
using ToolsThird = Enumerators::ToolsThird;

// Enumeration fields are written by member name.
void ReadTool(engine::FieldReader& f, std::string_view key, Tools& out) {
  f.Read(key, out,
         {{"MOLOTOK", Tools::MOLOTOK}, {"RAG", Tools::RAG}, {"GPL", Tools::GPL}, {"GAS", Tools::GAS}, {"NONE", Tools::NONE}});
}
// The overload is picked by the type of the field passed in, not by the key. EventUseTool shows
// both: its "Tools" value is matched against the first table and its "ToolsSecond" value against
// this one. A new enumerator needs an entry in its table before templates can name it.
void ReadTool(engine::FieldReader& f, std::string_view key, ToolsSecond& out) {
  f.Read(key, out,
         {{"WRENCH", ToolsSecond::WRENCH},
          {"SPRAY_WITH_OIL", ToolsSecond::SPRAY_WITH_OIL},
          {"METAL_BRUSH", ToolsSecond::METAL_BRUSH},
          {"WIRE", ToolsSecond::WIRE},
          {"NONE", ToolsSecond::NONE}});
}
// NONE stands in all three tool tables, each time as the value of that table's own enumeration.
void ReadTool(engine::FieldReader& f, std::string_view key, ToolsThird& out) {
  f.Read(key, out,
         {{"PAINTING", ToolsThird::PAINTING},
          {"PAINT_STICKERS", ToolsThird::PAINT_STICKERS},
          {"SUBSTITUTION", ToolsThird::SUBSTITUTION},
          {"NONE", ToolsThird::NONE}});
}

// One table serves both SlotWire and DragHandeler, so a wire and its slot accept the same colour
// names.
void ReadWire(engine::FieldReader& f, std::string_view key, Enumerators::Wire& out) {
  using Wire = Enumerators::Wire;
  f.Read(key, out, {{"RED", Wire::RED}, {"GREEN", Wire::GREEN}, {"BLUE", Wire::BLUE}, {"NONE", Wire::NONE}});
}

// [x, y] or [x, y, z] of a movement of "Animations".
glm::vec3 Vector(engine::FieldReader& f, const nlohmann::json& v, const std::string& what) {
  // The checks run left to right, so size and elements are looked at only once v is known to be an
  // array. [3, 4] passes and becomes (3, 4, 0), while [3] and [3, "4"] go to Fail. The element
  // reads below have no fallback, so they count on Fail not returning.
  if (!v.is_array() || v.size() < 2 || v.size() > 3 || !std::all_of(v.begin(), v.end(), [](auto& x) { return x.is_number(); }))
    f.Fail("Animations", what + ": expected [x, y] or [x, y, z]");
  return {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
}

// The movements of the driving car. Each is {"Name", "StartPosition", "EndPosition",
// "Rotation", "yVelocity"}; the objects of movement k (body first, then the parts that
// spin) are the paths of "Objects_k", so the template resolves them like any
// reference.
void ReadAnimations(AnimationControllCar& c, engine::FieldReader& f) {
  // Without this key the component keeps the movements it has, and no "Objects_k" key is read.
  const nlohmann::json* list = f.Raw("Animations");
  if (!list) return;
  if (!list->is_array()) f.Fail("Animations", "expected an array of movements");
  // Every movement starts from a default AnimationCar, so a member left out of the JSON keeps its
  // default value.
  c.Animations.assign(list->size(), AnimationCar{});
  // The array position is the movement's number, counted from zero: the second entry is reported
  // as "movement 1" and takes its objects from "Objects_1". Reordering the array therefore means
  // renaming those keys too.
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& m = (*list)[i];
    std::string at = "movement " + std::to_string(i);
    if (!m.is_object()) f.Fail("Animations", at + ": expected an object");
    AnimationCar& a = c.Animations[i];
    for (auto& [key, value] : m.items()) {
      // Name and yVelocity test key and type together, so "Name": 5 falls through to the last
      // branch and is reported as malformed. The vector members match on the key alone, because
      // Vector checks the shape and gives a more exact message.
      if (key == "Name" && value.is_string())
        a.Name = value.get<std::string>();
      else if (key == "StartPosition")
        a.StartPosition = Vector(f, value, at + ".StartPosition");
      else if (key == "EndPosition")
        a.EndPosition = Vector(f, value, at + ".EndPosition");
      else if (key == "Rotation")
        a.Rotation = Vector(f, value, at + ".Rotation");
      else if (key == "yVelocity" && value.is_number())
        a.yVelocity = value.get<float>();
      else
        f.Fail("Animations", at + ": unknown or malformed member '" + key + "'");
    }
  }
  // The vector is not resized after this, so the references land in place.
  for (std::size_t i = 0; i < c.Animations.size(); ++i) f.Read("Objects_" + std::to_string(i), c.Animations[i].Objects);
}

}  // namespace

// Both BuildGameScene and the first warm step call this, so one registry can be given the same
// names twice and has to accept that.
void RegisterGameComponents(engine::ComponentRegistry& r) {
  RegisterPageComponents(r);

  // The quoted names here and below are the template format. A C++ type or field can be renamed
  // freely, but changing a string breaks the templates that use it.
  r.Register<AnimationControllCar>("AnimationControllCar", [](AnimationControllCar& c, engine::FieldReader& f) {
    ReadAnimations(c, f);
    f.Read("StartStop", c.StartStop);
  });
  r.Register<PointButton>("PointButton", [](PointButton& c, engine::FieldReader& f) {
    ReadTool(f, "ToolsThird", c.ToolsThird);
    f.Read("isActiv", c.isActiv);
  });
  r.Register<ControllTools>("ControllTools",
                            [](ControllTools& c, engine::FieldReader& f) { f.Read("ToolObjects", c.ToolObjects); });
  r.Register<CarHandle>("CarHandle", [](CarHandle& c, engine::FieldReader& f) {
    // Keys for the tool differ between components: "_tools" here, "Tools" in CarDnoHandle and
    // "Tool" in ClickPoint.
    ReadTool(f, "_tools", c._tools);
    f.Read("PosGas", c.PosGas);
  });
  r.Register<CarDnoHandle>("CarDnoHandle", [](CarDnoHandle& c, engine::FieldReader& f) {
    ReadTool(f, "Tools", c.Tools);
    f.Read("IconWire", c.IconWire);
  });
  r.Register<ClickPoint>("ClickPoint", [](ClickPoint& c, engine::FieldReader& f) { ReadTool(f, "Tool", c.Tool); });
  r.Register<ClickTool>("ClickTool", [](ClickTool& c, engine::FieldReader& f) {
    ReadTool(f, "ToolsSecond", c.ToolsSecond);
    f.Read("BrushObject", c.BrushObject);
  });
  r.Register<EventUseTool>("EventUseTool", [](EventUseTool& c, engine::FieldReader& f) {
    ReadTool(f, "Tools", c.Tools);
    ReadTool(f, "ToolsSecond", c.ToolsSecond);
  });
  r.Register<UIFixedWrench>("UIFixedWrench", [](UIFixedWrench& c, engine::FieldReader& f) {
    using Direction = UIFixedWrench::Direction;
    // Direction belongs to this component alone, so its table is written in place instead of in a
    // shared helper.
    f.Read("direction", c.direction, {{"CW", Direction::CW}, {"CCW", Direction::CCW}});
    f.Read("knobValue", c.knobValue);
    f.Read("maxValue", c.maxValue);
    f.Read("loops", c.loops);
    f.Read("clampOutput01", c.clampOutput01);
    f.Read("snapToPosition", c.snapToPosition);
    f.Read("snapStepsPerLoop", c.snapStepsPerLoop);
    f.Read("WrenchPicture", c.WrenchPicture);
  });
  r.Register<ToolHint>("ToolHint", [](ToolHint& c, engine::FieldReader& f) {
    f.Read("Delay", c.Delay);
    f.Read("Arrow", c.Arrow);
    f.Read("Gap", c.Gap);
  });
  r.Register<KnobFan>("KnobFan", [](KnobFan& c, engine::FieldReader& f) {
    f.Read("Knob", c.Knob);
    f.Read("DegreesPerUnit", c.DegreesPerUnit);
  });
  r.Register<SlotWire>("SlotWire", [](SlotWire& c, engine::FieldReader& f) {
    ReadWire(f, "SlotWireColor", c.SlotWireColor);
    f.Read("DefectWireImage", c.DefectWireImage);
    f.Read("WireImage", c.WireImage);
    f.Read("Finish", c.Finish);
  });
  r.Register<DragHandeler>("DragHandeler", [](DragHandeler& c, engine::FieldReader& f) {
    ReadWire(f, "WireColor", c.WireColor);
    f.Read("Electro", c.Electro);
  });
}

}  // namespace ZelkProject
