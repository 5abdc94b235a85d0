#pragma once
// Multicast callback. Handlers added while the event is being invoked are not called
// in that invocation; handlers removed during it are skipped.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

template <class... A>
class Event {
 public:
  using Handler = Delegate<void(A...)>;

  void Subscribe(Handler handler) { entries_.push_back(std::make_shared<Entry>(Entry{std::move(handler), true})); }
  // Removes the first handler equal to the given one (object + method, or the same lambda).
  void Unsubscribe(const Handler& handler) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](auto& e) { return e->live && e->handler == handler; });
    if (it == entries_.end()) return;
    (*it)->live = false;
    entries_.erase(it);
  }
  Event& operator+=(Handler h) {
    Subscribe(std::move(h));
    return *this;
  }
  Event& operator-=(const Handler& h) {
    Unsubscribe(h);
    return *this;
  }
  void Clear() {
    for (auto& e : entries_) e->live = false;
    entries_.clear();
  }
  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

  void Invoke(A... a) const {
    auto snapshot = entries_;
    for (auto& e : snapshot)
      if (e->live) e->handler(a...);
  }
  void operator()(A... a) const { Invoke(a...); }

 private:
  struct Entry {
    Handler handler;
    bool live;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace engine
