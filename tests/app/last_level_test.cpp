// The last story level won as the game runs it ("kelp debug 67", W wins and
// the results' OK), at both layouts: once the screen has gone black for the
// brownie's transformation nothing of the results shows on it.
#include <algorithm>
#include <string>

#include "draw_probe.h"
#include "play/brownie_transform.h"
#include "road_support.h"

namespace kelp::road {
namespace {

struct Desktop {
  const char* name;
  int width, height;
};

class LastLevelsTransformation : public RoadOnDesktop<Desktop> {};

// Pixels of the 800 x 600 game area that are not black.
int LitInGameArea(const platform::Pixmap& p) {
  int lit = 0;
  for (int y = 0; y < std::min(600, p.Height()); ++y)
    for (int x = CanvasOffsetX; x < std::min(CanvasOffsetX + 800, p.Width()); ++x)
      if (draw_probe::Lit(p, x, y)) ++lit;
  return lit;
}

TEST_P(LastLevelsTransformation, NoFireworksOverTheBlackScreen) {
  Fresh(6000);
  AppArguments = {"kelp", "debug", "67"};
  Hand hand;
  Autopilot pilot(hand);
  Ref<TBrownieTransform> scene;
  int black = 0, litFrames = 0, mostLit = 0;
  FrameProbe = [&](int) {
    if (!scene) scene = Find<TBrownieTransform>();
    if (!scene) {
      pilot.Act();
      return;
    }
    // The shake under the black screen, then the fade of its own to black.
    if (scene->state > 2 || !ScreenFade || ScreenFade->alpha < 1.0f) return;
    const platform::PixmapRef canvas = platform::GrabCanvas();
    if (!canvas) return;
    ++black;
    const int lit = LitInGameArea(*canvas);
    if (lit > 0) ++litFrames;
    mostLit = std::max(mostLit, lit);
    if (black >= 240) FrameLimit = 0;
  };
  GameMain();
  ASSERT_TRUE(scene) << "the level's win led to no transformation";
  ASSERT_GE(black, 100) << "the screen was black for only " << black << " frames";
  EXPECT_EQ(litFrames, 0) << "something showed on the black screen in " << litFrames << " of " << black
                          << " frames, up to " << mostLit << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Desktops, LastLevelsTransformation,
                         ::testing::Values(Desktop{"wide_16_10", 1280, 800}, Desktop{"narrow_4_3", 800, 600}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp::road
