/*
 * Runs the effect once per Update: particles are first carried along with the emitter, then aged
 * and moved, and last the new ones for the elapsed slice of the cycle are added, so these start at
 * age 0. Emission by rate and burst needs the Playing state, but a stopped system still simulates
 * the particles it has left. Public controls fan out through ForEach to the Self methods, which
 * change one system only.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

Color Mix(const Color& a, const Color& b, float u) {
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
}

}  // namespace

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  f(*this);
  // Inactive ones too, so a stopped effect does not come back playing when shown.
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true))
    if (p != this) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}
void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForEach(withChildren, [clear](ParticleSystem& p) { p.StopSelf(clear); });
}
void ParticleSystem::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) { p.PauseSelf(); });
}
void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) {
    p.particles_.clear();
    p.emitDebt_ = 0;
  });
}

void ParticleSystem::PlaySelf() {
  // Resuming keeps the cycle time and emission debt. A system paused while stopped falls through
  // and starts a new cycle.
  if (state_ == State::Paused && pausedFrom_ == State::Playing) {
    state_ = State::Playing;
    return;
  }
  if (state_ == State::Playing) return;
  state_ = State::Playing;
  cycleTime_ = 0;
  emitDebt_ = 0;
}

void ParticleSystem::StopSelf(bool clear) {
  state_ = State::Stopped;
  emitDebt_ = 0;
  if (clear) particles_.clear();
}

void ParticleSystem::PauseSelf() {
  // A second pause must not overwrite pausedFrom_, or Play could no longer tell that it should
  // resume.
  if (state_ == State::Paused) return;
  pausedFrom_ = state_;
  state_ = State::Paused;
}

bool ParticleSystem::isAlive(bool withChildren) const {
  bool emitting = (state_ == State::Playing || (state_ == State::Paused && pausedFrom_ == State::Playing)) &&
                  (settings_.looping || cycleTime_ < settings_.duration);
  if (!particles_.empty() || emitting) return true;
  if (withChildren)
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true))
      if (p != this && p->isAlive(false)) return true;
  return false;
}

void ParticleSystem::Emit(int count) { Spawn(count); }

void ParticleSystem::OnEnable() {
  // The next FollowEmitter only records the matrix, so a move made while inactive is not applied
  // to particles.
  hasLastMatrix_ = false;
  if (settings_.playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  // Nothing is shown or simulated while the object is inactive; coming back starts afresh.
  StopSelf(true);
}

void ParticleSystem::Update() {
  // Comes before the pause check, so paused particles still travel with their emitter.
  FollowEmitter();
  if (state_ == State::Paused) return;
  float dt = engine().time().deltaTime();
  if (dt <= 0) return;
  Simulate(dt);
  if (state_ != State::Playing) return;

  // With duration 5, time 4.9 and a step of 0.3, the loop emits for [4.9, 5), then for [0, 0.2),
  // and leaves the cycle at 0.2. The duration guard keeps a tiny cycle from spinning the loop.
  float t0 = cycleTime_, t1 = cycleTime_ + dt;
  if (settings_.looping && settings_.duration > 1e-3f) {
    // Each cycle repeats its bursts; a long frame may cross a cycle's end.
    while (t1 >= settings_.duration) {
      EmitFromCycle(t0, settings_.duration);
      t0 = 0;
      t1 -= settings_.duration;
    }
    EmitFromCycle(t0, t1);
    cycleTime_ = t1;
  } else {
    EmitFromCycle(t0, std::min(t1, settings_.duration));
    // Once clamped to the duration, later slices are empty and emit nothing; the state turns to
    // Stopped when the last particle is gone.
    cycleTime_ = std::min(t1, settings_.duration);
    if (cycleTime_ >= settings_.duration && particles_.empty()) state_ = State::Stopped;
  }
}

void ParticleSystem::EmitFromCycle(float t0, float t1) {
  if (t1 <= t0) return;
  // Carries fractions between frames: at rate 10 and 0.016 s a frame adds 0.16, so the seventh
  // reaches 1.12, emits one and keeps 0.12.
  emitDebt_ += std::max(0.0f, settings_.rateOverTime) * (t1 - t0);
  int count = static_cast<int>(std::floor(emitDebt_));
  emitDebt_ -= static_cast<float>(count);
  // Bursts due in [t0, t1): one at 0 goes off in the first frame of each cycle.
  for (const ParticleBurst& b : settings_.bursts)
    if (b.time >= t0 && b.time < t1) count += std::max(0, b.count);
  Spawn(count);
}

void ParticleSystem::Spawn(int count) {
  // Particles above the limit are dropped, not owed to later frames.
  count = std::min(count, settings_.maxParticles - static_cast<int>(particles_.size()));
  if (count <= 0) return;
  // Brings existing particles and the stored matrix up to date first; otherwise the next follow
  // would shift the new ones by a move made before their birth.
  FollowEmitter();
  Random& random = engine().random();
  const ParticleSettings& s = settings_;
  Transform& t = transform();
  glm::vec3 origin = t.position();
  float axis = t.eulerAngles().z + s.direction;
  for (int i = 0; i < count; ++i) {
    Particle p;
    float angle = glm::radians(axis + random.Range(-s.spread / 2, s.spread / 2));
    float speed = random.Range(s.speedMin, s.speedMax);
    p.velocity = glm::vec3(std::cos(angle), std::sin(angle), 0) * speed;
    p.position = origin;
    if (s.radius > 0) {
      // The square root spreads points evenly over the disc: a quarter of them fall within half
      // the radius, as that holds a quarter of the area.
      float r = s.radius * std::sqrt(random.Value());
      float a = random.Value() * 2 * 3.14159265f;
      p.position += glm::vec3(std::cos(a), std::sin(a), 0) * r;
    }
    // A particle of no lifetime would never be seen; keep it for one short moment.
    p.lifetime = std::max(1e-3f, random.Range(s.lifetimeMin, s.lifetimeMax));
    p.rotation = random.Range(s.rotationMin, s.rotationMax);
    p.rotationSpeed = random.Range(s.rotationSpeedMin, s.rotationSpeedMax);
    p.size = s.startSize;
    p.color = s.startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  const ParticleSettings& s = settings_;
  glm::vec3 gravity(s.gravity, 0);
  std::erase_if(particles_, [&](Particle& p) {
    p.age += dt;
    if (p.age >= p.lifetime) return true;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.rotationSpeed * dt;
    float u = p.age / p.lifetime;
    // Uses the settings of the moment, so changed sizes and colours also reach particles already
    // out.
    p.size = s.startSize + (s.endSize - s.startSize) * u;
    p.color = Mix(s.startColor, s.endColor, u);
    return false;
  });
}

void ParticleSystem::FollowEmitter() {
  glm::mat4 m = transform().localToWorldMatrix();
  if (!settings_.worldSpace && hasLastMatrix_ && m != lastMatrix_ && !particles_.empty()) {
    // Undoes the old placement and applies the new: an emitter moved from x = 1 to 3 takes a
    // particle at 2 to 4.
    glm::mat4 delta = m * glm::inverse(lastMatrix_);
    // Dropping the translation leaves velocity turned and scaled, but not shifted.
    glm::mat3 linear(delta);
    float turn = glm::degrees(std::atan2(linear[0][1], linear[0][0]));
    for (Particle& p : particles_) {
      p.position = glm::vec3(delta * glm::vec4(p.position, 1));
      p.velocity = linear * p.velocity;
      p.rotation += turn;
    }
  }
  // Recorded in world space too, so switching to local later starts from a current matrix.
  lastMatrix_ = m;
  hasLastMatrix_ = true;
}

}  // namespace engine
