#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

void DefaultSink(LogLevel level, std::string_view message) {
  const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
  std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
}

Log::Sink& CurrentSink() {
  static Log::Sink sink = DefaultSink;
  return sink;
}

LogLevel& CurrentMinimum() {
  static LogLevel level = LogLevel::Info;
  return level;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  std::lock_guard lock(LogMutex());
  if (level < CurrentMinimum()) return;
  if (CurrentSink()) CurrentSink()(level, message);
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(LogMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = sink ? std::move(sink) : Sink(DefaultSink);
  return previous;
}

void Log::SetMinimumLevel(LogLevel level) {
  std::lock_guard lock(LogMutex());
  CurrentMinimum() = level;
}

LogLevel Log::MinimumLevel() {
  std::lock_guard lock(LogMutex());
  return CurrentMinimum();
}

}  // namespace engine
