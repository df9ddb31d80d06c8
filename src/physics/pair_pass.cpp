// The collision pass between two groups: each particle of the one measured
// against all of the other at once (physics/pair_lanes.h), then only the
// pairs that push or may glue handled, in order. A push moves both, so the
// pairs after it are measured again. The same results, bit for bit, as
// testing one pair after another.
#include <bit>

#include "physics/contacts.h"
#include "physics/engine.h"
#include "physics/pair_lanes.h"
#include "physics/step_arrays.h"
#include "physics/step_moves.h"
#include "physics/vec8.h"

namespace kelp {

struct PairPass {
  // Group gi against each group whose bounding circle overlaps its own, in
  // group order, telling the listener of each pair that touched.
  KELP_LANES_INLINE static void Run(TPhysEngine& e, size_t gi) {
    const Ref<TPhysEngine_Group>& g = e.groupScratch_[gi];
    for (const uint32_t hi : e.sweep_.Overlapping(gi)) {
      const Ref<TPhysEngine_Group>& h = e.groupScratch_[hi];
      if (h == g || h->docollisions != 1) continue;
      if (Pairs(e, gi, hi) && e.Contacts) e.Contacts->Touched(g, h);
    }
  }

  // The particles of gi against those of hi; whether any pair touched.
  KELP_LANES_INLINE static bool Pairs(TPhysEngine& e, size_t gi, size_t hi) {
    const StepArrays& s = *e.step_;
    StepBody* const bodies = e.step_->bodies.data();
    const uint32_t* const slots = s.groupSlots.data();
    TPhysEngine_Group* g = e.groupScratch_[gi].get();
    TPhysEngine_Group* h = e.groupScratch_[hi].get();
    PairLanes& lanes = e.lanes_;
    const uint32_t hFirst = s.groupStart[hi], hBlock = lanes.FirstBlock(hi), hEnd = hBlock + lanes.Blocks(hi);
    bool touched = false;
    PairLanes::Spread spread{};
    for (uint32_t i = s.groupStart[gi], iEnd = s.groupStart[gi + 1]; i < iEnd; ++i) {
      const uint32_t ia = slots[i];
      StepBody& a = bodies[ia];
      const float aox = a.ox, aoy = a.oy;
      lanes.SpreadOf(a, spread);
      for (uint32_t k = hBlock; k < hEnd; ++k) {
        uint32_t touch, todo;
        lanes.Measure(spread, k, touch, todo);
        while (todo) {
          const uint32_t q = static_cast<uint32_t>(std::countr_zero(todo));
          const uint32_t upTo = (2u << q) - 1;
          touched |= (touch & upTo) != 0;
          touch &= ~upTo;
          todo &= todo - 1;
          const uint32_t lane = 8 * k + q, ib = lanes.Slot(lane);
          const uint32_t j = hFirst + lane - 8 * hBlock;  // ib's place in the chains
          const PairLanes::Pair p = lanes.At(a, lane);
          if (p.d < p.R) {
            if ((g->fall || h->fall) && e.Contacts) e.Contacts->Landed(*g, *h);
            e.Push(ia, ib, p.dx, p.dy, p.d, p.R);
            lanes.SpreadOf(a, spread);
            // The rest of the block as the two are now.
            lanes.Measure(spread, k, touch, todo);
            touch &= ~upTo;
            todo &= ~upTo;
          } else if (e.GlueAt(i, j, ia, ib, p.d)) {
            lanes.SpreadOf(a, spread);
          }
        }
        touched |= touch != 0;
      }
      a.ox = aox;
      a.oy = aoy;
    }
    return touched;
  }
};

#if defined(KELP_PAIR_AVX)
// The same pass where the processor has AVX, with fewer branches to guess:
// every row of a group pair (a particle of g against the blocks of h) is
// measured first, branch-free, then the rows that need attention are
// handled in order. Once a push has moved a particle of h, every later row
// is measured again as it is reached. Glue only ever takes room away, so
// a row measured before some glue may ask about a pair that can no longer
// glue, which the glue itself refuses as the one-row pass would.
struct WidePairPass {
  // Rows a pair takes here; a larger group goes one row at a time.
  static constexpr uint32_t kMostRows = 64;

  __attribute__((target("avx"))) static void Run(TPhysEngine& e, size_t gi) {
    const Ref<TPhysEngine_Group>& g = e.groupScratch_[gi];
    const StepArrays& s = *e.step_;
    const bool wide = s.groupStart[gi + 1] - s.groupStart[gi] <= kMostRows;
    for (const uint32_t hi : e.sweep_.Overlapping(gi)) {
      const Ref<TPhysEngine_Group>& h = e.groupScratch_[hi];
      if (h == g || h->docollisions != 1) continue;
      const bool touched = wide ? Pairs(e, gi, hi) : PairPass::Pairs(e, gi, hi);
      if (touched && e.Contacts) e.Contacts->Touched(g, h);
    }
  }

  // Row i of g against every block of h, into `row`; whether any pair of it
  // needs attention, and whether any touches, in `act` and `touch`.
  KELP_PAIR_AVX_INLINE static void MeasureRow(const PairLanes& lanes, uint32_t lane, uint32_t hBlock, uint32_t blocks,
                                              PairLanes::RowBlock* row, uint32_t& act, uint32_t& touch) {
    act = touch = 0;
    for (uint32_t k = 0; k < blocks; ++k) {
      lanes.MeasureLane(lane, hBlock + k, row[k].touch, row[k].act, row[k].d);
      act |= row[k].act;
      touch |= row[k].touch;
    }
  }

