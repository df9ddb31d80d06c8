// Villagers: the need queue, turning and hopping, the walkability map,
// entering buildings, satisfying every need on a small village with a set
// clock, the script codes on stopping, and ids across a save and restore.
#include <cmath>
#include <map>
#include <set>

#include "village/snapshot.h"
#include "village_fixture.h"

namespace kelp::village_test {
namespace {

using C = TVillageCreature;

// ------------------------------------------------------------------ the queue

using NeedQueue = VillageTest;

// Lists the queued need ids front to back, each followed by a space, for example "5 2 12 4 ".
std::string Queue(const C& c) {
  std::string s;
  for (const Ref<TCreatureNeed>& n : c.needs) s += std::to_string(n->id) + " ";
  return s;
}

TEST_F(NeedQueue, AddNeedPlacesRefusesAndShowsEmotions) {
  const Ref<C> c = C::Create(0, 0, 2, C::RED);
  // A new villager starts with a single need, id 0, which is then cleared so the cases begin from
  // an empty queue.
  EXPECT_EQ(Queue(*c), "0 ") << "a new villager waits with an empty need";
  c->needs.Clear();
  struct Case {
    int id, mode;
    bool added;
    const char* queue;
    int emotion;  // -1: unchanged
  };
  // The traces show how the mode places a need: mode 1 puts it at the front, mode 3 at the back,
  // and mode 2 in between ("2 4 " becomes "2 12 4 "). A need equal to the one at the end it would
  // join is refused, and so is any fifth need.
  const Case cases[] = {
      {C::HOME, 1, true, "2 ", C::HOME},
      {C::HOME, 3, false, "2 ", -1},       // same as the first
      {C::TAVERN, 3, true, "2 4 ", -1},    // no bubble for the tavern
      {C::TAVERN, 1, false, "2 4 ", -1},   // same as the last
      {C::SLEEP, 2, true, "2 12 4 ", C::SLEEP},
      {C::TREES, 1, true, "5 2 12 4 ", C::TREES},
      {C::QUEST, 3, false, "5 2 12 4 ", -1},  // four is full
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.id) + " mode " + std::to_string(k.mode));
    // 99 marks the emotion as untouched, so a case expecting -1 checks that adding this need
    // leaves the emotion as it was.
    c->Emotion = 99;
    EXPECT_EQ(c->AddNeed(k.id, 6000, k.mode) != nullptr, k.added);
    EXPECT_EQ(Queue(*c), k.queue);
    EXPECT_EQ(c->Emotion, k.emotion < 0 ? 99 : k.emotion);
  }
  c->needs.Clear();
  NeedAdded = 0;
  // A quest need added to an empty queue raises NeedAdded, shows the quest emotion, and is stamped
  // WAITING with the current GameTime as its birth time.
  ASSERT_TRUE(c->AddNeed(C::QUEST, 0, 2));
  EXPECT_EQ(NeedAdded, 1);
  EXPECT_EQ(c->Emotion, C::QUEST);
  EXPECT_EQ(c->needs.First()->status, TCreatureNeed::WAITING);
  EXPECT_EQ(c->needs.First()->birthtime, GameTime);
}

// ------------------------------------------------------------------ turning and hopping

using Motion = VillageTest;

TEST_F(Motion, TurnsTheShortWay) {
  const Ref<C> c = C::Create(0, 0, 2, C::RED);
  struct Case {
    float from, to;
    int frames;  // whole frames of 10 degrees
    float end;
  };
  // Turning goes 10 degrees a frame the short way round. 10 to 350 is 20 degrees back, 2 frames;
  // 270 to 90 is 180 degrees, 18 frames; 0 to 450 is 90 degrees, 9 frames; 90 to 95 is under one
  // step and takes 0 frames. Angles are compared mod 360, so ending on 360 matches 0, and the
  // frame count may be one off.
  for (const Case k : {Case{10, 350, 2, 350}, Case{350, 0, 1, 360}, Case{270, 90, 18, 90}, Case{90, 95, 0, 95},
                       Case{0, 450, 9, 90}, Case{-30, 30, 6, 30}}) {
    SCOPED_TRACE(std::to_string(k.from) + " to " + std::to_string(k.to));
    c->angle = k.from;
    c->Turning = 0;
    c->Turn(k.to);
    int frames = 0;
    // The 100-frame cap stops a turn that never finishes from looping for ever.
    while (c->Turning && frames < 100) {
      c->Update(1.0f);
      ++frames;
    }
    EXPECT_NEAR(std::fmod(c->angle, 360.0f), std::fmod(k.end, 360.0f), 0.001f);
    EXPECT_LE(std::abs(frames - k.frames), 1);
  }
}

