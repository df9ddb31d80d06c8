// A village saved in the middle of a stage comes back the same after a new
// start and the island map's continue: its villagers, buildings, day phase
// and story state (stage, level, coins, portal, trophies). A save whose
// village block the village refuses is logged, and the village starts its
// stage afresh and saves a sound block in its place. The story's walks go on
// from whatever a save holds of the heroes who walk them, and it does not ask
// again for a house the save holds.
#include "village_restore_support.h"

#include <algorithm>
#include <map>

#include "framework/ui/widget_updater.h"
#include "frontend/profile_file.h"
#include "play/tutorial.h"
#include "village/zeppelin.h"

namespace kelp::road {
namespace {

constexpr int kStage = 4;

TEST_F(VillageRestore, AVillageSavedMidStageComesBackTheSameAndADamagedOneStartsItsStageAfresh) {
  // A new player whose won level has just led into stage 4's village, with
  // coins from the levels before; the player builds, then the game is saved
  // in the middle of the stage.
  Fresh(6000);
  Hand hand;
  VillageHand villageHand(hand);
  villageHand.play = false;
  std::string saved;
  int step = 0, since = 0, builtAt = 0;
  FrameProbe = [&](int) {
    ++since;
    if (hand.Busy()) {
      hand.Step();
      return;
    }
    if (step == 0 && Find<TInputBox2>() && since > 120) {
      TypeName(hand);
      step = 1;
    } else if (step == 1 && !Find<TInputBox2>() && Player->Profile && MainMenuScreen->UserInputEnabled) {
      Player->money = 3000;
      MainMenuScreen->SetHided(1);
      TLevel::SetLevel(FirstLevelOf(kStage));
      VillageScreen->SetHided(0);
      step = 2;
    } else if (step == 2) {
      villageHand.Act();
      if (FinishedBuildCount > 0 && !builtAt) builtAt = since;
      if (builtAt && since > builtAt + 300 && !VillageDialogActive) {
        VillageScreen->Portal_state = 1;
        TTrophy::Enable("stone_01");
        ASSERT_EQ(Player->Profile->Save(), 1);
        saved = VillageState();
        platform::InjectAppEvent(platform::AppEvent::CloseRequest);
        step = 3;
      }
    }
  };
  GameMain();
  Close();
  ASSERT_EQ(step, 3) << "the village never finished its building";
  ASSERT_NE(saved.find("built "), std::string::npos) << saved;
  ASSERT_NE(saved.find("trophy stone_01"), std::string::npos) << saved;

  EXPECT_EQ(Continue(), saved);

  // The block damaged where only the village can tell (a villager's colour
  // that does not exist): the village refuses it whole and starts stage 4 afresh.
  ProfileFileContent content;
  TGameData data;
  std::string why;
  ASSERT_EQ(ReadProfileFile(testenv::ReadFile(ProfilePath()), GameVersion, content, data, why), ProfileRead::Ok)
      << why;
  const size_t colour = 24 + 4 + 2 * static_cast<unsigned char>(data.VillageBlock[24]);
  data.VillageBlock[colour] = 99;
  const std::string damaged = ProfileFileBytes(GameVersion, content.name, &data);
  testenv::WriteFile(ProfilePath(), damaged);

  const std::string afresh = Continue();
  EXPECT_NE(testenv::ReadFile(GetSaveFolder() + "log.xml").find("the saved village is refused"), std::string::npos);
  EXPECT_EQ(testenv::ReadFile(ProfilePath() + ".damaged"), damaged) << "the save the village refused is kept";
  EXPECT_EQ(afresh.substr(0, afresh.find(" island")), saved.substr(0, saved.find(" island")))
      << "the stage and level of the save still hold";
  EXPECT_EQ(afresh.find("built "), std::string::npos) << afresh;
  EXPECT_EQ(afresh.find("trophy stone_01"), std::string::npos) << afresh;
  EXPECT_NE(afresh.find("villager 1000 "), std::string::npos) << "Red is back for the stage: " << afresh;
  EXPECT_NE(afresh.find("villager 2000 "), std::string::npos) << "Ell is back for the stage: " << afresh;
  // The fresh village was saved in its place, and comes back whole next time.
  EXPECT_EQ(Continue(), afresh);
}

// Continued after a kill, the stories that send Ell and Red walking and wait
// for them to arrive (to the portal in stage 11, to the zeppelin in stage 17)
// go on to where the player takes over again, whatever the save holds of the
// two: a debug start's save holds an empty village at its stage.
TEST_F(VillageRestore, TheStoryWalksOfTheHeroesEndWhateverTheSaveHolds) {
  using Creature = TVillageCreature;
  enum class Save { DebugStart, Arrival, EllMissing };
  const struct {
    int stage;
    Save save;
    const char* what;
  } cases[] = {
      {17, Save::DebugStart, "the debug start of the stage's first level"},
      {17, Save::Arrival, "the arrival at the stage"},
      {17, Save::EllMissing, "the arrival, without Ell"},
      {11, Save::DebugStart, "the debug start of the stage's first level"},
  };
  // A new player, made once: every save below is this player's.
  std::map<int, int> firstLevel;
  const std::string player = NewPlayer([&] {
    for (const auto& c : cases) firstLevel[c.stage] = FirstLevelOf(c.stage);
  });
  ASSERT_FALSE(player.empty());

  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage) + ": " + c.what);
    testenv::WriteFile(ProfilePath(), player);
    const int level = firstLevel[c.stage];
    ASSERT_GT(level, 1);
    bool saved = false;
    if (c.save == Save::DebugStart) {
      // The level starts and is left by a kill: the save is the debug start's.
      Fresh(200);
      AppArguments = {"kelp", "debug", std::to_string(level)};
      FrameProbe = [&](int) {
        if (saved || !GameScreen->Visible || GameScreen->Stage != c.stage) return;
        saved = true;
        platform::InjectAppEvent(platform::AppEvent::CloseRequest);
      };
    } else {
      // Stage `c.stage - 1` won: the village arrives at the stage and saves.
      Fresh(600);
      FrameProbe = [&](int) {
        if (saved || !MainMenuScreen->Visible || !MainMenuScreen->UserInputEnabled || !Player->Profile) return;
        MainMenuScreen->SetHided(1);
        TLevel::SetLevel(level);
        VillageScreen->SetHided(0);
        if (c.save == Save::EllMissing)
          if (const Ref<Creature> ell = Creature::SearchByID(Creature::Ell_id)) ell->Remove();
        saved = Player->Profile->Save() == 1;
        platform::InjectAppEvent(platform::AppEvent::CloseRequest);
      };
    }
    GameMain();
    Close();
    ASSERT_TRUE(saved);

