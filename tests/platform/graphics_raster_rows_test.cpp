// A triangle's rows found four at a time against a row at a time, to the last
// bit: ends on and just off pixel centres, edges past the clip on either side,
// texel coordinates held at their limits, and counts that leave part of a
// group of four. Skipped on processors without AVX2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/raster_rows.h"

namespace {

using platform::internal::FindRowStarts;
using platform::internal::FindRowStartsWide;
using platform::internal::RowSetup;
using platform::internal::RowStarts;

double Uniform(uint32_t& seed, double lo, double hi) {
  seed = seed * 1664525u + 1013904223u;
  return lo + (hi - lo) * double(seed >> 8) / double(1u << 24);
}

// A triangle over a 100-pixel clip from x = 10; corners on whole and half
// pixels now and then, where rounding decides which pixel a row takes.
RowSetup RandomTriangle(uint32_t& seed) {
  const auto coordinate = [&](double lo, double hi) {
    const double c = Uniform(seed, lo, hi);
    const double pick = Uniform(seed, 0, 1);
    return pick < 0.25 ? double(int64_t(c)) : pick < 0.5 ? double(int64_t(c)) + 0.5 : c;
  };
  RowSetup t{};
  t.ax = coordinate(-40, 150), t.ay = coordinate(-20, 60);
  t.bx = coordinate(-40, 150), t.by = t.ay + coordinate(0, 40);
  const double cx = coordinate(-40, 150), cy = t.by + coordinate(0.01, 40);
  // As the rasteriser gives them: an edge too flat to cross a row centre steps 0.
  t.long_step = (cx - t.ax) / (cy - t.ay);
  t.top_step = t.by > t.ay ? (t.bx - t.ax) / (t.by - t.ay) : 0.0;
  t.bottom_step = cy > t.by ? (cx - t.bx) / (cy - t.by) : 0.0;
  t.short_left = Uniform(seed, 0, 1) < 0.5;
  // Texel steps now and then large enough that the coordinates reach their limit.
  const double scale = Uniform(seed, 0, 1) < 0.1 ? 1e5 : 2.0;
  t.au = Uniform(seed, -8, 72), t.av = Uniform(seed, -8, 72);
  t.dudx = Uniform(seed, -scale, scale), t.dvdx = Uniform(seed, -scale, scale);
  t.dudy = Uniform(seed, -scale, scale), t.dvdy = Uniform(seed, -scale, scale);
  t.su = std::llround(std::clamp(t.dudx, -1e4, 1e4) * 65536.0);
  t.sv = std::llround(std::clamp(t.dvdx, -1e4, 1e4) * 65536.0);
  t.edge_left = std::min({t.ax, t.bx, cx}) - 1.0, t.edge_right = std::max({t.ax, t.bx, cx}) + 1.0;
  t.clip_x = 10;
  t.clip_left = 9.0, t.clip_right = 110.0;
  return t;
}

TEST(GraphicsRasterRows, FourAtATimeFindsWhatOneAtATimeFinds) {
  RowStarts probe;
  if (!FindRowStartsWide(RowSetup{}, 0, 1, probe)) GTEST_SKIP() << "no AVX2";
  uint32_t seed = 11;
  for (int n = 0; n < 4000; ++n) {
    const RowSetup t = RandomTriangle(seed);
    const int y = int(t.ay) - 2 + n % 5;
    const int count = 1 + n % RowStarts::kRows;
    RowStarts one, four;
    FindRowStarts(t, y, count, one);
    ASSERT_TRUE(FindRowStartsWide(t, y, count, four));
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(::testing::Message() << "triangle " << n << ", row " << y + i);
      ASSERT_EQ(four.x0[i], one.x0[i]);
      ASSERT_EQ(four.x1[i], one.x1[i]);
      ASSERT_EQ(four.fu[i], one.fu[i]);
      ASSERT_EQ(four.fv[i], one.fv[i]);
    }
  }
}

// A frame is redrawn piece by piece within what changed: a row clipped
// anywhere shows on each pixel the texel it shows under the whole clip.
TEST(GraphicsRasterRows, ARowShowsTheSameTexelsHoweverItIsClipped) {
  uint32_t seed = 23;
  for (int n = 0; n < 4000; ++n) {
    const RowSetup whole = RandomTriangle(seed);
    RowSetup part = whole;
    part.clip_x = 10 + n % 60;
    part.clip_left = part.clip_x - 1.0;
    part.clip_right = part.clip_x + 1.0 + n % 37;
    const int y = int(whole.ay) - 2 + n % 5;
    const int count = 1 + n % RowStarts::kRows;
    for (const bool wide : {false, true}) {
      RowStarts all, some;
      if (wide) {
        if (!FindRowStartsWide(whole, y, count, all)) continue;
        ASSERT_TRUE(FindRowStartsWide(part, y, count, some));
      } else {
        FindRowStarts(whole, y, count, all);
        FindRowStarts(part, y, count, some);
      }
      for (int i = 0; i < count; ++i) {
        if (some.x0[i] >= some.x1[i]) continue;
        SCOPED_TRACE(::testing::Message() << "triangle " << n << ", row " << y + i << (wide ? ", four" : ", one"));
        ASSERT_GE(some.x0[i], all.x0[i]);
        ASSERT_LE(some.x1[i], all.x1[i]);
        const int64_t skipped = some.x0[i] - all.x0[i];
        ASSERT_EQ(some.fu[i], all.fu[i] + whole.su * skipped);
        ASSERT_EQ(some.fv[i], all.fv[i] + whole.sv * skipped);
      }
    }
  }
}

}  // namespace