TEST_F(Motion, AHopEndsWhereItWouldCrossTheGroundWhateverTheFrameStep) {
  // Four frame steps (including fractions and large steps) are crossed with four jump impulses, so
  // the landing is checked for every mix of step size and hop height.
  for (float dt : {1.0f, 0.37f, 1.73f, 3.0f}) {
    for (float impulse : {-0.9f, -1.17f, -1.4f, -2.8f}) {
      SCOPED_TRACE(std::to_string(dt) + " / " + std::to_string(impulse));
      const Ref<C> c = C::Create(0, 600, 2, C::RED);
      c->def_jump_impulse = impulse;
      c->jump_state = 0;
      // From state 0 the first UpdateHop starts a hop (state 1). jump_h is negative above the
      // ground, so it must stay at or below 0 until the hop returns to state 0.
      c->UpdateHop(dt);
      ASSERT_EQ(c->jump_state, 1);
      int frames = 0;
      float lowest = 0;
      while (c->jump_state == 1 && frames < 1000) {
        c->UpdateHop(dt);
        lowest = std::min(lowest, c->jump_h);
        EXPECT_LE(c->jump_h, 0.0f) << "never below the ground";
        ++frames;
      }
      EXPECT_EQ(c->jump_state, 0) << "the hop ended";
      EXPECT_LT(lowest, 0.0f);
      c->Remove();
    }
  }
  // A villager held in state 2, as when carried, keeps its height, and UpdateHop leaves it alone.
  const Ref<C> held = C::Create(0, 0, 2, C::RED);
  held->jump_state = 2;
  held->jump_h = -20;
  held->UpdateHop(1.0f);
  EXPECT_EQ(held->jump_state, 2);
  EXPECT_EQ(held->jump_h, -20);
}

TEST_F(Motion, DirectionFramesAndDepthScale) {
  const Ref<C> c = C::Create(0, 0, 2, C::RED);
  // Splits the angle into 45-degree sectors and shifts by four; the outer + 8 and % 8 keep the
  // result in 0..7. For example 359 is sector 7, and (7 + 4) % 8 = 3; 450 is sector 10, and (10 +
  // 4) % 8 = 6.
  const auto frame = [&](float a) { return ((static_cast<int>(a / 45.0f) + 4) % 8 + 8) % 8; };
  EXPECT_EQ(frame(0), 4);
  EXPECT_EQ(frame(44), 4);
  EXPECT_EQ(frame(45), 5);
  EXPECT_EQ(frame(90), 6);
  EXPECT_EQ(frame(359), 3);
  EXPECT_EQ(frame(450), 6);
  // Update recomputes the scale from y and CurrentVillage. In village 1 it runs 0.7 at y 300, 0.9
  // at 540 and 1.0 at 700. In village 2 it runs 0.6 at y 300, 400/600 at 400 and 0.7 at 600.
  for (const auto& [village, y, scale] :
       {std::tuple{1, 300.0f, 0.7f}, {1, 540.0f, 0.9f}, {1, 700.0f, 1.0f}, {2, 300.0f, 0.6f}, {2, 400.0f, 400.0f / 600}, {2, 600.0f, 0.7f}}) {
    CurrentVillage = village;
    c->y = y;
    c->Update(1.0f);
    EXPECT_NEAR(c->scale, scale, 1e-5) << village << " at " << y;
  }
}

