#pragma once
// Which bounding circles overlap, without testing every pair: circles sorted
// by x, each tested only against those after it whose centre lies within its
// own radius plus the largest radius on x. The test is the collision pass's
// own, in floats: centres closer than the radii's sum on each axis and in
// distance. It gives the same answer for (i, j) and (j, i), so each pair is
// tested once and listed for both.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelp {

class CircleSweep {
 public:
  struct Circle {
    float x, y, r;
  };
  // Finds every overlapping pair of `circles`; indices refer to this vector.
  void Build(const std::vector<Circle>& circles);
  // The circles that overlap circle i, in ascending order (never i itself).
  std::span<const uint32_t> Overlapping(size_t i) const {
    return {others_.data() + start_[i], others_.data() + start_[i + 1]};
  }

  static bool Overlap(const Circle& g, const Circle& h) {
    const float cdx = h.x - g.x, cdy = h.y - g.y, rsum = g.r + h.r;
    // No distance is below either offset: most pairs end at the first tests.
    return std::fabs(cdx) < rsum && std::fabs(cdy) < rsum && std::sqrt(cdx * cdx + cdy * cdy) < rsum;
  }

 private:
  // Circles wider than this (or of no comparable size: NaN, infinite) are
  // tested against every circle, so one long body does not widen every
  // other's search.
  static constexpr float kWide = 256.0f;
  struct Entry {
    float x;
    uint32_t i;
  };
  std::vector<Entry> byX_;
  std::vector<uint32_t> wide_;
  std::vector<uint32_t> pairs_;  // i, j of each overlap found, both ways
  std::vector<uint32_t> start_, others_;
  std::vector<uint32_t> byXScratch_;
};

}  // namespace kelp
