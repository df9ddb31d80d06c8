/*
 * Lays each group's particles out in whole blocks of eight lanes and copies the bodies' current
 * state into them. Arrange fixes the layout and the maps between slots and lanes. Fill then reads
 * slotOf_, so Load always runs Arrange before Fill. ChangedShared is the slower update path once
 * some slot holds two lanes.
 */
#include "physics/pair_lanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelp {

void PairLanes::Load(const StepBody* bodies, const std::vector<uint32_t>& slots, const std::vector<uint32_t>& start,
                     uint32_t mostGlue) {
  Arrange(slots, start);
  Fill(bodies, mostGlue);
}

void PairLanes::Arrange(const std::vector<uint32_t>& slots, const std::vector<uint32_t>& start) {
  const size_t groups = start.empty() ? 0 : start.size() - 1;
  first_.resize(groups + 1);
  uint32_t blocks = 0;
  for (size_t i = 0; i < groups; ++i) {
    first_[i] = blocks;
    // Rounds up to whole blocks: a group of 13 particles takes (13 + 7) / 8 = 2 blocks, and lanes
    // 13..15 of the second block are padding.
    blocks += (start[i + 1] - start[i] + 7) / 8;
  }
  first_[groups] = blocks;
  blocks_.resize(blocks);
  slotOf_.assign(8 * size_t{blocks}, kNoLane);
  d_.resize(8 * size_t{blocks});
  laneOf_.assign(slots.empty() ? 0 : *std::max_element(slots.begin(), slots.end()) + size_t{1}, kNoLane);
  shared_ = false;
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  for (size_t i = 0; i < groups; ++i) {
    const uint32_t n = start[i + 1] - start[i];
    for (uint32_t k = first_[i]; k < first_[i + 1]; ++k) {
      Block& h = blocks_[k];
      for (uint32_t q = 0; q < 8; ++q) {
        const uint32_t at = 8 * (k - first_[i]) + q;
        if (at >= n) {  // never touches: NaN positions
          h.x[q] = h.y[q] = kNaN;
          h.r[q] = 0;
          h.inactive[q] = h.sticky[q] = 0;
          continue;
        }
        const uint32_t slot = slots[start[i] + at];
        const uint32_t lane = 8 * k + q;
        slotOf_[lane] = slot;
        // A slot seen before leaves laneOf_ holding only its latest lane, so shared_ routes every
        // later update through ChangedShared.
        shared_ |= laneOf_[slot] != kNoLane;
        laneOf_[slot] = lane;
      }
    }
  }
}

void PairLanes::Fill(const StepBody* bodies, uint32_t mostGlue) {
  mostGlue_ = mostGlue;
  for (size_t k = 0; k < blocks_.size(); ++k) {
    Block& h = blocks_[k];
    const uint32_t* slot = &slotOf_[8 * k];
    for (uint32_t q = 0; q < 8; ++q) {
      if (slot[q] == kNoLane) continue;
      const StepBody& b = bodies[slot[q]];
      h.x[q] = b.x;
      h.y[q] = b.y;
      h.r[q] = b.radius;
      // -1 sets all bits, the mask form that Measure ANDs with the lanes.
      h.inactive[q] = b.inactive ? -1 : 0;
      h.sticky[q] = MayGlue(b) ? -1 : 0;
    }
  }
}

void PairLanes::ChangedShared(const StepBody& b, uint32_t slot) {
  // Checks every lane, because laneOf_ keeps only one lane for a slot that has two.
  for (uint32_t lane = 0; lane < slotOf_.size(); ++lane)
    if (slotOf_[lane] == slot) Set(lane, b);
}

}  // namespace kelp
