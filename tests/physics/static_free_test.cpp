#include "physics/static_free.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace kelp;

namespace {

// The swept move's box test of one static.
bool InBox(const StepStatic& s, float x, float y, float r) {
  return s.minx - r < x && x < s.maxx + r && s.miny - r < y && y < s.maxy + r;
}

StepStatic Static(float x1, float y1, float x2, float y2, float radius) {
  return {std::min(x1, x2) - radius, std::max(x1, x2) + radius, std::min(y1, y2) - radius,
          std::max(y1, y2) + radius, nullptr};
}

}  // namespace

// Every point of the box, its edges and corners included, fails every
// static's test; the box holds the particle exactly when the particle is in
// no static's box. Walled fields, slanted and point statics, sizes from none
// to huge.
TEST(StaticFree, NoStaticIsMetInsideTheBox) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-400, 400), size(0, 60);
  const std::vector<std::vector<StepStatic>> worlds = {
      {},
      {Static(190, 560, 910, 560, 2), Static(190, -1000, 190, 560, 2), Static(910, -1000, 910, 560, 2)},
      {Static(-300, 100, 200, -50, 5), Static(0, 0, 0, 0, 0), Static(50, 50, 50, 50, 30)},
      {Static(-1e30f, 0, 1e30f, 0, 1)},
  };
  for (size_t w = 0; w < worlds.size(); ++w) {
    const auto& statics = worlds[w];
    for (int i = 0; i < 3000; ++i) {
      const float x = pos(rng) + (w == 1 ? 550 : 0), y = pos(rng) + (w == 1 ? 300 : 0), r = size(rng);
      const StaticFree f = FreeOfStatics(x, y, r, statics);
      EXPECT_EQ(f.r, r);
      bool outside = true;
      for (const StepStatic& s : statics) outside &= !InBox(s, x, y, r);
      const bool holds = f.x0 <= x && x <= f.x1 && f.y0 <= y && y <= f.y1;
      ASSERT_EQ(holds, outside) << "world " << w << " at " << x << ", " << y << " r " << r;
      if (!holds) continue;
      // Corners, edge midpoints and points between them and the particle.
      const float xs[] = {f.x0, f.x1, x, 0.5f * (f.x0 + x), 0.5f * (x + f.x1)};
      const float ys[] = {f.y0, f.y1, y, 0.5f * (f.y0 + y), 0.5f * (y + f.y1)};
      for (float px : xs)
        for (float py : ys)
          for (const StepStatic& s : statics) ASSERT_FALSE(InBox(s, px, py, r)) << "world " << w << " at " << px << ", " << py;
    }
  }
}

// A particle inside a box, or with no numbers, gets a box that holds nothing.
TEST(StaticFree, NoBoxInsideAStaticOrWithoutNumbers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<StepStatic> statics = {Static(0, 0, 100, 0, 2)};
  const float cases[][3] = {{50, 5, 8}, {nan, 50, 8}, {50, nan, 8}, {50, -50, nan}};
  for (const auto& c : cases) {
    const StaticFree f = FreeOfStatics(c[0], c[1], c[2], statics);
    EXPECT_FALSE(f.x0 <= f.x1 && f.y0 <= f.y1) << c[0] << ", " << c[1] << " r " << c[2];
  }
}
