// The engine stone's award in stage 17 as a player meets it, through the
// game's own frame loop: the clock is the loop's, and a frame that takes
// long (a busy machine, a picture decoded on the spot) gives the next one a
// large frame factor, as in the game. However long the frames around the
// award, and whether the player reads dialog 1047 or presses through it, the
// award's frame leaves with its trophy, and does not stay over the village's
// night, the flight and the snow.
#include <ostream>
#include <string>

#include "app/frame_loop.h"
#include "framework/core/frame_clock.h"
#include "platform/frame_timer.h"
#include "story_run.h"
#include "test_env.h"
#include "village/story_links.h"
#include "village/trophy_room.h"

namespace kelp::story_run {
namespace {

struct Pace {
  const char* name;
  int state;      // the trophy's state in which one frame takes long (0: none does)
  float scale;    // ... once its scale has reached this
  int ms;         // that frame's length
  int skipEvery;  // frames between presses on the dialog's skip button (0: the player reads)
};

void PrintTo(const Pace& p, std::ostream* os) { *os << p.name; }

class AwardPace : public PlayerRun, public testing::WithParamInterface<Pace> {
 protected:
  void SetUp() override {
    PlayerRun::SetUp();
    FrameSync = New<TFrameSync>();
    FrameSync->TargetFPS = 60.0f;
    FPSCounter = New<TFPSCounter>();
    platform::SetFrameWaitHook([this] {
      clock_.Advance(next_);
      next_ = 18;
      return 1;
    });
    // The screen fade lives among the effects, as the game keeps it.
    ScreenFade->Constant = 1;
    VisualsList.AddLast(ScreenFade);
  }
  void TearDown() override {
    platform::SetFrameWaitHook({});
    PlayerRun::TearDown();
  }
  void Step() override { UpdateFrame(); }
  // The player's part while the dialog shows: its skip button, now and then.
  void Watch() override {
    const int every = GetParam().skipEvery;
    ++frames_;
    if (!every || frames_ % every) return;
    if (const Ref<TDialogVillage> d = Dialog(1047); d && d->ButtonSkip && d->ButtonSkip->Visible) {
      PointAt(*d->ButtonSkip);
      Press();
    }
  }
  static Ref<TTrophyWidget> Award() {
    return FindWidget<TTrophyWidget>([](const TTrophyWidget&) { return true; });
  }

  testenv::FakeClock clock_;
  int next_ = 18;  // the length of the next frame
  int frames_ = 0;
};

TEST_P(AwardPace, TheAwardsFrameLeavesWithItsTrophy) {
  const Pace& pace = GetParam();
  level_->Stage = 17;
  VillageScreen->Load(TVillageMode::DESERT);
  VillageScreen->SetHided(0);
  ASSERT_GE(RunUntil([] { return Award() != nullptr; }, 4000), 0) << "no award";
  const Ref<TTrophyWidget> award = Award();
  ASSERT_TRUE(award->Trophy);
  const Ref<TTrophyImage> trophy = award->Trophy;
  if (pace.state) {
    ASSERT_GE(RunUntil([&] { return trophy->state >= pace.state && trophy->scale >= pace.scale; }, 6000), 0)
        << "the trophy never came so far";
    next_ = pace.ms;
    Tick();
  }
  EXPECT_GE(RunUntil([&] { return !WidgetManager->Contains(trophy.get()); }, 3000), 0) << "the trophy stays";
  EXPECT_EQ(TrophyImageShown, 0);
  EXPECT_FALSE(WidgetManager->Contains(award.get())) << "the award's frame stays, empty, over the village";
}

INSTANTIATE_TEST_SUITE_P(
    Stage17, AwardPace,
    testing::Values(
        // name, trophy state and scale at the long frame, its length, presses on skip
        Pace{"EvenFrames", 0, 0.0f, 0, 0}, Pace{"PressesThroughTheDialog", 0, 0.0f, 0, 20},
        Pace{"LongFrameAsItRises", 4, 1.0f, 700, 0},
        // the frame's way out starts while the rising trophy stands between 1.1 and 1.2
        Pace{"LongFrameJustBeforeItsFrameGoes", 4, 1.085f, 700, 0},
        Pace{"SecondLongJustBeforeItsFrameGoesPressing", 4, 1.09f, 1000, 20},
        Pace{"LongFrameAsItFliesOff", 5, 0.0f, 700, 0}),
    [](const testing::TestParamInfo<Pace>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp::story_run
