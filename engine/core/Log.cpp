/*
 * Filters messages by level and hands them to one process-wide sink, which prints to stderr unless
 * replaced. Sink and level are touched only under one mutex, and Write holds it while the sink
 * runs. Messages from several threads therefore reach the sink one at a time, and a sink must not
 * call Log itself.
 */
#include "engine/core/Log.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

void DefaultSink(LogLevel level, std::string_view message) {
  const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
  // Local time: a developer reads it beside the clock on the wall and other programs' logs.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The remainder is the part within the second: 12345 ms leaves 345, and 7 prints as 007.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
  // A string_view need not end in a null, so its length bounds the print.
  std::fprintf(stderr, "%s.%03d [%s] %.*s\n", stamp, static_cast<int>(millis), tag, static_cast<int>(message.size()),
               message.data());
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
  // An empty sink brings the default back.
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

std::optional<LogLevel> ParseLogLevel(std::string_view name) {
  std::string lower(name);
  // tolower is undefined for most negative values, which a plain char can hold, hence the unsigned
  // cast.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "info") return LogLevel::Info;
  if (lower == "warning") return LogLevel::Warning;
  if (lower == "error") return LogLevel::Error;
  return std::nullopt;
}

}  // namespace engine
