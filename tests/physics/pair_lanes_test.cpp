#include "physics/pair_lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "physics/engine.h"

using namespace kelp;

namespace {

// The engine's safety bound on a particle's glue, as the pass gives it to the lanes.
constexpr uint32_t kMostGlue = TPhysEngine::kMostGlue;

StepBody Body(float x, float y, float radius, int inactive = 0, int sticky = 1, int glue = 0) {
  StepBody b{};
  b.x = x;
  b.y = y;
  b.radius = radius;
  b.mass = 1;
  b.inactive = inactive;
  b.sticky = static_cast<uint8_t>(sticky);
  b.glue = static_cast<uint8_t>(glue);
  return b;
}

// The collision pass's tests of one pair, as it makes them one pair at a
// time: touching, needing attention, and pushing (overlapping).
void OnePair(const StepBody& a, const StepBody& b, bool& touch, bool& act, bool& push) {
  touch = act = push = false;
  if (a.inactive && b.inactive) return;
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float R = a.radius + b.radius;
  const float reach = std::max(1.7f * R, R + 4.0f);
  if (!(std::fabs(dx) < reach && std::fabs(dy) < reach)) return;
  const float d = std::sqrt(dx * dx + dy * dy);
  touch = 0 < d && d < 1.7f * R;
  const bool glue = a.sticky && b.sticky && a.glue < kMostGlue && b.glue < kMostGlue;
  push = 0 < d && d < R;
  act = push || (0 < d && std::fabs(d - R) <= 3 && glue);
}

void OnePair(const StepBody& a, const StepBody& b, bool& touch, bool& act) {
  bool push;
  OnePair(a, b, touch, act, push);
}

bool SameBits(float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// The measure as the pass compiles it: four lanes an instruction, and eight
// where the caller is built for AVX.
void MeasureNarrow(PairLanes& lanes, const StepBody& a, uint32_t block, uint32_t& touch, uint32_t& act) {
  PairLanes::Spread s{};
  lanes.SpreadOf(a, s);
  lanes.Measure(s, block, touch, act);
}
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void MeasureWide(PairLanes& lanes, const StepBody& a, uint32_t block, uint32_t& touch,
                                                 uint32_t& act) {
  PairLanes::Spread s{};
  lanes.SpreadOf(a, s);
  lanes.Measure(s, block, touch, act);
}
#else
void MeasureWide(PairLanes& lanes, const StepBody& a, uint32_t block, uint32_t& touch, uint32_t& act) {
  MeasureNarrow(lanes, a, block, touch, act);
}
#endif

#if defined(KELP_PAIR_AVX)
__attribute__((target("avx"))) void MeasureLaneWide(const PairLanes& lanes, uint32_t row, uint32_t block,
                                                     uint32_t& touch, uint32_t& act, uint32_t& push, float* d) {
  lanes.MeasureLane(row, block, touch, act, push, d);
}
__attribute__((target("avx"))) void OffsetWide(const PairLanes& lanes, uint32_t row, uint32_t lane, float& dx,
                                                float& dy, float& R) {
  lanes.Offset(row, lane, dx, dy, R);
}
#endif

using Measure = void (*)(PairLanes&, const StepBody&, uint32_t, uint32_t&, uint32_t&);

std::vector<Measure> Widths() {
  std::vector<Measure> widths = {MeasureNarrow};
  if (vec8::Wide()) widths.push_back(MeasureWide);
  return widths;
}

}  // namespace

// Measuring a particle against a group gives, pair for pair, what the pass's
// own tests give: at the edges of touching (1.7 R), overlapping (R) and glue
// (R + 3), for resting and full-of-glue particles, and for positions and
// sizes that are no numbers, infinite, negative or beyond float precision.
// Glue stops only at the engine's bound.
TEST(PairLanes, MeasureAgreesWithThePairTestsAtEveryEdge) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Lanes measured against a particle of radius 10 at (100, 100): two
  // blocks, the second one partly filled.
  const std::vector<StepBody> others = {
      Body(130, 100, 20),                 // d = R: not overlapping, may glue
      Body(129.99f, 100, 20),             // a hair inside
      Body(133, 100, 20),                 // gap of exactly 3: glue
      Body(133.01f, 100, 20),             // beyond glue
      Body(151, 100, 20),                 // exactly 1.7 R: not touching
      Body(150.9f, 100, 20),              // just touching
      Body(100, 100, 5),                  // same centre: d = 0
      Body(110, 100, 5, 1),               // resting (a rests too in one round)
      Body(131, 100, 20, 0, 1, kMostGlue),      // at a gap that glues, at the bound of glue
      Body(131, 100, 20, 0, 1, kMostGlue - 1),  // the same, one glue short of it
      Body(125, 100, 20, 0, 0),           // not sticky
      Body(nan, 100, 20),                 // no position
      Body(inf, 100, 20),                 // infinitely far
      Body(105, 100, -30),                // negative size
      Body(100, 100 + 3e7f, 3e7f),        // sizes beyond float precision
      Body(98, 104, nan),                 // no size
      Body(60, 60, 50),                   // overlapping on the diagonal
      Body(100, 140.5f, 30),              // at 1.01 R, straight below: touching and glue
  };
  const StepBody particles[] = {Body(100, 100, 10), Body(100, 100, 10, 1), Body(100, 100, 10, 0, 1, kMostGlue),
                               Body(100, 100, 10, 0, 1, kMostGlue - 1)};
  std::vector<uint32_t> slots;
  for (uint32_t k = 0; k < others.size(); ++k) slots.push_back(k);
  const std::vector<uint32_t> start = {0, static_cast<uint32_t>(slots.size())};
  for (Measure measure : Widths()) {
    for (const StepBody& a : particles) {
      PairLanes lanes;
      lanes.Load(others.data(), slots, start, kMostGlue);
      ASSERT_EQ(lanes.Blocks(0), 3u);
      for (uint32_t k = 0; k < lanes.Blocks(0); ++k) {
        uint32_t touch = 0, act = 0;
        measure(lanes, a, lanes.FirstBlock(0) + k, touch, act);
        for (uint32_t q = 0; q < 8; ++q) {
          const uint32_t at = 8 * k + q;
          bool wantTouch = false, wantAct = false;
          if (at < others.size()) OnePair(a, others[at], wantTouch, wantAct);
          EXPECT_EQ(((touch >> q) & 1) != 0, wantTouch) << "lane " << at << (measure == MeasureWide ? " wide" : "");
          EXPECT_EQ(((act >> q) & 1) != 0, wantAct) << "lane " << at << (measure == MeasureWide ? " wide" : "");
          if (wantAct) {
            const uint32_t lane = 8 * lanes.FirstBlock(0) + at;
            EXPECT_EQ(lanes.Slot(lane), at);
            const PairLanes::Pair p = lanes.At(a, lane);
            const float dx = others[at].x - a.x, dy = others[at].y - a.y;
            EXPECT_TRUE(SameBits(p.d, std::sqrt(dx * dx + dy * dy))) << at;
            EXPECT_TRUE(SameBits(p.R, a.radius + others[at].radius)) << at;
          }
        }
      }
    }
  }
#if defined(KELP_PAIR_AVX)
  // The branch-free measure takes the particle from its own lane: a alone in
  // the first group, the others in the second.
  if (!vec8::Wide()) return;
  for (const StepBody& a : particles) {
    std::vector<StepBody> bodies = others;
    bodies.push_back(a);
    std::vector<uint32_t> both = {static_cast<uint32_t>(others.size())};
    both.insert(both.end(), slots.begin(), slots.end());
    PairLanes lanes;
    lanes.Load(bodies.data(), both, {0, 1, static_cast<uint32_t>(both.size())}, kMostGlue);
    for (uint32_t k = 0; k < lanes.Blocks(1); ++k) {
      uint32_t touch = 0, act = 0, push = 0;
      alignas(32) float d[8];
      MeasureLaneWide(lanes, 8 * lanes.FirstBlock(0), lanes.FirstBlock(1) + k, touch, act, push, d);
      for (uint32_t q = 0; q < 8; ++q) {
        const uint32_t at = 8 * k + q;
        bool wantTouch = false, wantAct = false, wantPush = false;
        if (at < others.size()) OnePair(a, others[at], wantTouch, wantAct, wantPush);
        EXPECT_EQ(((touch >> q) & 1) != 0, wantTouch) << "lane " << at << " branch-free";
        EXPECT_EQ(((act >> q) & 1) != 0, wantAct) << "lane " << at << " branch-free";
        EXPECT_EQ(((push >> q) & 1) != 0, wantPush) << "lane " << at << " branch-free";
        if (!wantAct) continue;
        const float dx = others[at].x - a.x, dy = others[at].y - a.y;
        EXPECT_TRUE(SameBits(d[q], std::sqrt(dx * dx + dy * dy))) << at;
        float ox, oy, R;
        OffsetWide(lanes, 8 * lanes.FirstBlock(0), 8 * lanes.FirstBlock(1) + at, ox, oy, R);
        EXPECT_TRUE(SameBits(ox, dx) && SameBits(oy, dy) && SameBits(R, a.radius + others[at].radius)) << at;
      }
    }
  }
#endif
}

