#include "engine/assets/Warmup.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"

namespace engine {

namespace {

// Every string in a field's value, arrays and objects included.
template <class F>
void Strings(const nlohmann::json& value, F&& each) {
  if (value.is_string()) {
    each(value.get_ref<const std::string&>());
  } else if (value.is_array() || value.is_object()) {
    for (const auto& v : value) Strings(v, each);
  }
}

// The pictures of the sprites an object tree shows (see AddObject).
template <class F>
void Pictures(const GameObject& root, F&& each) {
  auto sprite = [&](const std::shared_ptr<const Sprite>& s) {
    if (s && s->texture) each(s->texture);
  };
  for (const auto& c : root.components()) {
    if (auto* image = dynamic_cast<const Image*>(c.get())) sprite(image->sprite);
    if (auto* renderer = dynamic_cast<const SpriteRenderer*>(c.get())) sprite(renderer->sprite);
    if (auto* particles = dynamic_cast<const ParticleSystem*>(c.get())) sprite(particles->sprite());
  }
  for (const auto& child : root.children())
    if (child->activeSelf()) Pictures(*child, each);
}

}  // namespace

Warmup::Warmup(Engine& engine) : engine_(engine), resources_(engine.resources()) {
  engine_.frameEnd.Subscribe({this, &Warmup::AfterFrame});
}

Warmup::~Warmup() { engine_.frameEnd.Unsubscribe({this, &Warmup::AfterFrame}); }

void Warmup::Queue(const std::shared_ptr<const Texture>& texture, bool hold) {
  if (!texture) return;
  if (hold) held_.push_back(texture);
  queue_.push_back(texture);
  ++queued_;
}

void Warmup::AddPicture(std::string_view path) {
  static const std::vector<std::string> kPictures = {".png"};
  // A field's text that is not a resource path names no picture.
  try {
    if (!resources_.Locate(path, kPictures)) return;
  } catch (const Error&) {
    return;
  }
  Queue(resources_.Load<Texture>(path), true);
}

void Warmup::AddTemplate(std::string_view path) {
  auto source = resources_.LoadRequired<Template>(path);
  for (const TemplateNode& node : source->nodes())
    for (const TemplateComponent& component : node.components)
      for (const TemplateField& field : component.fields) Strings(*field.value, [&](const std::string& s) { AddPicture(s); });
}

void Warmup::AddObject(GameObject& root) {
  Pictures(root, [&](const std::shared_ptr<const Texture>& t) { Queue(t, false); });
}

void Warmup::PrepareNow(GameObject& root) {
  Pictures(root, [&](const std::shared_ptr<const Texture>& t) { engine_.backend().Prepare(*t); });
}

bool Warmup::Step(std::chrono::microseconds budget) {
  using Clock = std::chrono::steady_clock;
  auto until = Clock::now() + budget;
  bool first = true;
  while (!queue_.empty() && (first || Clock::now() < until)) {
    std::shared_ptr<const Texture> texture = queue_.front().lock();
    if (!texture) {
      queue_.pop_front();
      continue;
    }
    first = false;
    // Decoding and uploading are two pieces of work, so that a large picture's two
    // need not fall in one frame. A picture the renderer holds costs a lookup.
    if (!texture->decoded() && !texture->released()) {
      texture->Decode();
      continue;
    }
    queue_.pop_front();
    engine_.backend().Prepare(*texture);
  }
  return queue_.empty();
}

void Warmup::Release() {
  held_.clear();
  queued_ = queue_.size();
}

void Warmup::AfterFrame() {
  if (budget_.count() <= 0 || queue_.empty()) return;
  // A frame whose own work took the budget already (a page built, a car started) is
  // left alone, but never two in a row: a slow machine still gets its pictures ready.
  bool busy = std::chrono::steady_clock::now() - engine_.tickStarted() > budget_;
  if (busy && !yielded_) {
    yielded_ = true;
    return;
  }
  yielded_ = false;
  Step(budget_);
}

}  // namespace engine
