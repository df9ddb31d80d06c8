// A visit of the village continued after the game was quit through its menus
// goes on as the visit it continues: the building bought before the quit
// counts for PLAY's build-first rule on every stage of the rule, BUILD stands
// as it stood, the rule still holds while nothing was built, a save from
// before visits were kept still loads and plays on, and what the visit
// answered or won (a quest, a hunt) is not asked again.
#include "village_restore_support.h"

#include "frontend/profile_file.h"
#include "village/stage_visit.h"
#include "village/story_effects.h"

namespace kelp::road {
namespace {

// What the player saw of the panel: BUILD lit or not, the coins, what stands.
struct PanelView {
  int stage = -1;
  int island = -1;
  int finished = -1;  // buildings finished on this visit
  bool buildLocked = true;
  int coins = -1;
  std::vector<std::string> built;
};

PanelView Look() {
  return {GameScreen->Stage, CurrentVillage, FinishedBuildCount, VillageScreen->Panel->Button_BUILD->locked != 0, Player->money, Built()};
}

bool Settled() {
  const TVillageMode& v = *VillageScreen;
  bool goingUp = false;
  for (const Ref<TUpgrade>& u : Upgrades) goingUp = goingUp || u->building;
  return v.Panel && v.Panel->Arrived && v.UserInputEnable && !VillageDialogActive && !goingUp && !TrophyImageShown;
}

// A village dialog on screen is read on with its skip button; whether one was there.
bool Read(Hand& hand) {
  const Ref<TDialogVillage> d = Find<TDialogVillage>();
  if (d && d->Started && !d->Death && d->Phrase && d->PhrasePrinter && d->ButtonSkip) hand.ClickOn(*d->ButtonSkip);
  return d != nullptr;
}

bool DialogOf(int id) {
  for (const Ref<TWidget>& w : WidgetManager->WidgetsList)
    if (const auto d = std::dynamic_pointer_cast<TDialogVillage>(w); d && d->id == id) return true;
  return false;
}

enum class Play { Starts, Refused };

TEST_F(VillageRestore, AContinuedVisitCountsWhatItBuiltBeforeTheQuit) {
  const struct {
    int stage;
    bool buy;
    bool oldSave;  // the save is cut back to the form it had before visits were kept
    Play play;
    const char* what;
  } cases[] = {
      {3, true, false, Play::Starts, "desert, the rule's first stage after the house"},
      {12, true, false, Play::Starts, "desert, the rule's last stage"},
      {23, true, false, Play::Starts, "snow, the rule's last stage"},
      {13, true, false, Play::Starts, "desert, no story dialog: BUILD as it stood"},
      {21, true, false, Play::Starts, "snow, no story dialog: BUILD as it stood"},
      {5, false, false, Play::Refused, "the rule kept: nothing built, something to buy"},
      {2, true, true, Play::Starts, "an older save: stage 2's house counts, as before"},
      {4, true, true, Play::Refused, "an older save: it cannot tell, the rule asks as before"},
  };
  std::map<int, int> firstLevel;
  const std::string player = NewPlayer([&] {
    for (const auto& c : cases) firstLevel[c.stage] = FirstLevelOf(c.stage);
  });
  ASSERT_FALSE(player.empty());

  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage) + ": " + c.what);
    testenv::WriteFile(ProfilePath(), player);

    // The stage's village arrives as a won stage reaches it, with coins to
    // spend; the player buys one building (or none), then quits: the panel's
    // menu, yes, the main menu's quit sign, yes.
    enum Step { MENU, VISIT, BOUGHT, YES, QUIT, QUIT_YES, GONE };
    Fresh(8000);
    Hand hand;
    VillageHand villageHand(hand);
    villageHand.play = false;
    villageHand.buyUnasked = true;
    RoadSteps<Step> road;
    road.Go(MENU);
    PanelView before;
    DriveRoad(road, hand, [&] {
      if (road.at == MENU && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && Player->Profile) {
        Player->money = 20000;  // for more than one building, on either island
        MainMenuScreen->SetHided(1);
        TLevel::SetLevel(firstLevel[c.stage]);
        VillageScreen->Load(c.stage >= 19 ? TVillageMode::SNOW : TVillageMode::DESERT);
        VillageScreen->SetHided(0);
        road.Go(VISIT);
      } else if (road.at == VISIT) {
        if (FinishedBuildCount > 0 || (!c.buy && road.since > 600)) road.Go(BOUGHT);
        else if (c.buy) villageHand.Act();
      } else if (road.at == BOUGHT && road.since % 6 == 0 && !Read(hand) && road.since > 60 && Settled()) {
        before = Look();
        hand.ClickOn(*VillageScreen->Panel->Button_MENU);
        road.Go(YES);
      } else if ((road.at == YES || road.at == QUIT_YES) && road.since > 30) {
        if (const Ref<TMessageBox> box = Find<TMessageBox>(); box && box->Button_1) {
          hand.ClickOn(*box->Button_1);
          road.Go(road.at == YES ? QUIT : GONE);
        }
      } else if (road.at == QUIT && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && road.since > 120) {
        const TPhysButton& quit = *MainMenuScreen->Buttons.back();
        hand.Click(X(quit.Center->x), quit.Center->y);
        road.Go(QUIT_YES);
      }
    });
    GameMain();
    Close();
    ASSERT_EQ(road.at, GONE);
    ASSERT_EQ(before.stage, c.stage);
    ASSERT_EQ(before.island, c.stage >= 19 ? TVillageMode::SNOW : TVillageMode::DESERT);
    ASSERT_EQ(before.finished > 0, c.buy);
    if (c.stage == 13 || c.stage == 21) ASSERT_FALSE(before.buildLocked) << "a second building can be bought";

