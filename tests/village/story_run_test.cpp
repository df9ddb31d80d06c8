// The village story run headless on the authored data set with a set clock:
// each stage's visit from its arrival to the zoom into its level, the player
// doing what the stage asks (buying a building, destroying the parasites,
// pressing PLAY); the zeppelin's flight to the snow island; the village saved
// in the middle of a stage and restored the same; a damaged block refused.
#include <cstring>
#include <map>
#include <vector>
#include <string>

#include "framework/files/language.h"
#include "play/in_game_interface.h"
#include "story_run.h"
#include "test_resources.h"
#include "village/panel.h"
#include "village/dialog_village.h"
#include "village/snapshot.h"
#include "village/stage_visit.h"
#include "village/story_effects.h"
#include "village/story_links.h"
#include "village/trophy.h"
#include "village/upgrade_dialog.h"
#include "village/village_save.h"
#include "village/zeppelin.h"
#include "world/effects/help_text.h"
#include "world/level.h"

namespace {

using namespace kelp;

class StoryRun : public story_run::StoryRunTest {
 protected:
  // The player's part: while the village waits for them, do what the stage asks.
  void Play() {
    TVillageMode& v = *VillageScreen;
    for (const Ref<TVillageCreature>& c : Snapshot(VillageCreatures))
      if (v.ParaziteMode && c->creature_color == TVillageCreature::PARAZITE && !c->hided) v.ParaziteModeEnd(c);
    if (!v.UserInputEnable || VillageDialogActive || !v.Panel || !v.Panel->Visible || v.Closing) return;
    // A villager with a wish is clicked, as the player would.
    for (const Ref<TVillageCreature>& c : Snapshot(VillageCreatures)) {
      if (c->Emotion != TVillageCreature::QUEST || c->hided) continue;
      if (level_->Stage == 6) {
        VillageStory.OpenDialog(1020, 0, 1);
        NeedAdded = 0;
      } else if (++QuestClickCount <= 3) {
        VillageStory.OpenDialog(2002 + QuestClickCount, 0, 0);
      }
      return;
    }
    if (v.Panel->Button_PLAY && v.Panel->Button_PLAY->locked) return;
    // Buy the first thing on offer, and let it stand at once.
    if (FinishedBuildCount == 0 && v.UpgradeDialog) {
      PlayerState->money = 100000;
      v.UpgradeDialog->PrepareUpgrades();
      if (const Ref<TUpgrade> u = v.UpgradeDialog->CurrentUpgrade; u && !u->locked) {
        v.UpgradeDialog->BuildUpgrade(u);
        for (const Ref<TUpgrade>& b : Snapshot(Upgrades))
          if (b->building) {
            b->BuildFinish();
          }
      }
    }
    v.Panel->DePress(TPanel::Button_PLAY_ID);
  }

