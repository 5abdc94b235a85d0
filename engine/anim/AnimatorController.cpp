/*
 * Turns the JSON text of an animator controller into the tables the Animator plays, and looks up
 * keys and values in its curves. The parser reads parameters and states first, because the default
 * state and the transitions name them and are stored as indices. Curves of all states share one
 * list of bindings, each a path and a channel, which grows while the states are read. Whatever
 * does not fit the format ends the load with an Error naming the source and the place, so the code
 * that plays a controller can rely on sorted keys and valid indices.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/Json.h"
#include "engine/core/Error.h"

namespace engine {

using nlohmann::json;

// These channels hold a key's value until the next key, as there is nothing between on and off or
// between two pictures.
bool IsStepped(AnimChannel channel) { return channel == AnimChannel::Active || channel == AnimChannel::Sprite; }

// With keys at 0, 0.5 and 1, a time of 0.7 gives key 1. A time before the first key gives key 0,
// and of several keys at the same time the last one counts. The times must be in ascending order.
std::size_t AnimCurve::KeyAt(float time) const {
  // upper_bound: the first key after `time`; the one before it is in force.
  auto it = std::upper_bound(times.begin(), times.end(), time);
  return it == times.begin() ? 0 : static_cast<std::size_t>(it - times.begin()) - 1;
}

// Straight line between the two keys around the time, and the end values outside them. Keys 10 at
// 0 and 20 at 2 give u = 0.25 and the value 12.5 at 0.5. Two keys at the same time make a jump.
float AnimCurve::Evaluate(float time) const {
  if (times.empty()) return 0;
  std::size_t i = KeyAt(time);
  if (time <= times.front()) return values.front();
  if (i + 1 >= times.size()) return values.back();
  float span = times[i + 1] - times[i];
  if (span <= 0) return values[i + 1];
  float u = (time - times[i]) / span;
  return values[i] + (values[i + 1] - values[i]) * u;
}

// The first match in file order, or -1. While a document is read only the finished states are
// listed, which is how ReadState notices a second use of a name.
int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

// Reads one document, keeping the place being read for messages.
class ControllerParser {
 public:
  explicit ControllerParser(std::string source) : source_(std::move(source)) {}

  std::shared_ptr<const AnimatorController> Parse(std::string_view text) {
    const json doc = ParseJson(text, source_);
    auto c = std::make_shared<AnimatorController>();
    c->source = source_;
    // The readers below add to the controller through this pointer, so it must be set before any
    // of them runs.
    ctl_ = c.get();
    Object(doc, "", {"parameters", "states", "defaultState", "transitions"});

    if (auto* p = Member(doc, "parameters")) {
      if (!p->is_object()) Fail("parameters", "expected an object of name: default value");
      for (auto& [name, value] : p->items()) {
        if (!value.is_boolean()) Fail("parameters." + name, "expected true or false");
        c->parameters.push_back({name, value.get<bool>()});
      }
    }

    const json* states = Member(doc, "states");
    if (!states || !states->is_array() || states->empty()) Fail("states", "expected a non-empty array of states");
    for (std::size_t i = 0; i < states->size(); ++i) ReadState((*states)[i], "states[" + std::to_string(i) + "]");
    // Done once all states are read, since each may add bindings. If the first brings three and
    // the second two more, both need five flags, because the Animator indexes keys by binding.
    for (AnimState& s : c->states) s.keys.resize(c->bindings.size(), false);
    for (AnimState& s : c->states)
      for (AnimCurve& curve : s.clip.curves) s.keys[curve.binding] = true;

    if (auto* d = Member(doc, "defaultState")) {
      if (!d->is_string()) Fail("defaultState", "expected a state name");
      c->defaultState = StateIndex(d->get<std::string>(), "defaultState", false);
    }

    if (auto* t = Member(doc, "transitions")) {
      if (!t->is_array()) Fail("transitions", "expected an array");
      for (std::size_t i = 0; i < t->size(); ++i) ReadTransition((*t)[i], "transitions[" + std::to_string(i) + "]");
    }
    return c;
  }

 private:
  // Never returns, so the code after a failed check can use the value without testing it again.
  [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
    throw Error(source_ + ": " + (where.empty() ? std::string() : where + ": ") + message);
  }

  // The result points into the document and is valid only as long as that lives. Null means the
  // member is absent; a JSON null is returned like any other value.
  static const json* Member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }

  // An object with only the allowed members: a misspelt key must not pass silently.
  void Object(const json& value, const std::string& where, std::initializer_list<std::string_view> allowed) const {
    if (!value.is_object()) Fail(where, "expected an object");
    for (auto& [key, member] : value.items())
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
        Fail(where.empty() ? key : where + "." + key, "unknown member");
  }

  float Number(const json& value, const std::string& where) const {
    if (!value.is_number()) Fail(where, "expected a number");
    const double number = value.get<double>();
    // Compared as a double, before the conversion: 1e39 is a valid JSON number but too large for a
    // float. Written with a negation so that NaN fails as well.
    if (!(std::abs(number) <= std::numeric_limits<float>::max())) Fail(where, "number out of range");
    return static_cast<float>(number);
  }

  int StateIndex(const std::string& name, const std::string& where, bool allowAny) const {
    // The star is accepted only where the caller allows it, as the source of a transition.
    if (allowAny && name == "*") return AnimTransition::kAnyState;
    int i = ctl_->FindState(name);
    if (i < 0) Fail(where, "no state named '" + name + "'");
    return i;
  }

  void ReadState(const json& value, const std::string& at) {
    if (!value.is_object()) Fail(at, "expected an object");
    AnimState s;
    // The name is read before the other members are checked, so that later messages can show it
    // beside the index.
    const json* name = Member(value, "name");
    if (!name || !name->is_string() || name->get_ref<const std::string&>().empty()) Fail(at + ".name", "expected a state name");
    s.name = name->get<std::string>();
    if (s.name == "*") Fail(at + ".name", "'*' stands for any state and cannot name one");
    if (ctl_->FindState(s.name) >= 0) Fail(at + ".name", "a second state named '" + s.name + "'");
    std::string where = at + " (" + s.name + ")";
    Object(value, where, {"name", "speed", "loop", "length", "curves", "events"});

    if (auto* v = Member(value, "speed")) {
      s.speed = Number(*v, where + ".speed");
      if (s.speed < 0) Fail(where + ".speed", "must not be negative");
    }
    if (auto* v = Member(value, "loop")) {
      if (!v->is_boolean()) Fail(where + ".loop", "expected true or false");
      s.clip.loop = v->get<bool>();
    }

    // ReadCurve and the event loop both raise this to the latest time they meet. The list after it
    // collects the bindings this state already keys.
    float lastTime = 0;
    std::vector<int> keyed;
    if (auto* curves = Member(value, "curves")) {
      if (!curves->is_array()) Fail(where + ".curves", "expected an array");
      for (std::size_t i = 0; i < curves->size(); ++i)
        ReadCurve((*curves)[i], where + ".curves[" + std::to_string(i) + "]", s.clip, keyed, lastTime);
    }
    if (auto* events = Member(value, "events")) {
      if (!events->is_array()) Fail(where + ".events", "expected an array");
      for (std::size_t i = 0; i < events->size(); ++i) {
        std::string w = where + ".events[" + std::to_string(i) + "]";
        const json& e = (*events)[i];
        Object(e, w, {"time", "function"});
        AnimEvent ev;
        const json* t = Member(e, "time");
        if (!t) Fail(w + ".time", "missing");
        ev.time = Number(*t, w + ".time");
        if (ev.time < 0) Fail(w + ".time", "must not be negative");
        const json* f = Member(e, "function");
        if (!f || !f->is_string() || f->get_ref<const std::string&>().empty()) Fail(w + ".function", "expected a method name");
        ev.function = f->get<std::string>();
        lastTime = std::max(lastTime, ev.time);
        s.clip.events.push_back(std::move(ev));
      }
      // Events may stand in any order in the file, but the Animator calls them in list order. The
      // stable sort keeps the file's order for events at the same time.
      std::stable_sort(s.clip.events.begin(), s.clip.events.end(),
                       [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    }

    // Without a given length the clip ends at its last key or event: a key at 0.5 and an event at
    // 0.8 make 0.8. If everything lies at 0 the length is 0 and the clip is a still pose, even
    // when marked as looping.
    s.clip.length = lastTime;
    if (auto* v = Member(value, "length")) {
      // A given length may exceed the last key, and the last values are then held: keys up to 0.8
      // with a length of 1.2 rest for 0.4 seconds.
      s.clip.length = Number(*v, where + ".length");
      if (s.clip.length < kMinClipLength) Fail(where + ".length", "must be at least 0.001 seconds");
      if (s.clip.length < lastTime) Fail(where + ".length", "shorter than its last key or event");
    }
    // A loop a hair long would run its pass over and over within every frame.
    if (s.clip.loop && s.clip.length > 0 && s.clip.length < kMinClipLength)
      Fail(where, "a looping clip must last at least 0.001 seconds");
    ctl_->states.push_back(std::move(s));
  }

  struct Property {
    std::string_view name;
    std::vector<AnimChannel> channels;  // by component of the written value
    enum Kind { Number, Vector, Bool, Path } kind;
  };

  // The table is static, so the returned pointer stays valid. Channels stand in the order of the
  // numbers in a key. Some names share channels, such as "color" and "alpha", which BindingIndex
  // and the check for double keys then treat as the same property.
  static const Property* FindProperty(std::string_view name) {
    using C = AnimChannel;
    static const std::vector<Property> table = {
        {"position", {C::PositionX, C::PositionY, C::PositionZ}, Property::Vector},
        {"position.x", {C::PositionX}, Property::Number},
        {"position.y", {C::PositionY}, Property::Number},
        {"position.z", {C::PositionZ}, Property::Number},
        {"scale", {C::ScaleX, C::ScaleY, C::ScaleZ}, Property::Vector},
        {"scale.x", {C::ScaleX}, Property::Number},
        {"scale.y", {C::ScaleY}, Property::Number},
        {"scale.z", {C::ScaleZ}, Property::Number},
        {"rotation", {C::RotationZ}, Property::Number},
        {"color", {C::ColorR, C::ColorG, C::ColorB, C::ColorA}, Property::Vector},
        {"alpha", {C::ColorA}, Property::Number},
        {"active", {C::Active}, Property::Bool},
        {"sprite", {C::Sprite}, Property::Path},
    };
    for (auto& p : table)
      if (p.name == name) return &p;
    return nullptr;
  }

  // Finds or adds the pair of path and channel. Two states that key the same property of the same
  // object get the same index, so the Animator keeps one default for it across states.
  int BindingIndex(const std::string& path, AnimChannel channel) {
    auto& b = ctl_->bindings;
    for (std::size_t i = 0; i < b.size(); ++i)
      if (b[i].path == path && b[i].channel == channel) return static_cast<int>(i);
    b.push_back({path, channel});
    return static_cast<int>(b.size()) - 1;
  }

  // One curve in the file becomes one AnimCurve for each component it writes, so a position with
  // three numbers gives three curves with the same times.
  void ReadCurve(const json& value, const std::string& where, AnimClip& clip, std::vector<int>& keyed, float& lastTime) {
    Object(value, where, {"path", "property", "keys"});
    std::string path;
    if (auto* p = Member(value, "path")) {
      if (!p->is_string()) Fail(where + ".path", "expected an object path");
      path = p->get<std::string>();
      // A dot and a missing path both mean the animator's own object, stored as an empty path so
      // that they share bindings.
      if (path == ".") path.clear();
    }
    const json* prop = Member(value, "property");
    if (!prop || !prop->is_string()) Fail(where + ".property", "expected a property name");
    const Property* property = FindProperty(prop->get_ref<const std::string&>());
    if (!property)
      Fail(where + ".property", "unknown property '" + prop->get<std::string>() +
                                    "' (position, position.x/y/z, scale, scale.x/y/z, rotation, color, alpha, active, sprite)");
    const json* keys = Member(value, "keys");
    if (!keys || !keys->is_array() || keys->empty()) Fail(where + ".keys", "expected a non-empty array of [time, value]");

    // Components the keys write: fixed for numbers, from the first key for vectors; a
    // single number for "scale" scales x and y alike, as templates write it.
    std::size_t width = 1;
    bool uniform = false;
    // The first key decides for the whole curve: [0, [1, 2]] gives two components, while [0, 1.5]
    // on "scale" gives two that both take 1.5. The width never exceeds the channels listed for the
    // property.
    if (property->kind == Property::Vector) {
      const json& first = (*keys)[0];
      const json* v = first.is_array() && first.size() == 2 ? &first[1] : nullptr;
      bool isColor = property->name == "color";
      if (v && v->is_array() && (isColor ? v->size() == 3 || v->size() == 4 : v->size() == 2 || v->size() == 3))
        width = v->size();
      else if (v && v->is_number() && !isColor)
        uniform = true, width = 2;
      else
        Fail(where + ".keys[0]",
             isColor ? "expected [time, [r, g, b]] or [time, [r, g, b, a]]" : "expected [time, [x, y]] or [time, [x, y, z]]");
      if (uniform && property->name != "scale") Fail(where + ".keys[0]", "expected [time, [x, y]] or [time, [x, y, z]]");
    }
    std::vector<AnimCurve> curves;
    for (std::size_t c = 0; c < width; ++c) {
      int binding = BindingIndex(path, property->channels[c]);
      // Compares bindings, not property names, so "position" together with "position.x" on one
      // object is refused as well. Otherwise two curves would write the same value in each pose.
      if (std::find(keyed.begin(), keyed.end(), binding) != keyed.end())
        Fail(where, "'" + path + "' " + std::string(property->name) + " is keyed twice in this state");
      keyed.push_back(binding);
      curves.push_back(AnimCurve{binding, {}, {}, {}});
    }

    for (std::size_t k = 0; k < keys->size(); ++k) {
      std::string w = where + ".keys[" + std::to_string(k) + "]";
      const json& key = (*keys)[k];
      if (!key.is_array() || key.size() != 2) Fail(w, "expected [time, value]");
      float t = Number(key[0], w + "[0]");
      if (t < 0) Fail(w + "[0]", "time must not be negative");
      // KeyAt searches by halves and needs ascending times. Equal times are allowed and make a
      // jump. Looking at the first curve is enough, as all components receive the same times.
      if (!curves[0].times.empty() && t < curves[0].times.back()) Fail(w + "[0]", "keys must be in time order");
      lastTime = std::max(lastTime, t);
      const json& v = key[1];
      std::string wv = w + "[1]";
      switch (property->kind) {
        case Property::Number:
          curves[0].times.push_back(t);
          curves[0].values.push_back(Number(v, wv));
          break;
        case Property::Bool:
          if (!v.is_boolean()) Fail(wv, "expected true or false");
          curves[0].times.push_back(t);
          curves[0].values.push_back(v.get<bool>() ? 1.0f : 0.0f);
          break;
        // The value is an index into the curve's own list of sprite paths, with -1 for no picture.
        // The keys "a", null, "b" store 0, -1, 1 and the list "a", "b".
        case Property::Path: {
          if (!v.is_null() && !v.is_string()) Fail(wv, "expected a sprite path or null");
          AnimCurve& c = curves[0];
          c.times.push_back(t);
          if (v.is_null()) {
            c.values.push_back(-1);
          } else {
            c.values.push_back(static_cast<float>(c.sprites.size()));
            c.sprites.push_back(v.get<std::string>());
          }
          break;
        }
        case Property::Vector:
          if (uniform) {
            float u = Number(v, wv);
            for (auto& c : curves) c.times.push_back(t), c.values.push_back(u);
            break;
          }
          // Each key must fill every component curve, or their times and values would no longer
          // line up.
          if (!v.is_array() || v.size() != width) Fail(wv, "expected " + std::to_string(width) + " numbers, like the first key");
          for (std::size_t c = 0; c < width; ++c) {
            curves[c].times.push_back(t);
            curves[c].values.push_back(Number(v[c], wv + "[" + std::to_string(c) + "]"));
          }
          break;
      }
    }
    for (auto& c : curves) clip.curves.push_back(std::move(c));
  }

  // The order in the file is a priority: among transitions with the same kind of source, the
  // Animator takes the first one allowed.
  void ReadTransition(const json& value, const std::string& where) {
    Object(value, where, {"from", "to", "conditions", "exitTime"});
    AnimTransition t;
    const json* from = Member(value, "from");
    if (!from || !from->is_string()) Fail(where + ".from", "expected a state name or \"*\" for any state");
    t.from = StateIndex(from->get<std::string>(), where + ".from", true);
    const json* to = Member(value, "to");
    if (!to || !to->is_string()) Fail(where + ".to", "expected a state name");
    t.to = StateIndex(to->get<std::string>(), where + ".to", false);
    if (auto* c = Member(value, "conditions")) {
      if (!c->is_object()) Fail(where + ".conditions", "expected an object of parameter: value");
      for (auto& [name, v] : c->items()) {
        std::string w = where + ".conditions." + name;
        int p = ctl_->FindParameter(name);
        if (p < 0) Fail(w, "no parameter named '" + name + "'");
        if (!v.is_boolean()) Fail(w, "expected true or false");
        t.conditions.push_back({p, v.get<bool>()});
      }
    }
    if (auto* e = Member(value, "exitTime")) {
      t.hasExitTime = true;
      // Measured in clip lengths, not seconds: 0.5 in a 2 second clip is reached after 1 second.
      // Values above 1 are accepted; in a looping clip 2.5 is first reached halfway through the
      // third pass.
      t.exitTime = Number(*e, where + ".exitTime");
      if (t.exitTime < 0) Fail(where + ".exitTime", "must not be negative");
    }
    if (t.conditions.empty() && !t.hasExitTime)
      Fail(where, "needs conditions or an exitTime, or it would fire at once every frame");
    // An exit time alone is not enough here, since it would pull the animator out of every other
    // state whose clip reaches that point.
    if (t.from == AnimTransition::kAnyState && t.conditions.empty()) Fail(where, "a transition from any state needs conditions");
    ctl_->transitions.push_back(std::move(t));
  }

  std::string source_;
  // Not owned: the controller belongs to Parse, and the pointer is used only while that runs.
  AnimatorController* ctl_ = nullptr;
};

}  // namespace

// Uses a new parser for each document, so nothing carries over between loads. The first problem
// found throws, and no half-read controller is returned.
std::shared_ptr<const AnimatorController> LoadController(std::string_view text, std::string sourceName) {
  return ControllerParser(std::move(sourceName)).Parse(text);
}

}  // namespace engine
