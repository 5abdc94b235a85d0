#pragma once
// Repair quests: every repair spot of stages one and two registers under its stage and
// tool name; while a tool is held an arrow points at each of its spots still to do.
// Also the flag that tells the game page a repair is being worked on.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "game/shell/Enumerators.h"
#include "game/shell/IService.h"

namespace ZelkProject {

class ISoundManager;

class QestObject {
 public:
  // Places an arrow over the spot's picture (the child "Image"; the wiring's "IconWire"), hidden.
  QestObject(engine::Transform& spot, const std::string& nameTool, bool complict, ISoundManager& sounds);

  bool Complict = false;
  void Show();
  void Hide();
  // The spot's repair is done: the reward sound once, then the arrow goes.
  void Complicting();
  engine::GameObject* Arrow() const { return _objArrow.Get(); }

 private:
  engine::Ref<engine::GameObject> _objArrow;
  ISoundManager& sounds_;
};

class IQuestManager {
 public:
  virtual ~IQuestManager() = default;
  virtual QestObject& AddQestObject(Enumerators::StateRepair repair, const std::string& nameTool, engine::Transform& spot) = 0;
  virtual void DistroyObject() = 0;
  virtual void ShowArrow(Enumerators::StateRepair repair, const std::string& nameTool) = 0;
  virtual void HideArrow(Enumerators::StateRepair repair, const std::string& nameTool) = 0;
  virtual void CheckComplictQuest(Enumerators::StateRepair repair, const std::string& nameTool) = 0;
  virtual bool CheckingComplictQuest(Enumerators::StateRepair repair, const std::string& nameTool) const = 0;
  virtual bool isWorking() const = 0;
  virtual void SetIsWorking(bool working) = 0;
};

class QuestManager final : public IService, public IQuestManager {
 public:
  explicit QuestManager(ISoundManager& sounds) : sounds_(sounds) {}

  QestObject& AddQestObject(Enumerators::StateRepair repair, const std::string& nameTool, engine::Transform& spot) override;
  void DistroyObject() override { _questObject.clear(); }
  void ShowArrow(Enumerators::StateRepair repair, const std::string& nameTool) override;
  void HideArrow(Enumerators::StateRepair repair, const std::string& nameTool) override;
  void CheckComplictQuest(Enumerators::StateRepair repair, const std::string& nameTool) override;
  bool CheckingComplictQuest(Enumerators::StateRepair repair, const std::string& nameTool) const override;
  bool isWorking() const override { return isWorking_; }
  void SetIsWorking(bool working) override { isWorking_ = working; }

  void Init() override {}
  void Update() override {}
  void FixedUpdate() override {}

 private:
  using ToolQuests = std::vector<std::pair<std::string, std::vector<std::unique_ptr<QestObject>>>>;
  const std::vector<std::unique_ptr<QestObject>>* Find(Enumerators::StateRepair repair, const std::string& nameTool) const;

  bool isWorking_ = false;
  std::map<Enumerators::StateRepair, ToolQuests> _questObject;
  ISoundManager& sounds_;
};

}  // namespace ZelkProject
