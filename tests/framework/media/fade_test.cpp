/*
 * Tests TFade, an overlay whose alpha moves by speed times the frame factor toward 0 or max_alpha.
 * Create and the Init variants put a fade in VisualsList sized to the virtual screen. Update must
 * land exactly on either end and freeze while pause is set. At full alpha it must hold until a
 * frame drawn under it has its images decoded, for at most kMostHeldFrames updates. SetPaused
 * saves and restores the fields around a borrowed use, and Draw paints black over the whole
 * canvas.
 */
#include "framework/media/fade.h"

#include <gtest/gtest.h>

#include "framework/media/canvas_placement.h"
#include "picture_worker_hold.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "platform/image.h"
#include "platform/window.h"
#include "reset_rooms.h"
#include "test_env.h"

namespace kelp {
namespace {

// Resetting before and after each test keeps the shared lists and globals from carrying over
// between tests.
class Fade : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetMediaRooms(); }
  void TearDown() override { testsupport::ResetMediaRooms(); }
};

TEST_F(Fade, InitStartsAnOverlayOverTheWholeVirtualScreen) {
  // Only the width is set here, so FadeWidth can be seen to follow VirtualWidth.
  VirtualWidth = 960;
  auto f = TFade::Create(0.25f, 0.01f, 0.8f);
  ASSERT_EQ(VisualsList.First(), f);
  EXPECT_EQ(f->alpha, 0.25f);
  EXPECT_EQ(f->speed, 0.01f);
  EXPECT_EQ(f->max_alpha, 0.8f);
  EXPECT_EQ(f->Over, 1);
  EXPECT_EQ(f->set, 1);
  EXPECT_EQ(f->pause, 0);
  EXPECT_EQ(FadeWidth, 960);
  EXPECT_EQ(FadeHeight, 600);
  // Each start variant does the same.
  f->pause = 1;
  f->set = 0;
  f->InitOut(1.0f, -0.03f, 1.0f);
  EXPECT_EQ(f->pause, 0);
  EXPECT_EQ(f->set, 1);
  EXPECT_EQ(f->alpha, 1.0f);
  EXPECT_EQ(f->speed, -0.03f);
}

TEST_F(Fade, ReachesItsEndsExactlyAndStaysThere) {
  // Each row holds the starting alpha, the step per unit frame factor, max_alpha, and the end it
  // must reach.
  struct Row {
    float alpha, speed, max, end;
  };
  const Row rows[] = {
      {1.0f, -0.01f, 1.0f, 0.0f},  // clearing
      {0.0f, 0.008f, 1.0f, 1.0f},  // darkening
      {0.0f, 0.004f, 0.5f, 0.5f},  // to a partial maximum
      {0.7f, -0.08f, 1.0f, 0.0f},
      {0.0f, 0.08f, 1.0f, 1.0f},
  };
  for (const Row& r : rows) {
    TFade f;
    f.Init(r.alpha, r.speed, r.max);
    // 400 frames at factor 1 is more than the slowest row needs, since 0.004 * 400 = 1.6 covers
    // the 0.5 rise. EXPECT_EQ wants the end value exactly, which repeated sums of 0.01 do not
    // give, so Update must clamp to it.
    for (int k = 0; k < 400; ++k) f.Update(1.0f);
    EXPECT_EQ(f.alpha, r.end) << r.alpha << " " << r.speed;
    // A large factor past the end must not overshoot.
    f.Update(3.0f);
    EXPECT_EQ(f.alpha, r.end);
  }
}

TEST_F(Fade, StepsByTheFrameFactorAndFreezesWhilePaused) {
  TFade f;
  f.Init(0.0f, 0.04f, 1.0f);
  // 0 + 0.04 * 2.0 = 0.08.
  f.Update(2.0f);
  EXPECT_FLOAT_EQ(f.alpha, 0.08f);
  f.pause = 1;
  f.Update(5.0f);
  EXPECT_FLOAT_EQ(f.alpha, 0.08f);
}

TEST_F(Fade, PauseAndResumeRestoreEveryValue) {
  TFade f;
  f.Init(0.3f, 0.02f, 0.9f);
  f.Over = 0;
  f.set = 0;
  f.pause = 1;
  // SetPaused(1) saves the six fields checked after the resume.
  f.SetPaused(1);
  // The pause screen borrows the fade for its own.
  f.Init(0.0f, 0.08f, 1.0f);
  f.Update(1.0f);
  f.SetPaused(1);  // already paused: the saved values stay
  f.Init(0.7f, -0.08f, 1.0f);
  // Resuming restores the values saved at the first SetPaused, not those of the borrowed uses, and
  // clears paused.
  f.SetPaused(0);
  EXPECT_EQ(f.alpha, 0.3f);
  EXPECT_EQ(f.speed, 0.02f);
  EXPECT_EQ(f.max_alpha, 0.9f);
  EXPECT_EQ(f.Over, 0);
  EXPECT_EQ(f.set, 0);
  EXPECT_EQ(f.pause, 1);
  EXPECT_EQ(f.paused, 0);
  // Resuming again changes nothing.
  f.alpha = 0.5f;
  f.SetPaused(0);
  EXPECT_EQ(f.alpha, 0.5f);
}

