#pragma once
// Which bounding circles overlap, without testing every pair. The test is the
// collision pass's own, in floats: centres closer than the radii's sum on
// each axis and in distance; it gives the same answer for (i, j) and (j, i).
//
// A sweep along x finds the near pairs: those that would overlap with every
// radius grown by kRoom. Each build tests only those, and sweeps again once
// some circle has moved or grown by enough to close that room (or the
// circles are others); so a settled world is swept once, not every step.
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
  static constexpr float kRoom = 8.0f;
  // Rounding of the float test, far below the room for the sizes a sweep
  // lets through (kFar).
  static constexpr float kSlack = 0.5f;
  // Circles wider than kWide, further out than kFar or of no comparable size
  // (NaN, infinite) are near every circle, so one long body does not widen
  // every other's search.
  static constexpr float kWide = 256.0f;
  static constexpr float kFar = 1e6f;
  static bool Loose(const Circle& c);
  bool Stale(const std::vector<Circle>& circles) const;
  void Sweep(const std::vector<Circle>& circles);

  struct Entry {
    float x;
    uint32_t i;
  };
  std::vector<Circle> swept_;  // the circles as the last sweep found them
  std::vector<uint32_t> nearStart_, near_;
  std::vector<Entry> byX_;
  std::vector<uint32_t> loose_;
  std::vector<uint32_t> pairs_;  // i, j of each near pair found, once
  std::vector<uint32_t> at_;
  std::vector<uint32_t> above_;   // by circle: its first near one of a higher index
  std::vector<uint32_t> mirror_;  // by near entry i -> j (j > i): where j's list names i
  std::vector<uint8_t> marks_;    // by near entry: the pair overlaps
  std::vector<uint32_t> start_, others_;  // others_ past start_[n]: left over
};

}  // namespace kelp
