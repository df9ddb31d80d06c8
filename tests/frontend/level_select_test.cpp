// The level select: which levels a save opens, the random button's range, the
// pages over the real levels only, and the screen itself turning its pages.
#include "frontend/level_select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/frame_clock.h"
#include "framework/core/random.h"
#include "framework/media/fade.h"
#include "framework/files/strings.h"
#include "framework/ui/controls.h"
#include "framework/ui/mouse.h"
#include "framework/ui/widget.h"
#include "platform/image.h"
#include "platform/input.h"
#include "frontend/profile.h"
#include "play/game.h"
#include "play/player.h"
#include "linked_game.h"
#include "reset_rooms.h"
#include "test_env.h"
#include "world/level.h"

namespace kelp {
namespace {

TEST(LevelSelectRules, WhatASaveOpens) {
  const struct {
    const char* what;
    int saved, completed, count;
    std::vector<int> open, locked;
    int randomTop;
  } cases[] = {
      {"a new save at level 0", 0, 0, 70, {}, {1, 2, 11, 12, 67}, 0},
      {"a new save at level 1", 1, 0, 70, {}, {1, 2, 11, 12, 67}, 0},
      {"saved at level 12", 12, 0, 70, {1, 11}, {12, 13, 67, 68}, 11},
      {"campaign complete", 68, 1, 70, {1, 11, 12, 67}, {68, 69, 70}, 67},
      {"complete with ten packs", 11, 1, 10, {1, 10}, {11, 12, 67}, 10},
      {"saved past the packs there are", 30, 0, 10, {1, 10}, {11, 29}, 10},
      {"level 0 and below are no levels", 12, 1, 70, {}, {0, -1}, 67},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int level : c.open) EXPECT_FALSE(LevelIconLocked(level, c.saved, c.completed, c.count)) << level;
    for (int level : c.locked) EXPECT_TRUE(LevelIconLocked(level, c.saved, c.completed, c.count)) << level;
    EXPECT_EQ(RandomLevelTop(c.saved, c.completed, c.count), c.randomTop);
  }
}

TEST(LevelSelectRules, PagesHoldOnlyRealLevelsAndWrap) {
  EXPECT_EQ(LevelSelectLastPage(0), 0);
  EXPECT_EQ(LevelSelectLastPage(10), 0) << "ten levels fill one page; no empty second page";
  EXPECT_EQ(LevelSelectLastPage(11), 1);
  EXPECT_EQ(LevelSelectLastPage(70), 6);
  EXPECT_EQ(WrapPage(0, -1, 6), 6) << "left on the first page goes to the last";
  EXPECT_EQ(WrapPage(6, 1, 6), 0) << "right on the last page goes to the first";
  EXPECT_EQ(WrapPage(3, 1, 6), 4);
  EXPECT_EQ(WrapPage(0, 1, 0), 0);
  EXPECT_EQ(WrapPage(0, -1, 0), 0);
}

TEST(LevelSelectRules, TheClosingLevelsShowOnTheirPageAndNoOtherLevelWithoutAPack) {
  const struct {
    int level, count;
    bool shown;
  } cases[] = {
      {67, 67, true},  {68, 67, true},  {70, 67, true},  // the page of 61-67 ends in 68-70, locked
      {71, 67, false}, {13, 12, false}, {20, 12, false},  // no icon for a level without a pack
      {68, 12, false},                                    // nor on a page that is never shown
      {68, 70, true},  {0, 67, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LevelIconShown(c.level, c.count), c.shown) << "level " << c.level << " of " << c.count;
}

TEST(LevelSelectRules, ThumbnailNames) {
  EXPECT_EQ(LevelThumbnailPath(1), "data/img/gui/level_select/001.jpg");
  EXPECT_EQ(LevelThumbnailPath(9), "data/img/gui/level_select/009.jpg");
  EXPECT_EQ(LevelThumbnailPath(10), "data/img/gui/level_select/010.jpg");
  EXPECT_EQ(LevelThumbnailPath(70), "data/img/gui/level_select/070.jpg");
}

// The frame names each game mode beside its check box (normal at (162, 129),
// relaxed at (200, 129), 32 x 32), in white letters: the boxes alone do not
// say which mode is which.
TEST(LevelSelectFrame, NamesEachModeBesideItsBox) {
  const platform::PixmapRef frame =
      platform::LoadPixmap(std::string(KELP_DATA_ROOT) + "/data/img/gui/level_select/frame.png");
  ASSERT_TRUE(frame);
  const struct {
    const char* mode;
    int x0, x1;  // the strip left of the normal box, right of the relaxed one
  } labels[] = {{"normal", 90, 160}, {"relaxed", 234, 310}};
  for (const auto& l : labels) {
    int white = 0;
    for (int y = 130; y < 160; ++y)
      for (int x = l.x0; x < l.x1; ++x) {
        const uint32_t p = frame->ReadPixel(x, y);
        if ((p >> 24) == 0xff && ((p >> 16) & 0xff) >= 230 && ((p >> 8) & 0xff) >= 230 && (p & 0xff) >= 230) ++white;
      }
    EXPECT_GE(white, 40) << "the " << l.mode << " box has no name beside it";
  }
}

// The screen in a widget manager, without pictures, for a save at a level.
class LevelSelectScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetAndLinkTheGame();
    platform::ResetInput();
    setenv("APPDATA", appdata.path().c_str(), 1);
    SeedRnd(5);
    InitWidgetManager();
    Mouse = New<TMouse>();
    PhraseBank = New<TStrings>();
    PhraseBank->NamesArray = {"Pip", "Moss"};
    GameScreen = New<TGame>();
    Player = New<TPlayer>();
    Player->Profile = New<TProfile>();
    Player->Profile->name = "Ann";
    Player->Profile->data = New<TGameData>();
  }
  void TearDown() override {
    platform::ResetInput();
    testsupport::ResetAppRooms();
  }

