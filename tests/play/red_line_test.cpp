// The red line: the sweep that opens a round and unpauses the level, the
// flicker and wobble, and its band and markers on the canvas.
#include "play/red_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/media/anim_image.h"
#include "level_frame_env.h"

namespace kelp {
namespace {

using draw_probe::Solid;
using testsupport::AddAnim;
using testsupport::AddImage;

// Fixture for the red line: the canvas stage with the two images the line uses registered before
// Init, so the Pimpo check below finds its marker, and the level held paused as at a round's
// start.
class RedLineSweep : public frame_test::LevelFrameCanvas {
 protected:
  void SetUp() override {
    LevelFrameCanvas::SetUp();
    // Red markers and a blue-grey band let the draw tests tell them apart by pixel on the black
    // canvas.
    AddAnim("IMAGE_PIMPO", Solid(6, 20, 0xFFFF0000u, 2));
    AddImage("IMAGE_RAY", Solid(8, 16, 0xFF4080FFu));
    RedLine->Init();
    // Both flags start at 1 so a test can see the finished sweep clear PauseState and call
    // Pause(0) exactly once.
    game_->Paused = 1;
    game_->PauseState = 1;
  }
  // Each step adds 18 ms to GameTime and updates the line at factor 1.
  void Step(int frames = 1) {
    Frames(frames, [] { RedLine->Update(1.0f); });
  }
};

TEST_F(RedLineSweep, InitLeavesAShortIdleLineWithItsMarkerPaused) {
  EXPECT_EQ(RedLine->state, 0);
  EXPECT_EQ(RedLine->Length, 30);
  EXPECT_EQ(RedLine->startX, 365);
  EXPECT_FLOAT_EQ(RedLine->accel, 1.5f);
  ASSERT_TRUE(RedLine->Pimpo);
  EXPECT_EQ(RedLine->Pimpo->Paused, 1);
  EXPECT_EQ(RedLine->Pimpo->Mirrored, 1) << "the marker rests on its mirrored frames";
}

TEST_F(RedLineSweep, TheSweepWaitsForItsDelayThenUnpausesTheLevelWhenFullyOpen) {
  RedLine->Start(1800);
  const int start = GameTime;
  // Steps until the delay has passed; the 2000 ms guard fails the test instead of looping forever
  // if the sweep never begins.
  while (RedLine->state == 0) {
    Step();
    ASSERT_LT(GameTime, start + 2000);
  }
  EXPECT_GT(GameTime, start + 1800);
  EXPECT_EQ(RedLine->state, 2) << "requested and begun in one update";
  EXPECT_EQ(RedLine->Length, 23);
  EXPECT_EQ(RedLine->starting, 0);

  // Counts only the frames spent in state 2: at factor 1 the band grows from 23 to 360 in 103
  // frames, and Pause must not be called before state reaches 3.
  int frames = 0;
  while (RedLine->state == 2) {
    Step();
    ++frames;
    if (RedLine->state == 2) {
      EXPECT_TRUE(game_->pauses.empty()) << "still paused while the band grows";
    }
    ASSERT_LT(frames, 200);
  }
  EXPECT_EQ(frames, 103);
  EXPECT_EQ(RedLine->state, 3);
  EXPECT_EQ(RedLine->Length, 360);
  EXPECT_EQ(game_->PauseState, 0);
  EXPECT_EQ(game_->pauses, std::vector<int>{0});

  // Fifty more frames check that the open band neither calls Pause again nor changes width.
  Step(50);
  EXPECT_EQ(game_->pauses, std::vector<int>{0}) << "unpaused once";
  EXPECT_EQ(RedLine->Length, 360);
}

// However the frames fall (a slow machine, one frame stalled by a load or a
// window move), the band opens to 360 and no wider, and unpauses the level once.
TEST_F(RedLineSweep, ItOpensTo360WhateverTheFrameFactors) {
  struct Case {
    const char* what;
    float dt;            // every frame's factor
    int longAt;          // the sweep's frame that stalls, -1 for none
    float longDt;        // and its factor
  };
  const Case cases[] = {
      {"steady frames", 1.0f, -1, 0.0f},
      {"a slow machine", 2.7f, -1, 0.0f},
      {"one long frame near the end", 1.0f, 90, 55.0f},
      {"the whole sweep in one stalled frame", 1.0f, 0, 400.0f},
  };
  // Each case restarts the same line from state 0 with no delay and clears the recorded pauses, so
  // no case leans on the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game_->pauses.clear();
    game_->PauseState = 1;
    RedLine->state = 0;
    RedLine->Start(0);
    int sweep = 0, widest = 0;
    for (int frame = 0; frame < 300; ++frame) {
      GameTime += 18;
      // sweep counts only frames spent in state 2, because the && skips the increment in any other
      // state; longAt 90 therefore stalls the 91st frame of the sweep, and longAt 0 with factor
      // 400 puts the whole sweep into its first frame.
      const bool stalls = RedLine->state == 2 && sweep++ == c.longAt;
      RedLine->Update(stalls ? c.longDt : c.dt);
      widest = std::max(widest, RedLine->Length);
    }
    EXPECT_EQ(RedLine->state, 3);
    EXPECT_EQ(widest, 360);
    EXPECT_EQ(RedLine->Length, 360);
    EXPECT_EQ(game_->pauses, std::vector<int>{0});
    // Fixes the wobble and alpha so the band lands on known pixels: with 360 wide from x 194,
    // columns 194 and 553 are lit and 193 and 554 stay black.
    platform::Cls();
    RedLine->currentX = 365.0f;
    RedLine->currentY = 3.0f;
    RedLine->alpha = 1.0f;
    RedLine->Draw();
    const platform::Pixmap shot = Grab();
    // The band from x 365 + 9 - 180 = 194 for 360, on row 210.
    EXPECT_EQ(draw_probe::RGB(shot, 194, 210), 0x4080FFu);
    EXPECT_EQ(draw_probe::RGB(shot, 553, 210), 0x4080FFu);
    EXPECT_EQ(draw_probe::RGB(shot, 193, 210), 0u) << "no wider on the left";
    EXPECT_EQ(draw_probe::RGB(shot, 554, 210), 0u) << "no wider on the right";
  }
}

TEST_F(RedLineSweep, AResetLineRestsShortUntilTheNextStart) {
  RedLine->Start(0);
  Step(200);
  ASSERT_EQ(RedLine->state, 3);
  // Setting state back to 0 stands for a reset; 50 idle frames must bring the band back to 23 and
  // leave the marker on frame 0, paused.
  RedLine->state = 0;
  Step(50);
  EXPECT_EQ(RedLine->Length, 23);
  EXPECT_EQ(RedLine->Pimpo->Frame, 0);
  EXPECT_EQ(RedLine->Pimpo->Paused, 1);
}

// With no Start the line only idles: over 2000 frames alpha stays within 0.75 to 1 and dips below
// 0.85 at least once, and the centre stays 3 from (365, 0), since 3 squared is 9.
TEST_F(RedLineSweep, ItFlickersBetweenEightTenthsAndFullAndWobblesOnItsCircle) {
  float lowest = 1.0f;
  for (int k = 0; k < 2000; ++k) {
    Step();
    lowest = std::min(lowest, RedLine->alpha);
    ASSERT_GE(RedLine->alpha, 0.75f);
    ASSERT_LE(RedLine->alpha, 1.0f);
    const float dx = RedLine->currentX - 365.0f, dy = RedLine->currentY;
    ASSERT_NEAR(dx * dx + dy * dy, 9.0f, 0.01f);
    ASSERT_GE(RedLine->angle, 0.0f);
    ASSERT_LE(RedLine->angle, 360.0f);
  }
  EXPECT_LT(lowest, 0.85f) << "it does flicker";
}

TEST_F(RedLineSweep, TheBandLightsTheCriticalLineBetweenItsMarkers) {
  RedLine->Start(0);
  Step(200);
  RedLine->angle = 0.0f;  // centre (365, -3): the band's top at 200 + 3 + 9
  RedLine->currentX = 365.0f;
  RedLine->currentY = 3.0f;
  RedLine->alpha = 1.0f;
  RedLine->Draw();
  const platform::Pixmap shot = Grab();
  // The band: x from 365 + 9 - 180 = 194 for 361, y from 200 - 3 + 9 = 206 for 16.
  EXPECT_EQ(draw_probe::RGB(shot, 200, 210), 0x4080FFu);
  EXPECT_EQ(draw_probe::RGB(shot, 550, 221), 0x4080FFu);
  // The four black probes sit just outside the band's 16 rows and its columns from 194 to 554.
  EXPECT_EQ(draw_probe::RGB(shot, 200, 204), 0u) << "clipped above";
  EXPECT_EQ(draw_probe::RGB(shot, 200, 223), 0u) << "clipped below";
  EXPECT_EQ(draw_probe::RGB(shot, 192, 210), 0u) << "clipped left";
  EXPECT_EQ(draw_probe::RGB(shot, 556, 210), 0u) << "clipped right";
  // The markers at both ends, from y 197, each 6 wide from its x.
  EXPECT_EQ(draw_probe::RGB(shot, 187, 199), 0xFF0000u);
  EXPECT_EQ(draw_probe::RGB(shot, 547, 199), 0xFF0000u);
  EXPECT_EQ(draw_probe::RGB(shot, 544, 199), 0u) << "the mirrored marker stands where the plain one would";
  EXPECT_EQ(RedLine->Pimpo->Mirrored, 1) << "the marker is left as it was";
  // Draw narrows the drawing area to clip the band, so it must leave the viewport back at the full
  // 800 width afterwards.
  int vx, vy, vw, vh;
  platform::GetViewport(vx, vy, vw, vh);
  EXPECT_EQ(vw, 800) << "the viewport is restored";
}

}  // namespace
}  // namespace kelp
