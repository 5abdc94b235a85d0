/*
 * Moves an animator through its controller's states and writes the keyed values onto its object
 * and those below it. When time advances, Update first calls the events the step passed, then
 * looks for a transition, then writes the pose; an event may switch the state, so each stage
 * depends on the one before. Enter starts a state and raises generation_, by which Update and
 * FireEvents notice a switch made inside an event. Target finds the object behind a binding and
 * keeps the scene's first value, which Enter puts back when a state does not key it.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animatable.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  parameters_.clear();
  bindings_.clear();
  state_ = -1;
  time_ = 0;
  fresh_ = false;
  // Raised even if Enter is not reached below, so an event that swaps or removes the controller
  // stops the remaining events of its step.
  ++generation_;
  if (!controller_) return;
  for (const AnimParameter& p : controller_->parameters) parameters_.push_back(p.defaultValue);
  // One slot for each controller binding, at the same index. Enter walks them, so they must exist
  // before it is called.
  bindings_.resize(controller_->bindings.size());
  state_ = controller_->defaultState;
  fresh_ = true;
  // Not yet in a hierarchy (a template being built): OnEnable enters the state.
  if (isActiveAndEnabled()) Enter(controller_->defaultState, 0);
}

void Animator::SetBool(std::string_view name, bool value) {
  int i = controller_ ? controller_->FindParameter(name) : -1;
  if (i < 0) {
    Log::Warning("animator on '" + gameObject().Path() + "' has no parameter '" + std::string(name) + "'");
    return;
  }
  // Only stores the value: transitions read it in the next Update that advances time, so setting
  // and clearing a parameter between two updates has no effect.
  parameters_[i] = value;
}

bool Animator::GetBool(std::string_view name) const {
  int i = controller_ ? controller_->FindParameter(name) : -1;
  if (i < 0) {
    Log::Warning("animator on '" + gameObject().Path() + "' has no parameter '" + std::string(name) + "'");
    return false;
  }
  return parameters_[i];
}

bool Animator::HasParameter(std::string_view name) const { return controller_ && controller_->FindParameter(name) >= 0; }

// The comparison is false for NaN too, so that also ends as 0.
void Animator::SetSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }

void Animator::Play(std::string_view stateName, float normalizedTime) {
  int s = controller_ ? controller_->FindState(stateName) : -1;
  if (s < 0)
    throw Error("animator on '" + gameObject().Path() + "' has no state '" + std::string(stateName) + "'" +
                (controller_ ? " (" + controller_->source + ")" : std::string(" (no controller)")));
  Enter(s, normalizedTime);
}

const std::string& Animator::currentStateName() const {
  // Static, because the function returns a reference, which must outlive the call.
  static const std::string none;
  return state_ >= 0 ? controller_->states[state_].name : none;
}

float Animator::Normalized(const AnimClip& clip, double time) const {
  // A clip without length counts as finished, so an exit time up to 1 is met in the first step.
  return clip.length > 0 ? static_cast<float>(time / clip.length) : 1.0f;
}

float Animator::normalizedTime() const { return state_ >= 0 ? Normalized(controller_->states[state_].clip, time_) : 0; }

void Animator::OnEnable() {
  // Coming back into the hierarchy starts over in the default state; the parameters
  // keep what the game set.
  if (controller_) Enter(controller_->defaultState, 0);
}

void Animator::Enter(int state, float normalizedTime) {
  const AnimState& s = controller_->states[state];
  state_ = state;
  // Normalised time becomes seconds: 0.5 in a 2 second clip is 1.0. Values above 1 are kept and
  // mean later passes of a looping clip, negative ones start at 0.
  time_ = s.clip.length > 0 ? std::max(0.0, static_cast<double>(normalizedTime)) * s.clip.length : 0;
  fresh_ = true;
  ++generation_;
  // A property the new state does not key goes back to the value the scene gave it,
  // so a state without curves is the object at rest.
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    BindingState& b = bindings_[i];
    // Forgets the last sprite key, so the next ApplyPose writes the sprite even if the new state
    // begins at the same key number.
    b.lastKey = -1;
    // Looked up before the test of keys, since the first lookup captures the scene's value. For a
    // keyed property that must happen before ApplyPose overwrites it.
    GameObject* o = Target(static_cast<int>(i));
    if (!o || s.keys[i]) continue;
    if (controller_->bindings[i].channel == AnimChannel::Sprite) {
      if (auto* target = o->GetComponent<IAnimatedSprite>()) target->SetAnimatedSprite(b.defaultSprite);
    } else {
      Write(*o, controller_->bindings[i].channel, b.defaultValue);
    }
  }
}

void Animator::Update() {
  if (!controller_ || state_ < 0) return;
  // The copy also keeps the clip alive while FireEvents runs through its events.
  auto ctl = controller_;  // an event may replace the controller
  const AnimState& st = ctl->states[state_];
  double dt = static_cast<double>(engine().time().deltaTime()) * speed_ * st.speed;
  // With no time to advance, neither events nor transitions are looked at, but the pose is still
  // written below.
  if (dt > 0) {
    long generation = generation_;
    double t0 = time_, t1 = time_ + dt;
    bool inclusive = fresh_;
    // Time moves on before the events are called, so a handler that calls Play has the last word
    // on time_ and fresh_.
    time_ = t1;
    fresh_ = false;
    FireEvents(st.clip, t0, t1, inclusive);
    // An event may have switched the state, the controller or the object off.
    if (generation != generation_ || controller_ != ctl || !isActiveAndEnabled()) {
      // The span t0 to t1 belongs to the old state, so no transition is tested against the new
      // one; only its pose is shown.
      if (controller_ && state_ >= 0 && isActiveAndEnabled()) ApplyPose();
      return;
    }
    int next = PickTransition(t0, t1, inclusive);
    if (next >= 0) Enter(next, 0);
  }
  ApplyPose();
}

void Animator::FireEvents(const AnimClip& clip, double t0, double t1, bool inclusive) {
  if (clip.events.empty()) return;
  // The span leaves out its start, which the previous step already covered, and includes its end,
  // so an event on the boundary is called once. A freshly entered state includes the start, which
  // lets an event at time 0 fire.
  auto within = [&](double t) { return (inclusive ? t >= t0 : t > t0) && t <= t1; };
  std::vector<const AnimEvent*> due;
  if (!clip.loop || clip.length <= 0) {
    for (const AnimEvent& e : clip.events)
      if (within(e.time)) due.push_back(&e);
  } else if (t1 - t0 >= clip.length) {
    // A frame that covered a whole pass or more (a slow frame, a high speed) calls
    // each event once, never once per pass: a short loop would call it thousands of
    // times a frame.
    for (const AnimEvent& e : clip.events) due.push_back(&e);
  } else {
    // Less than a pass: the end of one pass and the start of the next at most.
    const double length = clip.length;
    // With a length of 2, a step from 1.9 to 2.1 has first = 0. An event at 0.05 is tested at 0.05
    // and at 2.05, and the second lies in the span.
    const double first = std::floor(t0 / length);
    for (double k : {first, first + 1})
      for (const AnimEvent& e : clip.events)
        if (within(k * length + e.time)) due.push_back(&e);
  }
  long generation = generation_;
  for (const AnimEvent* e : due) {
    // Tested before each call, as the previous handler may have left the state or switched the
    // object off.
    if (generation != generation_ || !isActiveAndEnabled()) return;
    if (!gameObject().SendMessage(e->function) &&
        std::find(warnedEvents_.begin(), warnedEvents_.end(), e->function) == warnedEvents_.end()) {
      warnedEvents_.push_back(e->function);
      Log::Warning("animation event '" + e->function + "' of " + controller_->source + " has no receiver on '" +
                   gameObject().Path() + "'");
    }
  }
}

// Returns the target of the first transition that may go, or -1. The conditions must all hold, and
// an exit time, if there is one, must be reached in this step.
int Animator::PickTransition(double t0, double t1, bool inclusive) const {
  const AnimClip& clip = controller_->states[state_].clip;
  auto allowed = [&](const AnimTransition& t) {
    for (const AnimCondition& c : t.conditions)
      if (parameters_[c.parameter] != c.value) return false;
    if (!t.hasExitTime) return true;
    double n0 = Normalized(clip, t0), n1 = Normalized(clip, t1);
    // A clip that stops at its end stays past the exit point; a looping one passes
    // the point once per loop, and the transition may go only as it does.
    if (!clip.loop || clip.length <= 0) return n1 >= t.exitTime;
    double point = t.exitTime;
    // Moves the exit point to the first pass not behind n0. A 2 second loop stepping from 3.4 to
    // 3.6 has n0 = 1.7 and n1 = 1.8; an exitTime of 0.75 becomes 1.75 and the transition goes.
    if (n0 > point) point += std::ceil(n0 - point);
    // A point exactly at the start was reached by the previous step, so the next pass is meant,
    // unless the state was just entered.
    if (point == n0 && !inclusive) point += 1;
    return point <= n1;
  };
  // Transitions from any state come before the state's own. They skip the current state, or it
  // would be entered anew in each step while the conditions hold.
  for (const AnimTransition& t : controller_->transitions)
    if (t.from == AnimTransition::kAnyState && t.to != state_ && allowed(t)) return t.to;
  for (const AnimTransition& t : controller_->transitions)
    if (t.from == state_ && allowed(t)) return t.to;
  return -1;
}

void Animator::ApplyPose() {
  const AnimClip& clip = controller_->states[state_].clip;
  float at = 0;
  if (clip.length > 0)
    at =
        static_cast<float>(clip.loop ? std::fmod(time_, static_cast<double>(clip.length)) : std::min<double>(time_, clip.length));
  for (const AnimCurve& curve : clip.curves) {
    GameObject* o = Target(curve.binding);
    if (!o) continue;
    AnimChannel channel = controller_->bindings[curve.binding].channel;
    if (channel == AnimChannel::Active) {
      Write(*o, channel, curve.values[curve.KeyAt(at)]);
      continue;
    }
    if (channel != AnimChannel::Sprite) {
      Write(*o, channel, curve.Evaluate(at));
      continue;
    }
    BindingState& b = bindings_[curve.binding];
    // A sprite is written only when its key changes, so it is not loaded again every frame. The
    // key is noted before loading, which also limits the warning for a missing sprite to once per
    // key change.
    long key = static_cast<long>(curve.KeyAt(at));
    if (key == b.lastKey) continue;
    b.lastKey = key;
    int index = static_cast<int>(curve.values[key]);
    auto* target = o->GetComponent<IAnimatedSprite>();
    if (target) target->SetAnimatedSprite(index < 0 ? nullptr : LoadSprite(curve.sprites[index]));
  }
}

GameObject* Animator::Target(int binding) {
  BindingState& b = bindings_[binding];
  // Once found, the object is reused. A binding that finds nothing is searched again at each use
  // but logged only once.
  if (GameObject* o = b.object.Get()) return o;
  const AnimBinding& what = controller_->bindings[binding];
  GameObject* o = nullptr;
  if (what.path.empty()) {
    o = &gameObject();
  } else if (Transform* t = transform().Find(what.path)) {
    o = &t->gameObject();
  }
  std::string missing;
  if (!o) {
    missing = "no object '" + what.path + "'";
  } else if ((what.channel >= AnimChannel::ColorR && what.channel <= AnimChannel::ColorA) && !o->GetComponent<IAnimatedColor>()) {
    missing = "nothing with a colour on '" + what.path + "'";
  } else if (what.channel == AnimChannel::Sprite && !o->GetComponent<IAnimatedSprite>()) {
    missing = "nothing with a sprite on '" + what.path + "'";
  }
  if (!missing.empty()) {
    // Missing parts of a picture are left alone, as the rest of the clip still plays.
    if (!b.warned) Log::Warning("animator on '" + gameObject().Path() + "' (" + controller_->source + "): " + missing);
    b.warned = true;
    return nullptr;
  }
  b.object = o;
  // Captured once per controller: an object found again later may already carry values written by
  // a clip, and those must not become the default.
  if (!b.captured) {
    b.captured = true;
    if (what.channel == AnimChannel::Sprite)
      b.defaultSprite = o->GetComponent<IAnimatedSprite>()->GetAnimatedSprite();
    else
      b.defaultValue = Read(*o, what.channel);
  }
  return o;
}

// Supplies the defaults Target captures. The colour cases use the component without a null test
// because Target has already checked for it.
float Animator::Read(GameObject& o, AnimChannel channel) const {
  Transform& t = o.transform();
  if (channel == AnimChannel::PositionX || channel == AnimChannel::PositionY)
    if (const auto* placed = o.GetComponent<IAnimatedPosition>())
      return placed->GetAnimatedPosition()[channel == AnimChannel::PositionX ? 0 : 1];
  switch (channel) {
    case AnimChannel::PositionX:
      return t.localPosition().x;
    case AnimChannel::PositionY:
      return t.localPosition().y;
    case AnimChannel::PositionZ:
      return t.localPosition().z;
    case AnimChannel::ScaleX:
      return t.localScale().x;
    case AnimChannel::ScaleY:
      return t.localScale().y;
    case AnimChannel::ScaleZ:
      return t.localScale().z;
    case AnimChannel::RotationZ:
      return t.localEulerAngles().z;
    case AnimChannel::ColorR:
      return o.GetComponent<IAnimatedColor>()->GetAnimatedColor().r;
    case AnimChannel::ColorG:
      return o.GetComponent<IAnimatedColor>()->GetAnimatedColor().g;
    case AnimChannel::ColorB:
      return o.GetComponent<IAnimatedColor>()->GetAnimatedColor().b;
    case AnimChannel::ColorA:
      return o.GetComponent<IAnimatedColor>()->GetAnimatedColor().a;
    case AnimChannel::Active:
      return o.activeSelf() ? 1.0f : 0.0f;
    case AnimChannel::Sprite:
      return 0;
  }
  return 0;
}

// Changes one component and writes the others back as read, so separate curves for x and y or for
// red and alpha do not undo each other.
void Animator::Write(GameObject& o, AnimChannel channel, float value) {
  Transform& t = o.transform();
  auto position = [&](int i) {
    if (auto* placed = i < 2 ? o.GetComponent<IAnimatedPosition>() : nullptr) {
      glm::vec2 p = placed->GetAnimatedPosition();
      p[i] = value;
      placed->SetAnimatedPosition(p);
      return;
    }
    glm::vec3 p = t.localPosition();
    p[i] = value;
    t.SetLocalPosition(p);
  };
  auto scale = [&](int i) {
    glm::vec3 s = t.localScale();
    s[i] = value;
    t.SetLocalScale(s);
  };
  auto color = [&](float Color::*part) {
    auto* target = o.GetComponent<IAnimatedColor>();
    if (!target) return;
    Color c = target->GetAnimatedColor();
    c.*part = value;
    target->SetAnimatedColor(c);
  };
  switch (channel) {
    case AnimChannel::PositionX:
      position(0);
      break;
    case AnimChannel::PositionY:
      position(1);
      break;
    case AnimChannel::PositionZ:
      position(2);
      break;
    case AnimChannel::ScaleX:
      scale(0);
      break;
    case AnimChannel::ScaleY:
      scale(1);
      break;
    case AnimChannel::ScaleZ:
      scale(2);
      break;
    case AnimChannel::RotationZ: {
      glm::vec3 e = t.localEulerAngles();
      t.SetLocalEulerAngles({e.x, e.y, value});
      break;
    }
    case AnimChannel::ColorR:
      color(&Color::r);
      break;
    case AnimChannel::ColorG:
      color(&Color::g);
      break;
    case AnimChannel::ColorB:
      color(&Color::b);
      break;
    case AnimChannel::ColorA:
      color(&Color::a);
      break;
    case AnimChannel::Active:
      // Keys hold 1 for true and 0 for false, so the middle separates them.
      o.SetActive(value >= 0.5f);
      break;
    case AnimChannel::Sprite:
      break;
  }
}

std::shared_ptr<const Sprite> Animator::LoadSprite(const std::string& path) {
  auto sprite = engine().Module<Resources>().Load<Sprite>(path);
  if (!sprite) Log::Warning("animator on '" + gameObject().Path() + "' (" + controller_->source + "): no sprite '" + path + "'");
  return sprite;
}

}  // namespace engine
