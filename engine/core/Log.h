#pragma once
// Minimal logging to stderr, each line with its local time to the millisecond, with a
// replaceable sink (tests capture it).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log final {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  // Replaces the sink; returns the previous one so a test can restore it.
  static Sink SetSink(Sink sink);
  // Messages below this level are dropped (default Info).
  static void SetMinimumLevel(LogLevel level);
  static LogLevel MinimumLevel();
};

// "info", "warning" or "error" (any case), as ZELK_LOG_LEVEL and --log-level name them.
std::optional<LogLevel> ParseLogLevel(std::string_view name);

}  // namespace engine
