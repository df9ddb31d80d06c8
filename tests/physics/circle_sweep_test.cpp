#include "physics/circle_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace kelp;

namespace {

// The engine's own test of two bounding circles.
bool Overlap(const CircleSweep::Circle& g, const CircleSweep::Circle& h) {
  const float cdx = h.x - g.x, cdy = h.y - g.y, rsum = g.r + h.r;
  return std::fabs(cdx) < rsum && std::fabs(cdy) < rsum && std::sqrt(cdx * cdx + cdy * cdy) < rsum;
}

}  // namespace

void ExpectExactLists(const CircleSweep& sweep, const std::vector<CircleSweep::Circle>& c, const char* when) {
  for (size_t i = 0; i < c.size(); ++i) {
    std::vector<uint32_t> want;
    for (size_t j = 0; j < c.size(); ++j)
      if (j != i && Overlap(c[i], c[j])) want.push_back(static_cast<uint32_t>(j));
    const auto got = sweep.Overlapping(i);
    ASSERT_EQ(std::vector<uint32_t>(got.begin(), got.end()), want) << when << ": circle " << i;
  }
}

// Each circle's list holds exactly the circles that overlap it, in ascending
// order and once, for crowds of small circles, circles just touching, long
// bodies and circles of no size or no number; also while the circles move
// and grow a little from build to build (the near pairs are kept), and after
// they jump. Two rounds in three have no long, far or unnumbered circle, so
// the sweep mends its last order instead of sorting afresh (the first build
// of the second such round starts from another crowd's order).
TEST(CircleSweep, ListsHoldExactlyTheOverlapsInIndexOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pos(-600, 600), step(-3, 3);
  std::uniform_real_distribution<float> size(0.0f, 60.0f), grow(-2.0f, 2.0f);
  CircleSweep sweep;
  for (int round = 0; round < 40; ++round) {
    std::vector<CircleSweep::Circle> c;
    for (int i = 0; i < 150; ++i)
      c.push_back({static_cast<float>(pos(rng)), static_cast<float>(pos(rng)), size(rng)});
    // Exactly touching along x (no overlap) and a hair inside.
    c.push_back({0, 0, 10});
    c.push_back({20, 0, 10});
    c.push_back({19, 0, 10});
    c.push_back({0, 0, -5});
    if (round % 3 == 0) {
      c.push_back({100, 100, 900});  // long bodies: everything's neighbours
      c.push_back({-200, 100, 700});
      c.push_back({-300, 50, inf});
      c.push_back({300, 50, nan});
      c.push_back({3e7f, 0, 10});  // far out
    }
    std::shuffle(c.begin(), c.end(), rng);
    sweep.Build(c);
    ExpectExactLists(sweep, c, "built");
    for (int move = 0; move < 6; ++move) {
      for (auto& k : c) {
        if (!(k.r < 256)) continue;
        k.x += static_cast<float>(step(rng));
        k.y += static_cast<float>(step(rng));
        k.r = std::max(0.0f, k.r + grow(rng));
      }
      if (move == 4) c[round % c.size()].x += 500;  // one jumps
      sweep.Build(c);
      ExpectExactLists(sweep, c, move == 4 ? "after a jump" : "moved");
    }
  }
}
