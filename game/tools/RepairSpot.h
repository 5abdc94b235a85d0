#pragma once
// What every repair spot on the car does alike, whichever stage it belongs to: it owns
// one quest entry whose arrow points at it, is repaired once and plays its effect
// then, sees the held tool as the cursor object's first child, and when the last
// spot of its tool is done it sends the held tool home itself. CarHandle and
// CarDnoHandle add what their own tools do. A spot's pending timer steps end with it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "game/shell/Enumerators.h"

namespace ZelkProject {

class ClickPoint;
class ClickTool;
class HeldTool;
class QestObject;

class RepairSpot : public engine::Component {
 public:
  bool IsRepair() const { return isRepair_; }
  void SetIsRepair(bool repaired) { isRepair_ = repaired; }
  // Null until the spot's first frame.
  QestObject* Quest() const { return _qestObject; }
  // The cursor object, looked up on first use.
  engine::GameObject& Cursors();
  // The spot's tool's name as quests know it.
  virtual std::string ToolName() const = 0;

  void OnDestroy() override;

 protected:
  explicit RepairSpot(Enumerators::StateRepair stage) : stage_(stage) {}

  // The set-up every spot shares, on its first frame (the stage groups are hidden
  // until their stage begins): not repaired, its quest entry, its particle effect
  // "Image/Particle_Reg" if it has one.
  void SetUpSpot();
  // The held tool of kind T when the cursor object holds anything (null when what it
  // holds is of another kind); false when it holds nothing.
  template <class T>
  bool TakeHeldTool(engine::Ref<T>& tool) {
    engine::Transform& cursor = Cursors().transform();
    if (cursor.childCount() == 0) return false;
    tool = cursor.GetChild(0).gameObject().GetComponent<T>();
    return true;
  }
  // Repaired: the quest is done (its arrow goes, the repair sound plays) and the
  // spot's effect plays.
  void CompletionSteps();
  // When every spot of this tool is done, the held tool is let go of and glides home
  // without the player letting go.
  void SendToolHome(HeldTool* tool);
  // The car level's check of the stage being played.
  static void RecheckStage();
  // A tool's button on the tool bar, through the registry the buttons fill; null
  // while none is registered.
  static ClickPoint* ToolButton(Enumerators::Tools tool);
  static ClickTool* ToolButton(Enumerators::ToolsSecond tool);

  bool isRepair_ = false;
  QestObject* _qestObject = nullptr;
  engine::Ref<engine::ParticleSystem> _particleSystem;

 private:
  Enumerators::StateRepair stage_;
  engine::Ref<engine::GameObject> _cursor;
};

}  // namespace ZelkProject
