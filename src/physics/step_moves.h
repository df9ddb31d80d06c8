#pragma once
// The moves the step makes most: a body's short move (its swept move when
// the short one does not settle it) and the collision push of two
// overlapping particles. Inlined into the passes that make them (the
// relaxation, Verlet, the pair pass); for the engine's own files only.
#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "physics/engine.h"
#include "physics/pair_lanes.h"
#include "physics/step_arrays.h"

namespace kelp {

// Most moves are short and well inside the radius: one step and no fall, as
// the swept move would find, without its square root and division. One that
// ends where the body meets no static's box needs no box tested.
[[gnu::always_inline]] inline void TPhysEngine::MoveBody(uint32_t slot, float dx, float dy) {
  StepBody& p = step_->bodies[slot];
  const float d2 = dx * dx + dy * dy, r = p.radius;
  if (d2 > 1e-12f && d2 < 200.0f && r < 1e6f && d2 < 0.98f * r * r) {
    const float nx = p.x + dx, ny = p.y + dy;
    const StaticFree& f = step_->free[slot];
    if (f.x0 <= nx && nx <= f.x1 && f.y0 <= ny && ny <= f.y1) {
      p.x = nx;
      p.y = ny;
      return;
    }
  }
  if (dx == 0 && dy == 0) return;  // the swept move makes no step
  step_->freeStale[slot] = 1;
  MoveBodyTested(slot, dx, dy);
}

// The collision push of two overlapping particles; a pinned partner gives the
// other an extra push of twice its share. The common push, two free bodies
// each making a short move that stays clear of the statics, is made for both
// at once in one register (ax, ay, bx, by: the same products, lane by lane);
// any other goes through PushMoves, which makes the moves one by one.
[[gnu::always_inline]] inline void TPhysEngine::Push(uint32_t ia, uint32_t ib, float dx, float dy, float d, float R) {
  PushAt(ia, ib, kNoLanes, kNoLanes, dx, dy, d, R);
}

// The same where the pass knows the one lane of each (laneA, laneB), or kNoLanes.
[[gnu::always_inline]] inline void TPhysEngine::PushAt(uint32_t ia, uint32_t ib, uint32_t laneA, uint32_t laneB,
                                                       float dx, float dy, float d, float R) {
  StepBody& a = step_->bodies[ia];
  StepBody& b = step_->bodies[ib];
  const float msum = -a.mass - b.mass;
  if (msum == 0) return;
  const float w = (d - R) / (d * msum);
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps();
  const __m128 v = _mm_mul_ps(_mm_mul_ps(_mm_setr_ps(dx, dy, -dx, -dy), _mm_setr_ps(-a.mass, -a.mass, -b.mass, -b.mass)),
                              _mm_set1_ps(w));
  // x * 0 is 0 for a finite x and NaN otherwise.
  if (_mm_movemask_ps(_mm_cmpord_ps(_mm_mul_ps(v, zero), zero)) != 0xF) return;
  if (!a.static_ && !b.static_ && ia != ib) {
    // MoveBody's short move for both: d2 and r of a in lanes 0 and 1, of b in 2 and 3.
    const __m128 sq = _mm_mul_ps(v, v);
    const __m128 d2 = _mm_add_ps(sq, _mm_shuffle_ps(sq, sq, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m128 r = _mm_setr_ps(a.radius, a.radius, b.radius, b.radius);
    __m128 ok = _mm_and_ps(_mm_cmpgt_ps(d2, _mm_set1_ps(1e-12f)), _mm_cmplt_ps(d2, _mm_set1_ps(200.0f)));
    ok = _mm_and_ps(ok, _mm_cmplt_ps(r, _mm_set1_ps(1e6f)));
    ok = _mm_and_ps(ok, _mm_cmplt_ps(d2, _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.98f), r), r)));
    const __m128 at = _mm_loadh_pi(_mm_loadl_pi(zero, reinterpret_cast<const __m64*>(&a.x)),
                                   reinterpret_cast<const __m64*>(&b.x));
    const __m128 to = _mm_add_ps(at, v);
    const __m128 fa = _mm_load_ps(&step_->free[ia].x0), fb = _mm_load_ps(&step_->free[ib].x0);
    const __m128 lo = _mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0));  // x0, y0 of a, then of b
    const __m128 hi = _mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1));
    ok = _mm_and_ps(ok, _mm_and_ps(_mm_cmple_ps(lo, to), _mm_cmple_ps(to, hi)));
    if (_mm_movemask_ps(ok) == 0xF) {
      _mm_storel_pi(reinterpret_cast<__m64*>(&a.x), to);
      _mm_storeh_pi(reinterpret_cast<__m64*>(&b.x), to);
      if (laneA != kNoLanes) {
        lanes_.Place(laneA, a);
        lanes_.Place(laneB, b);
      } else {
        lanes_.Moved(a, ia);
        lanes_.Moved(b, ib);
      }
      return;
    }
  }
  alignas(16) float m[4];
  _mm_store_ps(m, v);
  PushMoves(ia, ib, m[0], m[1], m[2], m[3]);
#else
  const float ax = dx * -a.mass * w, ay = dy * -a.mass * w;
  const float bx = -dx * -b.mass * w, by = -dy * -b.mass * w;
  if (!(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by))) return;
  PushMoves(ia, ib, ax, ay, bx, by);
#endif
}

}  // namespace kelp
