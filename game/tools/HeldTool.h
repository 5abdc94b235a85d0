#pragma once
// What every tool on the game page's tool bar does alike, whichever stage it serves:
// a press picks it up under the cursor object, which then follows the pointer (unless
// a spot holds the tool in place); letting go sends it gliding home; on arrival it
// goes back under its slot, the bar and the back button take touches again and the
// tool's quest is checked. While it is held, its touch zones on the car take the
// pointer, so that its spots notice it. ClickPoint and ClickTool add what their own
// tools do on top.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "game/shell/Enumerators.h"

namespace ZelkProject {

class ControllTools;
class GameCar;

// The scene object a held tool hangs under, looked up by its name "Cursor".
engine::GameObject& FindCursor(engine::Engine& engine);

class HeldTool : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
 public:
  engine::Ref<engine::GameObject> Cursor;
  engine::Ref<engine::Canvas> Canvas;
  engine::Ref<engine::Image> Image;
  // Set by a spot while it holds the tool in place.
  bool IsStopCursor = false;
  // Gliding home.
  bool isActive = false;

  engine::Transform* HomeParent() const { return _transform.Get() ? &_transform->transform() : nullptr; }
  glm::vec3 HomePosition() const { return _pos; }
  // The tool's name as quests know it ("MOLOTOK", "WRENCH", ...).
  virtual std::string ToolName() const = 0;

  // The return check: glides towards home while isActive, then arrives.
  void Update() override;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override { DragMove(eventData); }
  void OnEndDrag(engine::PointerEventData&) override { Release(); }
  void OnPointerUp(engine::PointerEventData&) override { Release(); }

  // Lets go of the tool, by its kind; the spots call it to send the tool home. Both
  // the drag's end and the pointer's rise come for one gesture: running it twice
  // changes nothing further.
  virtual void Release() = 0;
  // Whether the tool's touch zones on the car being played take the pointer.
  void SetActivRaycastTarget(bool isActiv);
  // One glide step towards home.
  void LerpPos();
  // The game page's back button: off while a tool is out or a spot works with it.
  static void SetBackInteractable(bool interactable);

 protected:
  HeldTool(Enumerators::StateRepair stage, float heldScale) : stage_(stage), heldScale_(heldScale) {}

  // Binds the tool to the scene as it stands: the cursor object, its slot on the bar
  // and its place there (home), the main canvas, its picture, the bar's switch.
  void BindHome();
  // What the press does before the pick-up (the tool's own bookkeeping).
  virtual void OnPress() {}
  // The tool's own part of the pick-up, before it is hung under the cursor object:
  // where it sits from the pointer, which pictures show.
  virtual void Hold() = 0;
  // One drag movement; the cursor object jumps to the pointer unless a spot holds the
  // tool. A tool that carries more than itself adds to it.
  virtual void DragMove(engine::PointerEventData& eventData);
  // The cursor object to the pointer unless a spot holds the tool; false when held.
  bool FollowPointer(glm::vec3& world);
  // The tool's own part of the arrival, before the quest is checked.
  virtual void OnArrive() {}
  // The tool's touch zones in the car level, or null when the car has none for it.
  virtual std::vector<engine::Ref<engine::Image>>* TouchZones(GameCar& car) = 0;

  // Away from its slot (compared by name) the tool shrinks to `scale` for the glide.
  void ShrinkAwayFromHome(float scale);

  // The pick-up was done on pointer-down, so the drag-begin that follows is ignored.
  bool _isActivDrag = false;
  engine::Ref<engine::GameObject> _transform;
  glm::vec3 _pos{0, 0, 0};
  engine::Ref<ControllTools> _controllTools;

 private:
  // Hangs the tool under the cursor object, the bar off, the arrows at its spots.
  void PickUp();
  void Arrive();

  Enumerators::StateRepair stage_;
  float heldScale_;
};

}  // namespace ZelkProject
