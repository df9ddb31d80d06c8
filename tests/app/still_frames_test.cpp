// Screens whose picture stands still, as the whole program runs them on the
// data set the build made, at both layouts: once at rest, a frame writes
// nothing to the canvas (it repeats the last one, so it is neither drawn nor
// shown), though what it hides moves (the clouds behind the trophy room's
// walls) or its draws grow past the screen (the black comic page); a box
// over a held frame (the pause menu over a level) draws nothing either. With
// no box over them, the trophy room and the comic's page are not even drawn:
// their widgets say they would draw what they drew last.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/canvas_damage.h"
#include "play/game_menu.h"
#include "road_support.h"
#include "village/trophy_room.h"

namespace kelp::road {
namespace {

struct Desktop {
  const char* name;
  int width, height;
};

class StillFrames : public RoadOnDesktop<Desktop> {};

constexpr int kRest = 300;     // frames for slides, fades and typed text to end
constexpr int kWatched = 100;  // frames that must write nothing

Ref<TComics> Comic() { return Find<TComics>(); }

TEST_P(StillFrames, AScreenAtRestWritesNothingToTheCanvas) {
  struct Still {
    const char* name;
    std::function<void()> open;
    std::function<bool()> shown;  // at rest from the next frame on
    std::function<void()> close;
  };
  Hand hand;
  int since = 0;
  const std::vector<Still> screens = {
      {"the trophy room", [] { TrophyRoomScreen->SetHided(0); },
       [] { return TrophyRoomScreen->Visible; },
       [] { TrophyRoomScreen->StartHiding(); }},
      // Pages end at once until the black one, whose words then type out.
      {"the comic's black page",
       [] {
         VillageScreen->SetHided(1);  // given back as the comic closes
         ShowComics(1);
       },
       [] {
         const Ref<TComics> c = Comic();
         if (!c || !c->CurrentPage || c->CurrentPage->state != 2) return false;
         c->CurrentPage->life_time = 100'000'000;
         if (c->CurrentPage->id == 5) return true;
         c->CurrentPage->state = 3;
         return false;
       },
       [] { Comic()->StartHiding(); }},
      // A box over a frame held behind it: the level under the pause menu.
      {"the pause menu over a level",
       [&hand] { hand.ClickOn(*VillageScreen->Panel->Button_PLAY); },
       [&hand, &since] {
         if (!GameScreen || !GameScreen->Visible) return false;
         if (!Find<TGameMenu>()) {
           if (since > kRest && !hand.Busy()) {
             hand.Key(platform::VK_ESCAPE);
             since = 0;
           }
           return false;
         }
         return !hand.Busy();
       },
       [] {}},
  };

  Close();
  Fresh(20000);
  AppArguments = {"kelp", "debug", "village", "14"};
  platform::internal::CanvasDamage written;
  const auto counter = New<DrawCounter>();
  size_t at = 0;
  int written_frames = 0, drawn_base = 0;
  bool open = false, shown = false;
  std::vector<std::string> seen;
  FrameProbe = [&](int) {
    ++since;
    if (hand.Busy()) {
      hand.Step();
      return;
    }
    if (at >= screens.size()) {
      AppRunning = 0;
      return;
    }
    const Still& s = screens[at];
    if (!open) {
      if (!VillageScreen || !VillageScreen->Visible || since < kRest) return;
      if (!WidgetManager->Contains(counter.get()))
        WidgetManager->AddWidgetBefore(counter, (*WidgetManager->WidgetsList.begin()).get());
      s.open();
      open = true;
      since = 0;
      return;
    }
    if (!shown) {
      shown = s.shown();
      if (!shown && since > 4000) {
        ADD_FAILURE() << s.name << " did not come to rest";
        at = screens.size();
      }
      if (shown) since = 0;
      return;
    }
    if (since == kRest) {
      written.Reset(platform::GraphicsWidth(), platform::GraphicsHeight());
      written.Clear();
      written_frames = 0;
      drawn_base = counter->drawn;
      return;
    }
    if (since <= kRest) return;
    if (written.Any()) ++written_frames;
    written.Clear();
    if (since < kRest + kWatched) return;
    EXPECT_EQ(written_frames, 0) << s.name << ": frames at rest that wrote to the canvas, of " << kWatched;
    EXPECT_EQ(counter->drawn - drawn_base, 0) << s.name << ": frames at rest whose widgets were drawn, of " << kWatched;
    seen.push_back(s.name);
    s.close();
    ++at;
    open = shown = false;
    since = 0;
  };
  GameMain();
  EXPECT_EQ(platform::GraphicsRendererName(), "software") << "only the software canvas holds frames";
  EXPECT_EQ(seen.size(), screens.size()) << "the road ended early";
}

INSTANTIATE_TEST_SUITE_P(Desktops, StillFrames,
                         ::testing::Values(Desktop{"wide_16_10", 1280, 800}, Desktop{"narrow_4_3", 800, 600}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp::road
