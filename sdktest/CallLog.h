#pragma once
// The test screen's log: every call made from a button, what it returned and every
// callback the SDK made for it, with the game time. Shared with the callbacks, which
// may arrive after the screen is gone.
#include <cstddef>
#include <deque>
#include <string>

#include <nlohmann/json.hpp>

namespace sdktest {

class CallLog final {
 public:
  struct Entry {
    double time = 0;
    std::string text;
  };
  // The oldest entries go beyond this many.
  static constexpr std::size_t kCapacity = 1000;

  void Add(double time, std::string text);
  void Clear() { m_entries.clear(); }
  const std::deque<Entry>& entries() const { return m_entries; }
  // The newest entry's text; "" when empty.
  std::string Last() const { return m_entries.empty() ? std::string() : m_entries.back().text; }
  // The newest `count` entries, newest first, each "  12.50  text".
  std::string Text(std::size_t count) const;
  nlohmann::json ToJson() const;

 private:
  std::deque<Entry> m_entries;
};

}  // namespace sdktest
