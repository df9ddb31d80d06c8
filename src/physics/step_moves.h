#pragma once
// The moves the step makes most: a body's short move (its swept move when
// the short one does not settle it) and the collision push of two
// overlapping particles. Inlined into the passes that make them (the
// relaxation, Verlet, the pair pass); for the engine's own files only.
#include <cmath>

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
// other an extra push of twice its share.
inline void TPhysEngine::Push(uint32_t ia, uint32_t ib, float dx, float dy, float d, float R) {
  StepBody& a = step_->bodies[ia];
  StepBody& b = step_->bodies[ib];
  const float msum = -a.mass - b.mass;
  if (msum == 0) return;
  const float w = (d - R) / (d * msum);
  const float ax = dx * -a.mass * w, ay = dy * -a.mass * w;
  const float bx = -dx * -b.mass * w, by = -dy * -b.mass * w;
  if (!(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by))) return;
  if (!a.static_) MoveBody(ia, ax, ay);
  if (!b.static_) MoveBody(ib, bx, by);
  // A pinned particle never moves, also when its partner is pinned too.
  if (a.static_ && !b.static_) MoveBody(ib, bx * 2, by * 2);
  if (b.static_ && !a.static_) MoveBody(ia, ax * 2, ay * 2);
  lanes_.Changed(a, ia);
  lanes_.Changed(b, ib);
}

}  // namespace kelp
