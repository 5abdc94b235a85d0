/*
 * Keeps the timed lines of the test screen's log, oldest at the front, and turns them into text,
 * newest first, or JSON, oldest first.
 */
#include "sdktest/CallLog.h"

#include <cstdio>

namespace sdktest {

void CallLog::Add(double time, std::string text) {
  m_entries.push_back({time, std::move(text)});
  // Each call adds one entry, so dropping one keeps the size at kCapacity.
  if (m_entries.size() > kCapacity) m_entries.pop_front();
}

std::string CallLog::Text(std::size_t count) const {
  std::string out;
  for (auto it = m_entries.rbegin(); it != m_entries.rend() && count > 0; ++it, --count) {
    char at[32];
    std::snprintf(at, sizeof at, "%7.2f  ", it->time);
    if (!out.empty()) out += '\n';
    out += at + it->text;
  }
  return out;
}

nlohmann::json CallLog::ToJson() const {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& e : m_entries) out.push_back({{"time", e.time}, {"text", e.text}});
  return out;
}

}  // namespace sdktest