  // Runs the visit until its level starts; false when it does not within the frames.
  bool Visit(int stage, int frames = 40000) {
    level_->Stage = stage;
    const int before = level_->started;
    VillageScreen->Load(StageIsland(stage));
    VillageScreen->SetHided(0);
    for (int i = 0; i < frames && level_->started == before; ++i) {
      Frame();
      if (i % 50 == 0) Play();
    }
    return level_->started > before;
  }
};

TEST_F(StoryRun, EveryStageOfTheDesertAndTheSnowReachesItsLevel) {
  for (int stage = 1; stage <= 35; ++stage) {
    if (stage == 17) continue;  // the zeppelin's flight: its own test
    SCOPED_TRACE(stage);
    EXPECT_TRUE(Visit(stage)) << "stage " << stage << " never reached its level";
    EXPECT_EQ(VillageDialogActive, 0);
  }
}

TEST_F(StoryRun, TheLastStageEndsInFireworksAndTheGameComplete) {
  level_->Stage = 36;
  VillageScreen->Load(TVillageMode::SNOW);
  VillageScreen->SetHided(0);
  bool complete = false;
  for (int i = 0; i < 40000 && !complete; ++i) {
    Frame();
    complete = VillageScreen->Hidden && VillageScreen->GameComplete;
  }
  EXPECT_TRUE(complete);
}

TEST_F(StoryRun, TheZeppelinFliesTheVillagersToTheSnowIsland) {
  level_->Stage = 17;
  VillageScreen->Load(TVillageMode::DESERT);
  VillageScreen->SetHided(0);
  ASSERT_TRUE(VillageScreen->Zeppelin);
  bool landed = false;
  int arrivalPhase = 0;
  for (int i = 0; i < 60000 && !landed; ++i) {
    Frame();
    landed = VillageScreen->Zeppelin && VillageScreen->Zeppelin->state == 6;
    if (!arrivalPhase && CurrentVillage == TVillageMode::SNOW) arrivalPhase = VillageScreen->DayTime;
  }
  ASSERT_TRUE(landed) << "the flight never landed";
  EXPECT_EQ(arrivalPhase, TVillageMode::DAY) << "the night of the flight gives way to the day over the snow";
  // It flew in over the snow village, which the screen faded back in to show.
  EXPECT_GT(VillageScreen->Zeppelin->startx, -150.0f);
  EXPECT_LE(VillageScreen->Zeppelin->starty, 125.0f);
  EXPECT_EQ(ScreenFade->alpha, 0.0f);
  EXPECT_EQ(CurrentVillage, TVillageMode::SNOW);
  EXPECT_TRUE(TVillageCreature::SearchByID(TVillageCreature::Orbus_id));
  EXPECT_TRUE(TVillageCreature::SearchByID(TVillageCreature::Ell_id));
  EXPECT_TRUE(TVillageCreature::SearchByID(TVillageCreature::Red_id));
  EXPECT_EQ(PlayerState->money, 500);
  EXPECT_EQ(VillageScreen->Buildings[TVillageMode::TOWER], 1);
  // Then the story on the snow island gives the player the way into stage 18's level.
  const int before = level_->started;
  for (int i = 0; i < 40000 && level_->started == before; ++i) {
    Frame();
    if (i % 50 == 0) Play();
  }
  EXPECT_GT(level_->started, before);
}

// The menu's yes in the middle of an award ends the visit with it: the
// award does not stay over the main menu, and the panel's trophy button
// opens the room on the next visit.
TEST_F(StoryRun, LeavingDuringAnAwardTakesTheAwardAlong) {
  level_->Stage = 4;  // the key is handed over
  VillageScreen->Load(TVillageMode::DESERT);
  VillageScreen->SetHided(0);
  for (int i = 0; i < 3000 && !TrophyImageShown; ++i) Frame();
  ASSERT_TRUE(TrophyImageShown) << "no award";
  // Held, as the message box holds its listener: leaving lets the village's panel go.
  const Ref<TPanel> panel = VillageScreen->Panel;
  panel->DePress(15001);
  for (int i = 0; i < 100; ++i) Frame();
  for (const Ref<TWidget>& w : WidgetManager->WidgetsList) {
    EXPECT_FALSE(dynamic_cast<TTrophyWidget*>(w.get()));
    EXPECT_FALSE(dynamic_cast<TTrophyImage*>(w.get()));
  }
  EXPECT_EQ(TrophyImageShown, 0);

  level_->Stage = 5;
  VillageScreen->SetHided(0);
  for (int i = 0; i < 3000 && !(VillageScreen->Panel->Arrived && !VillageDialogActive && VillageScreen->UserInputEnable);
       ++i) {
    Frame();
    for (const Ref<TWidget>& w : Snapshot(WidgetManager->WidgetsList))
      if (auto* d = dynamic_cast<TDialogVillage*>(w.get()); d && d->Started) d->DePress(TDialogVillage::ButtonClose_ID);
  }
  ASSERT_TRUE(VillageScreen->UserInputEnable) << "the village never gave the player input";
  VillageScreen->Panel->DePress(TPanel::Button_TROPHY_ID);
  EXPECT_TRUE(TrophyRoomScreen->Visible) << "the trophy button opens the room";
}

// Whichever way the island changes (a visit, a level started straight from
// the map or a debug start), the level's side panels follow the village.
TEST_F(StoryRun, TheLevelsSidePanelsFollowTheIsland) {
  std::map<std::string, platform::ImageRef> panels;
  for (const char* id : {"IMAGE_LEFT_PANEL", "IMAGE_RIGHT_PANEL", "IMAGE_SNOW_LEFT_PANEL", "IMAGE_SNOW_RIGHT_PANEL"})
    panels[id] = testsupport::AddImage(id, draw_probe::Solid(4, 4, 0xFF000000u | static_cast<uint32_t>(panels.size() + 1)));
  InGameInterface = New<TInGameInterface>();
  InGameInterface->Load();
  const struct {
    int island, level;
    const char *left, *right;
  } cases[] = {{TVillageMode::SNOW, 40, "IMAGE_SNOW_LEFT_PANEL", "IMAGE_SNOW_RIGHT_PANEL"},
               {TVillageMode::DESERT, 10, "IMAGE_LEFT_PANEL", "IMAGE_RIGHT_PANEL"},
               {TVillageMode::SNOW, 60, "IMAGE_SNOW_LEFT_PANEL", "IMAGE_SNOW_RIGHT_PANEL"}};
  for (const auto& c : cases) {
    GameState->Level = c.level;
    VillageScreen->Load(c.island);
    EXPECT_EQ(InGameInterface->LeftPanel, panels[c.left]) << "level " << c.level;
    EXPECT_EQ(InGameInterface->RightPanel, panels[c.right]) << "level " << c.level;
  }
}

TEST_F(StoryRun, AVillageSavedMidStageComesBackTheSame) {
  level_->Stage = 9;
  VillageScreen->Load(TVillageMode::DESERT);
  VillageScreen->SetHided(0);
  for (int i = 0; i < 3000; ++i) {
    Frame();
    if (i == 1500) {
      PlayerState->money = 100000;
      village_view::BuildUpTo(9);
    }
  }
  VillageScreen->Portal_state = 1;
  TTrophy::Enable("stone_01");
  const std::string block = SaveVillageBlock();
  const int villagers = VillageCreatures.Count();
  ASSERT_GT(villagers, 2);
  std::map<int, float> speeds;
  for (const Ref<TVillageCreature>& c : VillageCreatures) speeds[c->ID] = c->speed;
  int built = 0;
  for (const Ref<TUpgrade>& u : Upgrades) built += u->built;

  EraseVillage();
  ASSERT_EQ(VillageCreatures.Count(), 0);
  ASSERT_TRUE(LoadVillageBlock(block));
  EXPECT_EQ(VillageCreatures.Count(), villagers);
  int builtAgain = 0;
  for (const Ref<TUpgrade>& u : Upgrades) builtAgain += u->built;
  EXPECT_EQ(builtAgain, built);
  EXPECT_EQ(VillageScreen->Portal_state, 1);
  EXPECT_EQ(TTrophy::Get("stone_01")->enabled, 1);
  EXPECT_TRUE(TVillageCreature::SearchByID(TVillageCreature::Ell_id));
  // Each villager walks at a fresh speed within a quarter of the saved one.
  int changed = 0;
  for (const Ref<TVillageCreature>& c : VillageCreatures) {
    ASSERT_TRUE(speeds.count(c->ID)) << c->ID;
    const float saved = speeds[c->ID];
    EXPECT_GE(c->speed, saved * 0.75f - 1e-4f) << c->ID;
    EXPECT_LE(c->speed, saved * 1.25f + 1e-4f) << c->ID;
    changed += c->speed != saved;
    c->speed = saved;
  }
  EXPECT_GT(changed, 0) << "the speeds are drawn anew";
  // With the speeds put back the block saves the same: nothing else was lost or made up.
  EXPECT_EQ(SaveVillageBlock(), block);
}

// Little-endian bytes of a village block made by hand.
struct Block {
  std::string s;
  Block& Int(int32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  Block& Float(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return Int(bits);
  }
  Block& Bytes(const std::string& text) {
    Int(static_cast<int32_t>(text.size()));
    s += text;
    return *this;
  }
  Block& Wide(const std::string& ascii) {
    Int(static_cast<int32_t>(ascii.size()));
    for (char c : ascii) s += std::string{c, '\0'};
    return *this;
  }
  Block& Villager(int id, int x, int y, const std::string& name, int unhideLeft, const std::string& house,
                  const std::string& home) {
    Int(id).Int(x).Int(y).Float(2.0f).Wide(name).Int(1).Int(1).Int(0).Int(1).Int(1).Int(unhideLeft);
    return Int(home.empty() ? 0 : 1).Int(house.empty() ? 0 : 1).Bytes(house).Bytes(home);
  }
  Block& Building(const std::string& name, std::vector<int> inside, std::vector<int> living) {
    Bytes(name).Int(0).Int(static_cast<int32_t>(inside.size()));
    for (int id : inside) Int(id);
    Int(static_cast<int32_t>(living.size()));
    for (int id : living) Int(id);
    return *this;
  }
};

// A saved village is read as the save game reads it: what this village does
// not know (a building, a trophy, a villager id) is skipped, not the whole
// block; a villager whose house or home is gone is out of it; the time left
// to unhide is taken as stored, passed or far off.
TEST_F(StoryRun, WhatTheVillageDoesNotKnowIsSkippedAndTheRestComesBack) {
  level_->Stage = 9;
  VillageScreen->Load(TVillageMode::DESERT);
  GameTime = 5'000'000;
  Block b;
  b.Int(0).Int(3);
  b.Villager(7, 300, 400, "Ada", -5000, "tavern", "hut1");
  b.Villager(8, 320, 410, "Bo", 900000, "castle", "igloo");  // neither is in this village
  b.Villager(7, 340, 420, "Twin", 0, "", "");                // a second villager of id 7
  b.Int(3);
  b.Building("tavern", {7, 99}, {});  // 99: no such villager
  b.Building("castle", {8}, {8});     // no such building
  b.Building("hut1", {}, {7, 42});
  b.Int(1).Bytes("no_such_trophy").Int(1).Int(0);
  b.Int(0).Int(2);  // portal, a closed gate
  ASSERT_TRUE(LoadVillageBlock(b.s));

  ASSERT_EQ(VillageCreatures.Count(), 2u);
  const Ref<TVillageCreature> ada = TVillageCreature::SearchByID(7), bo = TVillageCreature::SearchByID(8);
  ASSERT_TRUE(ada && bo);
  EXPECT_EQ(ada->name, "Ada");
  EXPECT_EQ(ada->in_da_house, 1);
  ASSERT_TRUE(ada->House());
  EXPECT_EQ(ada->House()->upgrade_name, "tavern");
  EXPECT_EQ(ada->settled, 1);
  ASSERT_TRUE(ada->Home());
  EXPECT_EQ(ada->Home()->upgrade_name, "hut1");
  EXPECT_EQ(ada->unhide_time, GameTime - 5000) << "a time already passed";
  EXPECT_EQ(bo->in_da_house, 0) << "its house is not in this village";
  EXPECT_EQ(bo->settled, 0) << "its home is not in this village";
  EXPECT_EQ(bo->unhide_time, GameTime + 900000) << "fifteen minutes ahead";
  for (const Ref<TVillageCreature>& c : VillageCreatures) {
    EXPECT_GE(c->speed, 1.5f);
    EXPECT_LE(c->speed, 2.5f);
  }
  const Ref<TUpgrade> tavern = TUpgrade::FindUpgrade("tavern"), hut = TUpgrade::FindUpgrade("hut1");
  EXPECT_EQ(tavern->built, 1);
  EXPECT_EQ(hut->built, 1);
  EXPECT_EQ(tavern->CreatureList.Count(), 1u);
  EXPECT_EQ(tavern->CreatureList.First(), ada);
  EXPECT_EQ(hut->LivingCreatureList.Count(), 1u);
  EXPECT_EQ(VillageScreen->Buildings[TVillageMode::TAVERN], 1);
  ASSERT_TRUE(VillageScreen->Gate);
  EXPECT_EQ(VillageScreen->Gate->state, TGate::OPEN);
}

// A save holds who has no mind of their own, not the parasite that took it:
// a villager a parasite held when the game was saved (an earlier version's
// yeti left some so for good) comes back with its mind, and walks; whom the
// story holds keeps the hold.
TEST_F(StoryRun, ASavedVillagerAParasiteHeldComesBackWithItsMind) {
  using C = TVillageCreature;
  level_->Stage = 29;
  VillageScreen->Load(TVillageMode::SNOW);
  village_view::BuildUpTo(28);
  const struct {
    const char* who;
    int colour, id;
    int brainless;  // once back
  } cases[] = {
      {"a villager", C::BLUE, 0, 0},
      {"Ell, held by the story", C::YELLOW, C::Ell_id, 1},
      {"a parasite", C::PARAZITE, 0, 1},
  };
  for (const auto& c : cases) {
    const Ref<C> v = C::CreateRandom(c.colour, "");
    ASSERT_TRUE(v);
    if (c.id) v->ID = c.id;
    v->Brainless = 1;
  }
  const std::string block = SaveVillageBlock();
  EraseVillage();
  ASSERT_TRUE(LoadVillageBlock(block));
  ASSERT_EQ(VillageCreatures.Count(), std::size(cases));
  size_t i = 0;
  for (const Ref<C>& v : VillageCreatures) {
    SCOPED_TRACE(cases[i].who);
    EXPECT_EQ(v->Brainless, cases[i++].brainless);
  }
  const Ref<C> villager = VillageCreatures.First();
  bool walked = false;
  for (int f = 0; f < 1000 && !walked; ++f) {
    GameTime += 18;
    C::UpdateCreatures(1.0f);
    walked = villager->Moving || villager->in_da_house;
  }
  EXPECT_TRUE(walked) << "it stands frozen";
}

TEST_F(StoryRun, ADamagedBlockIsRefusedWholeAndTheVillageStartsAfresh) {
  level_->Stage = 5;
  VillageScreen->Load(TVillageMode::DESERT);
  village_view::BuildUpTo(5);
  for (int i = 0; i < 3; ++i) TVillageCreature::CreateRandom(0, "");
  const std::string block = SaveVillageBlock();
  const std::string cases[] = {block.substr(0, block.size() - 3), block + "x", std::string(block).replace(4, 4, "\xff\xff\xff\x7f"), ""};
  for (const std::string& bad : cases) {
    EXPECT_FALSE(LoadVillageBlock(bad));
    EXPECT_EQ(VillageCreatures.Count(), 0);
    for (const Ref<TUpgrade>& u : Upgrades) EXPECT_EQ(u->built, 0);
  }
  EXPECT_TRUE(LoadVillageBlock(block));
}

// The visit's part of the block: what was built, answered and won on the
// stage comes back with the village; a block from before visits were kept
// ends at the gate and loads with none; a visit cut short or out of its
// range refuses the block whole.
TEST_F(StoryRun, AVisitComesBackWithItsVillageAndAnOlderBlockHasNone) {
  level_->Stage = 6;
  VillageScreen->Load(TVillageMode::DESERT);
  village_view::BuildUpTo(6);
  SetStageVisit({6, 2, 1, 0});
  const std::string block = SaveVillageBlock();
  const size_t visitAt = block.size() - 16;
  const auto withVisitInt = [&](int i, int32_t v) {
    std::string b = block;
    for (int k = 0; k < 4; ++k) b[visitAt + 4 * i + k] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
    return b;
  };
  const struct {
    const char* what;
    std::string bytes;
    bool loads;
    TStageVisit visit;
  } cases[] = {
      {"with its visit", block, true, {6, 2, 1, 0}},
      {"from before visits were kept", block.substr(0, visitAt), true, {}},
      {"its visit cut short", block.substr(0, visitAt + 8), false, {}},
      {"a quest neither answered nor not", withVisitInt(2, 2), false, {}},
      {"a negative count of buildings", withVisitInt(1, -1), false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetStageVisit({9, 9, 1, 1});  // what a visit before left
    EXPECT_EQ(LoadVillageBlock(c.bytes), c.loads);
    EXPECT_EQ(StageVisit.stage, c.visit.stage);
    EXPECT_EQ(FinishedBuildCount, c.visit.finishedBuilds);
    EXPECT_EQ(StageVisit.questDone, c.visit.questDone);
    EXPECT_EQ(StageVisit.eventOver, c.visit.eventOver);
  }
}

// The quests of stages 6 and 19 are given on a visit until it answers them,
// once however often the story runs; Orbus comes out for his only while it
// is unanswered.
TEST_F(StoryRun, AStagesQuestIsGivenOnceUntilAnswered) {
  using C = TVillageCreature;
  const auto quests = [](const Ref<C>& c) {
    int n = 0;
    for (const Ref<TCreatureNeed>& need : c->needs) n += need->id == C::QUEST;
    return n;
  };
  const struct {
    int stage, id;
    int answered;
  } cases[] = {{6, C::Nameless_id, 0}, {6, C::Nameless_id, 1}, {19, C::Orbus_id, 0}, {19, C::Orbus_id, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage) + (c.answered ? " answered" : " not answered"));
    level_->Stage = c.stage;
    VillageScreen->Load(StageIsland(c.stage));
    EraseVillage();
    const Ref<C> who = C::CreateRandom(c.stage == 6 ? C::GREEN : C::ORBUS, "who");
    who->ID = c.id;
    who->x = 300.0f;
    StageVisit.stage = c.stage;
    StageVisit.questDone = c.answered;
    VillageStory.RunStageScript(c.stage);
    VillageStory.RunStageScript(c.stage);
    EXPECT_EQ(quests(who), c.answered ? 0 : 1);
    EXPECT_EQ(NeedAdded, c.answered ? 0 : 1);
    if (c.stage == 19) EXPECT_EQ(who->x, c.answered ? 300.0f : -270.0f) << "Orbus comes out for the quest";
    TDialogVillage::Clear();
  }
}

// A story character a stage makes (the Nameless One, the yeti) is made once,
// however often the stage's story runs: a continued visit already has it.
TEST_F(StoryRun, AStagesCharacterIsMadeOnceOverItsVisits) {
  using C = TVillageCreature;
  const struct {
    int stage, id;
  } cases[] = {{6, C::Nameless_id}, {25, C::Yeti_id}, {28, C::Yeti_id}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    level_->Stage = c.stage;
    VillageScreen->Load(StageIsland(c.stage));
    EraseVillage();
    for (int visit = 0; visit < 2; ++visit) VillageStory.RunStageScript(c.stage);
    int n = 0;
    for (const Ref<C>& v : VillageCreatures) n += v->ID == c.id;
    EXPECT_EQ(n, 1);
    TDialogVillage::Clear();
  }
}

// The first stages' hints make the button they point at blink: PLAY when the
// first villager stops (stage 1), and on the second visit, after the hint at
// BUILD (which blinks of itself while something is affordable), the upgrade
// dialog's build button once BUILD opens it; a hint that leaves stops its blink.
TEST_F(StoryRun, TheHintsMakeTheirButtonsBlink) {
  auto waitForHint = [this](int id) {
    for (int i = 0; i < 20000; ++i) {
      if (TutorialHint->id == id && TutorialHint->state == 1) return true;
      Frame();
    }
    return false;
  };
  level_->Stage = 1;
  VillageScreen->Load(TVillageMode::DESERT);
  VillageScreen->SetHided(0);
  ASSERT_TRUE(waitForHint(1));
  const Ref<TPanel> panel = VillageScreen->Panel;
  EXPECT_NE(panel->Button_PLAY->blink, 0) << "PLAY blinks";
  panel->DePress(TPanel::Button_PLAY_ID);
  for (int i = 0; i < 2000 && level_->started == 0; ++i) Frame();
  ASSERT_EQ(level_->started, 1);
  EXPECT_EQ(panel->Button_PLAY->blink, 0) << "the hint left with the press";

  level_->Stage = 2;
  VillageScreen->Load(TVillageMode::DESERT);
  VillageScreen->SetHided(0);
  ASSERT_TRUE(waitForHint(3));
  PlayerState->money = 100000;
  VillageScreen->UpgradeDialog->PrepareUpgrades();
  VillageScreen->Panel->DePress(TPanel::Button_BUILD_ID);
  ASSERT_TRUE(waitForHint(4));
  EXPECT_NE(VillageScreen->UpgradeDialog->Build->blink, 0) << "the dialog's build button blinks";
}

// A hint at the panel leaves as the panel slides out on PLAY: the one at
// PLAY (first visit) fades, the one at BUILD (second visit, nothing to buy,
// so PLAY goes on) slides out and is over, and the next stage's BUILD does
// not bring the build dialog's hint.
TEST_F(StoryRun, AHintAtThePanelLeavesWithItOnPlay) {
  const auto inManager = [](const TWidget* w) {
    for (const Ref<TWidget>& x : WidgetManager->WidgetsList)
      if (x.get() == w) return true;
    return false;
  };
  const auto closeDialogs = [] {
    for (const Ref<TWidget>& w : Snapshot(WidgetManager->WidgetsList))
      if (auto* d = dynamic_cast<TDialogVillage*>(w.get()); d && d->Started) d->DePress(TDialogVillage::ButtonClose_ID);
  };
  const struct {
    int stage, hint;
  } cases[] = {{1, 1}, {2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    level_->Stage = c.stage;
    PlayerState->money = 0;
    VillageScreen->Load(TVillageMode::DESERT);
    VillageScreen->SetHided(0);
    const Ref<TPanel> panel = VillageScreen->Panel;
    for (int i = 0; i < 20000 && !(TutorialHint->id == c.hint && TutorialHint->state == 1 && panel->Arrived &&
                                   VillageScreen->UserInputEnable && !VillageDialogActive);
         ++i)
      Frame();
    ASSERT_EQ(TutorialHint->id, c.hint);
    const Ref<TArrow> arrow = TutorialHint->Arrow;
    ASSERT_TRUE(arrow && inManager(arrow.get()));
    const int before = level_->started;
    panel->DePress(TPanel::Button_PLAY_ID);
    for (int i = 0; i < 2000 && panel->Visible; ++i) Frame();
    ASSERT_FALSE(panel->Visible) << "the panel never slid out";
    EXPECT_FALSE(inManager(arrow.get())) << "the arrow stays as the panel has gone";
    EXPECT_FALSE(inManager(arrow->HelpText.get())) << "its text stays";
    for (int i = 0; i < 2000 && level_->started == before; ++i) Frame();
    ASSERT_GT(level_->started, before);
  }
  level_->Stage = 3;
  PlayerState->money = 100000;
  VillageScreen->SetHided(0);
  const Ref<TPanel> panel = VillageScreen->Panel;
  for (int i = 0; i < 5000 && !(panel->Arrived && VillageScreen->UserInputEnable && !VillageDialogActive); ++i) {
    Frame();
    closeDialogs();
  }
  panel->DePress(TPanel::Button_BUILD_ID);
  for (int i = 0; i < 200; ++i) Frame();
  ASSERT_TRUE(VillageScreen->UpgradeDialog->Visible);
  EXPECT_FALSE(TutorialHint->Arrow && inManager(TutorialHint->Arrow.get())) << "a hint in the build dialog";
}

}  // namespace
