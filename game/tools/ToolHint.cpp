/*
 * Counts the seconds without a touch and then places an arrow over whatever Target picks. Update
 * asks for the target each frame; a touch or a missing target sets the count back to zero and
 * hides the arrow. The pointer listener just raises a flag that Update reads and clears, and its
 * subscription lasts from Awake to OnDestroy.
 */
#include "game/tools/ToolHint.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/GamePage.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/tools/HeldTool.h"

namespace ZelkProject {

using StateRepair = Enumerators::StateRepair;

namespace {

// The middle of the top edge of what an object draws (its position if it draws nothing).
glm::vec3 TopOf(const engine::GameObject& o) {
  const auto* picture = o.GetComponent<engine::Image>();
  if (!picture) return o.transform().position();
  const engine::Rect r = picture->LocalRect();
  // The rectangle is local, so the point goes through the object's transform: x -50, width 100, y
  // -20 and height 40 give the local point (0, 20).
  return o.transform().TransformPoint({r.x + r.width / 2, r.y + r.height, 0});
}

}  // namespace

void ToolHint::Awake() {
  if (!Arrow) throw engine::Error("hint '" + gameObject().Path() + "' has no arrow");
  Arrow->transform().SetParent(FindCursor(engine()).transform().parent(), true);
  Arrow->SetActive(false);
  engine().pointerEvent.Subscribe({this, &ToolHint::OnPointer});
}

void ToolHint::OnDestroy() { engine().pointerEvent.Unsubscribe({this, &ToolHint::OnPointer}); }

void ToolHint::OnPointer(const engine::InputEvent& e) {
  if (e.type == engine::InputEvent::Type::PointerDown) touched_ = true;
}

void ToolHint::OnDisable() {
  idle_ = 0;
  if (Arrow) Arrow->SetActive(false);
}

engine::GameObject* ToolHint::Target() const {
  GameManager& game = AppManager::GameManager().Get();
  GameCar* car = game.GetGameCarActiv();
  GamePage* page = game.GamePage();
  if (!car || !page || !page->IsShown()) return nullptr;
  const StateRepair stage = car->StateRepair();
  if (stage != StateRepair::First && stage != StateRepair::Second) return nullptr;
  if (AppManager::QuestManager().isWorking()) return nullptr;
  if (FindCursor(engine()).transform().childCount() > 0) return nullptr;  // a tool is out
  // Tested after the check for a held tool, so "next" is not pointed at while a tool is still out.
  if (page->ButtonActiv()) return &page->ButtonNext().gameObject();
  for (const auto& button : stage == StateRepair::First ? page->ToolFirst() : page->ToolSecond()) {
    if (!button || !button->activeInHierarchy()) continue;
    auto* tool = button->GetComponent<HeldTool>();
    // A finished tool is switched off; one gliding home is not picked yet.
    if (!tool || !tool->enabled() || tool->isActive) continue;
    // The slot is preferred to the tool itself; the button serves when the tool has no recorded
    // home.
    return tool->HomeParent() ? &tool->HomeParent()->gameObject() : button.Get();
  }
  return nullptr;
}

void ToolHint::Update() {
  engine::GameObject* target = Target();
  // The flag catches a press that began and ended between two frames, which PointerHeld alone
  // would miss.
  const bool touched = touched_ || engine().input().PointerHeld();
  touched_ = false;
  if (touched || !target) {
    idle_ = 0;
    if (Arrow) Arrow->SetActive(false);
    return;
  }
  idle_ += engine().time().deltaTime();
  if (idle_ < Delay || !Arrow) return;
  // Placed anew each frame, so the arrow follows when the target moves or another one takes its
  // place.
  Arrow->transform().SetPosition(TopOf(*target) + glm::vec3(0, Gap, 0));
  Arrow->SetActive(true);
}

}  // namespace ZelkProject