// ------------------------------------------------------------------ walkability

using Walkability = VillageTest;

TEST_F(Walkability, BrightPixelsAreOpenGround) {
  // Per the comments below, a pixel is open when its channel sum is above 60 (0x14 × 3 = 60 is
  // blocked, one more in red is open). A fully transparent pixel is blocked.
  WritePicture(Here("walk.png"), 400, 10, 0, [](int x, int) -> uint32_t {
    if (x < 100) return 0xFF141414;   // 60: blocked
    if (x < 200) return 0xFF151414;   // 61: open
    if (x < 300) return 0x00000000;   // 0: blocked
    return 0xFFFFFFFF;
  });
  ASSERT_TRUE(LoadWalkabilityMap("walk.png"));
  CurrentVillage = 1;
  struct Case {
    int village;
    float x, y;
    int open;
  };
  // Anything off the 400×10 map is blocked (x -5 or 400, y -1 or 10). In village 2 the x is
  // shifted by 374: -224 reads pixel 150 and -24 reads pixel 350, while 50 (424) and -375 (-1)
  // fall off the map.
  for (const Case k : {Case{1, 50, 5, 0}, Case{1, 150, 5, 1}, Case{1, 250, 5, 0}, Case{1, 350, 5, 1},
                       Case{1, -5, 5, 0}, Case{1, 350, 10, 0}, Case{1, 350, -1, 0}, Case{1, 400, 5, 0},
                       Case{2, -224, 5, 1},  // pixel 150
                       Case{2, -24, 5, 1},   // pixel 350
                       Case{2, 50, 5, 0}, Case{2, -375, 5, 0}}) {
    CurrentVillage = k.village;
    EXPECT_EQ(C::CheckWalkability(k.x, k.y), k.open) << k.village << ": " << k.x << ", " << k.y;
  }
}

// Read ahead while a fade hides the change, the map is the one the village's
// showing takes, once; another path, or a second showing, reads its file.
TEST_F(Walkability, AMapReadAheadIsTakenOnceByTheLoadOfItsPath) {
  const auto write = [this](const char* name, uint32_t argb) {
    WritePicture(Here(name), 8, 8, 0, [argb](int, int) { return argb; });
  };
  write("open.png", 0xFFFFFFFF);
  write("shut.png", 0xFF000000);
  CurrentVillage = 1;
  // A second read-ahead of the same path reports false while the first is still waiting to be
  // taken.
  EXPECT_TRUE(ReadWalkabilityMapAhead("open.png"));
  EXPECT_FALSE(ReadWalkabilityMapAhead("open.png")) << "read already";
  write("open.png", 0xFF000000);  // the file changes after the read
  // The first load takes the open map read earlier, even though the file now holds black, and the
  // second load reads the file.
  ASSERT_TRUE(LoadWalkabilityMap("open.png"));
  EXPECT_EQ(C::CheckWalkability(3, 3), 1) << "the map read ahead";
  ASSERT_TRUE(LoadWalkabilityMap("open.png"));
  EXPECT_EQ(C::CheckWalkability(3, 3), 0) << "taken once: the file again";

  // A read-ahead is not taken by a load of another path, and read-ahead of a missing file still
  // succeeds while the load that follows fails.
  EXPECT_TRUE(ReadWalkabilityMapAhead("open.png"));
  ASSERT_TRUE(LoadWalkabilityMap("shut.png"));
  EXPECT_EQ(C::CheckWalkability(3, 3), 0) << "another path reads its own";
  EXPECT_TRUE(ReadWalkabilityMapAhead("none.jpg"));
  EXPECT_FALSE(LoadWalkabilityMap("none.jpg")) << "a missing map read ahead is still missing";
}

