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

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void RunWide(TPhysEngine& e, size_t gi) { PairPass::Run(e, gi); }
#else
void RunWide(TPhysEngine& e, size_t gi) { PairPass::Run(e, gi); }
#endif
void RunNarrow(TPhysEngine& e, size_t gi) { PairPass::Run(e, gi); }

}  // namespace

void TPhysEngine::GroupPairs(size_t gi) {
  if (vec8::Wide())
    RunWide(*this, gi);
  else
    RunNarrow(*this, gi);
}

}  // namespace kelp
