// The villagers' and clouds' pictures made to size: drawn unscaled in the
// state's colour they look as the picture drawn by the renderer at that scale
// and colour, and each size is made once and kept while it is used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "platform/image.h"
#include "platform/window.h"
#include "village/sprite_sizes.h"

namespace kelp {
namespace {

// A round creature of 28 x 32 with a see-through rim, two frames, its handle at its feet.
platform::ImageRef Creature(int flags) {
  std::vector<platform::PixmapRef> frames;
  for (int f = 0; f < 2; ++f) {
    auto p = std::make_shared<platform::Pixmap>(28, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 28; ++x) {
        const int dx = x - 14, dy = y - 16, d = dx * dx + dy * dy;
        const uint32_t a = d < 150 ? 255u : d < 200 ? 120u : 0u;
        p->WritePixel(x, y, a << 24 | uint32_t(40 + x * 7) << 16 | uint32_t(f ? 200 : 30 + y * 6) << 8 | 90u);
      }
    frames.push_back(p);
  }
  auto image = platform::ImageFromFrames(28, 32, frames, flags);
  image->SetHandle(14.0f, 30.0f);
  return image;
}

platform::PixmapRef Canvas(const std::function<void()>& draw) {
  platform::ResetDrawState();
  platform::SetClearColor(200, 170, 120);
  platform::Cls();
  platform::SetOrigin(3.0f, 2.0f);
  draw();
  return platform::GrabCanvas();
}

// The renderer's second draw of `image`'s frame at (30, 45) in the state
// `state` sets: from its own copy at the rounded size.
platform::PixmapRef DrawnByTheRenderer(const platform::ImageRef& image, int frame, const std::function<void()>& state) {
  return Canvas([&] {
    state();
    platform::DrawImage(image, 30.0f, 45.0f, frame);
    platform::Cls();
    platform::DrawImage(image, 30.0f, 45.0f, frame);
  });
}

// The largest difference in a colour channel between two canvases, and the
// pixels clearly off (by more than 8 in a channel).
struct Difference {
  int worst = 0, off = 0;
};
Difference Compare(const platform::PixmapRef& want, const platform::PixmapRef& got) {
  Difference diff;
  for (int y = 0; y < want->Height(); ++y)
    for (int x = 0; x < want->Width(); ++x) {
      int d = 0;
      for (int s : {0, 8, 16})
        d = std::max(d, std::abs(int(want->ReadPixel(x, y) >> s & 255u) - int(got->ReadPixel(x, y) >> s & 255u)));
      diff.worst = std::max(diff.worst, d);
      if (d > 8) ++diff.off;
    }
  return diff;
}

class SpriteSizesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::OpenGraphics(80, 60, 0, 60, true)); }
  void TearDown() override { platform::CloseGraphics(); }
};

TEST_F(SpriteSizesTest, DrawnAsTheRendererDrawsThePictureAtThatScaleAndShade) {
  struct Case {
    const char* what;
    float sx, sy;
    int r, g, b;
    float alpha;
    int worst;  // the largest difference in a channel allowed
  };
  const Case cases[] = {
      {"at its size in white: the same pixels", 1.0f, 1.0f, 255, 255, 255, 1.0f, 0},
      {"a shadow: dark and see-through", 1.0f, 1.0f, 20, 20, 20, 0.4f, 2},
      {"the night's light", 1.0f, 1.0f, 100, 100, 240, 1.0f, 1},
      {"squashed in a hop", 0.9f, 0.74f, 255, 255, 255, 1.0f, 48},
      {"a far villager's shadow", 0.7f, 0.6f, 20, 20, 20, 0.4f, 48},
  };
  for (const int flags : {int(platform::FILTEREDIMAGE), 0}) {
    const platform::ImageRef image = Creature(flags);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(flags);
      SpriteSizes sizes;
      const auto state = [&] {
        platform::SetScale(c.sx, c.sy);
        platform::SetColor(c.r, c.g, c.b);
        platform::SetAlpha(c.alpha);
      };
      const platform::PixmapRef want = DrawnByTheRenderer(image, 1, state);
      const platform::PixmapRef got = Canvas([&] {
        state();
        DrawSized(sizes, image, 30.0f, 45.0f, 1);
        float sx = 0, sy = 0;
        platform::GetScale(sx, sy);
        int r = 0, g = 0, b = 0;
        platform::GetColor(r, g, b);
        EXPECT_EQ(sx, c.sx);
        EXPECT_EQ(sy, c.sy);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(platform::GetAlpha(), c.alpha) << "the drawing state as before";
      });
      ASSERT_TRUE(want && got);
      const Difference diff = Compare(want, got);
      // Unfiltered, the nearest pixel picked may fall the other side of a rim pixel.
      if (flags != 0 || (c.sx == 1.0f && c.sy == 1.0f)) {
        EXPECT_LE(diff.worst, c.worst);
      }
      EXPECT_LE(diff.off, 30) << "pixels clearly off (only the rim may differ)";
    }
  }
}