TEST_F(Walkability, WithoutAMapOnlyTheWaypointsSurroundingsAreOpen) {
  EXPECT_FALSE(LoadWalkabilityMap("none.jpg"));
  LoadGraph("node 1 100 100 10 0 -\nnode 2 300 100 10 0 shed\n");
  TNode::UpdateGraph();
  // Node 1 has radius 10, so ground is open out to 10 + WalkabilityFallbackMargin from its centre
  // and shut one pixel further. Node 2 belongs to a shed that was never built and gives no open
  // ground.
  EXPECT_EQ(C::CheckWalkability(100, 100), 1);
  EXPECT_EQ(C::CheckWalkability(100 + 10 + WalkabilityFallbackMargin, 100), 1);
  EXPECT_EQ(C::CheckWalkability(100 + 11 + WalkabilityFallbackMargin, 100), 0);
  EXPECT_EQ(C::CheckWalkability(300, 100), 0) << "the node of a building not built";
}

// ------------------------------------------------------------------ a small village

// Six buildings with a door each, on a line of open ground:
//
//  1 --- 2 --- 3 --- 4 --- 9
//  |     |     |     |     |
//  8     5     6     7     10
// school hut  tavern market telescope/tower
class SmallVillage : public VillageTest {
 protected:
  // Writes an upgrades file with six upgrades sharing one picture, and the graph from the diagram
  // above into village 1's folder. Then it loads the village, builds every upgrade at once and
  // sets daytime, so no need waits on construction or on the hour.
  void SetUp() override {
    VillageTest::SetUp();
    WritePicture(Here("pic/b.png"), 20, 10, 0xFF808080);
    std::string tree = "<upgrades>\n";
    for (const char* c : {"hut", "tavern", "market", "school", "telescope", "tower"})
      tree += std::string("<upgrade path=\"pic/b.png\" type=\"") + c + "\" name=\"" + c + "\" px=\"3\" py=\"2\"/>\n";
    std::filesystem::create_directories(Here("data/img/villages/desert"));
    testenv::WriteFile(Here("data/img/villages/desert/upgrades.xml"), tree);
    WriteGraph(Here("data/img/villages/desert/nodes1.dat"),
               "node 1 0 100 2 0 -\nnode 2 100 100 2 0 -\nnode 3 200 100 2 0 -\nnode 4 300 100 2 0 -\n"
               "node 5 100 150 2 0 hut_door\nnode 6 200 150 2 0 tavern_door\nnode 7 300 150 2 0 market_door\n"
               "node 8 0 150 2 0 school_door\nnode 9 400 100 2 0 telescope_door\nnode 10 400 150 2 0 tower_door\n"
               "join 1 2 3 4 9 10\njoin 2 5\njoin 3 6\njoin 4 7\njoin 1 8\n");
    ASSERT_EQ(VillageScreen->Load(1), 1);
    for (const Ref<TUpgrade>& u : Snapshot(Upgrades)) {
      u->BuildStart();
      u->BuildFinish();
    }
    VillageScreen->DayTime = TVillageMode::DAY;
  }
  Ref<TUpgrade> U(const char* n) { return TUpgrade::FindUpgrade(n); }
  // A villager on node 1 whose levels are all low, with an empty queue.
  Ref<C> Quiet(bool settled) {
    const Ref<C> c = C::Create(0, 100, 2, C::BLUE);
    c->CurrentNode = TNode::ById(1);
    for (auto& row : c->all_needs) {
      row[0] = 20;
      row[1] = 0.0f;
    }
    c->needs.Clear();
    if (settled) TUpgrade::SettleCreature(c, U("hut"));
    return c;
  }
  // Runs frames until `done` or `limit` frames; the frames it took, or -1.
  int RunUntil(const std::function<bool()>& done, int limit = 40000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Frames(1);
    }
    return -1;
  }
};

