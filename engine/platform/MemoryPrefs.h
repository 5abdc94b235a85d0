#pragma once
// Prefs that live in memory only: for tests, and for a run whose store cannot be
// opened.
#include <map>
#include <string>
#include <variant>

#include "engine/platform/Prefs.h"

namespace engine {

class MemoryPrefs final : public Prefs {
 public:
  using Value = std::variant<int, std::string>;

  bool HasKey(std::string_view key) const override;
  int GetInt(std::string_view key, int def = 0) const override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string def = "") const override;
  void SetString(std::string_view key, std::string value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  // Nothing to write; counted so tests can tell which operations flush.
  void Flush() override { ++flushCount_; }

  int FlushCount() const { return flushCount_; }
  // The stored value of a key, or null when absent.
  const Value* Find(std::string_view key) const;
  const std::map<std::string, Value, std::less<>>& Values() const { return values_; }

 private:
  std::map<std::string, Value, std::less<>> values_;
  int flushCount_ = 0;
};

}  // namespace engine
