#pragma once
// The registry through which the repair spots reach the tool buttons (to stop a
// tool's "use" animation). Nothing is ever removed.
#include <map>

#include "engine/core/Error.h"
#include "engine/core/Ref.h"
#include "game/shell/Enumerators.h"
#include "game/shell/IService.h"

namespace ZelkProject {

class ClickPoint;
class ClickTool;

class AnimationManager;

class IAnimationManager {
 public:
  virtual ~IAnimationManager() = default;
  virtual AnimationManager& Get() = 0;
};

class AnimationManager final : public IService, public IAnimationManager {
 public:
  std::map<Enumerators::Tools, ClickPoint*> ClickPointsFirst;
  std::map<Enumerators::ToolsSecond, ClickTool*> ClickPointsSecond;

  // A first-stage button registers once per tool; a second one for the same tool is an error.
  void AddFirst(Enumerators::Tools tool, ClickPoint& button) {
    if (!ClickPointsFirst.emplace(tool, &button).second)
      throw engine::Error("a tool button for " + std::string(Enumerators::Name(tool)) + " is already registered");
  }
  // A second-stage button registers only if its tool is not present yet.
  void AddSecond(Enumerators::ToolsSecond tool, ClickTool& button) { ClickPointsSecond.emplace(tool, &button); }
  // The tool-bar button of a tool; null while none is registered.
  ClickPoint* First(Enumerators::Tools tool) const { return Lookup(ClickPointsFirst, tool); }
  ClickTool* Second(Enumerators::ToolsSecond tool) const { return Lookup(ClickPointsSecond, tool); }
  // The game scene was built again: the old buttons are gone.
  void Clear() {
    ClickPointsFirst.clear();
    ClickPointsSecond.clear();
  }

  AnimationManager& Get() override { return *this; }
  void Init() override {}
  void Update() override {}
  void FixedUpdate() override {}

 private:
  template <class Map>
  static typename Map::mapped_type Lookup(const Map& buttons, typename Map::key_type tool) {
    auto it = buttons.find(tool);
    return it == buttons.end() ? nullptr : it->second;
  }
};

}  // namespace ZelkProject
