// The game-complete picture: a click counts only once it has faded in, and
// its fade-out ends in the high scores, the fresh save and the credits, in
// that order.
#include "play/game_complete.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "play_scene.h"

namespace play_test {
namespace {

class GameComplete : public PlayScene {};

TEST_F(GameComplete, AClickAfterTheFadeInEndsTheGameInOrder) {
  std::vector<std::string> calls;
  GameLinks.AddScore = [&] { calls.push_back("scores"); };
  GameLinks.RestartSave = [&] { calls.push_back("save"); };
  GameLinks.ShowCredits = [&] { calls.push_back("credits"); };
  const Ref<TGameComplete> screen = ShowGameComplete();
  EXPECT_TRUE(screen->Image) << "the closing picture is part of the data";
  EXPECT_EQ(ScreenFade->alpha, 1.0f) << "it starts dark";

  auto click = [this] {
    platform::InjectMouseButton(1, true);
    Frame();
    platform::InjectMouseButton(1, false);
    Frame();
  };
  click();
  EXPECT_EQ(screen->hiding, 0) << "a click before the picture is fully shown is ignored";
  ASSERT_TRUE(FramesUntil([] { return ScreenFade->alpha == 0.0f; }, 200));
  click();
  EXPECT_EQ(screen->hiding, 1);
  EXPECT_TRUE(calls.empty()) << "nothing before the fade-out ends";
  ASSERT_TRUE(FramesUntil([&] { return !calls.empty(); }, 100));
  EXPECT_EQ(calls, (std::vector<std::string>{"scores", "save", "credits"}));
  EXPECT_EQ(Count<TGameComplete>(), 0);
  Frame(5);
  EXPECT_EQ(calls.size(), 3u) << "once";
}

// Once the picture is fully shown a line under it pulses, asking for the
// click; it is drawn centred in the band at the bottom and goes with the click.
TEST_F(GameComplete, ALineAsksForTheClickOnceThePictureIsShown) {
  const Ref<TGameComplete> screen = ShowGameComplete();
  Frame(10);
  EXPECT_EQ(screen->hint_alpha, 0.0f) << "not while the picture fades in";
  ASSERT_TRUE(FramesUntil([] { return ScreenFade->alpha == 0.0f; }, 200));
  ASSERT_TRUE(FramesUntil([&] { return screen->hint_alpha >= 1.0f; }, 100));
  // It pulses, and stays readable at the bottom of each pulse.
  float low = 1.0f, high = 0.0f;
  for (int i = 0; i < 300; ++i) {
    Frame();
    low = std::min(low, screen->hint_alpha);
    high = std::max(high, screen->hint_alpha);
  }
  EXPECT_LT(low, 0.6f) << "it pulses";
  EXPECT_GE(low, 0.35f) << "it nearly vanished at the bottom of its pulse";
  EXPECT_EQ(high, 1.0f);

  // Where it stands: what the line adds to the picture.
  auto grab = [&](float alpha) {
    screen->hint_alpha = alpha;
    Draw();
    platform::PixmapRef p = platform::GrabCanvas();
    return p ? *p : platform::Pixmap(1, 1);
  };
  const platform::Pixmap without = grab(0.0f), with = grab(1.0f);
  int x0 = 800, x1 = 0, y0 = 600, y1 = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (without.ReadPixel(x, y) != with.ReadPixel(x, y)) {
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
      }
  ASSERT_LT(x0, x1) << "the line is drawn";
  EXPECT_GE(y0, 550);
  EXPECT_NEAR((x0 + x1) / 2, 400, 3) << "centred";

  platform::InjectMouseButton(1, true);
  Frame();
  platform::InjectMouseButton(1, false);
  Frame();
  EXPECT_EQ(screen->hiding, 1);
  EXPECT_EQ(screen->hint_alpha, 0.0f) << "gone with the click";
}

}  // namespace
}  // namespace play_test
