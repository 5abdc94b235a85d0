#pragma once
// A particle effect: emits particles from its object by rate and bursts, moves them
// by their speed and gravity, and fades their size and colour over their lifetime.
// The particles are plain data the scene renderer draws with the emitter's sprite.
// Play, Stop and Pause act on the particle systems of the objects below too.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/assets/Color.h"
#include "engine/core/Component.h"

namespace engine {

struct Sprite;

struct Particle {
  glm::vec3 position{0, 0, 0};  // world
  glm::vec3 velocity{0, 0, 0};  // world units per second
  float size = 1;               // world units, the side of the drawn square
  float rotation = 0;           // degrees about z
  float rotationSpeed = 0;      // degrees per second
  Color color = Color::White();
  float age = 0;  // seconds
  float lifetime = 1;
};

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 0;
};

// The emitter, as a template sets it.
struct ParticleSettings {
  float duration = 5;  // one emission cycle, seconds
  bool looping = true;
  bool playOnAwake = true;  // plays each time the object becomes active
  bool worldSpace = false;  // false: the particles move with the emitter
  int maxParticles = 1000;

  float rateOverTime = 10;  // particles per second
  std::vector<ParticleBurst> bursts;

  float lifetimeMin = 5, lifetimeMax = 5;
  float speedMin = 5, speedMax = 5;
  // The cone particles leave in: its axis in degrees in the emitter's frame
  // (90 is up), and its full opening angle.
  float direction = 90;
  float spread = 25;
  float radius = 0;         // particles start at random points of a disc of this radius
  glm::vec2 gravity{0, 0};  // world units per second squared

  float startSize = 1, endSize = 1;
  Color startColor = Color::White(), endColor = Color::White();
  float rotationMin = 0, rotationMax = 0;            // start rotation, degrees
  float rotationSpeedMin = 0, rotationSpeedMax = 0;  // degrees per second
};

class ParticleSystem final : public Component {
 public:
  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSettings settings) : settings_(std::move(settings)) {}

  const ParticleSettings& settings() const { return settings_; }
  // Takes effect for particles emitted from now on.
  void SetSettings(ParticleSettings settings) { settings_ = std::move(settings); }
  // The picture every particle shows, tinted by its colour; null: a plain square.
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }

  // Starts a new cycle, or resumes a paused one.
  void Play(bool withChildren = true);
  // Stops emitting; the particles out live out their lifetime (unless cleared).
  void Stop(bool withChildren = true, bool clear = false);
  // Freezes emission and particles where they are.
  void Pause(bool withChildren = true);
  // Removes every particle; playing goes on.
  void Clear(bool withChildren = true);
  // Emits `count` particles now, whatever the state.
  void Emit(int count);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isPaused() const { return state_ == State::Paused; }
  // Emitting, or particles left (here or below).
  bool isAlive(bool withChildren = true) const;
  bool isEmitting() const { return state_ == State::Playing && (settings_.looping || cycleTime_ < settings_.duration); }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }

  const std::vector<Particle>& particles() const { return particles_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum class State { Stopped, Playing, Paused };

  template <class F>
  void ForEach(bool withChildren, F&& f);
  void PlaySelf();
  void StopSelf(bool clear);
  void PauseSelf();
  void Simulate(float dt);
  void EmitFromCycle(float t0, float t1);
  void Spawn(int count);
  // Carries particles along when the emitter moved since the last frame (local space).
  void FollowEmitter();

  ParticleSettings settings_;
  std::shared_ptr<const Sprite> sprite_;
  std::vector<Particle> particles_;
  State state_ = State::Stopped;
  State pausedFrom_ = State::Stopped;
  float cycleTime_ = 0;
  float emitDebt_ = 0;  // fraction of a particle owed by the rate
  bool hasLastMatrix_ = false;
  glm::mat4 lastMatrix_{1};
};

}  // namespace engine
