// The credits on the data set the build made, reached as a player reaches
// them (from the options, and after the game-complete picture): Escape
// closes them and the main menu comes back, with no quit box over it.
#include "road_support.h"

#include "framework/ui/input_box.h"
#include "framework/ui/message_box.h"
#include "frontend/credits.h"
#include "frontend/main_menu.h"
#include "frontend/options.h"
#include "play/game_complete.h"

namespace kelp::road {
namespace {

enum class From { Options, GameComplete };

struct CreditsRoad {
  const char* name;
  From from;
};

class CreditsByEscape : public Road, public ::testing::WithParamInterface<CreditsRoad> {};

TEST_P(CreditsByEscape, EndOnTheMenuWithoutAQuitBox) {
  // The steps run in this order, one case per frame; each waits on `road.since` so that slides and
  // fades have come to rest before the next click or key.
  enum Step { NAME, MENU, OPEN, CREDITS, AFTER, DONE };
  RoadSteps<Step> road{NAME};
  // These start at the failing values, so a road that never reaches the check in AFTER fails these
  // expectations as well as the assertion.
  bool boxOnMenu = true, menuShown = false;
  Hand hand;
  DriveRoad(road, hand, [&] {
    switch (road.at) {
      case NAME:
        if (Find<TInputBox2>() && road.since > 60) {
          TypeName(hand);
          road.Go(MENU);
        }
        break;
      case MENU:
        // Acts only once the name box is gone, the menu takes input and 120 frames have passed.
        if (Find<TInputBox2>() || !MainMenuScreen->UserInputEnabled || road.since < 120) break;
        if (GetParam().from == From::Options) {
          // The menu's second button is taken as the options button.
          const TPhysButton& options = *MainMenuScreen->Buttons.at(1);
          hand.Click(X(options.Center->x), options.Center->y);
        } else {
          // What the village does at the end of the game.
          MainMenuScreen->SetHided(1);
          ShowGameComplete();
        }
        road.Go(OPEN);
        break;
      case OPEN:
        if (road.since < 90) break;
        if (const Ref<TOptions> options = Find<TOptions>()) {
          hand.ClickOn(*options->BUTTON_CREDITS);
        } else if (Find<TGameComplete>()) {
          // A click at (400, 300) on the game-complete picture leads on to the credits.
          hand.Click(X(400.0f), 300.0f);
        }
        road.Go(CREDITS);
        break;
      case CREDITS:
        if (Find<TCredits>() && road.since > 150) {
          hand.Key(platform::VK_ESCAPE);
          road.Go(AFTER);
        }
        break;
      case AFTER:
        // While the credits are still up, `since` is held at 0, so the check below comes 100
        // frames after they have closed.
        if (Find<TCredits>()) road.since = 0;
        if (road.since == 100) {
          menuShown = MainMenuScreen->Visible == 1;
          boxOnMenu = Find<TMessageBox>() != nullptr;
          road.Go(DONE);
          // Clearing `AppRunning` ends `GameMain` so that the assertions below run.
          AppRunning = 0;
        }
        break;
      case DONE:
        break;
    }
  });
  GameMain();
  ASSERT_EQ(road.at, DONE) << "the road stopped at step " << road.at;
  EXPECT_TRUE(menuShown);
  EXPECT_FALSE(boxOnMenu) << "the Escape that closed the credits asked to quit";
}

// Each case is named by its `name` field.
INSTANTIATE_TEST_SUITE_P(Roads, CreditsByEscape,
                         ::testing::Values(CreditsRoad{"FromTheOptions", From::Options},
                                           CreditsRoad{"AfterTheGameComplete", From::GameComplete}),
                         [](const ::testing::TestParamInfo<CreditsRoad>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp::road
