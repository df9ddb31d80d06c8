#pragma once
// Where a particle may move within one step without any static's box test of
// its swept move passing: a box around where it stands, so that a short move
// that ends inside it needs no static tested at all.
#include <vector>

#include "physics/step_arrays.h"

namespace kelp {

// The box around (x, y) for a particle of radius r: at any point with
// x0 <= x <= x1 and y0 <= y <= y1 the swept move's test of every static in
// `statics` fails (minx - r < x < maxx + r and miny - r < y < maxy + r, by
// the same sums). Each static is kept out on the side where the point has
// the most room. Empty (x0 > x1) when the point is inside a box or anything
// is no number.
StaticFree FreeOfStatics(float x, float y, float r, const std::vector<StepStatic>& statics);

}  // namespace kelp
