// The present's nearest-pixel stretch of one row at every width this
// processor has, against the pixel-by-pixel copy: stretched up and down by
// the window sizes a player meets, from any column on (the present stretches
// runs of changed tiles), rows shorter and longer than a step, and the last
// source pixel at the very end of its buffer (no load may reach past it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/raster_wide.h"
#include "platform/stretch_row.h"

namespace {

using platform::internal::SetWideBlendWidth;
using platform::internal::StretchRow;
using platform::internal::WideBlendWidth;

// Centre sampling of `canvas` pixels onto `out`, as the present maps them.
std::vector<int> CentreMap(int canvas, int out) {
  std::vector<int> src(out);
  for (int d = 0; d < out; ++d) src[d] = std::min(int((2 * int64_t(d) + 1) * canvas / (2 * int64_t(out))), canvas - 1);
  return src;
}

struct Case {
  const char* name;
  int canvas, window;  // row lengths
  int from, count;     // the window pixels stretched
};

const Case kCases[] = {
    {"wide 1280x800: 4 for 3", 800, 1066, 0, 1066},
    {"wide, from a tile's edge", 800, 1066, 43, 171},
    {"wide, the right end", 800, 1066, 1066 - 37, 37},
    {"doubled", 640, 1280, 5, 1275},
    {"own size", 800, 800, 0, 800},
    {"a little smaller", 800, 640, 0, 640},
    {"a third: sources further apart than a step", 800, 266, 0, 266},
    {"a step's sources one more than a step", 17, 16, 0, 16},
    {"one source pixel for all", 1, 37, 0, 37},
    {"one pixel", 800, 1066, 500, 1},
    {"one short of a step", 800, 1066, 100, 15},
    {"a step and one", 800, 1066, 100, 17},
    {"none", 800, 1066, 100, 0},
};

TEST(StretchRow, EveryWidthGivesThePixelsOfThePlainCopy) {
  const int widest = WideBlendWidth();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The canvas row ends its buffer, so a load past its last pixel would be caught by the sanitizer.
    std::vector<uint32_t> canvas(c.canvas);
    for (int i = 0; i < c.canvas; ++i) canvas[i] = 0x01000193u * uint32_t(i + 1) ^ 0xA5000000u;
    const std::vector<int> map = CentreMap(c.canvas, c.window);
    std::vector<uint32_t> want(c.window + 2, 0xDEADBEEFu);
    for (int i = 0; i < c.count; ++i) want[1 + c.from + i] = canvas[map[c.from + i]];
    for (const int width : {0, 8, 16}) {
      if (width > widest || !SetWideBlendWidth(width)) continue;
      SCOPED_TRACE(::testing::Message() << width << " a step");
      // One guard pixel each side shows nothing is written outside the run.
      std::vector<uint32_t> got(c.window + 2, 0xDEADBEEFu);
      StretchRow(got.data() + 1 + c.from, canvas.data(), map.data() + c.from, c.count);
      EXPECT_EQ(got, want);
    }
    SetWideBlendWidth(widest);
  }
}

}  // namespace
