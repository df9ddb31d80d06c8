#pragma once
// One group's particles side by side in blocks of eight lanes (positions,
// radii, flags), so that the collision pass measures a particle of another
// group against a whole block at once.
//
// Measuring gives the same sums and tests, bit for bit, as the pass makes one
// pair at a time: which pairs touch (closer than 1.7 times their radii) and
// which need the pass's attention (overlapping, or close enough to glue while
// both are sticky and hold less than the most glue). The measure is inlined
// where it is used (physics/vec8.h).
#include <cstdint>
#include <cstring>
#include <vector>

#include "physics/step_arrays.h"
#include "physics/vec8.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KELP_PAIR_AVX 1
#define KELP_PAIR_AVX_INLINE __attribute__((target("avx"), always_inline)) inline
#endif

namespace kelp {

class PairLanes {
 public:
  using F8 = vec8::F8;
  using I8 = vec8::I8;

  // Copies each group's particles, group i's being slots[start[i] ..
  // start[i + 1]) of `bodies`, each group from a block of its own: Arrange
  // lays the lanes out (again only when the slots or groups change), Fill
  // copies the bodies as they are now.
  void Load(const StepBody* bodies, const std::vector<uint32_t>& slots, const std::vector<uint32_t>& start,
            uint32_t mostGlue);
  void Arrange(const std::vector<uint32_t>& slots, const std::vector<uint32_t>& start);
  void Fill(const StepBody* bodies, uint32_t mostGlue);
  // Group i's particles are lanes 8 FirstBlock(i) on, in chain order, in Blocks(i) blocks.
  uint32_t FirstBlock(size_t group) const { return first_[group]; }
  uint32_t Blocks(size_t group) const { return first_[group + 1] - first_[group]; }
  uint32_t Slot(uint32_t lane) const { return slotOf_[lane]; }
  // The lane of the body at `slot`, or one in no block; only while no body
  // has two lanes (!Shared()).
  uint32_t LaneOf(uint32_t slot) const { return slot < laneOf_.size() ? laneOf_[slot] : kNoLane; }
  // The body `b` at `slot` moved or took glue (nothing else changes during
  // the pass): every lane that holds it takes it as it is now.
  void Changed(const StepBody& b, uint32_t slot) {
    if (!shared_) {
      if (slot < laneOf_.size() && laneOf_[slot] != kNoLane) Set(laneOf_[slot], b);
      return;
    }
    ChangedShared(b, slot);
  }

  // The same for a body that only moved.
  void Moved(const StepBody& b, uint32_t slot) {
    if (!shared_) {
      if (slot < laneOf_.size() && laneOf_[slot] != kNoLane) {
        Block& h = blocks_[laneOf_[slot] / 8];
        h.x[laneOf_[slot] % 8] = b.x;
        h.y[laneOf_[slot] % 8] = b.y;
      }
      return;
    }
    ChangedShared(b, slot);
  }

  // The same where the body's one lane is known (no body has two).
  void Place(uint32_t lane, const StepBody& b) {
    Block& h = blocks_[lane / 8];
    h.x[lane % 8] = b.x;
    h.y[lane % 8] = b.y;
  }

  // A particle as measured against every lane.
  struct Spread {
    F8 x, y, r;
    bool rests, sticks;  // it is inactive; it may take glue
  };
  KELP_LANES_INLINE void SpreadOf(const StepBody& a, Spread& s) const {
    s.x = F8{a.x, a.x, a.x, a.x, a.x, a.x, a.x, a.x};
    s.y = F8{a.y, a.y, a.y, a.y, a.y, a.y, a.y, a.y};
    s.r = F8{a.radius, a.radius, a.radius, a.radius, a.radius, a.radius, a.radius, a.radius};
    s.rests = a.inactive != 0;
    s.sticks = MayGlue(a);
  }

