#pragma once
// Plays an animator controller on its object: keeps the bool parameters, the current
// state and its time, follows transitions, writes the current clip's keyed properties
// of the object and the objects below it, and calls animation events by method name
// on the components of its own object. Advances in Update by the scaled frame time
// times `speed` (0 freezes it where it is).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

struct Sprite;

class Animator final : public Component {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller);

  // Starts over with the controller's parameter defaults in its default state.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  // An unknown parameter is logged and ignored (GetBool: false).
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  float speed() const { return speed_; }
  // Negative speeds are taken as 0: clips play forwards only.
  void SetSpeed(float speed);

  // Jumps to a state (from the given normalised time); its pose shows in the next
  // Update. Unknown state names are the engine's error.
  void Play(std::string_view stateName, float normalizedTime = 0);
  // Empty without a controller.
  const std::string& currentStateName() const;
  bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }
  // Time in the current state over its clip's length; past 1 once a clip has played
  // through (its integer part counts the passes of a looping clip). A clip of no
  // length is at 1 at once.
  float normalizedTime() const;
  // Seconds since the current state was entered, at its own speed.
  double stateTime() const { return time_; }

  void OnEnable() override;
  void Update() override;

 private:
  struct BindingState {
    Ref<GameObject> object;
    bool captured = false;  // the default below was read from the scene
    bool warned = false;
    float defaultValue = 0;
    std::shared_ptr<const Sprite> defaultSprite;
    long lastKey = -1;  // sprite key last written in this state
  };

  void Enter(int state, float normalizedTime);
  void ApplyPose();
  void FireEvents(const AnimClip& clip, double t0, double t1, bool inclusive);
  int PickTransition(double t0, double t1, bool inclusive) const;
  float Normalized(const AnimClip& clip, double time) const;
  GameObject* Target(int binding);
  float Read(GameObject& o, AnimChannel channel) const;
  void Write(GameObject& o, AnimChannel channel, float value);
  std::shared_ptr<const Sprite> LoadSprite(const std::string& path);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<bool> parameters_;
  std::vector<BindingState> bindings_;
  std::vector<std::string> warnedEvents_;
  int state_ = -1;
  double time_ = 0;
  bool fresh_ = false;   // entered and not yet advanced: events at the very start still fire
  long generation_ = 0;  // counts state entries, so an event that switches state is noticed
  float speed_ = 1;
};

}  // namespace engine