  // One frame of the game's 55 a second: the mouse, then the widget manager.
  static void Frame() {
    GameTime += kFrameMs;
    Mouse->Update(kDt);
    WidgetManager->Update(kDt);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static bool AllShown(const TLevelSelect& s) {
    for (const Ref<TLevelIcon>& icon : s.Icon)
      if (!icon->Shown()) return false;
    return true;
  }
  // A person's click on the middle of a widget: the button held `held`
  // frames, then let go.
  static void Click(const TWidget& w, int held) {
    platform::InjectMousePosition(w._x + static_cast<float>(w._width) / 2.0f, w._y + static_cast<float>(w._height) / 2.0f);
    Frame();
    platform::InjectMouseButton(1, true);
    Frames(held);
    platform::InjectMouseButton(1, false);
    Frame();
  }

  static constexpr int kFrameMs = 18;
  static constexpr float kDt = 60.0f / 55.0f;

  Ref<TLevelSelect> Open(int levels, int saved, int completed = 0) {
    LevelCount = levels;
    Player->Profile->data->Level = saved;
    Player->Profile->data->GameCompleted = completed;
    return ShowLevelSelect(1);
  }
  static std::vector<int> Shown(const TLevelSelect& s) {
    std::vector<int> ids;
    for (const Ref<TLevelIcon>& icon : s.Icon)
      if (icon && icon->Visible) ids.push_back(icon->id);
    return ids;
  }

  testenv::TempDir appdata;
};

TEST_F(LevelSelectScreen, TheArrowsTurnThroughRealLevelsOnly) {
  const Ref<TLevelSelect> s = Open(12, 12);
  EXPECT_EQ(s->pages, 1);
  EXPECT_EQ(Shown(*s), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  s->DePress(s->BUTTON_ARROW_L_ID);
  EXPECT_EQ(s->page, 1) << "left from the first page shows the last";
  EXPECT_EQ(Shown(*s), (std::vector<int>{11, 12})) << "no icon for a level without a pack";
  s->DePress(s->BUTTON_ARROW_R_ID);
  EXPECT_EQ(s->page, 0);
  EXPECT_GE(s->RandomLevel, 1);
  EXPECT_LE(s->RandomLevel, 11);
  EXPECT_EQ(s->BUTTON_RANDOM->locked, 0);
}

TEST_F(LevelSelectScreen, ANewSaveLocksEveryIconRandomAndPlay) {
  for (int saved : {0, 1}) {
    SCOPED_TRACE(saved);
    const Ref<TLevelSelect> s = Open(10, saved);
    for (const Ref<TLevelIcon>& icon : s->Icon) EXPECT_EQ(icon->Locked, 1) << icon->id;
    EXPECT_EQ(s->RandomLevel, 0);
    EXPECT_EQ(s->BUTTON_RANDOM->locked, 1);
    s->Icon[0]->DePress(1);
    s->Update(1.0f);
    EXPECT_EQ(s->BUTTON_PLAY->locked, 1) << "a locked level cannot be played";
    s->DePress(TLevelSelect::BUTTON_PLAY_ID);
    s->DePress(TLevelSelect::BUTTON_RANDOM_ID);
    EXPECT_EQ(s->PressedID, 0) << "neither play nor random closes the screen";
    WidgetManager->RemoveWidget(s);
  }
}

TEST_F(LevelSelectScreen, SwitchingTheModeShowsThatModesRecordsAtOnce) {
  const Ref<TLevelSelect> s = Open(12, 5);
  s->Icon[2]->DePress(3);
  ASSERT_EQ(s->Selected, s->Icon[2].get());
  EXPECT_EQ(s->SelectedID, 3);
  const std::string normal = s->ScoresText;
  s->CheckBoxChecked(TLevelSelect::CB_RELAXED_ID, 1);
  EXPECT_EQ(s->CB_NORMAL->Checked, 0);
  EXPECT_EQ(s->CB_RELAXED->Checked, 1);
  EXPECT_EQ(GameScreen->GameMode, TGame::RELAXED);
  EXPECT_NE(s->ScoresText, normal) << "the relaxed table's invented scores are lower";
  EXPECT_EQ(s->Selected, s->Icon[2].get());
}

TEST_F(LevelSelectScreen, TwoQuickClicksOnAnOpenLevelPlayIt) {
  const Ref<TLevelSelect> s = Open(12, 5);
  GameTime = 10000;
  s->Icon[1]->DePress(2);
  GameTime += 250;
  s->Icon[1]->DePress(2);
  EXPECT_EQ(s->PressedID, 0) << "250 ms apart only selects";
  GameTime += 150;
  s->Icon[1]->DePress(2);
  EXPECT_EQ(s->PressedID, TLevelSelect::BUTTON_PLAY_ID);
  EXPECT_EQ(s->SelectedID, 2);
}

// A person's click holds the button 80 to 150 ms, several frames: it selects
// the level and shows its records; only Play or a second click starts it.
TEST_F(LevelSelectScreen, AHeldClickSelectsAnOpenLevelAndOnlyASecondClickPlaysIt) {
  const Ref<TLevelSelect> s = Open(12, 5);
  GameTime = 10000;
  for (int i = 0; i < 2000 && !AllShown(*s); ++i) Frame();
  ASSERT_TRUE(AllShown(*s));
  for (const int held : {5, 7, 8}) {  // 90, 126 and 144 ms
    SCOPED_TRACE(held);
    s->Selected = nullptr;
    Click(*s->Icon[1], held);
    EXPECT_EQ(s->Selected, s->Icon[1].get()) << "the click selects level 2";
    EXPECT_EQ(s->SelectedID, 2);
    EXPECT_FALSE(s->NamesText.empty()) << "its records are shown";
    Frames(30);
    EXPECT_EQ(s->PressedID, 0) << "one click does not start the level";
    EXPECT_TRUE(WidgetManager->Contains(s.get()));
  }
  // A second click 250 ms after the first was let go only selects again.
  Frames(20);
  Click(*s->Icon[1], 7);
  Frames(13);
  Click(*s->Icon[1], 7);
  EXPECT_EQ(s->PressedID, 0) << "two slow clicks";
  // A person's double click: held 126 ms, let go 108 ms, pressed again (234
  // ms from press to press).
  Frames(20);
  Click(*s->Icon[1], 7);
  Frames(4);
  Click(*s->Icon[1], 7);
  EXPECT_EQ(s->PressedID, TLevelSelect::BUTTON_PLAY_ID) << "a double click plays";
  EXPECT_EQ(s->SelectedID, 2);
}

TEST_F(LevelSelectScreen, AClickOnAnOpenLevelThenPlayStartsIt) {
  const Ref<TLevelSelect> s = Open(12, 5);
  GameTime = 10000;
  for (int i = 0; i < 2000 && !AllShown(*s); ++i) Frame();
  Click(*s->Icon[3], 7);
  ASSERT_EQ(s->SelectedID, 4);
  Frames(20);
  EXPECT_EQ(s->PressedID, 0);
  s->BUTTON_PLAY->_width = 220;  // the art's size; the test has no pictures
  s->BUTTON_PLAY->_height = 52;
  Click(*s->BUTTON_PLAY, 7);
  EXPECT_EQ(s->PressedID, TLevelSelect::BUTTON_PLAY_ID);
}

// The ten icons fall one after another in their order, and all have landed
// within four seconds of the screen opening.
TEST_F(LevelSelectScreen, TheTenIconsLandInTheirOrderWithinFourSeconds) {
  GameTime = 10000;
  const Ref<TLevelSelect> s = Open(67, 68, 1);
  const int opened = GameTime;
  for (int i = 0; i < 2000 && !AllShown(*s); ++i) Frame();
  ASSERT_TRUE(AllShown(*s));
  EXPECT_LE(GameTime - opened, 4000) << "ms from opening to the last icon landed";
  constexpr int kOrder[10] = {8, 4, 0, 5, 1, 6, 2, 9, 7, 3};
  for (int i = 1; i < 10; ++i)
    EXPECT_GT(s->Icon[kOrder[i]]->ShowTime, s->Icon[kOrder[i - 1]]->ShowTime)
        << "icon " << kOrder[i] << " falls after icon " << kOrder[i - 1];
}

TEST_F(LevelSelectScreen, TheLastPageShowsTheClosingLevelsLocked) {
  const Ref<TLevelSelect> s = Open(67, 68, 1);
  s->DePress(s->BUTTON_ARROW_L_ID);
  EXPECT_EQ(Shown(*s), (std::vector<int>{61, 62, 63, 64, 65, 66, 67, 68, 69, 70}));
  for (const Ref<TLevelIcon>& icon : s->Icon) EXPECT_EQ(icon->Locked, icon->id >= 68) << icon->id;
  s->Icon[8]->DePress(69);
  EXPECT_EQ(s->Selected, nullptr) << "a closing level cannot be chosen";
}

// Leaving: the icons go with the frame and the darkening backdrop, not one by
// one on a black screen long after it. Frames of 55 a second, as the game runs.
TEST_F(LevelSelectScreen, LeavingTakesTheIconsWithTheFade) {
  ScreenFade = New<TFade>();
  const Ref<TLevelSelect> s = Open(12, 12);
  GameTime = 10000;
  auto frame = [] { Frame(); };
  for (int i = 0; i < 2000 && !AllShown(*s); ++i) frame();
  ASSERT_TRUE(AllShown(*s));

  s->DePress(TLevelSelect::BUTTON_BACK_ID);
  const int pressed = GameTime;
  int black = 0;  // when the fade first stood at full black
  auto gone = [&] { return !WidgetManager->Contains(s.get()); };
  while (!gone() && GameTime - pressed < 10000) {
    frame();
    if (!black && ScreenFade->alpha >= 1.0f) black = GameTime;
  }
  ASSERT_TRUE(gone());
  ASSERT_NE(black, 0);
  EXPECT_LE(GameTime - pressed, 1200) << "ms from Back to the screen gone";
  EXPECT_LE(GameTime - black, 600) << "ms of black with icons still on it";
}

}  // namespace
}  // namespace kelp
