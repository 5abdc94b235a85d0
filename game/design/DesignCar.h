#pragma once
// The design stage of one car level: owns the three design tools (painting,
// stickers, wheel discs), keeps which one is active, passes the per-frame calls to it
// and can be paused while a choice popup is open.
//
// The car level drives it (it is not a component: the engine must not tick it outside
// stage three). Every switch to painting or stickers copies what the car picture
// shows, so the work of all tools adds up on the one picture.
#include <map>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/design/BrushRandom.h"
#include "game/design/IObjectScenThird.h"
#include "game/shell/Enumerators.h"

namespace ZelkProject {

class GameCar;
class PaintCar;

class DesignCar final {
 public:
  // `objScen` is the level's "ThirdRepair". Creates the tools; none is active yet.
  DesignCar(engine::GameObject& objScen, GameCar& car);
  ~DesignCar();
  DesignCar(const DesignCar&) = delete;
  DesignCar& operator=(const DesignCar&) = delete;

  // The design stage controller of the car level being played, or null.
  static DesignCar* Active();

  Enumerators::ToolsThird StateTool() const { return _stateTool; }
  // True from creation: the design stage never holds the level back.
  bool IsRepair() const { return _isRepair; }
  engine::GameObject& ObjScen() const { return *_objScen; }
  GameCar& Car() const { return car_; }
  // Null before the first switch.
  IObjectScenThird* ActiveTool() const { return _activeTool; }
  IObjectScenThird* Tool(Enumerators::ToolsThird kind) const;
  // The painting tool, whose colour the sticker tool takes.
  PaintCar* GetPaintCar() const;
  // While true the active tool gets no per-frame calls (a choice popup is open).
  bool IsPause = false;

  // Switching to the active tool again makes it start over (CreatingTexture again).
  void ChangeStateTool(Enumerators::ToolsThird state);
  void Update();
  void FixedUpdate();

 private:
  Enumerators::ToolsThird _stateTool = Enumerators::ToolsThird::PAINTING;
  std::map<Enumerators::ToolsThird, std::unique_ptr<IObjectScenThird>> _objectScenThirds;
  bool _isRepair = true;
  engine::Ref<engine::GameObject> _objScen;
  GameCar& car_;
  IObjectScenThird* _activeTool = nullptr;
  // The brush's grain, seeded from the engine's random source so a run with a fixed
  // seed paints the same pixels.
  BrushRandom random_;
};

}  // namespace ZelkProject
