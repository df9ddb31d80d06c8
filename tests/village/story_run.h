#pragma once
// The village story run headless on the authored data set with a set clock,
// the rooms linked as the game links them: a village screen and trophy room
// in the widget manager, a level screen that only counts its starts, and a
// frame that moves the clock one tick and updates every screen. A player's
// run adds the pictures and a pointer moved and pressed through the game's
// mouse.
#include <gtest/gtest.h>

#include <functional>

#include "../../tools/village_view/village_view.h"
#include "app/links.h"
#include "framework/core/frame_clock.h"
#include "framework/core/startup_settings.h"
#include "framework/media/fade.h"
#include "framework/media/visuals.h"
#include "framework/ui/mouse.h"
#include "framework/ui/widget.h"
#include "play/dialog_texts.h"
#include "play/game.h"
#include "play/player.h"
#include "play/tutorial.h"
#include "platform/input.h"
#include "platform/pointer_place.h"
#include "platform/window.h"
#include "reset_rooms.h"
#include "village/dialog_village.h"
#include "village/trophy_room.h"
#include "village/village.h"

namespace kelp::story_run {

template <class T>
Ref<T> FindWidget(const std::function<bool(const T&)>& match) {
  for (const Ref<TWidget>& w : WidgetManager->WidgetsList)
    if (const auto t = std::dynamic_pointer_cast<T>(w); t && match(*t)) return t;
  return nullptr;
}

inline Ref<TDialogVillage> Dialog(int id) {
  return FindWidget<TDialogVillage>([id](const TDialogVillage& d) { return d.id == id; });
}

inline bool AnyDialog() {
  return FindWidget<TDialogVillage>([](const TDialogVillage&) { return true; }) != nullptr;
}

// A dialog on screen (one still to come is not seen).
inline Ref<TDialogVillage> DialogShown() {
  return FindWidget<TDialogVillage>([](const TDialogVillage& d) { return d.Visible != 0; });
}

template <class T>
Ref<T> LiveVisual() {
  for (const Ref<TVisuals>& v : VisualsList)
    if (const auto t = std::dynamic_pointer_cast<T>(v); t && !t->Death) return t;
  return nullptr;
}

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

// The player's run: the pictures on a headless canvas of 800 x 600, and the
// pointer of an absolute device (as xdotool moves it) with the left button.
class PlayerRun : public StoryRunTest {
 protected:
  bool Pictures() const override { return true; }
  void SetUp() override {
    StoryRunTest::SetUp();
    platform::ResetInput();
    Mouse = New<TMouse>();
    Point(400.0f, 300.0f);  // the pointer rests amid the village, away from the panel's scroll arrows
  }
  void TearDown() override {
    StoryRunTest::TearDown();
    platform::ResetInput();
  }

  // One frame as the game's loop runs it: the mouse reads the pointer, then
  // every screen updates.
  virtual void Step() {
    Mouse->Update(1.0f);
    Frame();
  }
  // What a test looks at after every frame.
  virtual void Watch() {}
  // A frame; a press is let go after the frame that took it.
  void Tick() {
    Step();
    if (held_) {
      platform::InjectMouseButton(1, false);
      held_ = false;
    }
    Watch();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  // Frames until `done`; how many it took, or -1 past `limit`.
  int RunUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i <= limit; ++i) {
      if (done()) return i;
      Tick();
    }
    return -1;
  }

  // The pointer's motion and its place, both.
  void Point(float x, float y) {
    platform::InjectMouseMotion(x - pointer_x_, y - pointer_y_);
    platform::InjectPointerPlace(x, y);
    pointer_x_ = x;
    pointer_y_ = y;
  }
  void PointAt(const TWidget& w) {
    Point(w._x + static_cast<float>(w._width) / 2.0f, w._y + static_cast<float>(w._height) / 2.0f);
  }
  void Press() {
    platform::InjectMouseButton(1, true);
    held_ = true;
  }

  bool held_ = false;
  float pointer_x_ = 0.0f, pointer_y_ = 0.0f;
};

}  // namespace kelp::story_run
