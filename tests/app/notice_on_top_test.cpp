// The notice that a save failed is a box: nothing a screen adds while it is
// up may draw over it. Each screen's own widget comes as the notice stands,
// from the start-up (a debug start) or from the screen's update in which the
// save failed (the village saves at its save point as it arrives and opens
// its story at once): it goes under the notice, with every part it adds, and
// the notice keeps the input until the player has pressed its OK; a modal
// screen so placed takes over then. On the data set the build made, linked
// as the game links its rooms.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/links.h"
#include "framework/core/frame_clock.h"
#include "framework/files/language.h"
#include "framework/media/fade.h"
#include "framework/media/resources.h"
#include "framework/media/visuals.h"
#include "framework/ui/controls.h"
#include "framework/ui/message_box.h"
#include "framework/ui/mouse.h"
#include "framework/ui/widget.h"
#include "framework/ui/widget_updater.h"
#include "frontend/comics.h"
#include "frontend/save_notice.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/window.h"
#include "play/brownie_transform.h"
#include "play/dialog_texts.h"
#include "play/game.h"
#include "play/game_complete.h"
#include "play/game_over.h"
#include "play/level_complete.h"
#include "play/player.h"
#include "play/tutorial.h"
#include "reset_rooms.h"
#include "test_env.h"
#include "village/dialog_village.h"
#include "village/story_links.h"
#include "village/trophy_room.h"
#include "world/resource_bindings.h"

namespace kelp {
namespace {

namespace fs = std::filesystem;

// A screen whose next update saves and then adds its widget, in one call.
class Arriving : public TWidget {
 public:
  std::function<void()> act;
  int Update(float) override {
    if (auto a = std::exchange(act, nullptr)) a();
    return 0;
  }
};

class NoticeOnTop : public ::testing::Test {
 protected:
  // The pictures, texts and dialogs are read once; each case starts from
  // every room's start values with them put back.
  static void SetUpTestSuite() {
    old_ = new fs::path(fs::current_path());
    fs::current_path(KELP_DATA_ROOT);
    ASSERT_TRUE(platform::OpenGraphics(800, 600, 0, 60, true));
    testsupport::ResetAppRooms();
    ASSERT_TRUE(ReadResourceList("res.xml"));
    for (const char* scope : {"Init", "Village"}) ResManager->LoadScope(scope);
    LoadLanguageTables();
    loaded_ = new Ref<TResManager>(ResManager);
    texts_ = new TextTable(GameTexts);
    testsupport::ResetAppRooms();
  }
  static void TearDownTestSuite() {
    delete loaded_;
    delete texts_;
    platform::CloseGraphics();
    fs::current_path(*old_);
    delete old_;
  }

  void SetUp() override { setenv("APPDATA", appdata_.path().c_str(), 1); }
  void TearDown() override {
    testsupport::ResetAppRooms();
    platform::ResetInput();
  }

  // The game's rooms afresh: the level, the village's story links, the player.
  void Fresh() {
    testsupport::ResetAppRooms();
    platform::ResetInput();
    ResManager = *loaded_;
    BindInitResources();
    BindVillageResources();
    GameTexts = *texts_;
    LoadDialogs();
    LinkSubsystems();
    InitWidgetManager();
    GameTime = clock_.now;
    Mouse = New<TMouse>();
    ScreenFade = New<TFade>();
    ScreenFade->Constant = 1;
    VisualsList.AddLast(ScreenFade);
    Player = New<TPlayer>();
    GameScreen = New<TGame>();
    TutorialHint = New<TTutorial>();
    ResetSaveNotices();
    ShowHeldSaveNotices();  // the screens stand
  }

  // A save of the player's options that fails: a folder stands at its path.
  void FailASave() {
    const fs::path options = appdata_ / "Kelp/data/options.dat";
    fs::create_directories(options);
    EXPECT_FALSE(platform::SaveFileAtomic(options.string(), "options"));
  }

