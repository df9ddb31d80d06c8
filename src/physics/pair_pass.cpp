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
    const uint8_t* const collides = e.step_->collides.data();
    for (const uint32_t hi : e.sweep_.Overlapping(gi)) {
      const Ref<TPhysEngine_Group>& h = e.groupScratch_[hi];
      if (h == g || !collides[hi]) continue;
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
            if (e.Contacts && (g->fall || h->fall)) e.Contacts->Landed(*g, *h);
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

  // What the rows of one pair of groups read, found once for the pair (the
  // calls out of the pass keep the compiler from keeping it otherwise).
  struct Pair {
    TPhysEngine& e;
    PairLanes& lanes;
    StepBody* bodies;
    const uint32_t* slots;
    TPhysEngine_Group *g, *h;
    uint32_t gFirst, count, gLane;  // g's place in the chains, its particles, its first lane
    uint32_t hFirst, hBlock, blocks;
    uint32_t hLast;  // h's last particle, as a lane counted from h's first
  };

  __attribute__((target("avx"))) static void Run(TPhysEngine& e, size_t gi) {
    const Ref<TPhysEngine_Group>& g = e.groupScratch_[gi];
    const StepArrays& s = *e.step_;
    Pair p{e, e.lanes_, e.step_->bodies.data(), s.groupSlots.data(), g.get(), nullptr, s.groupStart[gi],
           s.groupStart[gi + 1] - s.groupStart[gi], 8 * e.lanes_.FirstBlock(gi), 0, 0, 0, 0};
    const bool wide = p.count <= kMostRows;
    const uint8_t* const collides = s.collides.data();
    for (const uint32_t hi : e.sweep_.Overlapping(gi)) {
      const Ref<TPhysEngine_Group>& h = e.groupScratch_[hi];
      if (h == g || !collides[hi]) continue;
      p.h = h.get();
      p.hFirst = s.groupStart[hi];
      p.hBlock = p.lanes.FirstBlock(hi);
      p.blocks = p.lanes.Blocks(hi);
      p.hLast = s.groupStart[hi + 1] - p.hFirst - 1;
      const bool touched = !wide                            ? PairPass::Pairs(e, gi, hi)
                           : p.blocks == 1 && p.count <= 8 ? OneBlock(p)
                                                           : Pairs(p);
      if (touched && e.Contacts) e.Contacts->Touched(g, h);
    }
  }

  // Row i of g against every block of h, into `row`; whether any pair of it
  // needs attention, and whether any touches, in `act` and `touch`.
  KELP_PAIR_AVX_INLINE static void MeasureRow(const Pair& p, uint32_t i, PairLanes::RowBlock* row, uint32_t& act,
                                              uint32_t& touch) {
    act = touch = 0;
    for (uint32_t k = 0; k < p.blocks; ++k) {
      p.lanes.MeasureLane(p.gLane + i, p.hBlock + k, row[k].touch, row[k].act, row[k].push, row[k].d);
      act |= row[k].act;
      touch |= row[k].touch;
    }
  }

  KELP_PAIR_AVX_INLINE static bool Pairs(const Pair& p) {
    PairLanes::RowBlock* const rows = p.lanes.Rows(size_t{p.count} * p.blocks);
    uint32_t acts[kMostRows], touches[kMostRows];
    for (uint32_t i = 0; i < p.count; ++i) MeasureRow(p, i, rows + size_t{i} * p.blocks, acts[i], touches[i]);
    bool touched = false, stale = false;  // stale: a push moved a particle of h since the rows were measured
    for (uint32_t i = 0; i < p.count; ++i) {
      PairLanes::RowBlock* const row = rows + size_t{i} * p.blocks;
      if (stale) MeasureRow(p, i, row, acts[i], touches[i]);
      if (!acts[i]) {
        touched |= touches[i] != 0;
        continue;
      }
      stale |= Row(p, i, row, touched);
    }
    return touched;
  }

  // The same for the most common pair, two groups of one block each (boxes):
  // h's block is read once for all the rows until a push moves it.
  KELP_PAIR_AVX_INLINE static bool OneBlock(const Pair& p) {
    PairLanes::RowBlock rows[8];
    PairLanes::Wide hb = p.lanes.Load(p.hBlock);
    for (uint32_t i = 0; i < p.count; ++i)
      p.lanes.MeasureLane(p.gLane + i, hb, rows[i].touch, rows[i].act, rows[i].push, rows[i].d);
    bool touched = false, stale = false;
    for (uint32_t i = 0; i < p.count; ++i) {
      PairLanes::RowBlock& row = rows[i];
      if (stale) {
        hb = p.lanes.Load(p.hBlock);
        p.lanes.MeasureLane(p.gLane + i, hb, row.touch, row.act, row.push, row.d);
      }
      if (!row.act) {
        touched |= row.touch != 0;
        continue;
      }
      stale |= Row(p, i, &row, touched);
    }
    return touched;
  }

  // The lanes of h's block k that hold particles the body at slot `ia` is
  // glued to, as far as its glue list tells: such a pair needs attention
  // only when it overlaps (asking for the glue again would be refused).
  KELP_PAIR_AVX_INLINE static uint32_t Glued(const Pair& p, uint32_t ia, uint32_t k) {
    const GlueEnds& ends = p.e.step_->glueEnds[ia];
    uint32_t glued = 0;
    for (uint32_t c = 0; c < ends.count; ++c) {
      const uint32_t lane = p.lanes.LaneOf(ends.slot[c]);
      if (lane / 8 == p.hBlock + k) glued |= 1u << (lane % 8);
    }
    return glued;
  }

  // Handles the pairs of row i that need attention, in order; whether it pushed.
  KELP_PAIR_AVX_INLINE static bool Row(const Pair& p, uint32_t i, PairLanes::RowBlock* row, bool& touched) {
    const uint32_t ia = p.slots[p.gFirst + i], gLane = p.gLane + i;
    StepBody& a = p.bodies[ia];
    // Only a push moves a (and may take its velocity): kept from the first on.
    float aox = 0, aoy = 0;
    bool moved = false;  // a was pushed: the rest of its row is measured again
    for (uint32_t k = 0; k < p.blocks; ++k) {
      PairLanes::RowBlock& r = row[k];
      if (moved) p.lanes.MeasureLane(gLane, p.hBlock + k, r.touch, r.act, r.push, r.d);
      // Glue made in this row is with lanes already passed, and no glue goes
      // during the pass: the mask holds for the whole block.
      const uint32_t glued = r.act & ~r.push ? Glued(p, ia, k) : 0;
      uint32_t touch = r.touch, todo = r.act & ~(glued & ~r.push);
      while (todo) {
        const uint32_t q = static_cast<uint32_t>(std::countr_zero(todo));
        const uint32_t upTo = (2u << q) - 1;
        touched |= (touch & upTo) != 0;
        touch &= ~upTo;
        todo &= todo - 1;
        const uint32_t lane = 8 * (p.hBlock + k) + q, ib = p.lanes.Slot(lane);
        float dx, dy, R;
        p.lanes.Offset(gLane, lane, dx, dy, R);
        const float d = r.d[q];
        if (d < R) {
          if (p.e.Contacts && (p.g->fall || p.h->fall)) p.e.Contacts->Landed(*p.g, *p.h);
          if (!moved) {
            aox = a.ox;
            aoy = a.oy;
          }
          p.e.PushAt(ia, ib, gLane, lane, dx, dy, d, R);
          moved = true;
          // The rest of the block as the two are now (nothing, past h's last).
          if (8 * k + q == p.hLast) {
            touch = todo = 0;
            continue;
          }
          uint32_t push;
          p.lanes.MeasureLane(gLane, p.hBlock + k, touch, todo, push, r.d);
          touch &= ~upTo;
          todo &= ~upTo & ~(glued & ~push);
        } else {
          p.e.GlueAt(p.gFirst + i, p.hFirst + 8 * k + q, ia, ib, d);
        }
      }
      touched |= touch != 0;
    }
    if (moved) {
      a.ox = aox;
      a.oy = aoy;
    }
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

void TPhysEngine::PushMoves(uint32_t ia, uint32_t ib, float ax, float ay, float bx, float by) {
  StepBody& a = step_->bodies[ia];
  StepBody& b = step_->bodies[ib];
  if (!a.static_) MoveBody(ia, ax, ay);
  if (!b.static_) MoveBody(ib, bx, by);
  // A pinned particle never moves, also when its partner is pinned too.
  if (a.static_ && !b.static_) MoveBody(ib, bx * 2, by * 2);
  if (b.static_ && !a.static_) MoveBody(ia, ax * 2, ay * 2);
  lanes_.Changed(a, ia);
  lanes_.Changed(b, ib);
}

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
