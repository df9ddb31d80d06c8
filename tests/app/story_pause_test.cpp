// A level's story dialog behind the pause menu, on the data set the build
// made: the level of stage 1, round 2 (a debug start) opens with its dialog;
// Escape in the middle of the typing brings the pause menu, which holds the
// dialog however long it stays up, and through the help opened from it;
// back in the level, the typing goes on from where it stood.
#include "road_support.h"

#include "frontend/help.h"
#include "play/game_menu.h"

namespace kelp::road {
namespace {

int Visible(const TDialogPrinter& p) {
  int n = 0;
  for (const TDialogChar& c : p.chars) n += c.visible;
  return n;
}

struct PauseRoad {
  const char* name;
  bool help;  // the help is opened from the menu and closed again
};

class StoryBehindThePauseMenu : public Road, public ::testing::WithParamInterface<PauseRoad> {};

TEST_P(StoryBehindThePauseMenu, HoldsWhereItStands) {
  AppArguments = {"kelp", "debug", "2"};
  enum Step { TYPING, MENU, HELP, MENU_AGAIN, HELD, RESUMED, DONE };
  RoadSteps<Step> road{TYPING};
  Ref<TDialogPhrase> phrase;
  int before = 0, whileHeld = -1, after = -1, total = 0;
  bool samePhrase = false;
  Hand hand;
  DriveRoad(road, hand, [&] {
    const Ref<TDialogGame> window = GameScreen->Dialog;
    const Ref<TDialog_> talk = window ? window->Dialog : nullptr;
    const Ref<TGameMenu> menu = Find<TGameMenu>();
    switch (road.at) {
      case TYPING:
        if (talk && talk->Phrase && talk->PhrasePrinter && Visible(*talk->PhrasePrinter) >= 8) {
          hand.Key(platform::VK_ESCAPE);
          road.Go(MENU);
        }
        break;
      case MENU:
        if (!menu) {
          road.since = 0;
        } else if (!phrase) {
          phrase = talk ? talk->Phrase : nullptr;
          before = phrase ? Visible(*talk->PhrasePrinter) : -1;
          total = phrase ? static_cast<int>(talk->PhrasePrinter->chars.size()) : 0;
        } else if (GetParam().help && road.since > 60) {
          hand.ClickOn(*menu->Button_HELP);
          road.Go(HELP);
        } else if (road.since > 400) {  // longer than the whole phrase's time
          road.Go(MENU_AGAIN);
        }
        break;
      case HELP:
        if (!Find<THelp>()) road.since = 0;
        if (road.since > 400) {
          hand.Key(platform::VK_ESCAPE);
          road.Go(MENU_AGAIN);
        }
        break;
      case MENU_AGAIN:
        if (!menu || Find<THelp>()) road.since = 0;
        if (road.since > 60) {
          whileHeld = talk && talk->Phrase == phrase ? Visible(*talk->PhrasePrinter) : -1;
          hand.Key(platform::VK_ESCAPE);
          road.Go(HELD);
        }
        break;
      case HELD:
        if (menu) road.since = 0;
        if (road.since == 3) {
          samePhrase = talk && talk->Phrase == phrase;
          after = samePhrase ? Visible(*talk->PhrasePrinter) : -1;
          road.Go(RESUMED);
        }
        break;
      case RESUMED:
        if (road.since == 30) {
          road.Go(DONE);
          AppRunning = 0;
        }
        break;
      case DONE:
        break;
    }
  });
  GameMain();
  ASSERT_EQ(road.at, DONE) << "the road stopped at step " << road.at;
  ASSERT_GT(total, before + 20) << "a phrase long enough to be caught typing";
  EXPECT_EQ(whileHeld, before) << "nothing typed behind the menu";
  EXPECT_TRUE(samePhrase) << "the phrase did not run out behind the menu";
  EXPECT_GE(after, before);
  EXPECT_LT(after, before + 20) << "the typing goes on from where it stood";
}

// Escape while the dialog still waits to show: the wait holds too.
TEST_F(Road, ThePauseMenuHoldsTheWaitBeforeAStoryDialog) {
  AppArguments = {"kelp", "debug", "2"};
  enum Step { WAITING, MENU, RESUMED, DONE };
  RoadSteps<Step> road{WAITING};
  int waitLeft = 0, frames = 0;
  Hand hand;
  DriveRoad(road, hand, [&] {
    const Ref<TDialogGame> window = GameScreen->Dialog;
    switch (road.at) {
      case WAITING:
        if (window && road.since > 20) {
          hand.Key(platform::VK_ESCAPE);
          road.Go(MENU);
        }
        break;
      case MENU:
        if (!Find<TGameMenu>()) road.since = 0;
        if (Find<TGameMenu>() && waitLeft == 0) waitLeft = window->birthtime - GameTime;
        if (road.since > 200) {
          hand.Key(platform::VK_ESCAPE);
          road.Go(RESUMED);
        }
        break;
      case RESUMED:
        if (Find<TGameMenu>()) break;
        ++frames;
        if (window->Dialog->Phrase) {
          road.Go(DONE);
          AppRunning = 0;
        }
        break;
      case DONE:
        break;
    }
  });
  GameMain();
  ASSERT_EQ(road.at, DONE);
  ASSERT_GT(waitLeft, 500);
  EXPECT_GT(frames * 18, waitLeft - 400) << "the first phrase came after the rest of its wait, not at once";
}

INSTANTIATE_TEST_SUITE_P(Roads, StoryBehindThePauseMenu,
                         ::testing::Values(PauseRoad{"EscapeWaitEscape", false}, PauseRoad{"ThroughTheHelp", true}),
                         [](const ::testing::TestParamInfo<PauseRoad>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp::road
