#pragma once
// Takes over the engine's log for as long as it lives and keeps what arrives; at its
// end the previous sink and minimum level are back, whatever the test did meanwhile,
// so no test leaves the log changed for the tests after it in the same program.
#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace testsupport {

class LogCapture final {
 public:
  // Keeps the messages of `minimum` and above (lower ones are dropped before any sink).
  explicit LogCapture(engine::LogLevel minimum = engine::LogLevel::Info)
      : previousLevel_(engine::Log::MinimumLevel()),
        previousSink_(engine::Log::SetSink([this](engine::LogLevel level, std::string_view message) {
          std::lock_guard lock(mutex_);
          lines_.push_back({level, std::string(message)});
        })) {
    engine::Log::SetMinimumLevel(minimum);
  }
  ~LogCapture() {
    engine::Log::SetSink(std::move(previousSink_));
    engine::Log::SetMinimumLevel(previousLevel_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The messages of `level` and above, in order (messages may arrive on any thread).
  std::vector<std::string> Lines(engine::LogLevel level = engine::LogLevel::Info) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Line& line : lines_)
      if (line.level >= level) out.push_back(line.text);
    return out;
  }
  std::vector<std::string> Warnings() const { return Lines(engine::LogLevel::Warning); }
  std::vector<std::string> Errors() const { return Lines(engine::LogLevel::Error); }
  // Only the messages of exactly `level`.
  std::vector<std::string> Exactly(engine::LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Line& line : lines_)
      if (line.level == level) out.push_back(line.text);
    return out;
  }
  // Every message, one a line.
  std::string Text() const {
    std::string out;
    for (const std::string& line : Lines()) out.append(line).append("\n");
    return out;
  }
  bool Contains(std::string_view part) const {
    const std::vector<std::string> lines = Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  struct Line {
    engine::LogLevel level;
    std::string text;
  };
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  engine::LogLevel previousLevel_;
  engine::Log::Sink previousSink_;
};

}  // namespace testsupport
