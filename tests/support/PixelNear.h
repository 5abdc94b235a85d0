#pragma once
// A pixel of a captured frame compared with the colour it should show, within a
// tolerance per channel, with both colours in the message when it is not.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/Color.h"

namespace testsupport {

inline ::testing::AssertionResult PixelNear(engine::Color32 got, engine::Color want, int tolerance = 12) {
  engine::Color32 w = want.ToColor32();
  if (std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance && std::abs(got.b - w.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want ("
                                       << int(w.r) << "," << int(w.g) << "," << int(w.b) << ")";
}

}  // namespace testsupport
