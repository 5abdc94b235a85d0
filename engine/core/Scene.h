#pragma once
// A loaded scene: a hidden root whose children are the scene's root objects.
// SceneManager keeps scenes by build index; loading one replaces the previous one
// at the end of the frame, except for objects marked to survive scene loads.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {

class Engine;

class Scene final {
 public:
  Scene(Engine& engine, int buildIndex, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  GameObject& root() { return *root_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  // Delivers OnDisable/OnDestroy to everything in the scene (before it is freed).
  void TearDown();

 private:
  int buildIndex_;
  std::string name_;
  std::unique_ptr<GameObject> root_;
};

class SceneManager final {
 public:
  using Builder = std::function<void(Scene&)>;

  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void Register(int buildIndex, std::string name, Builder builder);
  bool IsRegistered(int buildIndex) const { return builders_.count(buildIndex) != 0; }
  int sceneCountInBuildSettings() const { return static_cast<int>(builders_.size()); }

  // Takes effect when the frame's deferred changes are committed. `purpose` says what
  // the scene is opened for, to a scene that opens in more than one way (the settings
  // menu opened to rate the app); the scene reads it with loadPurpose().
  void LoadScene(int buildIndex, std::string purpose = {});
  // What the active scene was loaded for; empty for nothing in particular.
  const std::string& loadPurpose() const { return purpose_; }
  Scene* activeScene() const { return active_.get(); }
  // Holds objects marked to survive scene loads.
  Scene& persistentScene() { return *persistent_; }

  Event<Scene&> sceneLoaded;

  // Loop side: applies a pending load. True if a scene was loaded.
  bool CommitPendingLoad();
  // Ends every scene (engine shutdown).
  void UnloadAll();

 private:
  struct Entry {
    std::string name;
    Builder builder;
  };
  Engine& engine_;
  std::map<int, Entry> builders_;
  std::optional<int> pending_;
  std::string pendingPurpose_;
  std::string purpose_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
};

}  // namespace engine
