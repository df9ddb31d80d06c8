#pragma once
// Shared between the platform's own files only: where each row of a textured
// triangle starts and ends on the canvas and which texel its first pixel
// shows. Every row is worked out on its own from the triangle's corners (no
// running sums), so two triangles on one edge agree on its pixels exactly.
#include <cstdint>

namespace platform::internal {

// A triangle sorted top to bottom (a, b, c), in canvas pixels and texels.
struct RowSetup {
  double ax, ay, au, av;         // the top corner
  double bx, by;                 // the middle one
  double long_step;              // x per row along a-c
  double top_step, bottom_step;  // along a-b and b-c
  bool short_left;               // a-b and b-c lie left of a-c
  double dudx, dvdx, dudy, dvdy;
  int64_t su, sv;                // 16.16 texel steps from one pixel to the next
  double edge_left, edge_right;  // one left of the triangle, its right edge
  double clip_left, clip_right;  // one left of the clip, its right edge
  int clip_x;
};

struct RowStarts {
  static constexpr int kRows = 64;
  // Pixels x0 up to x1 (none when x0 >= x1); the texel at x0 in 16.16 fixed
  // point, found at the row's first pixel left of any clip and stepped from
  // there, so that a row shows the same texels however it is clipped.
  alignas(32) int32_t x0[kRows];
  alignas(32) int32_t x1[kRows];
  alignas(32) int64_t fu[kRows];
  alignas(32) int64_t fv[kRows];
};

// Rows y up to y + count (count at most kRows), a row at a time.
void FindRowStarts(const RowSetup& t, int y, int count, RowStarts& out);
// The same to the last bit, four rows at once; false, with nothing found,
// on processors without AVX2.
bool FindRowStartsWide(const RowSetup& t, int y, int count, RowStarts& out);

}  // namespace platform::internal
