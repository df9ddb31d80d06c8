// The village panel's button labels in the pictures the build drew: one size
// for all four, each clear of its button's rounded end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/image.h"

namespace {

struct Label {
  int top = 1000, bottom = -1, right = -1;  // of the white letters right of the icon
};

// The label's white letters, right of the icon's place.
Label Measure(const platform::Pixmap& p) {
  Label l;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = p.Width() * 2 / 5; x < p.Width(); ++x) {
      const uint32_t c = p.ReadPixel(x, y);
      const int a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
      if (a < 200 || r < 235 || g < 235 || b < 235) continue;
      l.top = std::min(l.top, y), l.bottom = std::max(l.bottom, y), l.right = std::max(l.right, x);
    }
  return l;
}

TEST(PanelLabels, OneSizeForAllAndClearOfTheButtonsEnd) {
  const std::string dir = std::string(KELP_DATA_ROOT) + "/data/img/gui/village/";
  // "Trophies" and "Play" both reach above the capitals and below the line.
  const platform::PixmapRef trophies = platform::LoadPixmap(dir + "bt_trophies.png");
  const platform::PixmapRef play = platform::LoadPixmap(dir + "bt_play.png");
  ASSERT_TRUE(trophies && play) << "the panel's buttons are part of the data";
  const Label t = Measure(*trophies), p = Measure(*play);
  ASSERT_GE(t.bottom, t.top);
  ASSERT_GE(p.bottom, p.top);
  EXPECT_NEAR(t.bottom - t.top, p.bottom - p.top, 1) << "\"Trophies\" is drawn smaller than \"Play\"";
  for (const auto& [name, l] : {std::pair{"Trophies", t}, std::pair{"Play", p}})
    EXPECT_LE(l.right, trophies->Width() - 8) << name << " runs to its button's rounded end";
}

}  // namespace
