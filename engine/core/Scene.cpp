/*
 * Builds scenes from registered builders and swaps the active one in two steps: LoadScene only
 * notes the request, and CommitPendingLoad later tears down the old scene, builds the new one and
 * announces it. The persistent scene is left alone by the swap and is torn down in UnloadAll.
 */
#include "engine/core/Scene.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Scene::Scene(Engine& engine, int buildIndex, std::string name)
    : buildIndex_(buildIndex), name_(std::move(name)), root_(std::make_unique<GameObject>(engine, "<scene " + name_ + ">")) {
  root_->isSceneRoot_ = true;
  root_->scene_ = this;
  root_->RefreshActive();
}

Scene::~Scene() { TearDown(); }

void Scene::TearDown() {
  if (root_) root_->TearDown();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& c : root_->children()) out.push_back(c.get());
  return out;
}

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      active_(std::make_unique<Scene>(engine, -1, "Untitled")),
      persistent_(std::make_unique<Scene>(engine, -2, "DontDestroyOnLoad")) {}

SceneManager::~SceneManager() { UnloadAll(); }

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  builders_[buildIndex] = Entry{std::move(name), std::move(builder)};
}

void SceneManager::LoadScene(int buildIndex, std::string purpose) {
  if (!IsRegistered(buildIndex)) throw Error("no scene with build index " + std::to_string(buildIndex));
  // A second request before the commit replaces the first.
  pending_ = buildIndex;
  pendingPurpose_ = std::move(purpose);
}

bool SceneManager::CommitPendingLoad() {
  if (!pending_) return false;
  int index = *pending_;
  // The request is taken before the builder runs: the builder can read its purpose, and a load it
  // asks for waits for the next commit.
  pending_.reset();
  purpose_ = std::exchange(pendingPurpose_, {});
  if (active_) {
    active_->TearDown();
    active_.reset();
  }
  const Entry& entry = builders_.at(index);
  active_ = std::make_unique<Scene>(engine_, index, entry.name);
  try {
    entry.builder(*active_);
  } catch (const std::exception& e) {
    // A failed build keeps the objects made so far, and sceneLoaded is still raised.
    engine_.ReportFailure("scene '" + entry.name + "' failed to build: " + e.what());
  }
  sceneLoaded.Invoke(*active_);
  return true;
}

void SceneManager::UnloadAll() {
  if (active_) active_->TearDown();
  active_.reset();
  if (persistent_) persistent_->TearDown();
}

}  // namespace engine