TEST_F(SmallVillage, EveryNeedIsSatisfiedWhereItBelongs) {
  struct Case {
    const char* name;
    int row, need;
    const char* building;  // "" when it is walked off outside
    int day;
  };
  const Case cases[] = {
      {"home", C::HOME_NEED, C::HOME, "hut", TVillageMode::DAY},
      {"sleep", C::SLEEP_NEED, C::SLEEP, "hut", TVillageMode::NIGHT},
      {"beer", C::BEER_NEED, C::TAVERN, "tavern", TVillageMode::DAY},
      {"market", C::MARKET_NEED, C::MARKET, "market", TVillageMode::DAY},
      {"school", C::SCHOOL_NEED, C::SCHOOL, "school", TVillageMode::DAY},
      {"telescope", C::TELESCOPE_NEED, C::TELESCOPE, "telescope", TVillageMode::DAY},
      {"magic", C::MAGIC_NEED, C::MAGIC, "tower", TVillageMode::DAY},
      {"a walk among the trees", C::ENTERTAIN_NEED, C::TREES, "", TVillageMode::DAY},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TVillageCreature::Clear();
    VillageScreen->DayTime = k.day;
    const Ref<C> c = Quiet(true);
    // Only the row under test starts high (80) and keeps rising. Sleep rises faster (0.01 against
    // 0.004).
    c->all_needs[k.row][0] = 80;
    c->all_needs[k.row][1] = k.row == C::SLEEP_NEED ? 0.01f : 0.004f;
    bool entered = false, needed = false;
    const int frames = RunUntil([&] {
      if (c->needs.First() && c->needs.First()->id == k.need) needed = true;
      // For the walk among the trees the building name is empty, no upgrade bears it, and so
      // entered must stay false.
      if (c->in_da_house && c->House() && c->House()->upgrade_name == k.building) entered = true;
      return needed && c->all_needs[k.row][0] <= 10 && !c->in_da_house && c->Emotion == C::HAPPY;
    });
    EXPECT_GE(frames, 0) << "the need is met and the villager is happy and outside again";
    EXPECT_TRUE(needed);
    EXPECT_EQ(entered, k.building[0] != 0);
    EXPECT_LE(c->all_needs[k.row][0], 10.0f);
  }
}

TEST_F(SmallVillage, PublicNeedsComeOnlyToVillagersWithAHome) {
  const Ref<C> homeless = Quiet(false);
  homeless->all_needs[C::BEER_NEED][0] = 90;
  const Ref<C> settled = Quiet(true);
  settled->all_needs[C::BEER_NEED][0] = 90;
  Frames(1);
  // The same beer level of 90 gives a tavern need only to the villager with a home. Clearing the
  // tavern flag in Buildings stops later villagers from getting it.
  EXPECT_EQ(homeless->needs.First()->id, C::EMPTY);
  EXPECT_EQ(settled->needs.First()->id, C::TAVERN);
  VillageScreen->Buildings[TVillageMode::TAVERN] = 0;
  const Ref<C> late = Quiet(true);
  late->all_needs[C::BEER_NEED][0] = 90;
  Frames(1);
  EXPECT_EQ(late->needs.First()->id, C::EMPTY) << "no tavern flag, no tavern need";
}

TEST_F(SmallVillage, AHomelessVillagerClaimsTheNearestHutWithRoomAfterWaiting) {
  const Ref<C> c = Quiet(false);
  c->homeless_time = GameTime;
  // The villager first waits on the square: after 60 frames it still has no home and
  // home_impossible is set. Only then does it take the one hut that has room.
  c->homeless_max = 10000;
  c->all_needs[C::HOME_NEED][0] = 80;
  c->all_needs[C::HOME_NEED][1] = 0.004f;
  Frames(60);
  EXPECT_FALSE(c->Home()) << "it waits on the square first";
  EXPECT_GT(c->home_impossible, 0);
  const int frames = RunUntil([&] { return c->Home() != nullptr; });
  EXPECT_GE(frames, 0);
  EXPECT_EQ(c->Home(), U("hut"));
  EXPECT_TRUE(U("hut")->LivingCreatureList.Contains(c.get()));
}