// A body that moved or took glue is measured where it is now, in every group
// whose chain holds it (a malformed world may list a particle in two).
TEST(PairLanes, ChangedBodiesAreMeasuredAsTheyAreNow) {
  for (Measure measure : Widths()) {
    for (bool shared : {false, true}) {
      std::vector<StepBody> bodies = {Body(0, 0, 10), Body(500, 0, 10), Body(40, 0, 10)};
      // Body 0 alone; bodies 1 and 2 in a second group, and body 1 also in a third.
      std::vector<uint32_t> slots = {0, 1, 2};
      std::vector<uint32_t> start = {0, 1, 3};
      if (shared) {
        slots.push_back(1);
        start.push_back(4);
      }
      PairLanes lanes;
      lanes.Load(bodies.data(), slots, start, kMostGlue);
      uint32_t touch, act;
      measure(lanes, bodies[0], lanes.FirstBlock(1), touch, act);
      EXPECT_EQ(act, 0u);
      bodies[1].x = 15;  // moved next to body 0
      lanes.Changed(bodies[1], 1);
      for (size_t g = 1; g + 1 < start.size(); ++g) {
        measure(lanes, bodies[0], lanes.FirstBlock(g), touch, act);
        EXPECT_EQ(act & 1, 1u) << "group " << g << (shared ? " shared" : "");
      }
      // Body 2 sits at a gap that glues until it holds the bound of glue.
      bodies[2].x = 22;
      lanes.Changed(bodies[2], 2);
      measure(lanes, bodies[0], lanes.FirstBlock(1), touch, act);
      EXPECT_EQ(act, 0b11u);
      bodies[2].glue = kMostGlue;
      lanes.Changed(bodies[2], 2);
      measure(lanes, bodies[0], lanes.FirstBlock(1), touch, act);
      EXPECT_EQ(act, 0b01u);
      EXPECT_EQ(touch, 0b11u);
    }
  }
}
