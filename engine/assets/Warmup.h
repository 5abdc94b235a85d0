#pragma once
// Gets pictures ready ahead of their first use, a slice of work per frame, so that
// showing a page or a car for the first time costs no decoding or uploading in that
// frame. The engine runs it after every frame for at most its budget (at least one
// piece of work, a decode or an upload, when any waits); a loader (the logo scene)
// may also drive it with Step.
//
// What AddTemplate and AddPicture queued is held until Release, so that the scene
// that uses it later finds it loaded and decoded. What AddObject queued is only
// watched: it goes with its objects (a car's pictures with the car).
#include <chrono>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class GameObject;
class Resources;
class Texture;

class Warmup final : public EngineModule {
 public:
  explicit Warmup(Engine& engine);
  ~Warmup() override;
  Warmup(const Warmup&) = delete;
  Warmup& operator=(const Warmup&) = delete;

  // The template (loaded now, nested templates with it) and every picture its
  // fields name.
  void AddTemplate(std::string_view path);
  // One picture by resource path (of a sprite or a texture); nothing if there is none.
  void AddPicture(std::string_view path);
  // The pictures an object tree shows (images, sprite renderers, particle effects):
  // the root's, shown or not (a page waiting to be shown), and those below it but for
  // objects inactive in themselves and what is below them: an object a template
  // keeps hidden (the sticker sheets of a car) may never be shown.
  void AddObject(GameObject& root);
  // The same pictures prepared at once, before this returns (what the first frame of
  // a scene shows, when nothing could read it ahead).
  void PrepareNow(GameObject& root);

  // The most the engine spends on it after a frame; zero stops it.
  void SetBudget(std::chrono::microseconds budget) { budget_ = budget; }
  std::chrono::microseconds budget() const { return budget_; }
  // Prepares queued pictures (decodes them, then Backend::Prepare) until `budget` has
  // passed (one piece of work at least, if any waits); true when nothing is left.
  bool Step(std::chrono::microseconds budget);
  bool Done() const { return queue_.empty(); }
  // Pictures queued since the last Release, and how many of them are ready.
  std::size_t queued() const { return queued_; }
  std::size_t prepared() const { return queued_ - queue_.size(); }
  // Lets go of what AddTemplate and AddPicture hold; what nothing else uses is freed.
  void Release();

 private:
  void Queue(const std::shared_ptr<const Texture>& texture, bool hold);
  void AfterFrame();

  Engine& engine_;
  Resources& resources_;
  std::chrono::microseconds budget_{4000};
  std::deque<std::weak_ptr<const Texture>> queue_;
  std::vector<std::shared_ptr<const Texture>> held_;
  std::size_t queued_ = 0;
  bool yielded_ = false;  // the last frame was left alone
};

}  // namespace engine