  // `a` against block k (lanes 8k .. 8k + 7): bit q of `touch` and `act`
  // stands for lane 8k + q. Lanes past the group's end never show.
  KELP_LANES_INLINE void Measure(const Spread& a, uint32_t k, uint32_t& touch, uint32_t& act) {
    const Block& h = blocks_[k];
    const I8 abs = I8{} + 0x7fffffff;  // clears the sign
    F8 hx, hy, hr;
    std::memcpy(&hx, h.x, sizeof hx);
    std::memcpy(&hy, h.y, sizeof hy);
    std::memcpy(&hr, h.r, sizeof hr);
    const F8 dx = hx - a.x, dy = hy - a.y;
    const F8 R = a.r + hr;
    const F8 R17 = 1.7f * R, R4 = R + 4.0f;
    const F8 reach = R17 > R4 ? R17 : R4;  // the pass's std::max(1.7 R, R + 4)
    // Beyond the reach on either axis nothing can fire: neither touching,
    // nor overlapping, nor glue (a third of the rows reach no lane at all).
    I8 live = ((F8)((I8)dx & abs) < reach) & ((F8)((I8)dy & abs) < reach);
    if (a.rests) {
      I8 inactive;
      std::memcpy(&inactive, h.inactive, sizeof inactive);
      live &= ~inactive;
    }
    if (!vec8::MoveMask(live)) {
      touch = act = 0;
      return;
    }
    // The rest is decided on the distance.
    F8 d = dx * dx + dy * dy;
    vec8::Sqrt(d);
    live &= 0.0f < d;
    I8 needs = d < R;
    if (a.sticks) {
      I8 sticky;
      std::memcpy(&sticky, h.sticky, sizeof sticky);
      needs |= sticky & ((F8)((I8)(d - R) & abs) <= 3.0f);
    }
    touch = vec8::MoveMask(live & (d < R17));
    act = vec8::MoveMask(live & needs);
    if (act) std::memcpy(d_.data() + 8 * k, &d, sizeof d);  // only those lanes are asked for
  }

  // The offset, distance and radii sum of a and one lane that the last
  // Measure of its block found needing attention (a and the lane where they were).
  struct Pair {
    float dx, dy, d, R;
  };
  Pair At(const StepBody& a, uint32_t lane) const {
    const Block& h = blocks_[lane / 8];
    const uint32_t q = lane % 8;
    return {h.x[q] - a.x, h.y[q] - a.y, d_[lane], a.radius + h.r[q]};
  }

  bool MayGlue(const StepBody& b) const { return b.sticky && b.glue < mostGlue_; }
  // Whether some body has two lanes (it stands in two groups' chains).
  bool Shared() const { return shared_; }