  void Frame() {
    clock_.Advance(18);
    GameTime = clock_.now;
    Mouse->Update(1.0f);
    WidgetManager->Update(1.0f);
  }
  // Presses and lets go of a button as a player does, the pointer on it.
  void Click(const TWidget& w) {
    platform::InjectMousePosition(w._x + static_cast<float>(w._width) / 2.0f,
                                  w._y + static_cast<float>(w._height) / 2.0f);
    Frame();
    platform::InjectMouseButton(1, true);
    Frame();
    platform::InjectMouseButton(1, false);
    Frame();
  }

  testenv::FakeClock clock_;

 private:
  testenv::TempDir appdata_;
  static inline fs::path* old_ = nullptr;
  static inline Ref<TResManager>* loaded_ = nullptr;
  static inline TextTable* texts_ = nullptr;
};

Ref<TMessageBox> Notice() {
  for (const Ref<TWidget>& w : WidgetManager->WidgetsList)
    if (auto box = std::dynamic_pointer_cast<TMessageBox>(w)) return box;
  return nullptr;
}

TEST_F(NoticeOnTop, WhatAScreenAddsAsTheNoticeStandsGoesUnderIt) {
  enum By { START_UP, THE_SCREENS_UPDATE };
  const struct {
    const char* screen;
    const char* widget;
    std::function<void()> add;
    const std::type_info& type;
    bool modal;
  } kinds[] = {
      {"village", "its story dialog, portraits and buttons", [] { VillageStory.OpenDialog(1003, 0, 0); },
       typeid(TDialogVillage), false},
      {"village", "the award frame", [] { ShowTrophyWidget("TROPHY_KEY"); }, typeid(TTrophyWidget), false},
      {"village", "a hint arrow with its ring", [] { VillageStory.ShowTutorialHint(2, 590, 350, 1); },
       typeid(TArrow), false},
      {"village", "the closing picture", [] { ShowGameComplete(); }, typeid(TGameComplete), false},
      {"level", "the results", [] { ShowLevelComplete(); }, typeid(TLevelComplete), false},
      {"level", "the game-over screen", [] { ShowGameOver(); }, typeid(TGameOver), true},
      {"level", "the brownie's change", [] { TBrownieTransform::Create(); }, typeid(TBrownieTransform), false},
      {"menu", "the comic", [] { ShowComics(1); }, typeid(TComics), true},
  };
  for (const auto& k : kinds)
    for (const By by : {START_UP, THE_SCREENS_UPDATE}) {
      // A modal screen comes from its screen's call only: from outside, a
      // modal widget is a box of its own and goes on top.
      if (k.modal && by == START_UP) continue;
      SCOPED_TRACE(std::string(k.screen) + ", " + k.widget + (by == START_UP ? ", at start-up" : ", in an update"));
      Fresh();
      if (by == START_UP) {
        FailASave();
        k.add();
      } else {
        const Ref<Arriving> screen = New<Arriving>();
        screen->act = [&] {
          FailASave();
          k.add();
        };
        WidgetManager->AddWidget(screen);
        Frame();
      }
      const Ref<TMessageBox> notice = Notice();
      ASSERT_TRUE(notice) << "the failed save was not told";
      Ref<TWidget> added;
      std::vector<std::string> over;  // what stands after the notice but its own button
      bool after = false;
      for (const Ref<TWidget>& w : WidgetManager->WidgetsList) {
        if (typeid(*w) == k.type && !added) added = w;
        if (after && w != notice->Button_1) over.push_back(typeid(*w).name());
        if (w == notice) after = true;
      }
      ASSERT_TRUE(added) << "the screen added nothing";
      EXPECT_EQ(over, std::vector<std::string>{}) << "drawn over the notice";
      EXPECT_EQ(WidgetManager->TopModalWidget.lock(), notice);

      // The player reads the notice and presses its OK.
      for (int i = 0; i < 300 && WidgetManager->TopModalSliding(); ++i) Frame();
      ASSERT_TRUE(notice->Button_1);
      Click(*notice->Button_1);
      for (int i = 0; i < 300 && WidgetManager->Contains(notice.get()); ++i) Frame();
      EXPECT_FALSE(WidgetManager->Contains(notice.get())) << "the notice did not take its OK";
      EXPECT_TRUE(WidgetManager->Contains(added.get()));
      EXPECT_EQ(WidgetManager->TopModalWidget.lock(), k.modal ? added : nullptr);
    }
}

}  // namespace
}  // namespace kelp
