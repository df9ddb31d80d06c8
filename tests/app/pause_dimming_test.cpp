// The pause menu's dimming over a running level, as the whole program draws
// it on the data set the build made, on a 16:10 desktop (the wide layout) and
// on a 4:3 one: Escape at moments of the opening words of a round (flying in,
// hanging, bursting, "Go!" still waiting), and once the menu is at rest
// nothing of the level shows brighter than the dimming lets through; and
// what stands still behind the menu stays as it was, "Go!" waiting to fly
// included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "framework/core/numeric.h"
#include "framework/ui/mouse.h"
#include "road_support.h"
#include "world/effects/flying_text.h"
#include "world/effects/message_label.h"

namespace kelp::road {
namespace {

struct Moment {
  const char* name;
  const char* level;  // a debug start
  int width, height;  // the desktop
  int framesAfterWords;  // Escape this many frames after the opening words were made
};

// Each channel of a pixel under a full dimming (black at 0.7) keeps at most
// 0.3 of its 255, give or take the blender's rounding.
constexpr int kDimmedMost = 80;

int Brightest(uint32_t pixel) {
  return std::max({static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                   static_cast<int>(pixel & 0xFF)});
}

// Rising points of popped boxes.
int Labels() {
  int n = 0;
  for (const Ref<TVisuals>& v : VisualsList)
    if (std::dynamic_pointer_cast<TAdvancedMessageLabel>(v)) ++n;
  return n;
}

int Letters() {
  int n = 0;
  for (const Ref<TVisuals>& v : VisualsList)
    if (std::dynamic_pointer_cast<TFlyingChar>(v)) ++n;
  return n;
}

// What stands above the dimming, in virtual units: the menu at rest and the
// pointer it shows.
struct AboveDimming {
  int menuX0 = 0, menuY0 = 0, menuX1 = 0, menuY1 = 0, mouseX = 0, mouseY = 0;
  explicit AboveDimming(const TGameMenu& menu)
      : menuX0(Int(menu._x)), menuY0(Int(menu._y)), menuX1(Int(menu._x) + menu._width),
        menuY1(Int(menu._y) + menu._height), mouseX(Int(Mouse->x)), mouseY(Int(Mouse->y)) {}
  // The canvas pixel (x, y) of a shot of the virtual screen lies under one of them.
  bool Holds(const platform::Pixmap& shot, int x, int y) const {
    const float vx = static_cast<float>(x) * static_cast<float>(VirtualWidth) / static_cast<float>(shot.Width());
    const float vy = static_cast<float>(y) * static_cast<float>(VirtualHeight) / static_cast<float>(shot.Height());
    const auto in = [&](int x0, int y0, int x1, int y1) {
      return vx >= static_cast<float>(x0) - 1 && vx < static_cast<float>(x1) + 1 && vy >= static_cast<float>(y0) - 1 &&
             vy < static_cast<float>(y1) + 1;
    };
    return in(menuX0, menuY0, menuX1, menuY1) || in(mouseX - 8, mouseY - 8, mouseX + 48, mouseY + 48);
  }
};

void ExpectAllDimmed(const platform::Pixmap& shot, const AboveDimming& above, const std::string& what) {
  int bright = 0, brightest = 0, atX = -1, atY = -1;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) {
      if (above.Holds(shot, x, y)) continue;
      const int b = Brightest(shot.ReadPixel(x, y));
      if (b <= kDimmedMost) continue;
      ++bright;
      if (b > brightest) brightest = b, atX = x, atY = y;
    }
  EXPECT_EQ(bright, 0) << what << ": " << bright << " pixels above the dimming, the brightest " << brightest
                       << " at canvas (" << atX << ", " << atY << ")";
}

// Once the pause menu has stood a while over its full dimming: the canvas and
// what stands above the dimming are taken and the run ends.
bool ShotUnderTheMenu(int& since, platform::PixmapRef& shot, std::optional<AboveDimming>& above) {
  const Ref<TGameMenu> menu = Find<TGameMenu>();
  if (!menu) since = 0;
  if (!menu || since <= 150 || WidgetManager->fade_alpha < 0.7f) return false;
  shot = platform::GrabCanvas();
  above.emplace(*menu);
  AppRunning = 0;
  return true;
}

class PauseDimming : public RoadOnDesktop<Moment> {};

TEST_P(PauseDimming, NothingOfTheLevelShowsAboveIt) {
  const Moment& m = GetParam();
  AppArguments = {"kelp", "debug", m.level};
  enum Step { WORDS, ESCAPE, MENU, DONE };
  Step step = WORDS;
  int since = 0, lettersAtPause = 0;
  Hand hand;
  platform::PixmapRef shot;
  std::optional<AboveDimming> above;
  FrameProbe = [&](int) {
    ++since;
    if (hand.Busy()) {
      hand.Step();
      return;
    }
    switch (step) {
      case WORDS:
        // A story before the round is closed with its cross; the words fly as it goes.
        if (const Ref<TDialogGame> story = GameScreen->Dialog;
            story && story->ButtonClose && story->ButtonClose->Visible && since > 30) {
          hand.ClickOn(*story->ButtonClose);
          since = 0;
        }
        if (Letters() > 0) step = ESCAPE, since = 0;
        break;
      case ESCAPE:
        if (since >= m.framesAfterWords) {
          lettersAtPause = Letters();
          hand.Key(platform::VK_ESCAPE);
          step = MENU, since = 0;
        }
        break;
      case MENU:
        if (ShotUnderTheMenu(since, shot, above)) step = DONE;
        break;
      case DONE:
        break;
    }
  };
  GameMain();
  ASSERT_EQ(step, DONE) << "the road stopped at step " << step;
  ASSERT_TRUE(shot && above);
  ASSERT_GT(lettersAtPause, 0) << "the words are still on their way at the pause";
  ExpectAllDimmed(*shot, *above, m.name);
}

// Escape while "Go!" still waits to fly: its wait runs out behind the menu,
// where the level stands still, so nothing of it may show then (its letters'
// starts lie off the field, on the wide layout's side bars).
class HeldLevel : public PauseDimming {};

TEST_P(HeldLevel, WordsWaitingBehindTheMenuDoNotShowUpThere) {
  const Moment& m = GetParam();
  AppArguments = {"kelp", "debug", m.level};
  enum Step { WORDS, ESCAPE, DIMMED, HELD, DONE };
  Step step = WORDS;
  int since = 0, waitingAtFirst = 0, waitingAtLast = -1;
  Hand hand;
  platform::PixmapRef first, last;
  std::optional<AboveDimming> above;
  const auto waiting = [] {
    int n = 0;
    for (const Ref<TVisuals>& v : VisualsList)
      if (const auto c = std::dynamic_pointer_cast<TFlyingChar>(v); c && GameTime < c->WaitTime) ++n;
    return n;
  };
  FrameProbe = [&](int) {
    ++since;
    if (hand.Busy()) {
      hand.Step();
      return;
    }
    const Ref<TGameMenu> menu = Find<TGameMenu>();
    switch (step) {
      case WORDS:
        if (Letters() > 0) step = ESCAPE, since = 0;
        break;
      case ESCAPE:
        if (since >= m.framesAfterWords) {
          hand.Key(platform::VK_ESCAPE);
          step = DIMMED, since = 0;
        }
        break;
      case DIMMED:
        // The menu slid in and the dimming is full while the wait still runs.
        if (!menu) since = 0;
        if (menu && since > 30 && WidgetManager->fade_alpha >= 0.7f) {
          first = platform::GrabCanvas();
          waitingAtFirst = waiting();
          above.emplace(*menu);
          step = HELD, since = 0;
        }
        break;
      case HELD:
        if (since > 150) {
          last = platform::GrabCanvas();
          waitingAtLast = waiting();
          step = DONE;
          AppRunning = 0;
        }
        break;
      case DONE:
        break;
    }
  };
  GameMain();
  ASSERT_EQ(step, DONE) << "the road stopped at step " << step;
  ASSERT_TRUE(first && last && above);
  ASSERT_GT(waitingAtFirst, 0) << "letters still wait when the menu is at rest";
  ASSERT_EQ(waitingAtLast, 0) << "their wait ran out behind the menu";
  int changed = 0, atX = -1, atY = -1;
  for (int y = 0; y < last->Height(); ++y)
    for (int x = 0; x < last->Width(); ++x) {
      if (above->Holds(*last, x, y)) continue;
      if ((first->ReadPixel(x, y) & 0xFFFFFF) == (last->ReadPixel(x, y) & 0xFFFFFF)) continue;
      if (changed++ == 0) atX = x, atY = y;
    }
  EXPECT_EQ(changed, 0) << m.name << ": " << changed << " pixels of the held level changed behind the menu, the first at canvas ("
                        << atX << ", " << atY << ")";
}

INSTANTIATE_TEST_SUITE_P(Waits, HeldLevel,
                         ::testing::Values(Moment{"wide_go_waiting", "7", 1280, 800, 40},
                                           Moment{"narrow_go_waiting", "7", 800, 600, 40}),
                         [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

// Escape while popped boxes' points rise from the field (and a combo's words
// fly): they stay under the dimming like the rest of the level.
struct Desk {
  const char* name;
  int width, height;
};

class PoppedBoxes : public RoadOnDesktop<Desk> {};

TEST_P(PoppedBoxes, TheirPointsStayUnderTheDimming) {
  AppArguments = {"kelp", "debug", "2"};
  enum Step { PLAY, MENU, DONE };
  Step step = PLAY;
  int since = 0, labelsAtPause = 0;
  Hand hand;
  ChainBot bot;
  platform::PixmapRef shot;
  std::optional<AboveDimming> above;
  FrameProbe = [&](int) {
    ++since;
    if (hand.Busy()) {
      hand.Step();
      return;
    }
    switch (step) {
      case PLAY:
        if (Labels() > 0) {
          labelsAtPause = Labels();
          hand.Key(platform::VK_ESCAPE);
          step = MENU, since = 0;
          break;
        }
        PlayLevel(hand, bot, since);
        break;
      case MENU:
        if (ShotUnderTheMenu(since, shot, above)) step = DONE;
        break;
      case DONE:
        break;
    }
  };
  GameMain();
  ASSERT_EQ(step, DONE) << "the road stopped at step " << step;
  ASSERT_TRUE(shot && above);
  ASSERT_GT(labelsAtPause, 0);
  int rising = 0;
  for (const Ref<TVisuals>& v : VisualsList)
    if (const auto l = std::dynamic_pointer_cast<TAdvancedMessageLabel>(v); l && l->alpha > 0.5f) ++rising;
  EXPECT_GT(rising, 0) << "points still showing behind the menu";
  ExpectAllDimmed(*shot, *above, GetParam().name);
}

// Escape just as boxes pop (in a level without chests, whose coins spin for
// as long as they show), their dust and sparks still fading: once the menu is
// at rest and the effects have faded, the screen is held. The frame held then
// is the one a fresh drawing gives (a key with no meaning there has the next
// frames drawn): nothing of the fading effects is left behind in it.
TEST_P(PoppedBoxes, TheFrameHeldUnderTheMenuIsTheOneItWouldDraw) {
  AppArguments = {"kelp", "debug", "5"};
  enum Step { PLAY, MENU, HELD, DONE };
  Step step = PLAY;
  int since = 0, waited = 0, drawnAt = 0;
  Hand hand;
  ChainBot bot;
  const auto counter = New<DrawCounter>();
  platform::PixmapRef held, drawn;
  std::optional<AboveDimming> above;
  FrameProbe = [&](int) {
    ++since;
    if (hand.Busy()) {
      hand.Step();
      return;
    }
    const Ref<TGameMenu> menu = Find<TGameMenu>();
    switch (step) {
      case PLAY:
        if (!WidgetManager->Contains(counter.get()) && GameScreen && GameScreen->Visible)
          WidgetManager->AddWidgetBefore(counter, (*WidgetManager->WidgetsList.begin()).get());
        if (Labels() > 0) {  // a box popped: its points rise, its dust and sparks fade
          hand.Key(platform::VK_ESCAPE);
          step = MENU, since = 0;
          break;
        }
        PlayLevel(hand, bot, since);
        break;
      case MENU:
        // At rest over its full dimming, and no frame drawn for a while: held.
        if (!menu || WidgetManager->fade_alpha < 0.7f || counter->drawn != drawnAt) {
          drawnAt = counter->drawn;
          since = 0;
        }
        if (since > 30) {
          held = platform::GrabCanvas();
          above.emplace(*menu);
          hand.Key(platform::VK_SHIFT);
          step = HELD, since = 0;
        } else if (++waited > 3000) {
          AppRunning = 0;  // never held
        }
        break;
      case HELD:
        if (since > 2) {
          drawn = platform::GrabCanvas();
          step = DONE;
          AppRunning = 0;
        }
        break;
      case DONE:
        break;
    }
  };
  GameMain();
  ASSERT_EQ(step, DONE) << "the road stopped at step " << step;
  ASSERT_TRUE(held && drawn && above);
  EXPECT_GT(counter->drawn, drawnAt) << "the key had frames drawn";
  int changed = 0, most = 0, atX = -1, atY = -1;
  for (int y = 0; y < held->Height(); ++y)
    for (int x = 0; x < held->Width(); ++x) {
      if (above->Holds(*held, x, y)) continue;
      const uint32_t a = held->ReadPixel(x, y), b = drawn->ReadPixel(x, y);
      if ((a & 0xFFFFFF) == (b & 0xFFFFFF)) continue;
      for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
      if (changed++ == 0) atX = x, atY = y;
    }
  EXPECT_EQ(changed, 0) << GetParam().name << ": " << changed << " pixels of the held frame differ from a fresh one (up to "
                        << most << " levels), the first at canvas (" << atX << ", " << atY << ")";
}

INSTANTIATE_TEST_SUITE_P(Desktops, PoppedBoxes, ::testing::Values(Desk{"wide", 1280, 800}, Desk{"narrow", 800, 600}),
                         [](const ::testing::TestParamInfo<Desk>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Moments, PauseDimming,
    ::testing::Values(Moment{"wide_words_made", "7", 1280, 800, 0}, Moment{"wide_flying_in", "7", 1280, 800, 10},
                      Moment{"wide_landing", "7", 1280, 800, 40}, Moment{"wide_hanging", "7", 1280, 800, 70},
                      Moment{"wide_go_waiting", "7", 1280, 800, 100}, Moment{"wide_go_flying", "7", 1280, 800, 130},
                      Moment{"wide_go_hanging", "7", 1280, 800, 160},
                      Moment{"wide_after_story_made", "3", 1280, 800, 0},
                      Moment{"wide_after_story_flying", "3", 1280, 800, 10},
                      Moment{"wide_after_story_go", "3", 1280, 800, 120},
                      Moment{"narrow_words_made", "7", 800, 600, 0},
                      Moment{"narrow_flying_in", "7", 800, 600, 10}, Moment{"narrow_landing", "7", 800, 600, 40},
                      Moment{"narrow_go_waiting", "7", 800, 600, 100}, Moment{"narrow_go_flying", "7", 800, 600, 130},
                      Moment{"narrow_after_story_flying", "3", 800, 600, 10}),
    [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp::road
