#pragma once
// An animator controller: bool parameters, states each playing one clip, and the
// transitions between them. Read-only once loaded, so every Animator using the same
// file shares one. The file format is described in ANIMATOR.md.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a curve drives. Vector properties of the file ("position", "color") are split
// into one channel per component, so every curve is a list of numbers in time.
enum class AnimChannel {
  PositionX,
  PositionY,
  PositionZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  RotationZ,  // degrees
  ColorR,
  ColorG,
  ColorB,
  ColorA,
  Active,  // stepped: 0 or 1
  Sprite,  // stepped: index into the curve's sprite paths
};

// Numbers are interpolated linearly; activation and sprites hold a key's value until
// the next key.
bool IsStepped(AnimChannel channel);

// One property of one object, keyed by the object's path below the animator's object
// ("" is that object itself).
struct AnimBinding {
  std::string path;
  AnimChannel channel;
};

struct AnimCurve {
  int binding = 0;  // index into AnimatorController::bindings
  std::vector<float> times;
  std::vector<float> values;         // Sprite: index into `sprites`, -1 for no sprite
  std::vector<std::string> sprites;  // Sprite channel only: resource paths

  // The value at `time` (seconds within the clip).
  float Evaluate(float time) const;
  // Index of the key in force at `time` (the last key not after it; 0 before the first).
  std::size_t KeyAt(float time) const;
};

struct AnimEvent {
  float time = 0;
  std::string function;  // a method name, called through GameObject::SendMessage
};

// The shortest clip length a controller may give: far below a frame, far above the
// lengths that only arise from a typo or a hostile file.
inline constexpr float kMinClipLength = 0.001f;  // messages say "0.001 seconds"

struct AnimClip {
  float length = 0;  // seconds
  bool loop = false;
  std::vector<AnimCurve> curves;
  std::vector<AnimEvent> events;  // by time
};

struct AnimCondition {
  int parameter = 0;
  bool value = true;
};

struct AnimTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;
  int to = 0;
  std::vector<AnimCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 0;  // normalised time of the source state
};

struct AnimState {
  std::string name;
  float speed = 1;
  AnimClip clip;
  // Per binding of the controller: whether this state's clip keys it.
  std::vector<bool> keys;
};

struct AnimParameter {
  std::string name;
  bool defaultValue = false;
};

struct AnimatorController {
  std::string source;  // file name for messages
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;
  int defaultState = 0;
  std::vector<AnimTransition> transitions;  // in file order
  std::vector<AnimBinding> bindings;

  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
};

// Reads a controller from its JSON text. Throws engine::Error naming `sourceName` and
// the place in the document.
std::shared_ptr<const AnimatorController> LoadController(std::string_view text, std::string sourceName);

}  // namespace engine
