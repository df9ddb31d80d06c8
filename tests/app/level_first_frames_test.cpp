// The village's PLAY into a level as the game runs it ("kelp debug village
// 14", PLAY pressed), at both layouts: the level's first frames are drawn
// under the black the village's zoom ends in, and neither they nor the first
// two that show the level decode a picture or make a texture on the game's
// thread: what the black hides is decoded by the picture worker and its
// textures made between frames, and the black lifts once it is ready. Until
// the level answers input (its fade-in and opening captions) no frame decodes
// or textures more than a few effect sprites: the fonts drawn over the fade
// were asked for as PLAY was pressed.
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
  uint64_t decoded = 0, uploaded = 0, pixels = 0;  // pixels decoded and textured
  bool covered = false;
};

// A few of the effects' sprites (sparks, a flash) first drawn as they start:
// well under a millisecond's work. A font page or a level picture is larger.
constexpr uint64_t kSpritesPixels = 256 * 256;

TEST_P(LevelFirstFrames, DecodeAndUploadNothingOnTheGamesThread) {
  AppArguments = {"kelp", "debug", "village", "14"};
  Hand hand;
  VillageHand villageHand(hand);
  std::vector<LevelFrame> level;
  platform::PictureWork last{};
  FrameProbe = [&](int pass) {
    const platform::PictureWork now = platform::PictureWorkDone();
    const LevelFrame drawn{now.decoded_at_use - last.decoded_at_use, now.uploaded_at_draw - last.uploaded_at_draw,
                           now.decoded_pixels_at_use - last.decoded_pixels_at_use +
                               (now.uploaded_pixels_at_draw - last.uploaded_pixels_at_draw),
                           ScreenFade && ScreenFade->Covers()};
    last = now;
    if (pass == 0) return;
    // The level shown since the frame just drawn was updated: that frame drew it.
    if (GameScreen && GameScreen->Visible) {
      level.push_back(drawn);
      // Up to the level answering input, its fade gone and its captions flown.
      const bool answers = GameScreen->PauseState == 0 && !GameScreen->Paused && !(ScreenFade && ScreenFade->alpha > 0.0f);
      if (answers || level.size() > 2000) AppRunning = 0;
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
  ASSERT_LE(level.size(), 2000u) << "the level never answered input";
  EXPECT_TRUE(level.front().covered) << "the level's first frame is drawn under the black";
  size_t shown = 0;
  for (size_t k = 0; k < level.size(); ++k) {
    const std::string what = "level frame " + std::to_string(k) + (level[k].covered ? " (under the black)" : "");
    if (level[k].covered || ++shown <= 2) {
      EXPECT_EQ(level[k].decoded, 0u) << what;
      EXPECT_EQ(level[k].uploaded, 0u) << what;
    }
    EXPECT_LE(level[k].pixels, kSpritesPixels) << what;
  }
}

// A round won after a long while in the level: the caption that flies in at
// the win is drawn in the font the opening captions used, idle since; none of
// the frames from the win on decodes it (or any picture larger than a few
// sprites) on the game's thread.
TEST_P(LevelFirstFrames, AWinAfterALongWhileDecodesNoFontPageOnItsFrames) {
  AppArguments = {"kelp", "debug", "village", "14"};
  constexpr int kIdle = static_cast<int>(platform::IdlePictureFrames) + 100, kAfterWin = 300;
  Hand hand;
  VillageHand villageHand(hand);
  std::vector<uint64_t> decoded;  // pixels decoded on the game's thread, a frame each from the win's key on
  int answering = 0;              // frames since the level answered input
  bool won = false;
  platform::PictureWork last{};
  FrameProbe = [&](int pass) {
    const platform::PictureWork now = platform::PictureWorkDone();
    if (won) decoded.push_back(now.decoded_pixels_at_use - last.decoded_pixels_at_use);
    last = now;
    if (pass == 0) return;
    if (decoded.size() >= size_t(kAfterWin)) AppRunning = 0;
    if (hand.Busy()) {
      hand.Step();
      return;
    }
    if (!(GameScreen && GameScreen->Visible)) {
      if (answering == 0) villageHand.Act();
      else if (!won) AppRunning = 0;  // the level left before the win
      return;
    }
    if (answering > 0 || (GameScreen->PauseState == 0 && !GameScreen->Paused && !(ScreenFade && ScreenFade->alpha > 0.0f)))
      ++answering;
    if (answering == kIdle) {
      hand.Key('W');
      won = true;
    }
  };
  GameMain();
  ASSERT_GE(decoded.size(), size_t(kAfterWin)) << "the level did not stay for the win";
  for (size_t k = 0; k < decoded.size(); ++k) EXPECT_LE(decoded[k], kSpritesPixels) << "frame " << k << " from the win's key";
}

INSTANTIATE_TEST_SUITE_P(Desktops, LevelFirstFrames,
                         ::testing::Values(Desktop{"wide_16_10", 1280, 800}, Desktop{"narrow_4_3", 800, 600}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp::road
