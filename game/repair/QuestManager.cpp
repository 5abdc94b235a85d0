/*
 * Keeps the repair spots grouped by stage and then by tool name, each as a QestObject with its own
 * arrow. A spot is added once, has its arrow shown or hidden along with the others of its tool,
 * and is marked done through Complicting. CheckComplictQuest then tells the active car and the
 * game page when no spot of that tool is left.
 */
#include "game/repair/QuestManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/GamePage.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"

namespace ZelkProject {

QestObject::QestObject(engine::Transform& spot, const std::string& nameTool, bool complict, ISoundManager& sounds)
    : Complict(complict), sounds_(sounds) {
  engine::Engine& engine = spot.gameObject().engine();
  auto arrowTemplate = engine.Module<engine::Resources>().LoadRequired<engine::Template>("UI/Arrow");
  engine::GameObject& arrow = engine::Instantiate(*arrowTemplate, spot, false);
  _objArrow = arrow;
  // The wiring is marked by its icon, every other spot by its picture.
  arrow.transform().SetPosition(spot.gameObject().RequireChild(nameTool == "WIRE" ? "IconWire" : "Image").transform().position());
  // The offset is added to the position just copied, so a picture at x = 100 puts the arrow at x =
  // 115.
  if (nameTool == "GPL") arrow.transform().SetPosition(arrow.transform().position() + glm::vec3(15, 0, 0));
  // Unlike the GPL offset this replaces the copied position: the arrow sits at (0, 30, 0) relative
  // to the spot, wherever the picture is.
  if (nameTool == "WRENCH") arrow.transform().SetLocalPosition({0, 30, 0});
  Hide();
}

void QestObject::Show() {
  if (_objArrow && !Complict) _objArrow->SetActive(true);
}

void QestObject::Hide() {
  if (_objArrow) _objArrow->SetActive(false);
}

void QestObject::Complicting() {
  // Tested before the flag is set, so calling this again for a finished spot plays no second
  // sound.
  if (!Complict) sounds_.PlaySound(Enumerators::SoundCode::FIXED_CRASH_1, false, 0.8f);
  Complict = true;
  Hide();
}

QestObject& QuestManager::AddQestObject(Enumerators::StateRepair repair, const std::string& nameTool, engine::Transform& spot) {
  auto quest = std::make_unique<QestObject>(spot, nameTool, false, sounds_);
  // Taken before the move below empties the pointer. The object lives on the heap, so the returned
  // reference stays valid as the lists grow and ends with DistroyObject.
  QestObject& ref = *quest;
  ToolQuests& tools = _questObject[repair];
  auto it = std::find_if(tools.begin(), tools.end(), [&](auto& e) { return e.first == nameTool; });
  if (it == tools.end()) {
    tools.emplace_back(nameTool, std::vector<std::unique_ptr<QestObject>>{});
    it = std::prev(tools.end());
  }
  it->second.push_back(std::move(quest));
  return ref;
}

// Looks up without inserting, so asking about an unknown stage or tool leaves the map unchanged
// and gives null.
const std::vector<std::unique_ptr<QestObject>>* QuestManager::Find(Enumerators::StateRepair repair,
                                                                   const std::string& nameTool) const {
  auto stage = _questObject.find(repair);
  if (stage == _questObject.end()) return nullptr;
  for (auto& [name, list] : stage->second)
    if (name == nameTool) return &list;
  return nullptr;
}

void QuestManager::ShowArrow(Enumerators::StateRepair repair, const std::string& nameTool) {
  if (auto* list = Find(repair, nameTool))
    for (auto& q : *list) q->Show();
}

void QuestManager::HideArrow(Enumerators::StateRepair repair, const std::string& nameTool) {
  if (auto* list = Find(repair, nameTool))
    for (auto& q : *list) q->Hide();
}

// A tool with no registered spots counts as complete, because nothing is left to contradict it.
bool QuestManager::CheckingComplictQuest(Enumerators::StateRepair repair, const std::string& nameTool) const {
  if (auto* list = Find(repair, nameTool))
    for (auto& q : *list)
      if (!q->Complict) return false;
  return true;
}

// Does nothing until the tool's last spot is done. The car is told first and may then check its
// whole stage; the page retires the button afterwards, even when no level is active.
void QuestManager::CheckComplictQuest(Enumerators::StateRepair repair, const std::string& nameTool) {
  if (!CheckingComplictQuest(repair, nameTool)) return;
  if (GameCar* car = AppManager::GameManager().GetGameCarActiv()) {
    if (repair == Enumerators::StateRepair::Second) car->ChackFinalSecondStat();
    if (repair == Enumerators::StateRepair::First) car->ChackFinalFirstStat();
  }
  if (GamePage* page = AppManager::GameManager().Get().GamePage()) page->ConmlictQuest(nameTool);
}

}  // namespace ZelkProject