    if (c.oldSave) {
      std::string bytes = testenv::ReadFile(ProfilePath());
      ASSERT_GT(bytes.size(), 16u);
      bytes.resize(bytes.size() - 16);  // the visit: stage, built, quest, hunt
      ProfileFileContent content;
      TGameData data;
      std::string why;
      ASSERT_EQ(ReadProfileFile(bytes, GameVersion, content, data, why), ProfileRead::Ok) << why;
      testenv::WriteFile(ProfilePath(), bytes);
    }

    // Started again: Play, the map's continue, the village as it was left;
    // once it has settled the player presses PLAY.
    enum Step2 { START, MAP, VILLAGE, PLAYED, DONE };
    Fresh(4000);
    RoadSteps<Step2> road2;
    road2.Go(START);
    PanelView after;
    bool started = false, refused = false;
    DriveRoad(road2, hand, [&] {
      if (road2.at == START && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && road2.since > 120) {
        const TPhysButton& start = *MainMenuScreen->Buttons.front();
        hand.Click(X(start.Center->x), start.Center->y);
        road2.Go(MAP);
      } else if (road2.at == MAP && MapScreen->Visible && road2.since > 200) {
        hand.ClickOn(*MapScreen->Button_CONTINUE);
        road2.Go(VILLAGE);
      } else if (road2.at == VILLAGE && VillageScreen->Visible && road2.since % 6 == 0 && !Read(hand) &&
                 road2.since > 400 && Settled()) {
        after = Look();
        hand.ClickOn(*VillageScreen->Panel->Button_PLAY);
        road2.Go(PLAYED);
      } else if (road2.at == PLAYED) {
        started = GameScreen->Visible;
        refused = DialogOf(1007);
        if (started || refused || road2.since > 1500) {
          platform::InjectAppEvent(platform::AppEvent::CloseRequest);
          road2.Go(DONE);
        }
      }
    });
    GameMain();
    Close();
    ASSERT_EQ(road2.at, DONE);
    EXPECT_EQ(after.stage, c.stage);
    EXPECT_EQ(after.island, before.island);
    EXPECT_EQ(after.built, before.built) << "what stood before the quit stands";
    EXPECT_EQ(after.coins, before.coins);
    EXPECT_EQ(after.buildLocked, before.buildLocked) << "BUILD as it stood before the quit";
    EXPECT_EQ(started, c.play == Play::Starts) << "PLAY starts the level";
    EXPECT_EQ(refused, c.play == Play::Refused) << "PLAY refused for want of a building";
  }
}


