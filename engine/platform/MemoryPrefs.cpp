/*
 * Keeps int and string values in one ordered map. The getters and HasKey go through Find, and a
 * write replaces whatever the key held, its type included.
 */
#include "engine/platform/MemoryPrefs.h"

namespace engine {

// The pointer refers into the map, so it is valid until that key is deleted or the map is cleared.
const MemoryPrefs::Value* MemoryPrefs::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

bool MemoryPrefs::HasKey(std::string_view key) const { return Find(key) != nullptr; }

int MemoryPrefs::GetInt(std::string_view key, int def) const {
  const Value* v = Find(key);
  // A missing key and a key holding a string both give null here, and so the default.
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : def;
}

std::string MemoryPrefs::GetString(std::string_view key, std::string def) const {
  const Value* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : def;
}

void MemoryPrefs::SetInt(std::string_view key, int value) { values_.insert_or_assign(std::string(key), value); }

void MemoryPrefs::SetString(std::string_view key, std::string value) {
  values_.insert_or_assign(std::string(key), std::move(value));
}

void MemoryPrefs::DeleteKey(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void MemoryPrefs::DeleteAll() { values_.clear(); }

}  // namespace engine
