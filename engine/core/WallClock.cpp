#include "engine/core/WallClock.h"

#include <cmath>
#include <ctime>

namespace engine {

std::int64_t SystemWallClock::UnixSeconds() const { return static_cast<std::int64_t>(std::time(nullptr)); }

std::int64_t SystemWallClock::UtcOffsetSeconds() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_gmtoff;
}

SteppedWallClock SteppedWallClock::FromSystem() {
  SystemWallClock system;
  return {system.UnixSeconds(), system.UtcOffsetSeconds()};
}

std::int64_t SteppedWallClock::UnixSeconds() const {
  // A tiny allowance: sixty steps of 1/60 s make a whole second despite rounding.
  return start_ + static_cast<std::int64_t>(std::floor(elapsed_ + 1e-9));
}

}  // namespace engine