    // The story's end: the zeppelin landed on the snow island, or the portal
    // broke open; the panel back at rest with the player's input, no dialog
    // or award on screen, and both heroes in the village.
    std::string seen;
    const auto ended = [&] {
      const TVillageMode& v = *VillageScreen;
      const bool panel = v.Panel && v.Panel->Visible && v.Panel->Updater && v.Panel->Updater->IsShowing() &&
                         v.Panel->Arrived;
      seen = "stage " + std::to_string(GameScreen->Stage) + ", island " + std::to_string(CurrentVillage) + ", " +
             std::to_string(VillageCreatures.Count()) + " villagers, zeppelin " +
             (v.Zeppelin ? std::to_string(v.Zeppelin->state) : "-") + ", portal " + std::to_string(v.Portal_state) +
             ", panel " + (panel ? "at rest" : "away") + ", input " + std::to_string(v.UserInputEnable);
      const bool story = c.stage == 17 ? CurrentVillage == TVillageMode::SNOW && v.Zeppelin && v.Zeppelin->state == 6
                                       : v.Portal_state == 4;
      return story && panel && v.UserInputEnable && !VillageDialogActive && !TrophyImageShown &&
             Creature::SearchByID(Creature::Ell_id) && Creature::SearchByID(Creature::Red_id);
    };
    EXPECT_TRUE(ContinueUntil(ended, 9000)) << "the story stood still: " << seen;
  }
}

