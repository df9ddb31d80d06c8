/*
 * Keeps the last held copy of a coordinate list and returns it until any coordinate moves by kHold
 * or more, or the count changes.
 */
#include "framework/core/held_points.h"

#include <algorithm>
#include <cmath>

namespace kelp {

std::span<const float> THeldPoints::Hold(std::span<const float> now) {
  const bool moved = !holding_ || held_.size() != now.size() ||
                     !std::equal(now.begin(), now.end(), held_.begin(),
                                 [](float a, float b) { return std::fabs(a - b) < kHold; });
  if (moved) {
    held_.assign(now.begin(), now.end());
    holding_ = true;
  }
  return held_;
}

}  // namespace kelp