TEST_F(SmallVillage, ANeedWhoseWalkNeverStartsFailsAfterItsLifetime) {
  // a home without a door: the walk to it cannot start
  WritePicture(Here("pic/shed.png"), 10, 10, 0xFF808080);
  // The shed has no door node in the graph, so a walk home cannot start. Within 2000 frames the
  // home need must turn into UNHAPPY instead of waiting for ever.
  const Ref<TUpgrade> shed = TUpgrade::Create("pic/shed.png", 0, 0);
  shed->class_ = "hut";
  shed->upgrade_name = "shed";
  shed->Hide = 0;
  shed->built = 1;
  const Ref<C> c = Quiet(false);
  TUpgrade::SettleCreature(c, shed);
  c->all_needs[C::HOME_NEED][0] = 80;
  Frames(1);
  ASSERT_EQ(c->needs.First()->id, C::HOME);
  const int frames = RunUntil([&] { return c->needs.First() && c->needs.First()->id == C::UNHAPPY; }, 2000);
  EXPECT_GE(frames, 0) << "not stuck proceeding for ever";
  EXPECT_FALSE(c->in_da_house);
}

TEST_F(SmallVillage, EnteringABuildingByKindAndRoom) {
  const Ref<C> settled = Quiet(true);
  const Ref<C> homeless = Quiet(false);
  const Ref<C> parasite = C::Create(0, 0, 2, C::PARAZITE);
  const Ref<C> yeti = C::Create(0, 0, 2, C::YETI);
  // The codes the test expects from IntoHouse: 0 for refused (no building, or a parasite), 1 for
  // entering a building it may use, 2 for taking a new home, and 3 for the yeti.
  EXPECT_EQ(homeless->IntoHouse(nullptr), 0);
  EXPECT_EQ(parasite->IntoHouse(U("hut")), 0);
  EXPECT_EQ(yeti->IntoHouse(U("hut")), 3);
  EXPECT_EQ(settled->IntoHouse(U("hut")), 1) << "its own home";
  EXPECT_EQ(settled->CurrentNode, TNode::ById(5)) << "it stands in the door";
  EXPECT_EQ(U("hut")->smoke, 1);
  EXPECT_EQ(homeless->IntoHouse(U("hut")), 2) << "a hut with room: a new home";
  // The homeless villager leaves the hut but keeps its home there, so the hut for two stays full
  // and the third villager is refused. Its home need is marked IMPOSSIBLE, stamped with the
  // current time.
  homeless->OuttaHouse();
  const Ref<C> third = Quiet(false);
  third->AddNeed(C::HOME, 6000, 1);
  EXPECT_EQ(third->IntoHouse(U("hut")), 0) << "a hut for two holds two";
  EXPECT_EQ(third->needs.First()->status, TCreatureNeed::IMPOSSIBLE);
  EXPECT_EQ(third->home_impossible, GameTime);
  // Going from the hut into the tavern empties the hut, so its smoke stops. The settled villager
  // plus four more fill the tavern's five places.
  EXPECT_EQ(settled->IntoHouse(U("tavern")), 1) << "a public building: no new home";
  EXPECT_EQ(settled->Home(), U("hut"));
  EXPECT_EQ(U("hut")->smoke, 0) << "the last one left the hut";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Quiet(false)->IntoHouse(U("tavern")), 1);
  EXPECT_EQ(third->IntoHouse(U("tavern")), 0) << "the tavern holds five";
}

TEST_F(SmallVillage, RandomNodeSearchesAlwaysEnd) {
  // a graph with nothing open, one with a single node, and no gathering nodes
  for (const char* graph : {"node 1 0 0 1 0 shed\nnode 2 5 5 1 0 shed\n", "node 1 0 0 1 0 -\n", ""}) {
    SCOPED_TRACE(graph);
    TVillageCreature::Clear();
    LoadGraph(std::string(graph) + "\n");
    TNode::UpdateGraph();
    const Ref<C> c = C::CreateRandom(0, "");
    ASSERT_TRUE(c);
    TUpgrade::SettleCreature(c, U("hut"));
    C::CreateRandom(C::PARAZITE, "");
    Frames(3000);  // every kind of idle walk comes up, and none of them hangs
    // After 3000 frames exactly the two created villagers remain, so no idle walk hung, added
    // anyone or removed anyone.
    EXPECT_EQ(VillageCreatures.Count(), 2u);
  }
}