// A cloud's shadow fades in over a hundred frames, its alpha a step up each:
// one copy serves them all (a copy per step was made and uploaded every frame
// and pushed the other clouds' copies out).
TEST_F(SpriteSizesTest, AShadowFadingInIsDrawnFromOneCopy) {
  const platform::ImageRef image = Creature(platform::FILTEREDIMAGE);
  SpriteSizes sizes;
  for (int step = 0; step <= 10; ++step) {
    const float alpha = 0.3f + 0.01f * static_cast<float>(step);
    const platform::PixmapRef want = Canvas([&] {
      platform::SetColor(10, 10, 30);
      platform::SetAlpha(alpha);
      platform::DrawImage(image, 30.0f, 45.0f, 0);
    });
    const platform::PixmapRef got = Canvas([&] {
      platform::SetColor(10, 10, 30);
      platform::SetAlpha(alpha);
      DrawSized(sizes, image, 30.0f, 45.0f, 0);
      EXPECT_EQ(platform::GetAlpha(), alpha);
    });
    ASSERT_TRUE(want && got);
    for (int y = 0; y < want->Height(); ++y)
      for (int x = 0; x < want->Width(); ++x)
        ASSERT_EQ(want->ReadPixel(x, y), got->ReadPixel(x, y)) << "at " << x << "," << y << ", alpha " << alpha;
  }
  EXPECT_EQ(sizes.Size(), 1u);
}

TEST_F(SpriteSizesTest, EachSizeIsMadeOnceAndTheLeastRecentlyUsedGoes) {
  const platform::ImageRef image = Creature(platform::FILTEREDIMAGE);
  SpriteSizes sizes(3);
  const platform::ImageRef a = sizes.Get(image, 0, 20, 24);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Width(), 20);
  EXPECT_EQ(a->Height(), 24);
  const platform::ImageRef other[] = {sizes.Get(image, 1, 20, 24), sizes.Get(image, 0, 20, 26)};
  EXPECT_NE(other[0], a);
  EXPECT_NE(other[1], a);
  EXPECT_EQ(sizes.Get(image, 0, 20, 24), a) << "still kept: now the most recent";
  sizes.Get(image, 0, 22, 24);  // the frame-1 copy is now the least recent
  EXPECT_EQ(sizes.Size(), 3u);
  EXPECT_EQ(sizes.Get(image, 0, 20, 24), a);
  EXPECT_NE(sizes.Get(image, 1, 20, 24), other[0]) << "gone, made again";
  struct Bad {
    int frame, w, h;
  };
  for (const Bad bad : {Bad{2, 20, 24}, Bad{-1, 20, 24}, Bad{0, 0, 24}, Bad{0, 20, -3}})
    EXPECT_FALSE(sizes.Get(image, bad.frame, bad.w, bad.h));
  EXPECT_FALSE(sizes.Get(nullptr, 0, 20, 24));
}

// A zoom asks for a new size of every sprite each frame: the copies kept
// stay within their pixels, the least recently used going first, and one
// copy larger than all of them is still made and kept alone.
TEST_F(SpriteSizesTest, CopiesStayWithinTheirPixels) {
  const platform::ImageRef image = Creature(platform::FILTEREDIMAGE);
  SpriteSizes sizes(100, 2000);
  for (int step = 0; step < 40; ++step) {
    ASSERT_TRUE(sizes.Get(image, 0, 20 + step, 24 + step));
    EXPECT_TRUE(sizes.Pixels() <= 2000u || sizes.Size() == 1u) << "step " << step << ": " << sizes.Pixels();
  }
  EXPECT_EQ(sizes.Size(), 1u) << "59 x 63 alone fills the budget";
  const platform::ImageRef big = sizes.Get(image, 0, 80, 80);
  ASSERT_TRUE(big);
  EXPECT_EQ(sizes.Size(), 1u);
  EXPECT_EQ(sizes.Get(image, 0, 80, 80), big);
  sizes.Clear();
  EXPECT_EQ(sizes.Pixels(), 0u);
  const platform::ImageRef small = sizes.Get(image, 0, 10, 10);
  sizes.Get(image, 0, 20, 20);
  sizes.Get(image, 0, 30, 30);  // 100 + 400 + 900 pixels: all kept
  EXPECT_EQ(sizes.Size(), 3u);
  sizes.Get(image, 0, 25, 25);  // 2025 in all: the least recent, 10 x 10, goes
  EXPECT_EQ(sizes.Size(), 3u);
  EXPECT_EQ(sizes.Pixels(), 400u + 900u + 625u);
  EXPECT_NE(sizes.Get(image, 0, 10, 10), small) << "gone, made again";
}

// The day's light moves in steps through dusk and dawn: every villager and
// cloud is drawn from the copy it had (a copy per step was made again for
// each of them, and cost the village most of its frame through dusk).
TEST_F(SpriteSizesTest, TheLightMovingMakesNoCopyAgain) {
  const platform::ImageRef image = Creature(platform::FILTEREDIMAGE);
  SpriteSizes sizes;
  for (int light = 255; light >= 70; light -= 15) {
    SCOPED_TRACE(light);
    const auto state = [&] {
      platform::SetScale(0.8f, 0.7f);
      platform::SetColor(light, light, std::min(255, light + 60));
    };
    const platform::PixmapRef want = DrawnByTheRenderer(image, 0, state);
    const platform::PixmapRef got = Canvas([&] {
      state();
      DrawSized(sizes, image, 30.0f, 45.0f, 0);
    });
    ASSERT_TRUE(want && got);
    EXPECT_LE(Compare(want, got).off, 30) << "pixels clearly off (only the rim may differ)";
  }
  EXPECT_EQ(sizes.Size(), 1u);
}

}  // namespace
}  // namespace kelp
