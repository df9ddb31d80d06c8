// Stage 16's parasites as a player meets them, headless on the authored
// village with its pictures: the pointer is moved and the button held
// through the game's mouse. The last parasite walks back into the cave and
// the story goes on, also when it stood at the cave's mouth under the pointer
// or rode a villager there; parasites cleared while a capture's news is still
// to come, or while the hurry sign shows, leave PLAY free; and over seeds and
// players' habits no visit of the stage waits for ever.
#include <string>

#include "parasite_player.h"
#include "village/nodes.h"

namespace kelp::story_run {
namespace {

// ---- the last parasite at the cave's mouth

struct LastOne {
  const char* name;
  bool rides;  // on a villager standing there; else the pointer rests on it
};

void PrintTo(const LastOne& c, std::ostream* os) { *os << c.name; }

class LastParasite : public ParasitePlayer, public testing::WithParamInterface<LastOne> {};

TEST_P(LastParasite, WalksIntoTheCaveAndTheStoryGoesOn) {
  ToParasites(16, 7);
  // The node at the cave's mouth, nearest to the cave's own spot as well.
  const Ref<TNode> mouth = TNode::Find(275, 128);
  ASSERT_TRUE(mouth);
  ASSERT_EQ(TNode::Find(255, 116), mouth);
  const Ref<C> last = Parasites().front();
  AllBut(last);
  const auto standAtMouth = [&](const Ref<C>& c) {
    c->StopMoving();
    c->x = 275.0f;
    c->y = 128.0f;
    c->CurrentNode = mouth;
  };
  standAtMouth(last);
  LastInfectionTime = GameTime;  // no villager is chosen meanwhile
  if (GetParam().rides) {
    Ref<C> victim;
    for (const Ref<C>& c : VillageCreatures)
      if (c->creature_color != C::PARAZITE && c->ID < 1000 && !c->hided && !c->in_da_house) {
        victim = c;
        break;
      }
    ASSERT_TRUE(victim);
    standAtMouth(victim);
    victim->AddParazite(last);
    Ticks(3);
    ASSERT_EQ(victim->ParaziteOnBoard, last) << "it rides its victim";
  }
  PointAt(*last);
  Ticks(3);
  if (!GetParam().rides) {
    ASSERT_EQ(HoverCreature, last) << "the pointer rests on it";
  }
  ClickOff(last, 3);
  ASSERT_EQ(VillageScreen->ParaziteMode, 0) << "the presses ended the parasites";
  ASSERT_TRUE(Dialog(1043));
  ASSERT_GE(RunUntil([] { return !Dialog(1043); }, 3000), 0) << "dialog 1043 never ended";
  const int frames = RunUntil([] { return Dialog(1044) != nullptr; }, 1000);
  EXPECT_GE(frames, 0) << "the parasite never went in: no dialog 1044";
  EXPECT_LE(frames, 300);
  EXPECT_FALSE(VillageCreatures.Contains(last.get()));
  EXPECT_GE(RunUntil(StoryOver, 3000), 0) << "the player never had the village back";
  EXPECT_EQ(VillageScreen->Panel->Button_PLAY->locked, 0);
}

INSTANTIATE_TEST_SUITE_P(Stage16, LastParasite,
                         testing::Values(LastOne{"UnderThePointer", false}, LastOne{"RidingAVillager", true}),
                         [](const testing::TestParamInfo<LastOne>& info) { return std::string(info.param.name); });

// ---- the parasites gone before a step of the mode has come

struct EarlyEnd {
  const char* name;
  bool hurry;  // the hurry sign shows; else a capture's news is still to come
  uint32_t seed;
};

void PrintTo(const EarlyEnd& c, std::ostream* os) { *os << c.name; }

class EndBeforeItsSteps : public ParasitePlayer, public testing::WithParamInterface<EarlyEnd> {};

TEST_P(EndBeforeItsSteps, PlayIsFreeOnceTheStoryEnds) {
  ToParasites(16, GetParam().seed);
  const Ref<C> last = Parasites().front();
  AllBut(last);
  if (GetParam().hurry) {
    // The sign of the mode's start still stands: the player has not pressed yet.
    const Ref<THurry> sign = LiveVisual<THurry>();
    ASSERT_TRUE(sign);
    ClickOff(last, 2);
    ASSERT_EQ(VillageScreen->ParaziteMode, 0);
    ASSERT_FALSE(sign->Death) << "the parasites went while the sign showed";
  } else {
    ASSERT_GE(RunUntil([] { return CaptureDialogShown != 0; }, 3000), 0) << "no villager was caught";
    const Ref<TDialogVillage> news = Dialog(1042);
    ASSERT_TRUE(news);
    for (const Ref<C>& p : Parasites()) ClickOff(p, 2);
    ASSERT_EQ(VillageScreen->ParaziteMode, 0);
    ASSERT_LT(GameTime, news->birthtime) << "the parasites went while the news was still to come";
  }
  ASSERT_GE(RunUntil(StoryOver, 6000), 0) << "the player never had the village back";
  EXPECT_EQ(VillageScreen->Panel->Button_PLAY->locked, 0);
  EXPECT_EQ(VillageScreen->Panel->Button_TROPHY->locked, 0);
}

INSTANTIATE_TEST_SUITE_P(Stage16, EndBeforeItsSteps,
                         testing::Values(EarlyEnd{"ACapturesNewsToCome", false, 1}, EarlyEnd{"TheHurrySign", true, 11}),
                         [](const testing::TestParamInfo<EarlyEnd>& info) { return std::string(info.param.name); });

// ---- whole visits

class Visits : public ParasitePlayer, public testing::WithParamInterface<Habit> {};

TEST_P(Visits, ReachesItsLevel) {
  EXPECT_GE(Play(16, GetParam(), 30000), 0) << "the visit waited for ever";
  EXPECT_TRUE(sawParasites_);
  EXPECT_TRUE(seen_.count(1044)) << "the last parasite never went in";
}

INSTANTIATE_TEST_SUITE_P(Stage16, Visits,
                         testing::Values(
                             // name, seed, pace, rests, waits for news, skips, nearest
                             Habit{"QuickResting", 1, 3, true, false, true, false},
                             Habit{"SlowPointerLeaves", 2, 8, false, false, false, false},
                             Habit{"NearestPointerLeaves", 3, 4, false, false, true, true},
                             // the last one clicked as it stands at the cave's mouth
                             Habit{"NearestResting", 5, 6, true, false, true, true},
                             Habit{"NearestResting", 21, 6, true, false, true, true},
                             Habit{"NearestQuickNoSkip", 160, 2, true, false, false, true},
                             // the last two cleared right after a capture
                             Habit{"WaitsForNews", 1, 3, true, true, true, false},
                             Habit{"WaitsForNewsPointerLeaves", 9, 2, false, true, false, false},
                             Habit{"WaitsForNewsNearest", 14, 4, true, true, true, true}),
                         [](const testing::TestParamInfo<Habit>& info) {
                           return std::string(info.param.name) + "_seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace kelp::story_run