// ------------------------------------------------------------------ the story's codes

TEST_F(SmallVillage, StoppingRunsTheScriptCode) {
  std::vector<std::string> calls;
  VillageStory.OpenDialog = [&](int id, int delay, int lock) {
    calls.push_back("dialog " + std::to_string(id) + " " + std::to_string(delay) + " " + std::to_string(lock));
  };
  VillageStory.ShowTutorialHint = [&](int id, int x, int y, int) {
    calls.push_back("hint " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y));
  };
  // Every case puts Ell back in the list and unhides it, because code 5 removes it and codes 2, 3
  // and 5 hide it. UserInputEnable starts at 0 so that code 3 switching it on can be seen.
  const Ref<C> ell = Quiet(false), red = Quiet(false);
  ell->ID = C::Ell_id;
  red->ID = C::Red_id;
  struct Case {
    int code;
    bool otherMoving;
    const char* call;
    int hided;
    bool removed;
  };
  // Codes 4 and 8 act as a pair with Red: while Red is moving they do nothing, otherwise they open
  // their dialog and both villagers lose the code. Every code is cleared on Ell after the stop.
  const Case cases[] = {
      {1, false, "dialog 1002 1000 0", 0, false}, {2, false, "", 1, false},
      {3, false, "hint 1 650 520", 1, false},     {4, false, "dialog 1031 500 1", 0, false},
      {4, true, "", 0, false},                    {5, false, "dialog 1044 500 0", 1, true},
      {7, false, "dialog 2002 500 0", 0, false},  {8, false, "dialog 1048 1000 1", 0, false},
      {8, true, "", 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    calls.clear();
    if (!VillageCreatures.Contains(ell.get())) VillageCreatures.AddLast(ell);
    ell->hided = 0;
    red->Moving = k.otherMoving;
    red->OnStopCode = k.code;
    ell->OnStopCode = k.code;
    VillageScreen->UserInputEnable = 0;
    ell->StopMoving();
    EXPECT_EQ(calls.empty() ? "" : calls.front(), k.call);
    EXPECT_EQ(ell->OnStopCode, 0);
    EXPECT_EQ(ell->hided, k.hided);
    EXPECT_EQ(!VillageCreatures.Contains(ell.get()), k.removed);
    if (k.code == 3) {
      EXPECT_EQ(VillageScreen->UserInputEnable, 1);
    }
    if ((k.code == 4 || k.code == 8) && !k.otherMoving) {
      EXPECT_EQ(red->OnStopCode, 0) << "both lose their code";
    }
  }
}

