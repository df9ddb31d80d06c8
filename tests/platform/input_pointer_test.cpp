// A pointer that reports where it is (a tablet, a remote desktop, a
// synthetic move) rather than how far it went: while the game wants motion
// (its own cursor, the claw), the change of its place is the motion, once.
// Driven with synthesized SDL motion events in a dummy-driver window.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/events.h"
#include "platform/input.h"
#include "platform/pointer_place.h"
#include "platform/sdl_internal.h"
#include "platform/window.h"

namespace {

using namespace platform;

class PointerTest : public ::testing::Test {
 protected:
  void Open(int width, int height, int virtual_width) {
    if (!OpenGraphics(width, height, 0, 60)) GTEST_SKIP() << "no window on this video driver";
    SetVirtualResolution(virtual_width, 600);
    PollEvents();
    ResetInput();
  }
  void TearDown() override {
    ResetInput();
    ResetAppState();
    CloseGraphics();
  }
  // A report of the pointer's place in window pixels; without relative
  // motion, as an absolute pointer gives it.
  static void At(int x, int y, int xrel = 0, int yrel = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    SDL_PushEvent(&e);
  }
  // The game holds its pointer at the centre, as its own cursor and the claw do.
  static void WantMotion() {
    SetRelativeMouse(true);
    PollEvents();
    MoveMouse(400.0f, 300.0f);
  }
};

TEST_F(PointerTest, AnAbsolutePointersMovesAreMotionWhileTheGameWantsMotion) {
  Open(800, 600, 800);
  WantMotion();
  At(100, 100);  // where it is: no motion yet
  PollEvents();
  EXPECT_FLOAT_EQ(MouseX(), 400.0f);
  EXPECT_FLOAT_EQ(MouseY(), 300.0f);
  At(130, 90);
  PollEvents();
  EXPECT_FLOAT_EQ(MouseX(), 430.0f);
  EXPECT_FLOAT_EQ(MouseY(), 290.0f);
  MoveMouse(400.0f, 300.0f);
  At(125, 95);
  At(120, 99);  // several reports in one poll add up
  PollEvents();
  EXPECT_FLOAT_EQ(MouseX(), 390.0f);
  EXPECT_FLOAT_EQ(MouseY(), 309.0f);
}

// Its place too, through the canvas mapping, once per move: the game's own
// cursor stands there.
TEST_F(PointerTest, AnAbsolutePointersPlaceIsGivenOncePerMove) {
  Open(1280, 800, 960);  // 0.75 virtual px a window px both ways
  WantMotion();
  float x = 0.0f, y = 0.0f;
  At(100, 100);
  PollEvents();
  EXPECT_FALSE(TakePointerPlace(x, y)) << "no move yet";
  At(700, 500);
  PollEvents();
  ASSERT_TRUE(TakePointerPlace(x, y));
  EXPECT_FLOAT_EQ(x, 700.0f * 0.75f);
  EXPECT_FLOAT_EQ(y, 500.0f * 0.75f);
  EXPECT_FALSE(TakePointerPlace(x, y)) << "taken";
  At(700, 500);
  PollEvents();
  EXPECT_FALSE(TakePointerPlace(x, y)) << "it stood still";
}

TEST_F(PointerTest, TheMotionIsScaledThroughTheCanvasMapping) {
  Open(1280, 720, 960);  // 0.75 virtual px a window px across, 600/720 down
  SetRelativeMouse(true);
  PollEvents();
  MoveMouse(480.0f, 300.0f);
  At(200, 200);
  PollEvents();
  At(240, 160);
  PollEvents();
  EXPECT_FLOAT_EQ(MouseX(), 510.0f);
  EXPECT_NEAR(MouseY(), 300.0f - 40.0f * 600.0f / 720.0f, 1e-3);
}

// A mouse in relative mode moves the system's pointer too: its place, in the
// same poll or the next, is that motion again and is not counted.
TEST_F(PointerTest, RelativeMotionIsCountedOnce) {
  Open(800, 600, 800);
  WantMotion();
  At(100, 100);
  PollEvents();
  At(100, 100, 10, 0);  // a mouse's motion
  At(110, 100);         // and the pointer's place after it
  PollEvents();
  EXPECT_FLOAT_EQ(MouseX(), 410.0f);
  At(110, 100, 5, 0);
  PollEvents();
  At(115, 100);  // the place comes a poll late
  PollEvents();
  EXPECT_FLOAT_EQ(MouseX(), 415.0f);
  PollEvents();
  At(135, 100);  // no mouse motion for two polls: an absolute pointer again
  PollEvents();
  EXPECT_FLOAT_EQ(MouseX(), 435.0f);
}

// Each time the game starts wanting motion (or the window gets the focus
// back) the pointer's last place is no start for it: no jump.
TEST_F(PointerTest, AFreshStartOfMotionBeginsWhereThePointerIs) {
  Open(800, 600, 800);
  struct Step {
    const char* what;
    void (*change)();
  };
  const Step steps[] = {
      {"motion wanted again", [] {
         SetRelativeMouse(false);
         PollEvents();
         SetRelativeMouse(true);
       }},
      {"focus back", [] {
         InjectAppEvent(AppEvent::FocusLost);
         InjectAppEvent(AppEvent::FocusGained);
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    WantMotion();
    At(100, 100);
    PollEvents();
    s.change();
    PollEvents();
    MoveMouse(400.0f, 300.0f);
    At(600, 500);  // the pointer was moved while the game did not want motion
    PollEvents();
    EXPECT_FLOAT_EQ(MouseX(), 400.0f);
    At(610, 500);
    PollEvents();
    EXPECT_FLOAT_EQ(MouseX(), 410.0f);
  }
}

TEST_F(PointerTest, WithoutMotionWantedThePointersPlaceIsTheGamesPlace) {
  Open(1280, 720, 960);
  SetRelativeMouse(false);
  PollEvents();
  At(640, 360);
  PollEvents();
  EXPECT_FLOAT_EQ(MouseX(), 480.0f);
  EXPECT_FLOAT_EQ(MouseY(), 300.0f);
}

}  // namespace
