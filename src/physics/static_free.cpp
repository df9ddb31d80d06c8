#include "physics/static_free.h"

#include <algorithm>
#include <limits>

namespace kelp {

StaticFree FreeOfStatics(float x, float y, float r, const std::vector<StepStatic>& statics) {
  constexpr float kMost = std::numeric_limits<float>::max();
  StaticFree f = {-kMost, kMost, -kMost, kMost, r, {}};
  for (const StepStatic& st : statics) {
    // The test fails where x <= minx - r, x >= maxx + r, y <= miny - r or
    // y >= maxy + r: the room on each side.
    const float left = st.minx - r, right = st.maxx + r, top = st.miny - r, bottom = st.maxy + r;
    float room = left - x;
    int side = 0;
    if (x - right > room) room = x - right, side = 1;
    if (top - y > room) room = top - y, side = 2;
    if (y - bottom > room) room = y - bottom, side = 3;
    if (!(room >= 0)) return {kMost, -kMost, kMost, -kMost, r, {}};
    if (side == 0) f.x1 = std::min(f.x1, left);
    else if (side == 1) f.x0 = std::max(f.x0, right);
    else if (side == 2) f.y1 = std::min(f.y1, top);
    else f.y0 = std::max(f.y0, bottom);
  }
  return f;
}

}  // namespace kelp
