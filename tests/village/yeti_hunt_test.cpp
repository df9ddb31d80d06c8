// The snow village's parasites and the yeti that hunts them, as a player
// meets them, headless on the authored village with its pictures. A parasite
// the yeti ends while it rides a villager, or heads for one, leaves no
// villager frozen: the ride runs its course (the villager turns), and once
// the last parasite is gone every victim has its mind back; and over seeds
// and players' habits a visit of stage 28 or 33 reaches its level with no
// villager frozen.
#include <string>
#include <tuple>

#include "framework/core/numeric.h"
#include "parasite_player.h"
#include "village/nodes.h"

namespace kelp::story_run {
namespace {

// Ordinary villagers with no mind of their own: only a parasite's victims are so.
std::vector<Ref<TVillageCreature>> Frozen() {
  std::vector<Ref<TVillageCreature>> out;
  for (const Ref<TVillageCreature>& c : VillageCreatures)
    if (c->ID < 1000 && c->creature_color != TVillageCreature::PARAZITE && c->Brainless) out.push_back(c);
  return out;
}

class YetiHunt : public ParasitePlayer {
 protected:
  // The yeti's next decision is a hunt, and its nearest parasite is `p`.
  void SetOn(const Ref<C>& p) {
    const Ref<C> yeti = C::SearchByID(C::Yeti_id);
    ASSERT_TRUE(yeti) << "no yeti in the village";
    yeti->OnStopCode = 0;
    yeti->StopMoving();
    HuntedParazite = nullptr;
    yeti->x = p->x + 2.0f;
    yeti->y = p->y;
    yeti->CurrentNode = TNode::Find(Int(yeti->x), Int(yeti->y));
    yeti->last_descision_time = GameTime - 100000;
    LastHuntTime = GameTime - 5000;
  }
};

// ---- one ride the yeti ends

struct Ride {
  const char* name;
  bool heading;  // the parasite is on its way to the villager; else it rides it
  bool last;     // the last parasite of the village
};

void PrintTo(const Ride& r, std::ostream* os) { *os << r.name; }

class YetiEndsARide : public YetiHunt, public testing::WithParamInterface<Ride> {};

TEST_P(YetiEndsARide, NoVillagerIsLeftFrozen) {
  const Ride& r = GetParam();
  ToParasites(28, 3);
  Point(400.0f, 40.0f);  // the pointer in the sky, hovering nobody
  LastInfectionTime = GameTime;  // no villager is chosen meanwhile
  ASSERT_TRUE(InfectedCreatures.IsEmpty());
  Ref<C> p = Parasites().front();
  if (r.last) AllBut(p);
  ASSERT_EQ(C::ParaziteCount(), r.last ? 1 : 12);
  // The villager: far from the parasite when it heads there, else where it stands.
  Ref<C> victim;
  for (const Ref<C>& c : VillageCreatures)
    if (c->creature_color != C::PARAZITE && c->ID < 1000 && !c->hided && !c->in_da_house &&
        (!r.heading || std::hypot(c->x - p->x, c->y - p->y) > 200.0f)) {
      victim = c;
      break;
    }
  ASSERT_TRUE(victim) << "nobody out to ride";
  if (!r.heading) {
    p->StopMoving();
    p->x = victim->x;
    p->y = victim->y;
  }
  victim->AddParazite(p);
  Ticks(3);
  if (r.heading) {
    ASSERT_TRUE(p->Moving && !victim->ParaziteOnBoard) << "on its way";
  } else {
    ASSERT_EQ(victim->ParaziteOnBoard, p) << "riding";
  }
  SetOn(p);
  // Only the village holds it from here, as in the game.
  const WeakRef<C> prey = p;
  p = nullptr;
  ASSERT_GE(RunUntil([&] { return !VillageCreatures.Contains(prey.lock().get()); }, 600), 0)
      << "the yeti never ended it";
  if (r.last) {
    ASSERT_EQ(VillageScreen->ParaziteMode, 0);
    EXPECT_EQ(victim->Brainless, 0) << "the victim was left without its mind";
    EXPECT_FALSE(InfectedCreatures.Contains(victim.get()));
    EXPECT_FALSE(victim->ParaziteOnBoard);
    EXPECT_FALSE(victim->Parazite_effect) << "the parasite's smoke stays on it";
    EXPECT_TRUE(Frozen().empty());
    EXPECT_GE(RunUntil(StoryOver, 4000), 0) << "the player never had the village back";
    EXPECT_GE(RunUntil([&] { return victim->Moving || victim->in_da_house; }, 2000), 0) << "it never walked again";
  } else {
    // The ride the hunt began runs its course, as a rider clicked off too late would.
    EXPECT_GE(RunUntil([&] { return victim->creature_color == C::PARAZITE; }, 400), 0) << "the victim stays frozen";
    EXPECT_EQ(victim->Brainless, 0);
    EXPECT_FALSE(InfectedCreatures.Contains(victim.get()));
    EXPECT_GE(RunUntil([] { return !InfectedCreatures.IsEmpty(); }, 600), 0) << "no parasite chose another villager";
  }
}

INSTANTIATE_TEST_SUITE_P(Stage28, YetiEndsARide,
                         testing::Values(Ride{"Riding", false, false}, Ride{"Heading", true, false},
                                         Ride{"LastRiding", false, true}, Ride{"LastHeading", true, true}),
                         [](const testing::TestParamInfo<Ride>& info) { return std::string(info.param.name); });

// ---- whole visits

class SnowVisits : public YetiHunt, public testing::WithParamInterface<std::tuple<int, Habit>> {
 protected:
  // Whether the yeti ended a parasite that rode a villager.
  void Watch() override {
    ParasitePlayer::Watch();
    if (HuntedParazite && HuntedParazite->Target.lock()) prey_ = HuntedParazite;
    if (prey_ && !VillageCreatures.Contains(prey_.get())) {
      // Three clicks let go of the victim before the parasite goes; the yeti does not.
      yetiEndedARide_ = yetiEndedARide_ || prey_->Target.lock() != nullptr;
      prey_ = nullptr;
    }
    if (!VillageScreen->ParaziteMode && sawParasites_ && !Frozen().empty()) frozenAfterTheMode_ = true;
  }
  Ref<C> prey_;
  bool yetiEndedARide_ = false;
  bool frozenAfterTheMode_ = false;
};

TEST_P(SnowVisits, ReachItsLevelWithNoVillagerFrozen) {
  const auto& [stage, habit] = GetParam();
  EXPECT_GE(Play(stage, habit, 30000), 0) << "the visit waited for ever";
  EXPECT_TRUE(sawParasites_);
  if (habit.breather) {
    EXPECT_TRUE(yetiEndedARide_) << "the yeti ended no ride: the case is not met";
  }
  EXPECT_FALSE(frozenAfterTheMode_) << "a villager stood frozen after the parasites had gone";
  EXPECT_TRUE(Frozen().empty());
  EXPECT_TRUE(InfectedCreatures.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Snow, SnowVisits,
    testing::Values(
        // stage, then the habit: name, seed, pace, rests, waits for news, skips, nearest, breather;
        // a player who leaves the yeti time to hunt
        std::tuple{28, Habit{"Watches", 6, 3, true, false, true, true, 400}},
        std::tuple{28, Habit{"WatchesLong", 2, 3, true, false, true, true, 600}},
        std::tuple{28, Habit{"WatchesPointerLeaves", 3, 4, false, false, true, true, 300}},
        std::tuple{28, Habit{"WatchesFirstSeen", 4, 3, true, false, true, false, 500}},
        std::tuple{33, Habit{"Watches", 1, 3, true, false, true, true, 400}},
        std::tuple{33, Habit{"WatchesLong", 2, 3, true, false, true, true, 600}},
        std::tuple{33, Habit{"WatchesPointerLeaves", 3, 4, false, false, true, true, 300}},
        std::tuple{33, Habit{"WatchesFirstSeen", 15, 3, true, false, true, false, 500}},
        // one who leaves it nothing
        std::tuple{28, Habit{"Quick", 5, 3, true, false, true, true, 0}},
        std::tuple{33, Habit{"Quick", 5, 3, true, false, true, true, 0}}),
    [](const testing::TestParamInfo<std::tuple<int, Habit>>& info) {
      return "Stage" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name + "_seed" +
             std::to_string(std::get<1>(info.param).seed);
    });

}  // namespace
}  // namespace kelp::story_run