  KELP_PAIR_AVX_INLINE static bool Pairs(TPhysEngine& e, size_t gi, size_t hi) {
    const StepArrays& s = *e.step_;
    PairLanes& lanes = e.lanes_;
    const uint32_t gFirst = s.groupStart[gi], count = s.groupStart[gi + 1] - gFirst;
    const uint32_t gLane = 8 * lanes.FirstBlock(gi);
    const uint32_t hBlock = lanes.FirstBlock(hi), blocks = lanes.Blocks(hi);
    if (blocks == 1 && count <= 8) return OneBlock(e, gi, hi, gLane, count, hBlock);
    PairLanes::RowBlock* const rows = lanes.Rows(size_t{count} * blocks);
    uint32_t acts[kMostRows], touches[kMostRows];
    for (uint32_t i = 0; i < count; ++i)
      MeasureRow(lanes, gLane + i, hBlock, blocks, rows + size_t{i} * blocks, acts[i], touches[i]);
    bool touched = false, stale = false;  // stale: a push moved a particle of h since the rows were measured
    for (uint32_t i = 0; i < count; ++i) {
      PairLanes::RowBlock* const row = rows + size_t{i} * blocks;
      if (stale) MeasureRow(lanes, gLane + i, hBlock, blocks, row, acts[i], touches[i]);
      if (!acts[i]) {
        touched |= touches[i] != 0;
        continue;
      }
      stale |= Row(e, gi, hi, i, row, touched);
    }
    return touched;
  }

  // The same for the most common pair, two groups of one block each (boxes):
  // h's block is read once for all the rows until a push moves it.
  KELP_PAIR_AVX_INLINE static bool OneBlock(TPhysEngine& e, size_t gi, size_t hi, uint32_t gLane, uint32_t count,
                                            uint32_t hBlock) {
    const PairLanes& lanes = e.lanes_;
    PairLanes::RowBlock rows[8];
    PairLanes::Wide hb = lanes.Load(hBlock);
    for (uint32_t i = 0; i < count; ++i) lanes.MeasureLane(gLane + i, hb, rows[i].touch, rows[i].act, rows[i].d);
    bool touched = false, stale = false;
    for (uint32_t i = 0; i < count; ++i) {
      PairLanes::RowBlock& row = rows[i];
      if (stale) {
        hb = lanes.Load(hBlock);
        lanes.MeasureLane(gLane + i, hb, row.touch, row.act, row.d);
      }
      if (!row.act) {
        touched |= row.touch != 0;
        continue;
      }
      stale |= Row(e, gi, hi, i, &row, touched);
    }
    return touched;
  }

  // Handles the pairs of row i that need attention, in order; whether it pushed.
  KELP_PAIR_AVX_INLINE static bool Row(TPhysEngine& e, size_t gi, size_t hi, uint32_t i, PairLanes::RowBlock* row,
                                       bool& touched) {
    const StepArrays& s = *e.step_;
    StepBody* const bodies = e.step_->bodies.data();
    TPhysEngine_Group* g = e.groupScratch_[gi].get();
    TPhysEngine_Group* h = e.groupScratch_[hi].get();
    PairLanes& lanes = e.lanes_;
    const uint32_t gFirst = s.groupStart[gi], gLane = 8 * lanes.FirstBlock(gi) + i;
    const uint32_t hFirst = s.groupStart[hi], hBlock = lanes.FirstBlock(hi), blocks = lanes.Blocks(hi);
    const uint32_t ia = s.groupSlots[gFirst + i];
    StepBody& a = bodies[ia];
    const float aox = a.ox, aoy = a.oy;
    bool moved = false;  // a was pushed: the rest of its row is measured again
    for (uint32_t k = 0; k < blocks; ++k) {
      PairLanes::RowBlock& r = row[k];
      if (moved) lanes.MeasureLane(gLane, hBlock + k, r.touch, r.act, r.d);
      uint32_t touch = r.touch, todo = r.act;
      while (todo) {
        const uint32_t q = static_cast<uint32_t>(std::countr_zero(todo));
        const uint32_t upTo = (2u << q) - 1;
        touched |= (touch & upTo) != 0;
        touch &= ~upTo;
        todo &= todo - 1;
        const uint32_t lane = 8 * (hBlock + k) + q, ib = lanes.Slot(lane);
        float dx, dy, R;
        lanes.Offset(gLane, lane, dx, dy, R);
        const float d = r.d[q];
        if (d < R) {
          if ((g->fall || h->fall) && e.Contacts) e.Contacts->Landed(*g, *h);
          e.Push(ia, ib, dx, dy, d, R);
          moved = true;
          // The rest of the block as the two are now.
          lanes.MeasureLane(gLane, hBlock + k, touch, todo, r.d);
          touch &= ~upTo;
          todo &= ~upTo;
        } else {
          e.GlueAt(gFirst + i, hFirst + 8 * k + q, ia, ib, d);
        }
      }
      touched |= touch != 0;
    }
    a.ox = aox;
    a.oy = aoy;
    return moved;
  }
};
#endif

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void RunWide(TPhysEngine& e, size_t gi) { PairPass::Run(e, gi); }
#else
void RunWide(TPhysEngine& e, size_t gi) { PairPass::Run(e, gi); }
#endif
void RunNarrow(TPhysEngine& e, size_t gi) { PairPass::Run(e, gi); }

}  // namespace

void TPhysEngine::GroupPairs(size_t gi) {
#if defined(KELP_PAIR_AVX)
  // A body in two chains moves as a particle of g and of h alike: the rows
  // measured ahead would not see it.
  if (vec8::Wide() && !lanes_.Shared()) return WidePairPass::Run(*this, gi);
#endif
  if (vec8::Wide())
    RunWide(*this, gi);
  else
    RunNarrow(*this, gi);
}

}  // namespace kelp
