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

using platform::internal::LinearRow;
using platform::internal::LinearTaps;
using platform::internal::MixRows;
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

// The filtered stretch's rows against the same sums a pixel at a time, at
// every width: stretched up and down, from any column on, one source pixel
// (no right-hand tap to read), and the two rows mixed down.
TEST(StretchRow, FilteredRowsGiveTheSameSumsAtEveryWidth) {
  const auto mix = [](uint32_t a, uint32_t b, uint32_t w) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
      out |= ((((a >> shift) & 255) * (128 - w) + ((b >> shift) & 255) * w) >> 7) << shift;
    return out;
  };
  const int widest = WideBlendWidth();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> source(c.canvas), other(c.window);
    for (int i = 0; i < c.canvas; ++i) source[i] = 0x01000193u * uint32_t(i + 1) ^ 0xA5000000u;
    for (int i = 0; i < c.window; ++i) other[i] = 0x2F0011C7u * uint32_t(i + 3);
    std::vector<int> left(c.count + 1), right(c.count + 1);
    std::vector<uint64_t> weight(c.count + 1);
    LinearTaps(c.canvas, c.window, c.from, c.count, left.data(), right.data(), weight.data());
    std::vector<uint32_t> want(c.count + 2, 0xDEADBEEFu), mixed(c.count + 2, 0xDEADBEEFu);
    for (int i = 0; i < c.count; ++i) {
      ASSERT_TRUE(left[i] >= 0 && right[i] < c.canvas && right[i] - left[i] <= 1) << i;
      want[1 + i] = mix(source[left[i]], source[right[i]], uint32_t(weight[i] & 0xFFFF));
      mixed[1 + i] = mix(want[1 + i], other[i], 37);
    }
    for (const int width : {0, 8, 16}) {
      if (width > widest || !SetWideBlendWidth(width)) continue;
      SCOPED_TRACE(::testing::Message() << width << " a step");
      std::vector<uint32_t> got(c.count + 2, 0xDEADBEEFu);
      LinearRow(got.data() + 1, source.data(), left.data(), right.data(), weight.data(), c.count);
      EXPECT_EQ(got, want);
      MixRows(got.data() + 1, got.data() + 1, other.data(), 37, c.count);
      EXPECT_EQ(got, mixed);
    }
    SetWideBlendWidth(widest);
  }
}

}  // namespace