// What a visit's purchase leaves: the coins and points after it, the buildings
// that stand and who lives in the village.
struct Purchase {
  int coins = -1, points = -1, stage = -1, level = -1;
  std::vector<std::string> built, villagers;
  bool operator==(const Purchase&) const = default;
};

Purchase Now() {
  return {Player->money, Player->scores, GameScreen->Stage, GameScreen->Level, Built(), Villagers()};
}

std::ostream& operator<<(std::ostream& out, const Purchase& p) {
  out << "coins " << p.coins << " points " << p.points << " stage " << p.stage << " level " << p.level << " built";
  for (const std::string& b : p.built) out << " " << b;
  return out << " villagers " << p.villagers.size();
}

TEST_F(VillageRestore, APurchaseIsKeptWhicheverWayTheGameIsLeft) {
  // How the player leaves after buying: the panel's menu and then the main
  // menu's quit sign; Escape while the building still goes up, to the main
  // menu and straight back to the village; or the window closed while it
  // goes up.
  enum class Leave { MenuThenQuit, EscapeWhileBuildingAndBack, CloseWhileBuilding };
  enum Step { NAME, VISIT, START, MAP, BUYING, YES, QUIT, QUIT_YES, BACK, GONE };
  Purchase bought, back;
  const auto play = [&](Leave leave, bool newPlayer) {
    Fresh(8000);
    Hand hand;
    VillageHand villageHand(hand);
    villageHand.play = false;
    villageHand.buyUnasked = true;  // a continued visit whose house counts is not asked for another
    RoadSteps<Step> road;
    road.Go(newPlayer ? NAME : START);
    bool left = false;  // the village was left for the main menu
    DriveRoad(road, hand, [&] {
      if (road.at == NAME && Find<TInputBox2>() && road.since > 120) {
        TypeName(hand);
        road.Go(VISIT);
      } else if (road.at == VISIT && !Find<TInputBox2>() && Player->Profile && MainMenuScreen->UserInputEnabled) {
        // The village of stage 4, reached as a won stage 3 reaches it, with coins to spend.
        Player->money = 3000;
        MainMenuScreen->SetHided(1);
        TLevel::SetLevel(FirstLevelOf(kStage));
        VillageScreen->SetHided(0);
        road.Go(BUYING);
      } else if (road.at == START && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled &&
                 road.since > 120) {
        const TPhysButton& start = *MainMenuScreen->Buttons.front();
        hand.Click(X(start.Center->x), start.Center->y);
        road.Go(MAP);
      } else if (road.at == MAP && MapScreen->Visible && road.since > 200) {
        hand.ClickOn(*MapScreen->Button_CONTINUE);
        road.Go(left ? BACK : BUYING);
      } else if (road.at == BACK && VillageScreen->Visible) {
        back = Now();
        platform::InjectAppEvent(platform::AppEvent::CloseRequest);
        road.Go(GONE);
      } else if (road.at == BUYING && VillageScreen->Visible) {
        villageHand.Act();
        bool goingUp = false;
        for (const Ref<TUpgrade>& u : Upgrades) goingUp = goingUp || u->building;
        if (leave == Leave::CloseWhileBuilding && goingUp) {
          platform::InjectAppEvent(platform::AppEvent::CloseRequest);
          road.Go(GONE);
        } else if (leave == Leave::EscapeWhileBuildingAndBack && goingUp) {
          hand.Key(platform::VK_ESCAPE);
          road.Go(YES);
        } else if (leave == Leave::MenuThenQuit && FinishedBuildCount > 0 && !goingUp && !VillageDialogActive &&
                   VillageScreen->Panel && VillageScreen->Panel->Arrived && VillageScreen->UserInputEnable) {
          bought = Now();
          hand.ClickOn(*VillageScreen->Panel->Button_MENU);
          road.Go(YES);
        }
      } else if (road.at == YES && road.since > 30) {
        if (const Ref<TMessageBox> box = Find<TMessageBox>(); box && box->Button_1) {
          hand.ClickOn(*box->Button_1);
          left = true;
          road.Go(leave == Leave::MenuThenQuit ? QUIT : START);
        }
      } else if (road.at == QUIT && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && road.since > 120) {
        const TPhysButton& quit = *MainMenuScreen->Buttons.back();
        hand.Click(X(quit.Center->x), quit.Center->y);
        road.Go(QUIT_YES);
      } else if (road.at == QUIT_YES && road.since > 30) {
        if (const Ref<TMessageBox> box = Find<TMessageBox>(); box && box->Button_1) {
          hand.ClickOn(*box->Button_1);
          road.Go(GONE);
        }
      }
    });
    GameMain();
    Close();
    return road.at;
  };
  Purchase arrived;
  const auto arrive = [&] { ContinueThen([&] { arrived = Now(); }); };
  const auto stands = [](const Purchase& now, const Purchase& before) {
    return now.built.size() > before.built.size() &&
           std::includes(now.built.begin(), now.built.end(), before.built.begin(), before.built.end());
  };

  // A new player buys a house in stage 4's village and leaves by the menus.
  ASSERT_EQ(play(Leave::MenuThenQuit, true), GONE);
  ASSERT_FALSE(bought.built.empty()) << "nothing was built";
  EXPECT_LT(bought.coins, 3000);
  arrive();
  EXPECT_EQ(arrived, bought) << "the house stands, its coins spent, and the arrival is not made again";

  // Started again, the player buys once more and leaves for the main menu
  // while it goes up, and comes straight back: it stands, paid for.
  ASSERT_EQ(play(Leave::EscapeWhileBuildingAndBack, false), GONE);
  EXPECT_TRUE(stands(back, bought)) << back;
  EXPECT_LT(back.coins, bought.coins);
  EXPECT_EQ(back.villagers, bought.villagers);

  // Once more, and the window is closed while the building goes up: it
  // stands at the next start, paid for.
  ASSERT_EQ(play(Leave::CloseWhileBuilding, false), GONE);
  arrive();
  EXPECT_TRUE(stands(arrived, back)) << arrived;
  EXPECT_LT(arrived.coins, back.coins);
  EXPECT_EQ(arrived.villagers, bought.villagers);
  EXPECT_EQ(arrived.stage, kStage);
}