  // What the wide pass keeps of one row (a particle) against one block.
  struct alignas(32) RowBlock {
    float d[8];
    uint32_t touch, act, push;
  };
  // Room for `n` of them, kept from call to call.
  RowBlock* Rows(size_t n) {
    if (rows_.size() < n) rows_.resize(n);
    return rows_.data();
  }

#if defined(KELP_PAIR_AVX)
  // Block k of lanes as the branch-free measure reads it.
  struct Wide {
    __m256 x, y, r, inactive, sticky;
  };
  KELP_PAIR_AVX_INLINE Wide Load(uint32_t k) const {
    const Block& h = blocks_[k];
    return {_mm256_load_ps(h.x), _mm256_load_ps(h.y), _mm256_load_ps(h.r),
            _mm256_load_ps(reinterpret_cast<const float*>(h.inactive)),
            _mm256_load_ps(reinterpret_cast<const float*>(h.sticky))};
  }
  // Measure in AVX registers, the particle taken from its own lane `row`
  // (lanes hold the bodies as they are now), against block k: the same
  // tests, bit for bit, without a branch; `push` has the bits of `act` that
  // overlap (the others may only glue); the eight distances go to `d`,
  // 32-byte aligned.
  KELP_PAIR_AVX_INLINE void MeasureLane(uint32_t row, uint32_t k, uint32_t& touch, uint32_t& act, uint32_t& push,
                                        float* d) const {
    MeasureLane(row, Load(k), touch, act, push, d);
  }
  // The same against a block loaded before (and not changed since).
  KELP_PAIR_AVX_INLINE void MeasureLane(uint32_t row, const Wide& h, uint32_t& touch, uint32_t& act, uint32_t& push,
                                        float* d) const {
    const Block& a = blocks_[row / 8];
    const uint32_t p = row % 8;
    const __m256 abs = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 ax = _mm256_broadcast_ss(a.x + p), ay = _mm256_broadcast_ss(a.y + p);
    const __m256 dx = _mm256_sub_ps(h.x, ax), dy = _mm256_sub_ps(h.y, ay);
    const __m256 R = _mm256_add_ps(_mm256_broadcast_ss(a.r + p), h.r);
    const __m256 R17 = _mm256_mul_ps(_mm256_set1_ps(1.7f), R);
    const __m256 reach = _mm256_max_ps(R17, _mm256_add_ps(R, _mm256_set1_ps(4.0f)));
    __m256 live = _mm256_and_ps(_mm256_cmp_ps(_mm256_and_ps(dx, abs), reach, _CMP_LT_OQ),
                                _mm256_cmp_ps(_mm256_and_ps(dy, abs), reach, _CMP_LT_OQ));
    const __m256 rests = _mm256_broadcast_ss(reinterpret_cast<const float*>(a.inactive + p));
    live = _mm256_andnot_ps(_mm256_and_ps(rests, h.inactive), live);
    const __m256 dist = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)));
    live = _mm256_and_ps(live, _mm256_cmp_ps(_mm256_setzero_ps(), dist, _CMP_LT_OQ));
    const __m256 sticks = _mm256_and_ps(_mm256_broadcast_ss(reinterpret_cast<const float*>(a.sticky + p)), h.sticky);
    const __m256 near = _mm256_cmp_ps(_mm256_and_ps(_mm256_sub_ps(dist, R), abs), _mm256_set1_ps(3.0f), _CMP_LE_OQ);
    const __m256 over = _mm256_and_ps(live, _mm256_cmp_ps(dist, R, _CMP_LT_OQ));
    touch = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_and_ps(live, _mm256_cmp_ps(dist, R17, _CMP_LT_OQ))));
    push = static_cast<uint32_t>(_mm256_movemask_ps(over));
    act = push | static_cast<uint32_t>(_mm256_movemask_ps(_mm256_and_ps(live, _mm256_and_ps(sticks, near))));
    _mm256_store_ps(d, dist);
  }
  // The offset and radii sum of lane `row`'s particle and lane `lane`.
  KELP_PAIR_AVX_INLINE void Offset(uint32_t row, uint32_t lane, float& dx, float& dy, float& R) const {
    const Block& a = blocks_[row / 8];
    const Block& h = blocks_[lane / 8];
    const uint32_t p = row % 8, q = lane % 8;
    dx = h.x[q] - a.x[p];
    dy = h.y[q] - a.y[p];
    R = a.r[p] + h.r[q];
  }
#endif

 private:
  static constexpr uint32_t kNoLane = UINT32_MAX;
  struct alignas(32) Block {
    float x[8], y[8], r[8];  // lanes past a group's count have NaN positions
    int32_t inactive[8], sticky[8];  // all bits set when true; sticky only while it may glue
  };
  std::vector<Block> blocks_;
  std::vector<uint32_t> first_;   // by group, and the end
  std::vector<uint32_t> slotOf_;  // by lane; kNoLane for padding
  std::vector<uint32_t> laneOf_;  // by slot, while no slot has two lanes
  bool shared_ = false;           // some slot has two lanes (a particle in two chains)
  std::vector<float> d_;          // by lane, as last measured
  std::vector<RowBlock> rows_;
  uint32_t mostGlue_ = 0;

  void Set(uint32_t lane, const StepBody& b) {
    Block& h = blocks_[lane / 8];
    const uint32_t q = lane % 8;
    h.x[q] = b.x;
    h.y[q] = b.y;
    h.sticky[q] = MayGlue(b) ? -1 : 0;
  }
  void ChangedShared(const StepBody& b, uint32_t slot);
};

}  // namespace kelp