// What a visit answered or saw through before the quit does not come again:
// the Nameless One's quest (an unanswered one is asked again), the portal's
// opening, and each hunt of the parasites with the story that closes it;
// what they left (the broken portal, the gate) stands.
TEST_F(VillageRestore, AContinuedVisitDoesNotAskAgainWhatItAnswered) {
  enum class Done { QuestAnswered, QuestLeft, EventOver };
  const struct {
    int stage;
    Done done;
    int event;  // the dialog that brings the stage's event
    Play play;
    int portal, gate;  // what the event left, -1 for nothing to look at
  } cases[] = {
      {6, Done::QuestAnswered, 0, Play::Starts, -1, -1},
      {6, Done::QuestLeft, 0, Play::Refused, -1, -1},
      {11, Done::EventOver, 1031, Play::Starts, 4, -1},
      {16, Done::EventOver, 1041, Play::Starts, -1, -1},
      {18, Done::EventOver, 2009, Play::Starts, -1, -1},
      {28, Done::EventOver, 2019, Play::Starts, -1, TGate::CLOSED},
      {33, Done::EventOver, 2025, Play::Starts, -1, TGate::BROKEN},
  };
  std::map<int, int> firstLevel;
  const std::string player = NewPlayer([&] {
    for (const auto& c : cases) firstLevel[c.stage] = FirstLevelOf(c.stage);
  });
  ASSERT_FALSE(player.empty());
  // Dialogs are read on and scripted walks skipped.
  const auto readOn = [](Hand& hand) {
    if (Read(hand)) return true;
    for (const Ref<TVisuals>& vis : VisualsList)
      if (std::dynamic_pointer_cast<TSkipMove>(vis) && !vis->Death) {
        hand.Click(X(400.0f), 40.0f);
        return true;
      }
    return false;
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage));
    testenv::WriteFile(ProfilePath(), player);

    // No coins: nothing to buy, so the build-first rule stays out of it.
    // The hand answers the quest when PLAY would be refused for it and
    // clicks the parasites off; then the player quits through the menus.
    enum Step { MENU, VISIT, OVER, YES, QUIT, QUIT_YES, GONE };
    Fresh(20000);
    Hand hand;
    VillageHand villageHand(hand);
    villageHand.play = false;
    RoadSteps<Step> road;
    road.Go(MENU);
    DriveRoad(road, hand, [&] {
      if (road.at == MENU && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && Player->Profile) {
        Player->money = 0;
        MainMenuScreen->SetHided(1);
        TLevel::SetLevel(firstLevel[c.stage]);
        VillageScreen->Load(c.stage >= 19 ? TVillageMode::SNOW : TVillageMode::DESERT);
        VillageScreen->SetHided(0);
        road.Go(VISIT);
      } else if (road.at == VISIT) {
        const bool over = c.done == Done::QuestAnswered ? StageVisit.questDone
                          : c.done == Done::EventOver     ? StageVisit.eventOver
                                                        : road.since > 600;
        if (over) road.Go(OVER);
        else if (c.done == Done::QuestLeft) readOn(hand);
        else villageHand.Act();
      } else if (road.at == OVER && road.since % 6 == 0 && !readOn(hand) && road.since > 60 && Settled()) {
        hand.ClickOn(*VillageScreen->Panel->Button_MENU);
        road.Go(YES);
      } else if ((road.at == YES || road.at == QUIT_YES) && road.since > 30) {
        if (const Ref<TMessageBox> box = Find<TMessageBox>(); box && box->Button_1) {
          hand.ClickOn(*box->Button_1);
          road.Go(road.at == YES ? QUIT : GONE);
        }
      } else if (road.at == QUIT && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && road.since > 120) {
        const TPhysButton& quit = *MainMenuScreen->Buttons.back();
        hand.Click(X(quit.Center->x), quit.Center->y);
        road.Go(QUIT_YES);
      }
    });
    GameMain();
    Close();
    ASSERT_EQ(road.at, GONE);

    // Started again and continued: the village settles and PLAY is pressed.
    enum Step2 { START, MAP, VILLAGE, PLAYED, DONE };
    Fresh(6000);
    RoadSteps<Step2> road2;
    road2.Go(START);
    bool asked = false, again = false, started = false, refused = false;
    int portal = -1, gate = -1;
    DriveRoad(road2, hand, [&] {
      if (road2.at == VILLAGE || road2.at == PLAYED) {
        asked = asked || NeedAdded;
        again = again || VillageScreen->ParaziteMode || (c.event && DialogOf(c.event));
      }
      if (road2.at == START && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && road2.since > 120) {
        const TPhysButton& start = *MainMenuScreen->Buttons.front();
        hand.Click(X(start.Center->x), start.Center->y);
        road2.Go(MAP);
      } else if (road2.at == MAP && MapScreen->Visible && road2.since > 200) {
        hand.ClickOn(*MapScreen->Button_CONTINUE);
        road2.Go(VILLAGE);
      } else if (road2.at == VILLAGE && VillageScreen->Visible && road2.since % 6 == 0 && !readOn(hand) &&
                 road2.since > 400 && Settled()) {
        portal = VillageScreen->Portal_state;
        gate = VillageScreen->Gate ? VillageScreen->Gate->state : -1;
        hand.ClickOn(*VillageScreen->Panel->Button_PLAY);
        road2.Go(PLAYED);
      } else if (road2.at == PLAYED) {
        started = GameScreen->Visible;
        refused = DialogOf(1021);
        if (started || refused || road2.since > 1500) {
          platform::InjectAppEvent(platform::AppEvent::CloseRequest);
          road2.Go(DONE);
        }
      }
    });
    GameMain();
    Close();
    EXPECT_EQ(road2.at, DONE) << "the continued village never settled";
    EXPECT_EQ(asked, c.done == Done::QuestLeft) << "the quest asked again";
    EXPECT_FALSE(again) << "the event came back";
    if (c.portal >= 0) EXPECT_EQ(portal, c.portal) << "the portal as the event left it";
    // A restored gate opens, then closes as a new one does.
    if (c.gate >= 0) EXPECT_EQ(gate == TGate::OPEN ? TGate::CLOSED : gate, c.gate) << "the gate as the event left it";
    EXPECT_EQ(started, c.play == Play::Starts) << "PLAY starts the level";
    EXPECT_EQ(refused, c.play == Play::Refused) << "PLAY refused for the quest";
  }
}

}  // namespace
}  // namespace kelp::road
