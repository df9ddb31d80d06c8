// A village dialog lays its portrait's shade (frame 3, drawn in grey 120 at
// full opacity) over every speaker who is silent. The silent speaker must
// still be seen, only dimmed: a shade that hides the face turns the listener
// into a black blot beside the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/image.h"

namespace {

double Luma(double r, double g, double b) { return 0.3 * r + 0.59 * g + 0.11 * b; }

TEST(DialogArt, ASilentSpeakerIsDimmedNotBlotted) {
  const std::string dir = std::string(KELP_DATA_ROOT) + "/data/img/dialogs/portrait_";
  for (const char* who : {"redrice", "ello", "nameless_one", "orbus", "yeti", "mechanicus", "parasite",
                          "brownie_full", "brownie", "brownie_good"}) {
    const std::string path = dir + who + ".png";
    const platform::PixmapRef strip = platform::LoadPixmap(path);
    ASSERT_TRUE(strip) << path;
    const int w = strip->Width() / 4;
    std::vector<double> lit, shaded;
    for (int y = 0; y < strip->Height(); ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t face = strip->ReadPixel(x, y), shade = strip->ReadPixel(3 * w + x, y);
        if ((face >> 24) < 250) continue;
        const double a = (shade >> 24) / 255.0, grey = 120 / 255.0;
        double c[3];
        for (int k = 0; k < 3; ++k) {
          const int shift = 16 - 8 * k;
          const double under = (face >> shift) & 255, over = ((shade >> shift) & 255) * grey;
          c[k] = under * (1 - a) + over * a;
        }
        lit.push_back(Luma((face >> 16) & 255, (face >> 8) & 255, face & 255));
        shaded.push_back(Luma(c[0], c[1], c[2]));
      }
    ASSERT_GT(lit.size(), 1000u) << path;
    std::sort(lit.begin(), lit.end());
    std::sort(shaded.begin(), shaded.end());
    const auto spread = [](const std::vector<double>& v) { return v[v.size() * 95 / 100] - v[v.size() * 5 / 100]; };
    const auto middle = [](const std::vector<double>& v) { return v[v.size() / 2]; };
    EXPECT_GE(spread(shaded), 0.25 * spread(lit)) << path << ": the shaded face is one flat blot";
    EXPECT_LE(middle(shaded), 0.7 * middle(lit)) << path << ": the silent speaker is not dimmed";
  }
}

}  // namespace