// A story walk that starts on its goal's node has nowhere to go: it has
// arrived, and its code runs on the villager's next step, whether the script
// gave the code before or after sending it, and whatever holds the villager's
// own decisions (the pointer resting on it, a parasite riding its victim).
TEST_F(SmallVillage, AWalkWithNowhereToGoArrivesAndRunsItsCode) {
  std::vector<int> dialogs;
  VillageStory.OpenDialog = [&](int id, int, int) { dialogs.push_back(id); };
  struct Case {
    const char* name;
    bool codeFirst, hovered, brainless;
  };
  const Case cases[] = {{"code after the walk", false, false, false},
                        {"code before the walk", true, false, false},
                        {"under the pointer", false, true, false},
                        {"riding its victim", false, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    dialogs.clear();
    // Each villager starts on node 1, and the goal (5, 96) is nearest to node 1 too, so the walk
    // has already arrived. The code runs within two frames whichever of the four orders or holds
    // applies.
    const Ref<C> c = Quiet(false);  // on node 1 at (0, 100)
    c->Brainless = k.brainless;
    HoverCreature = k.hovered ? c : nullptr;
    if (k.codeFirst) c->OnStopCode = 5;
    c->MoveTo(5, 96);  // nearest to node 1 as well
    if (!k.codeFirst) c->OnStopCode = 5;
    Frames(2);
    EXPECT_EQ(dialogs, std::vector<int>{1044});
    EXPECT_FALSE(VillageCreatures.Contains(c.get())) << "it went in";
    if (VillageCreatures.Contains(c.get())) c->Remove();
  }
  // Of a pair, the one already there waits for the other to come.
  for (const bool codeFirst : {true, false}) {
    SCOPED_TRACE(codeFirst ? "pair, codes first" : "pair, codes after");
    dialogs.clear();
    const Ref<C> ell = Quiet(false), red = Quiet(false);
    ell->ID = C::Ell_id;
    red->ID = C::Red_id;
    // Red starts on node 4 at (300, 100) and must walk to node 1, while Ell is already there. No
    // dialog appears until Red stops; then dialog 1048 opens once.
    red->x = 300;
    red->CurrentNode = TNode::ById(4);
    for (const Ref<C>& c : {ell, red}) {
      c->Brainless = 1;  // as the script holds them
      if (codeFirst) c->OnStopCode = 8;
      c->MoveTo(0, 100);
      if (!codeFirst) c->OnStopCode = 8;
    }
    Frames(2);
    EXPECT_TRUE(dialogs.empty()) << "the other is still on its way";
    EXPECT_GE(RunUntil([&] { return !red->Moving; }, 3000), 0);
    Frames(2);
    EXPECT_EQ(dialogs, std::vector<int>{1048}) << "once, when both stand";
    for (const Ref<C>& c : {ell, red}) c->Remove();
  }
}

TEST_F(SmallVillage, StoryCharactersWalkToTheNodeNearestTheirSpot) {
  const Ref<C> c = Quiet(false);
  c->OnStopCode = 2;
  // (296, 160) is nearest node 7 at (300, 150), the market door. Code 2 hides the villager on
  // arrival, and because the walk ends on a door it goes in.
  c->MoveTo(296, 160);  // nearest: the market door
  EXPECT_EQ(c->TargetNode, TNode::ById(7));
  const int frames = RunUntil([&] { return c->hided == 1; }, 3000);
  EXPECT_GE(frames, 0) << "it arrives and its code hides it";
  EXPECT_TRUE(c->in_da_house) << "a walk that ends on a door goes in";
}

// ------------------------------------------------------------------ ids

TEST_F(SmallVillage, IdsStayUniqueAcrossASaveAndARestore) {
  std::vector<Ref<C>> folk;
  for (int i = 0; i < 6; ++i) folk.push_back(C::CreateRandom(0, ""));
  // The six new villagers take ids 1..6. Removing the second leaves 1, 3, 4, 5 and 6, and Red is
  // added with its fixed id.
  folk[1]->Remove();  // a gap: ids 1, 3, 4, 5, 6 remain
  C::CreateRandom(C::RED, "Red")->ID = C::Red_id;
  struct Record {
    int id, colour;
    float x, y;
  };
  std::vector<Record> save;
  for (const Ref<C>& c : VillageCreatures) save.push_back({c->ID, c->creature_color, c->x, c->y});
  // the restore makes each villager anew and then gives it its saved id
  C::Clear();
  // Each saved villager is rebuilt and then has its id overwritten. Afterwards RestoreIdCounter is
  // expected to set NextCreatureID to 6, and ten more villagers must all get unused ids.
  for (auto it = save.rbegin(); it != save.rend(); ++it) C::Create(it->x, it->y, 2, it->colour)->ID = it->id;
  C::RestoreIdCounter();
  EXPECT_EQ(NextCreatureID, 6);
  for (int i = 0; i < 10; ++i) C::CreateRandom(0, "");
  std::set<int> ids;
  for (const Ref<C>& c : VillageCreatures) EXPECT_TRUE(ids.insert(c->ID).second) << "id " << c->ID << " twice";
  // and even without the counter's repair a new villager never takes a used id
  C::Clear();
  // With the counter not repaired after Clear, the next villager is still expected to skip the id
  // 2 already in use and take 3.
  C::Create(0, 0, 2, 1)->ID = 2;
  EXPECT_EQ(C::Create(0, 0, 2, 1)->ID, 3);
}

}  // namespace
}  // namespace kelp::village_test