// The second stage asks for the first house: its dialog, then the hint at
// BUILD. Continued after the window was closed, a visit whose house was
// bought (and kept) neither asks again nor refuses PLAY for it, whatever
// coins are left; a visit that bought nothing asks again.
TEST_F(VillageRestore, AContinuedSecondStageAsksForTheHouseOnlyWhileNoneStands) {
  enum Step { MENU, ASKED, CHOOSE, GOING_UP, START, MAP, VILLAGE, PLAYED, GONE };
  const struct {
    int coins;
    bool buy;
    const char* what;
  } cases[] = {
      {120, false, "nothing bought"},
      {120, true, "the house bought, 20 coins left"},
      {400, true, "the house bought, coins left for another"},
  };
  // A new player, made once: each case starts from this player's file.
  const std::string player = NewPlayer();
  ASSERT_FALSE(player.empty());
  const auto dialogOf = [](int id) {
    for (const Ref<TWidget>& w : WidgetManager->WidgetsList)
      if (const auto d = std::dynamic_pointer_cast<TDialogVillage>(w); d && d->id == id) return true;
    return false;
  };
  // The story asks for the house: its dialog is there, or the hint at BUILD.
  const auto asking = [&] { return dialogOf(1003) || (TutorialHint && TutorialHint->id == 3); };
  // A dialog on screen is read on with its skip button.
  const auto read = [](Hand& hand) {
    const Ref<TDialogVillage> d = Find<TDialogVillage>();
    if (d && d->Started && !d->Death && d->Phrase && d->PhrasePrinter && d->ButtonSkip) hand.ClickOn(*d->ButtonSkip);
    return d != nullptr;
  };
  const auto settled = [] {
    const TVillageMode& v = *VillageScreen;
    return v.Panel && v.Panel->Arrived && v.UserInputEnable && !VillageDialogActive;
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::WriteFile(ProfilePath(), player);
    // Stage 1 won: the village of stage 2 arrives, saves and asks for the
    // house; the player buys it, or not, and closes the window.
    Fresh(6000);
    Hand hand;
    RoadSteps<Step> road;
    road.Go(MENU);
    bool askedFirst = false;
    DriveRoad(road, hand, [&] {
      if (road.at != MENU && road.since % 6 == 0 && read(hand)) return;
      if (road.at == MENU && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && Player->Profile) {
        Player->money = c.coins;
        MainMenuScreen->SetHided(1);
        TLevel::SetLevel(FirstLevelOf(2));
        VillageScreen->SetHided(0);
        road.Go(ASKED);
      } else if (road.at == ASKED && TutorialHint->id == 3 && settled()) {
        askedFirst = true;
        if (!c.buy) {
          platform::InjectAppEvent(platform::AppEvent::CloseRequest);
          road.Go(GONE);
        } else {
          hand.ClickOn(*VillageScreen->Panel->Button_BUILD);
          road.Go(CHOOSE);
        }
      } else if (road.at == CHOOSE && road.since > 40) {
        const Ref<TUpgradeDialog> build = VillageScreen->UpgradeDialog;
        if (!build || !build->Visible || !build->CurrentUpgrade) return;
        if (build->CurrentUpgrade->upgrade_name != "hut1") {
          hand.ClickOn(*build->ArrowR);
          hand.Wait(20);
        } else {
          hand.ClickOn(*build->Build);
          road.Go(GOING_UP);
        }
      } else if (road.at == GOING_UP && FinishedBuildCount > 0 && settled()) {
        platform::InjectAppEvent(platform::AppEvent::CloseRequest);
        road.Go(GONE);
      }
    });
    GameMain();
    Close();
    ASSERT_EQ(road.at, GONE);
    EXPECT_TRUE(askedFirst) << "the first visit asks for the house";

    // Started again, continued from the map: the village comes back as it
    // was left; once it has settled the player presses PLAY.
    Fresh(4000);
    road.Go(START);
    bool asked = false, refused = false, buildLocked = false;
    int coins = -1;
    DriveRoad(road, hand, [&] {
      if (road.at == VILLAGE || road.at == PLAYED) {
        asked = asked || asking();
        refused = refused || dialogOf(1007);
      }
      if (road.at == START && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && road.since > 120) {
        const TPhysButton& start = *MainMenuScreen->Buttons.front();
        hand.Click(X(start.Center->x), start.Center->y);
        road.Go(MAP);
      } else if (road.at == MAP && MapScreen->Visible && road.since > 200) {
        hand.ClickOn(*MapScreen->Button_CONTINUE);
        road.Go(VILLAGE);
      } else if (road.at == VILLAGE && VillageScreen->Visible && road.since % 6 == 0 && !read(hand) &&
                 road.since > 400 && settled()) {
        coins = Player->money;
        buildLocked = VillageScreen->Panel->Button_BUILD->locked;
        hand.ClickOn(*VillageScreen->Panel->Button_PLAY);
        road.Go(PLAYED);
      } else if (road.at == PLAYED && (GameScreen->Visible || refused || road.since > 1500)) {
        platform::InjectAppEvent(platform::AppEvent::CloseRequest);
        road.Go(GONE);
      }
    });
    GameMain();
    Close();
    ASSERT_EQ(road.at, GONE);
    EXPECT_EQ(coins, c.buy ? c.coins - 100 : c.coins);
    EXPECT_EQ(buildLocked, coins < 100) << "BUILD is locked while nothing can be paid for";
    EXPECT_EQ(asked, !c.buy) << "the dialog asking for the house, or the hint at BUILD";
    EXPECT_EQ(refused, !c.buy) << "PLAY refused until a house stands";
  }
}

}  // namespace
}  // namespace kelp::road
