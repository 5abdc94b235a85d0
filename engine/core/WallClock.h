#pragma once
// The calendar clock: whole Unix seconds and how far the local time is ahead of UTC.
// Everything that reads the time of day (the ad SDK's timers and limits) reads it
// here. The system's clock serves real runs; a stepped clock advances only with the
// frames the engine is given, so that a scripted run at a fixed step sees the same
// times however fast the machine draws (a virtual display paced at 60 Hz or the
// dummy driver running flat out).
#include <cstdint>

namespace engine {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Seconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t UnixSeconds() const = 0;
  // Seconds the local time is ahead of UTC (negative west of Greenwich).
  virtual std::int64_t UtcOffsetSeconds() const = 0;
  // The loop's frame of `seconds` real time has begun (what a stepped clock follows).
  virtual void Advance(double /*seconds*/) {}
};

class SystemWallClock final : public WallClock {
 public:
  std::int64_t UnixSeconds() const override;
  std::int64_t UtcOffsetSeconds() const override;
};

class SteppedWallClock final : public WallClock {
 public:
  // Starts at `unixStart`, in a zone `utcOffset` seconds ahead of UTC.
  SteppedWallClock(std::int64_t unixStart, std::int64_t utcOffset) : start_(unixStart), offset_(utcOffset) {}
  // Starts at the system's time now, in the system's zone.
  static SteppedWallClock FromSystem();

  std::int64_t UnixSeconds() const override;
  std::int64_t UtcOffsetSeconds() const override { return offset_; }
  void Advance(double seconds) override {
    if (seconds > 0) elapsed_ += seconds;
  }

 private:
  std::int64_t start_;
  std::int64_t offset_;
  double elapsed_ = 0;
};

}  // namespace engine
