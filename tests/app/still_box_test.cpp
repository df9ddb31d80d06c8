// A screen that stands still, under a box or with none, is neither drawn nor
// shown again until something changes, and then at once: the player select
// over the main menu and the level select in its place, as the whole program
// runs them, left alone, hovered, and left with Escape.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/level_select.h"
#include "frontend/player_select.h"
#include "road_support.h"

namespace kelp::road {
namespace {

bool SamePicture(const platform::PixmapRef& a, const platform::PixmapRef& b) {
  return a && b && a->Width() == b->Width() && a->Height() == b->Height() &&
         std::memcmp(a->Pixels(), b->Pixels(), sizeof(uint32_t) * size_t(a->Width()) * size_t(a->Height())) == 0;
}

class StillBox : public Road {};

enum Step { NAME, MENU, OPEN, REST, HOVER, LEAVE, DONE };

// What both screens go through once open and at rest: left alone for 60
// frames, the pointer on a button for 80, then Escape; what was drawn in each.
struct StillRun {
  Ref<DrawCounter> counter = New<DrawCounter>();
  platform::PixmapRef atRest, afterRest, hovered;
  int base = 0, restDrawn = -1, firstHoverFrame = -1, hoverDrawn = -1, settledDrawn = -1;

  void Rested(RoadSteps<Step>& road) {
    atRest = platform::GrabCanvas();
    base = counter->drawn;
    road.Go(REST);
  }

  // The steps from REST on: `button` is hovered; `gone` once the screen has left.
  void Look(RoadSteps<Step>& road, Hand& hand, const TWidget* button, bool gone) {
    switch (road.at) {
      case REST:
        if (road.since == 60) {
          restDrawn = counter->drawn - base;
          afterRest = platform::GrabCanvas();
          base = counter->drawn;
          // The pointer comes to rest on the button, as a person's hand moves it there.
          hand.Hover(button->_x + 10.0f, button->_y + 10.0f, 0);
          road.Go(HOVER);
        }
        break;
      case HOVER:
        if (firstHoverFrame < 0 && counter->drawn > base) firstHoverFrame = road.since;
        if (road.since == 40) {
          hoverDrawn = counter->drawn - base;
          base = counter->drawn;
        }
        if (road.since == 80) {
          settledDrawn = counter->drawn - base;
          hovered = platform::GrabCanvas();
          hand.Key(platform::VK_ESCAPE);
          road.Go(LEAVE);
        }
        break;
      case LEAVE:
        if (gone && road.since > 60) {
          road.Go(DONE);
          AppRunning = 0;
        }
        break;
      default:
        break;
    }
  }

  // Nothing drawn at rest, the hover's glow drawn over some frames and then
  // nothing again, the slide-out drawn.
  void ExpectDrawnOnlyOnChange(const std::string& what) const {
    EXPECT_EQ(restDrawn, 0) << what << " at rest was drawn again";
    EXPECT_TRUE(SamePicture(atRest, afterRest)) << "the canvas changed while nothing was drawn";
    EXPECT_GE(hoverDrawn, 5);
    EXPECT_LT(hoverDrawn, 40);
    EXPECT_EQ(settledDrawn, 0);
    EXPECT_FALSE(SamePicture(afterRest, hovered)) << "the hover glow never showed";
    EXPECT_GT(counter->drawn, base + settledDrawn) << what << "'s slide-out was not drawn";
  }
};

TEST_F(StillBox, ThePlayerSelectIsDrawnOnlyWhileSomethingChanges) {
  RoadSteps<Step> road{NAME};
  Hand hand;
  StillRun run;
  Ref<TUserOptions> box;
  float glow = -1.0f;
  DriveRoad(road, hand, [&] {
    switch (road.at) {
      case NAME:
        if (Find<TInputBox2>() && road.since > 120) {
          TypeName(hand);
          road.Go(MENU);
        }
        break;
      case MENU:
        if (!Find<TInputBox2>() && Player->Profile && MainMenuScreen->UserInputEnabled && road.since > 120 &&
            MainMenuScreen->UserLink) {
          WidgetManager->AddWidgetBefore(run.counter, (*WidgetManager->WidgetsList.begin()).get());
          hand.ClickOn(*MainMenuScreen->UserLink);
          road.Go(OPEN);
        }
        break;
      case OPEN:
        // Slid in, bounced and at rest; the pointer lies on no button.
        if ((box = Find<TUserOptions>()) && road.since > 150) run.Rested(road);
        break;
      default:
        if (road.at == HOVER && road.since == 40) glow = box->BUTTON_OK->OverAlpha;
        run.Look(road, hand, box->BUTTON_OK.get(), !Find<TUserOptions>());
        break;
    }
  });
  GameMain();
  ASSERT_EQ(road.at, DONE) << "the road stopped at step " << road.at;
  run.ExpectDrawnOnlyOnChange("the box");
  // The hand moves the pointer in the first frame of the step; the road
  // looks again in the second, by when that first frame has drawn.
  EXPECT_EQ(run.firstHoverFrame, 2);
  // The glow rises over some frames, each drawn, then the box stands again.
  EXPECT_EQ(glow, 1.0f);
}

// No box is open over the level select: its widgets say themselves whether
// they would draw what they drew last.
TEST_F(StillBox, TheLevelSelectWithNoBoxOverItIsDrawnOnlyWhileSomethingChanges) {
  RoadSteps<Step> road{NAME};
  Hand hand;
  StillRun run;
  Ref<TLevelSelect> screen;
  DriveRoad(road, hand, [&] {
    switch (road.at) {
      case NAME:
        if (Find<TInputBox2>() && road.since > 120) {
          TypeName(hand);
          road.Go(MENU);
        }
        break;
      case MENU:
        if (!Find<TInputBox2>() && Player->Profile && MainMenuScreen->UserInputEnabled && road.since > 120) {
          WidgetManager->AddWidgetBefore(run.counter, (*WidgetManager->WidgetsList.begin()).get());
          MainMenuScreen->SetHided(1);
          screen = ShowLevelSelect(1);
          road.Go(OPEN);
        }
        break;
      case OPEN:
        // Slid in, every icon landed; the pointer lies on no button.
        if (road.since > 240) {
          ASSERT_FALSE(WidgetManager->TopModalWidget.lock()) << "a box is open over the level select";
          run.Rested(road);
        }
        break;
      default:
        run.Look(road, hand, screen->BUTTON_BACK.get(), !Find<TLevelSelect>());
        break;
    }
  });
  GameMain();
  ASSERT_EQ(road.at, DONE) << "the road stopped at step " << road.at;
  run.ExpectDrawnOnlyOnChange("the level select");
}

}  // namespace
}  // namespace kelp::road
