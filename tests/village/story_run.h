#pragma once
// The village story run headless on the authored data set with a set clock,
// the rooms linked as the game links them: a village screen and trophy room
// in the widget manager, a level screen that only counts its starts, and a
// frame that moves the clock one tick and updates every screen.
#include <gtest/gtest.h>

#include "../../tools/village_view/village_view.h"
#include "app/links.h"
#include "framework/core/frame_clock.h"
#include "framework/core/startup_settings.h"
#include "framework/media/fade.h"
#include "framework/ui/widget.h"
#include "play/dialog_texts.h"
#include "play/game.h"
#include "play/player.h"
#include "play/tutorial.h"
#include "platform/window.h"
#include "reset_rooms.h"
#include "village/trophy_room.h"
#include "village/village.h"

namespace kelp::story_run {

// The level screen: a start is counted, no level is played.
struct Level : TGame {
  int started = 0;
  int Start() override {
    ++started;
    return 1;
  }
};

// The player, without the claw's files.
struct ThePlayer : TPlayer {
  int Load() override { return 1; }
};

class StoryRunTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetAppRooms();
    LinkSubsystems();
    ASSERT_TRUE(village_view::Open(KELP_DATA_ROOT, Pictures())) << "no data set in " << KELP_DATA_ROOT;
    LoadDialogs();
    InitWidgetManager();
    ScreenFade = TFade::Create(0.0f, 0.0f, 1.0f);
    ReleaseFromVisuals(ScreenFade);
    StartLevel = 1;
    level_ = New<Level>();
    GameState = level_;
    PlayerState = New<ThePlayer>();
    TutorialHint = New<TTutorial>();
    VillageScreen = New<TVillageMode>();
    WidgetManager->AddWidget(VillageScreen);
    TrophyRoomScreen = New<TTrophyRoom>();
    WidgetManager->AddWidget(TrophyRoomScreen);
    VillageScreen->SetHided(1);
  }
  void TearDown() override {
    village_view::Close();
    if (Pictures()) platform::CloseGraphics();
    testsupport::ResetAppRooms();
  }
  // With pictures on a headless canvas of 800 x 600 (the panel's buttons and
  // the message boxes then have their sizes, for a pointer to find them).
  virtual bool Pictures() const { return false; }

  void Frame() {
    GameTime += 18;
    if (ScreenFade) ScreenFade->Update(1.0f);
    WidgetManager->Update(1.0f);
  }

  Ref<Level> level_;
};

}  // namespace kelp::story_run
