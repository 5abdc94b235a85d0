/*
 * Registers a reader that fills a ParticleSystem from a template's fields. The reader copies the
 * component's current settings, overwrites them field by field, hands the copy back in one call
 * and then sets the sprite. Ranges and bursts are parsed here from raw JSON, because they accept
 * shapes of their own.
 */
#include "engine/fx/FxRegistration.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

namespace {

// A range written as one number (both ends) or [min, max].
bool ReadRange(FieldReader& f, const char* key, float& min, float& max) {
  // An absent key returns false and leaves both ends as they were, so the defaults in
  // ParticleSettings stand.
  const nlohmann::json* v = f.Raw(key);
  if (!v) return false;
  if (v->is_number()) {
    min = max = v->get<float>();
  } else if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number()) {
    min = (*v)[0].get<float>();
    max = (*v)[1].get<float>();
    // Equal ends pass: 2 gives 2 to 2, [1, 3] gives 1 to 3, and [3, 1] is reported.
    if (max < min) f.Fail(key, "the range's maximum is below its minimum");
  } else {
    f.Fail(key, "expected a number or [min, max]");
  }
  return true;
}

void ReadSettings(ParticleSettings& s, FieldReader& f) {
  f.Read("duration", s.duration);
  if (s.duration <= 0) f.Fail("duration", "must be positive");
  f.Read("looping", s.looping);
  f.Read("playOnAwake", s.playOnAwake);
  f.Read("worldSpace", s.worldSpace);
  f.Read("maxParticles", s.maxParticles);
  f.Read("rateOverTime", s.rateOverTime);
  if (const nlohmann::json* bursts = f.Raw("bursts")) {
    // [[time, count], ...]
    if (!bursts->is_array()) f.Fail("bursts", "expected [[time, count], ...]");
    for (const auto& b : *bursts) {
      // The time may be a fraction but the count must be a JSON integer: [0.5, 20] passes, [0.5,
      // 20.0] does not.
      if (!b.is_array() || b.size() != 2 || !b[0].is_number() || !b[1].is_number_integer())
        f.Fail("bursts", "expected [[time, count], ...]");
      // Appends to the bursts already in the settings rather than replacing them.
      s.bursts.push_back({b[0].get<float>(), b[1].get<int>()});
    }
  }
  ReadRange(f, "lifetime", s.lifetimeMin, s.lifetimeMax);
  ReadRange(f, "startSpeed", s.speedMin, s.speedMax);
  f.Read("direction", s.direction);
  f.Read("spread", s.spread);
  f.Read("radius", s.radius);
  f.Read("gravity", s.gravity);
  f.Read("startSize", s.startSize);
  f.Read("endSize", s.endSize);
  f.Read("startColor", s.startColor);
  f.Read("endColor", s.endColor);
  ReadRange(f, "startRotation", s.rotationMin, s.rotationMax);
  ReadRange(f, "rotationSpeed", s.rotationSpeedMin, s.rotationSpeedMax);
}

}  // namespace

void RegisterFxComponents(ComponentRegistry& registry) {
  // Fields: the names of ParticleSettings ("lifetime", "startSpeed", "startRotation"
  // and "rotationSpeed" are ranges) and "sprite" (resource path).
  registry.Register<ParticleSystem>("ParticleSystem", [](ParticleSystem& p, FieldReader& f) {
    ParticleSettings s = p.settings();
    ReadSettings(s, f);
    p.SetSettings(std::move(s));
    std::shared_ptr<const Sprite> sprite;
    // The component keeps its present sprite unless the read reports success.
    if (f.Read("sprite", sprite)) p.SetSprite(std::move(sprite));
  });
}

}  // namespace engine