// A screen shown under a fade at its full is decoded meanwhile: the fade
// lifts once a frame has been drawn under it and what that frame left out
// is ready to draw, and never waits longer than its bound.
TEST_F(Fade, AtItsFullWaitsForAFrameUnderItAndWhatThatLeftOut) {
  // The PNG is loaded afresh for each phase, so its decode starts at that load.
  ASSERT_TRUE(platform::OpenGraphics(160, 120, 0, 60, true));
  platform::ResetDrawState();
  testenv::TempDir dir;
  testenv::WritePng(dir / "p.png", 16, 8, 0xFF336699u);
  // One frame: BeginCover marks a frame under the fade, the image is drawn, then the fade goes on
  // top.
  const auto frame = [](TFade& f, const platform::ImageRef& image) {
    platform::BeginCover();
    platform::DrawImage(image, 10, 10);
    f.Draw();
  };
  TFade f;
  f.Init(1.0f, -0.25f, 1.0f);
  // At full alpha with no frame under it, the first update holds and the next steps to 1.0 - 0.25
  // = 0.75.
  f.Update(1.0f);
  EXPECT_EQ(f.alpha, 1.0f) << "no frame drawn under it yet";
  f.Update(1.0f);
  EXPECT_EQ(f.alpha, 0.75f) << "not drawn: it does not wait for one";

  const platform::ImageRef late = platform::LoadImage(dir / "p.png", 0);
  {
    // While held, the picture worker cannot decode the image the frame used, so five updates keep
    // the fade at full.
    testsupport::HeldPictureWorker held;
    f.Init(1.0f, -0.25f, 1.0f);
    frame(f, late);
    for (int i = 0; i < 5; ++i) f.Update(1.0f);
    EXPECT_EQ(f.alpha, 1.0f) << "what the frame left out is still decoding";
  }
  testsupport::AwaitPictureWorker();
  platform::TexturesAhead(int64_t(1) << 20);
  f.Update(1.0f);
  EXPECT_EQ(f.alpha, 0.75f);

  const platform::ImageRef never = platform::LoadImage(dir / "p.png", 0);
  // The worker stays held to the end, so this image is never ready: the fade holds for
  // kMostHeldFrames updates, then steps anyway.
  testsupport::HeldPictureWorker held;
  f.Init(1.0f, -0.25f, 1.0f);
  frame(f, never);
  for (int i = 0; i < TFade::kMostHeldFrames; ++i) f.Update(1.0f);
  EXPECT_EQ(f.alpha, 1.0f);
  f.Update(1.0f);
  EXPECT_EQ(f.alpha, 0.75f) << "waited as long as it may";
  // One short of its full hides nothing and never waits.
  f.Init(0.9f, -0.25f, 1.0f);
  frame(f, platform::LoadImage(dir / "p.png", 0));
  f.Update(1.0f);
  // 0.9 - 0.25 = 0.65 on the first update, even with the worker still held.
  EXPECT_FLOAT_EQ(f.alpha, 0.65f);
  held.Release();
  testsupport::AwaitPictureWorker();
  platform::CloseGraphics();
}

TEST_F(Fade, TheSharedFadeSurvivesClearingTheEffects) {
  // ScreenFade is marked Constant, so ClearVisuals removes only the other fade made by Create.
  ScreenFade = New<TFade>();
  ScreenFade->Constant = 1;
  VisualsList.AddLast(ScreenFade);
  TFade::Create(0.0f, 0.1f, 1.0f);
  TVisuals::ClearVisuals();
  ASSERT_EQ(VisualsList.Count(), 1u);
  EXPECT_EQ(VisualsList.First(), ScreenFade);
  ScreenFade = nullptr;
}

TEST_F(Fade, DrawsABlackVeilUnlessPausedOrClear) {
  ASSERT_TRUE(platform::OpenGraphics(800, 600, 0, 60, true));
  platform::ResetDrawState();
  // Fills the canvas opaque white with a full viewport and zero origin, so any darkening comes
  // from the fade.
  auto white = [] {
    platform::SetViewport(0, 0, 800, 600);
    platform::SetOrigin(0, 0);
    platform::SetBlend(2);
    platform::SetAlpha(1.0f);
    platform::SetColor(255, 255, 255);
    platform::DrawRect(0, 0, 800, 600);
  };
  auto corner_and_centre = [] {
    auto p = platform::GrabCanvas();
    return std::make_pair(p->ReadPixel(0, 0) & 0xFFFFFF, p->ReadPixel(799, 599) & 0xFFFFFF);
  };
  TFade f;
  f.Init(1.0f, 0.0f, 1.0f);
  // Whatever viewport and origin were set, the veil covers the whole screen.
  white();
  platform::SetViewport(100, 100, 10, 10);
  platform::SetOrigin(50, 50);
  f.Draw();
  EXPECT_EQ(corner_and_centre(), std::make_pair(0u, 0u));
  int vx, vy, vw, vh;
  platform::GetViewport(vx, vy, vw, vh);
  // Draw puts back the caller's viewport after covering the whole screen.
  EXPECT_EQ(vx, 100);  // the caller's state is back
  // Half dark.
  white();
  // Black at alpha 0.5 over white leaves about 128 per channel; 3 levels of slack cover rounding.
  f.alpha = 0.5f;
  f.Draw();
  const uint32_t half = corner_and_centre().first;
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 128, 3);
  // Paused or clear: nothing.
  for (auto [alpha, pause] : {std::pair{1.0f, 1}, std::pair{0.0f, 0}}) {
    white();
    f.alpha = alpha;
    f.pause = pause;
    f.Draw();
    EXPECT_EQ(corner_and_centre(), std::make_pair(0xFFFFFFu, 0xFFFFFFu));
  }
  platform::CloseGraphics();
}

}  // namespace
}  // namespace kelp
