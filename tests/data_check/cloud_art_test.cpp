// The cloud pictures are multiplied by the village's light, a deep blue
// (100, 100, 240) at night, which flattens any difference of hue: the clouds
// must keep their shape by light and shade alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/image.h"

namespace {

TEST(CloudArt, ShadingReadsUnderTheNightLight) {
  const std::string dir = std::string(KELP_DATA_ROOT) + "/data/img/levels/clouds/";
  for (int k = 1; k <= 5; ++k) {
    const std::string path = dir + "cloud_0" + std::to_string(k) + ".png";
    const platform::PixmapRef cloud = platform::LoadPixmap(path);
    ASSERT_TRUE(cloud) << path;
    // Brightness of the solid body as the night draws it.
    std::vector<double> lum;
    for (int y = 0; y < cloud->Height(); ++y)
      for (int x = 0; x < cloud->Width(); ++x) {
        const uint32_t c = cloud->ReadPixel(x, y);
        if ((c >> 24) < 250) continue;
        const double r = ((c >> 16) & 255) * 100 / 255.0, g = ((c >> 8) & 255) * 100 / 255.0,
                     b = (c & 255) * 240 / 255.0;
        lum.push_back(0.3 * r + 0.59 * g + 0.11 * b);
      }
    ASSERT_GT(lum.size(), 1000u) << path;
    std::sort(lum.begin(), lum.end());
    const double lit = lum[lum.size() * 95 / 100], shade = lum[lum.size() * 5 / 100];
    EXPECT_GE(lit - shade, 35.0) << path << ": the cloud is one flat blot at night (lit " << lit << ", shade "
                                 << shade << ")";
  }
}

}  // namespace
