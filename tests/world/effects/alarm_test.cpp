/*
 * Checks TAlarm, a full-screen red pulse. It is created listed and switched off. Pause(0) starts a
 * cycle of rising (state 1), holding at the peak (2), falling (3) and resting (4). Pause(1) lets
 * the current pulse fade before switching off, and a finished level stops it for good. The rise
 * and fall are scaled by the frame factor, while the hold and rest are timed on GameTime.
 */
#include "world/effects/alarm.h"

#include "framework/media/canvas_placement.h"
#include "overlay_test_env.h"
#include "play/game.h"

namespace kelp {
namespace {

class Alarm : public overlay_env::Overlay {
 protected:
  void SetUp() override {
    Overlay::SetUp();
    // The alarm reads GameScreen->Over on its updates, so every test here needs a game screen in
    // place.
    GameScreen = New<TGame>();
  }
};

TEST_F(Alarm, NewAlarmIsSilentUntilStarted) {
  auto a = TAlarm::Create(1, 0.1f);
  ASSERT_TRUE(Listed(a.get()));
  EXPECT_EQ(a->Over, 1);
  EXPECT_EQ(a->Under, 0);
  EXPECT_EQ(a->off, 1);
  EXPECT_EQ(a->paused, 1);
  // While paused, whole frames of the list leave it dark and in its first state.
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_EQ(a->alpha, 0.0f);
  EXPECT_EQ(a->state, 1);
  EXPECT_TRUE(Listed(a.get()));
}

// The red covers the whole virtual screen: on a wide screen the side bars too.
TEST_F(Alarm, CoversTheVirtualScreen) {
  // The size is taken from VirtualWidth and VirtualHeight at creation, so both the plain 800 and
  // the wide 960 screen are tried.
  for (const int w : {800, 960}) {
    VirtualWidth = w;
    VirtualHeight = 600;
    auto a = TAlarm::Create(1, 0.1f);
    EXPECT_EQ(a->width, w);
    EXPECT_EQ(a->height, 600);
  }
}

TEST_F(Alarm, PulsesUpHoldsDownAndRestsScaledByTheFrameFactor) {
  for (float dt : {1.0f, 2.0f}) {
    auto a = TAlarm::Create(1, 0.1f);
    a->Pause(0);
    EXPECT_EQ(a->off, 0);
    // The rise is 0.1 per unit of frame factor, so dt 1 reaches the 0.4 peak in four updates and
    // dt 2 in two, and the rise stops exactly there.
    a->Update(dt);
    EXPECT_FLOAT_EQ(a->alpha, 0.1f * dt);
    while (a->state == 1) a->Update(dt);
    EXPECT_EQ(a->state, 2);
    EXPECT_EQ(a->alpha, 0.4f);  // held at the peak, not past it
    // Held for blink_time ms of the game clock, whatever the frame factor.
    GameTime += 130;
    a->Update(dt);
    EXPECT_EQ(a->state, 2);
    // The hold ends only once more than 130 ms of GameTime have passed; exactly 130 still holds.
    GameTime += 1;
    a->Update(dt);
    EXPECT_EQ(a->state, 3);
    int falls = 0;
    while (a->state == 3) {
      a->Update(dt);
      ++falls;
    }
    EXPECT_EQ(a->state, 4);
    EXPECT_EQ(a->alpha, 0.0f);
    // The fall scales with the frame factor too: dt 1 takes five updates and dt 2 three.
    EXPECT_EQ(falls, dt == 1.0f ? 5 : 3);
    GameTime += 131;
    a->Update(dt);
    EXPECT_EQ(a->state, 1);
    EXPECT_EQ(a->off, 0);  // keeps pulsing
  }
}

TEST_F(Alarm, PauseLetsThePulseFadeOutThenSwitchesOff) {
  auto a = TAlarm::Create(1, 0.1f);
  a->Pause(0);
  a->Update(1.0f);
  a->Update(1.0f);
  // Pause(1) during the rise turns it straight to falling. It is switched off only after alpha
  // reaches 0, and state is then back at 1; n caps the loop at 100 updates.
  a->Pause(1);
  EXPECT_EQ(a->state, 3);
  EXPECT_EQ(a->off, 0);
  int n = 0;
  while (!a->off && n < 100) {
    a->Update(1.0f);
    ++n;
  }
  EXPECT_EQ(a->off, 1);
  EXPECT_EQ(a->state, 1);
  EXPECT_EQ(a->alpha, 0.0f);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(a->alpha, 0.0f);
  // Resuming starts again from dark.
  a->Pause(0);
  EXPECT_EQ(a->alpha, 0.0f);
  EXPECT_EQ(a->state, 1);
  a->Update(1.0f);
  EXPECT_GT(a->alpha, 0.0f);
}

TEST_F(Alarm, StopsForGoodOnceTheLevelIsOver) {
  auto a = TAlarm::Create(1, 0.1f);
  a->Pause(0);
  a->Update(1.0f);
  // Once the level is over, the next update switches the alarm off and leaves alpha where it
  // stood, with no fade.
  GameScreen->Over = 1;
  a->Update(1.0f);
  EXPECT_EQ(a->off, 1);
  const float held = a->alpha;
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(a->alpha, held);
  // Even a later start is switched off again at once.
  a->Pause(0);
  a->Update(1.0f);
  EXPECT_EQ(a->off, 1);
}

TEST_F(Alarm, RemoveTakesItOutOfTheListAtOnceAndTwiceIsHarmless) {
  auto other = TAlarm::Create(1, 0.1f);
  auto a = TAlarm::Create(1, 0.1f);
  // The second Remove has nothing left to take out and leaves the other alarm listed.
  a->Remove();
  a->Remove();
  EXPECT_FALSE(Listed(a.get()));
  EXPECT_TRUE(Listed(other.get()));
}

}  // namespace
}  // namespace kelp
