#pragma once
// The game's logger; it discards everything, so the game writes no log lines of its own.
#include <string>

#include "game/shell/IService.h"

namespace ZelkProject {

class IDebugManager {
 public:
  virtual ~IDebugManager() = default;
  virtual void LogErrorDebug(const std::string& errorMessage) = 0;
  virtual void LogDebug(const std::string& message) = 0;
  virtual void LogWarningDebug(const std::string& message) = 0;
};

class DebugManager final : public IDebugManager, public IService {
 public:
  void LogErrorDebug(const std::string&) override {}
  void LogDebug(const std::string&) override {}
  void LogWarningDebug(const std::string&) override {}
  void Init() override {}
  void Update() override {}
  void FixedUpdate() override {}
};

}  // namespace ZelkProject
