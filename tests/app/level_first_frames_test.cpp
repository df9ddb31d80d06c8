// The village's PLAY into a level as the game runs it ("kelp debug village
// 14", PLAY pressed), at both layouts: the level's first frames are drawn
// under the black the village's zoom ends in, and neither they nor the first
// frame that shows the level decode a picture or make a texture on the
// game's thread: what the black hides is decoded by the picture worker and
// its textures made between frames, and the black lifts once it is ready.
#include <string>
#include <vector>

#include "framework/media/fade.h"
#include "platform/image.h"
#include "road_support.h"

namespace kelp::road {
namespace {

struct Desktop {
  const char* name;
  int width, height;
};

class LevelFirstFrames : public RoadOnDesktop<Desktop> {};

// One frame of the level: the work done on the game's thread while it was
// updated and drawn, and whether the black hid it.
struct LevelFrame {
  uint64_t decoded = 0, uploaded = 0;
  bool covered = false;
};

TEST_P(LevelFirstFrames, DecodeAndUploadNothingOnTheGamesThread) {
  AppArguments = {"kelp", "debug", "village", "14"};
  Hand hand;
  VillageHand villageHand(hand);
  std::vector<LevelFrame> level;
  platform::PictureWork last{};
  FrameProbe = [&](int pass) {
    const platform::PictureWork now = platform::PictureWorkDone();
    const LevelFrame drawn{now.decoded_at_use - last.decoded_at_use, now.uploaded_at_draw - last.uploaded_at_draw,
                           ScreenFade && ScreenFade->Covers()};
    last = now;
    if (pass == 0) return;
    // The level shown since the frame just drawn was updated: that frame drew it.
    if (GameScreen && GameScreen->Visible) {
      level.push_back(drawn);
      // Up to the first two frames that show it.
      if (level.size() >= 3 && !level.back().covered && !level[level.size() - 2].covered) AppRunning = 0;
      return;
    }
    if (hand.Busy()) {
      hand.Step();
      return;
    }
    villageHand.Act();
  };
  GameMain();
  ASSERT_GE(level.size(), 3u) << "the level did not come up";
  EXPECT_TRUE(level.front().covered) << "the level's first frame is drawn under the black";
  for (size_t k = 0; k < level.size(); ++k) {
    EXPECT_EQ(level[k].decoded, 0u) << "level frame " << k << (level[k].covered ? " (under the black)" : "");
    EXPECT_EQ(level[k].uploaded, 0u) << "level frame " << k << (level[k].covered ? " (under the black)" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, LevelFirstFrames,
                         ::testing::Values(Desktop{"wide_16_10", 1280, 800}, Desktop{"narrow_4_3", 800, 600}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp::road
