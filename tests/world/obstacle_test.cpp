// Destructible obstacles: gathered from the world's statics and pictures,
// damaged by explosions (every static in reach), showing damage frames,
// bursting once at 0, and the ray's choice of the segment it meets first.
#include "reset_rooms.h"
#include "world/obstacle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/color.h"
#include "framework/core/debug_output.h"
#include "framework/core/frame_clock.h"
#include "framework/core/random.h"
#include "framework/files/pak.h"
#include "framework/media/particles.h"
#include "framework/media/visuals.h"
#include "physics/engine.h"
#include "platform/image.h"
#include "play/game.h"
#include "world/game_interface.h"
#include "play/player.h"
#include "test_env.h"
#include "world/handle.h"
#include "world/resource_bindings.h"
#include "world/world.h"

namespace {

using namespace kelp;

// Fills a w by h PNG with one opaque color and saves it; a failed save is a fatal failure that
// returns only from this helper, so the calling test keeps running.
void WritePicture(const std::string& path, int w, int h) {
  platform::Pixmap p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.WritePixel(x, y, 0xFF806040u);
  ASSERT_TRUE(platform::SavePixmapPNG(p, path));
}

// Each test starts from fresh play rooms with a fixed clock and seed, level 5, the three brick
// effects set, and a player whose claw connector stands at (300, 30).
class Obstacle : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetPlayRooms();
    GameTime = 1000000;
    SeedRnd(4);
    World = New<TWorld>();
    GameScreen = New<TGame>();
    // Level 5 is the level the first two BurstEffect cases expect; that test changes it per case.
    GameScreen->Level = 5;
    GameInterface = New<TGameInterface>();
    EffectBrick1 = New<TEffect>();
    EffectBrick2 = New<TEffect>();
    EffectBrick3 = New<TEffect>();
    Player = New<TPlayer>();
    Player->Handle = New<THandle>();
    Player->Handle->Connector = New<TPhysEngine_Particle>();
    // The claw's x of 300 is the column the ray tests cast down; they move it to 260 and 100
    // later.
    Player->Handle->Connector->x = 300;
    Player->Handle->Connector->y = 30;
  }
  void TearDown() override { testsupport::ResetPlayRooms(); }

  // Makes a static in the world's engine tagged with an obstacle id, hit points and a parasite
  // flag; Load finds obstacles only through these tags on the engine's statics.
  static Ref<TPhysEngine_Static> Piece(float x1, float y1, float x2, float y2, int id, int hp = 0, int parazite = 0) {
    auto s = TPhysEngine_Static::Create(x1, y1, x2, y2, 1, 2, 1, World->Physics.get());
    s->obstacle = id;
    s->hp = hp;
    s->Parazite = static_cast<uint8_t>(parazite);
    return s;
  }

  // An obstacle of its own, with a picture and two damage frames of its size.
  static Ref<TObstacle> Shown(int id, int parazite = 0) {
    // The picture goes into WorldImages so tests can see a burst take it out, and the damage
    // frames are built directly with four frames for a parasite and two otherwise, the counts Load
    // accepts.
    Ref<TObstacle> o = TObstacle::Create(id);
    o->Parazite = parazite;
    o->Image = New<TWorldImage>();
    WorldImages.AddLast(o->Image);
    o->Anim = platform::CreateImage(8, 8, parazite ? 4 : 2, 0);
    return o;
  }

  // Each chip burst adds an emitter to the game interface, so this count measures how many bursts
  // a hit made.
  static size_t Emitters() { return GameInterface->Emitters.Count(); }
};

// Load builds one obstacle per positive id, takes its hit points from its statics, and pairs it
// with the picture tagged with that id plus the frames picture named with _anim beside it.
TEST_F(Obstacle, LoadGathersTheStaticsAndPicturesOfEachId) {
  testenv::TempDir dir;
  const std::string wall = dir.path() + "/wall.png", tower = dir.path() + "/tower.png";
  // The frames picture is twice the picture's width, so it holds two frames of 40.
  WritePicture(wall, 40, 20);
  WritePicture(dir.path() + "/wall_anim.png", 80, 20);
  WritePicture(tower, 30, 30);
  WritePicture(dir.path() + "/tower_anim.png", 60, 30);  // a parasite needs four frames
  const auto a1 = Piece(200, 300, 260, 300, 1);
  const auto a2 = Piece(200, 320, 260, 320, 1, 14);
  const auto b = Piece(400, 300, 420, 350, 2, 0, 1);
  // Ids 0 and -3 are not obstacle ids, so these statics form no obstacle whatever their hit
  // points.
  Piece(100, 100, 150, 100, 0, 30);
  Piece(100, 150, 150, 150, -3, 30);
  const auto wallImage = TWorldImage::Create(wall, 230, 310);
  ASSERT_TRUE(wallImage);
  wallImage->obstacle = 1;
  const auto towerImage = TWorldImage::Create(tower, 410, 320);
  ASSERT_TRUE(towerImage);
  towerImage->obstacle = 2;
  // An untagged picture, which must not be taken by any obstacle.
  TWorldImage::Create(wall, 50, 50);

  // Load has to drop this stale obstacle; otherwise obstacle 1 would show three statics instead of
  // two.
  TObstacle::Create(1)->Statics.AddLast(Piece(0, 0, 10, 0, 0));  // left from an earlier level
  TObstacle::Load();
  ASSERT_EQ(Obstacles.Count(), 2u);
  const Ref<TObstacle> one = TObstacle::Search(1), two = TObstacle::Search(2);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->Statics.Count(), 2u);
  // The 14 comes from a2; a1, with 0, does not lower it.
  EXPECT_EQ(one->hp, 14);
  EXPECT_EQ(one->max_hp, 14);
  EXPECT_EQ(one->Image, wallImage);
  ASSERT_TRUE(one->Anim);
  EXPECT_EQ(one->Anim->Frames(), 2);
  EXPECT_EQ(one->Anim->Width(), 40);
  EXPECT_EQ(two->Parazite, 1);
  // None of the statics of id 2 give hit points, so it gets 10.
  EXPECT_EQ(two->hp, 10);
  EXPECT_EQ(two->Image, towerImage);
  EXPECT_EQ(two->Anim, nullptr) << "two frames are too few for a parasite obstacle";
  EXPECT_EQ(ParaziteObstacleLeft, 1);
  EXPECT_EQ(TObstacle::Search(0), nullptr);
  EXPECT_EQ(TObstacle::Search(-3), nullptr);
  (void)a1;
  (void)a2;
  (void)b;
}

// Damage frames that cannot be used leave the obstacle without them, and
// the line says why: too few frames in a picture that reads, a picture that
// is there but damaged, nothing for one that is not there (it is optional).
TEST_F(Obstacle, DamageFramesThatCannotBeUsedSayWhy) {
  // Each case rewrites or removes the frames picture beside the same wall picture and checks the
  // one line Load writes for it.
  testenv::TempDir dir;
  const std::string wall = dir.path() + "/wall.png", frames = dir.path() + "/wall_anim.png";
  WritePicture(wall, 40, 20);
  const struct {
    const char* name;
    int width;     // of the frames' picture, 0: none
    bool damaged;  // bytes in its middle changed
    const char* said;
  } cases[] = {
      {"too few", 40, false, " holds too few damage frames"},
      {"damaged", 80, true, " is damaged"},
      {"missing", 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing first means each case starts without frames, and the missing case stays without
    // them.
    std::filesystem::remove(frames);
    if (c.width) WritePicture(frames, c.width, 20);
    if (c.damaged) {
      std::string bytes = testenv::ReadFile(frames);
      // Inverts the 16 bytes around the middle of the file and leaves its start as written.
      for (size_t i = bytes.size() / 2 - 8; i < bytes.size() / 2 + 8; ++i) bytes[i] = static_cast<char>(~bytes[i]);
      testenv::WriteFile(frames, bytes);
    }
    // Clears the previous case's pictures so Load pairs obstacle 1 with this case's picture only.
    TWorldImage::Clear();
    Piece(200, 300, 260, 300, 1, 14);
    const auto image = TWorldImage::Create(wall, 230, 310);
    ASSERT_TRUE(image);
    image->obstacle = 1;
    std::vector<std::string> said;
    // Only lines starting with "[TObstacle" are kept, and the earlier hook is restored right after
    // Load so other output is left alone.
    const DebugOutputHook before = SetDebugOutputHook([&](const std::string& m) {
      if (m.rfind("[TObstacle", 0) == 0) said.push_back(m);
    });
    TObstacle::Load();
    SetDebugOutputHook(before);
    ASSERT_TRUE(TObstacle::Search(1));
    EXPECT_EQ(TObstacle::Search(1)->Anim, nullptr);
    if (*c.said)
      EXPECT_EQ(said, std::vector<std::string>{"[TObstacle ERROR : Load] " + frames + c.said});
    else
      EXPECT_TRUE(said.empty()) << said.front();
  }
}

// Without a parasite, three stages: 0 down to hp 6, 1 at 5 and 4, 2 at 3 and below, negatives
// included; with one, five stages, one step for every two points from 8 down to 2.
TEST_F(Obstacle, DamageFramesFollowTheHitPoints) {
  struct Case {
    int parazite, hp, stage;
  };
  const Case cases[] = {{0, 10, 0}, {0, 6, 0},  {0, 5, 1}, {0, 4, 1}, {0, 3, 2}, {0, 0, 2},
                        {0, -4, 2}, {1, 10, 0}, {1, 9, 0}, {1, 8, 1}, {1, 7, 1}, {1, 6, 2},
                        {1, 5, 2},  {1, 4, 3},  {1, 3, 3}, {1, 2, 4}, {1, 0, 4}};
  Ref<TObstacle> o = TObstacle::Create(1);
  for (const Case& c : cases) {
    o->Parazite = c.parazite;
    o->hp = c.hp;
    EXPECT_EQ(o->DamageStage(), c.stage) << "parazite " << c.parazite << " hp " << c.hp;
  }
}

// The picture hides at hp 5 without a parasite (stage 1) but only at hp 6 with one (stage 2), one
// stage later.
TEST_F(Obstacle, HitsHideThePictureWhereTheDamageFramesTakeOver) {
  struct Case {
    int parazite;
    int lastWhole;  // the lowest hit points that still show the picture
  };
  for (const Case c : {Case{0, 6}, Case{1, 7}}) {
    SCOPED_TRACE(c.parazite);
    TObstacle::Clear();
    const Ref<TObstacle> o = Shown(3, c.parazite);
    o->Statics.AddLast(Piece(300, 400, 360, 400, 3));
    while (o->hp > c.lastWhole) TObstacle::Hit(330, 400, 20, 1);
    EXPECT_EQ(o->Image->hided, 0);
    TObstacle::Hit(330, 400, 20, 1);
    EXPECT_EQ(o->Image->hided, 1);
  }
}

TEST_F(Obstacle, WithoutDamageFramesThePictureStaysWholeUntilTheBurst) {
  const Ref<TObstacle> o = Shown(3);
  o->Anim = nullptr;
  const Ref<TWorldImage> image = o->Image;
  o->Statics.AddLast(Piece(300, 400, 360, 400, 3));
  // Nine hits take the default 10 down to 1; the tenth bursts the obstacle.
  for (int i = 0; i < 9; ++i) TObstacle::Hit(330, 400, 20, 1);
  EXPECT_EQ(image->hided, 0);
  EXPECT_EQ(o->hp, 1);
  TObstacle::Hit(330, 400, 20, 1);
  EXPECT_TRUE(o->Removed());
  EXPECT_FALSE(WorldImages.Contains(image.get()));
}

// The blast at y 415 lies 15 from both lower lines and far from the one at y 100, so two statics
// take 1 each: 10 becomes 8.
TEST_F(Obstacle, AnExplosionReachingTwoStaticsDealsDoubleDamage) {
  const Ref<TObstacle> o = TObstacle::Create(2);
  o->Statics.AddLast(Piece(300, 400, 360, 400, 2));
  o->Statics.AddLast(Piece(300, 430, 360, 430, 2));
  o->Statics.AddLast(Piece(500, 100, 560, 100, 2));
  TObstacle::Hit(330, 415, 40, 1);
  EXPECT_EQ(o->hp, 8);
  EXPECT_EQ(Emitters(), 2u) << "a burst of chips where the blast cuts each line";
  // The reach is strict: a circle just touching the box of the static misses.
  TObstacle::Hit(330, 360, 38, 1);  // the box of the upper line starts at y 398
  EXPECT_EQ(o->hp, 8);
  // With radius 38.5 the circle reaches y 398.5, past the box's top, so this hit lands: 8 becomes
  // 7.
  TObstacle::Hit(330, 360, 38.5f, 1);
  EXPECT_EQ(o->hp, 7);
}

// Both statics are reached while hp is 1; the burst must still happen once and take the statics,
// the picture and the obstacle away.
TEST_F(Obstacle, AnObstacleBurstsOnceAndLeavesTheEngine) {
  const Ref<TObstacle> o = Shown(4);
  const Ref<TWorldImage> image = o->Image;
  const auto s1 = Piece(300, 400, 360, 400, 4), s2 = Piece(300, 430, 360, 430, 4);
  o->Statics.AddLast(s1);
  o->Statics.AddLast(s2);
  o->hp = 1;
  // The engine's count before the hit, so the two statics' removal can be measured.
  const size_t statics = World->Physics->Statics.Count();
  TObstacle::Hit(330, 415, 40, 1);
  EXPECT_TRUE(o->Removed());
  EXPECT_TRUE(Obstacles.IsEmpty());
  EXPECT_EQ(World->Physics->Statics.Count(), statics - 2);
  EXPECT_TRUE(o->Statics.IsEmpty());
  EXPECT_FALSE(WorldImages.Contains(image.get()));
  EXPECT_EQ(Emitters(), 1u + 3 * 2) << "the chips of one hit and three bursts per static, once";
  // A second Remove after the burst makes no more bursts.
  o->Remove();
  EXPECT_EQ(Emitters(), 7u);
}

// Update counts the one parasite obstacle; the hit of 10 against its default 10 bursts it and the
// count drops straight away.
TEST_F(Obstacle, TheLastParasiteObstacleGoingOpensTheWayToWinning) {
  const Ref<TObstacle> o = TObstacle::Create(5);
  o->Parazite = 1;
  o->Statics.AddLast(Piece(300, 400, 360, 400, 5));
  TObstacle::Update();
  EXPECT_EQ(ParaziteObstacleLeft, 1);
  TObstacle::Hit(330, 400, 10, 10);
  EXPECT_EQ(ParaziteObstacleLeft, 0) << "known at once, without a frame drawn";
}

TEST_F(Obstacle, TheBurstEffectDependsOnTheKindAndTheLevel) {
  struct Case {
    int level, id, parazite;
    // A pointer to the global Ref, so each case names which of the three effects it expects.
    const Ref<TEffect>* effect;
  };
  // Parasites always get the third brick; otherwise level 5 gives the second, level 60 the first
  // for id 6 and the second for id 5, and level 66 the first for id 2.
  const Case cases[] = {{5, 1, 0, &EffectBrick2},  {5, 1, 1, &EffectBrick3},  {60, 6, 0, &EffectBrick1},
                        {60, 5, 0, &EffectBrick2}, {60, 6, 1, &EffectBrick3}, {66, 2, 0, &EffectBrick1}};
  for (const Case& c : cases) {
    GameScreen->Level = c.level;
    Ref<TObstacle> o = TObstacle::Create(c.id);
    o->Parazite = c.parazite;
    EXPECT_EQ(o->BurstEffect(), *c.effect) << c.level << " " << c.id << " " << c.parazite;
  }
}

// At x 300 the high segment lies at y 310 and the low one at 400; a segment counts only when it
// meets the claw's column above the limit, so 310 itself finds nothing.
TEST_F(Obstacle, TheRayMeetsTheHighestSegmentUnderTheClawAboveItsLimit) {
  const Ref<TObstacle> o = TObstacle::Create(1), p = TObstacle::Create(2);
  const auto low = Piece(250, 400, 350, 400, 1);
  const auto high = Piece(280, 300, 320, 320, 2);
  const auto aside = Piece(400, 100, 500, 100, 2);
  o->Statics.AddLast(low);
  p->Statics.AddLast(high);
  p->Statics.AddLast(aside);
  struct Case {
    float limit;
    Ref<TPhysEngine_Static> expected;
  };
  // Limit 350 still finds the high segment at 310 and never the low one at 400.
  for (const Case& c : {Case{10000, high}, Case{350, high}, Case{310, nullptr}, Case{100, nullptr}}) {
    EXPECT_EQ(TObstacle::RayHit(c.limit), c.expected) << c.limit;
  }
  // At x 260 only the low segment spans the column; at 100 none does, and without a handle there
  // is no claw to cast from.
  Player->Handle->Connector->x = 260;
  EXPECT_EQ(TObstacle::RayHit(10000), low);
  Player->Handle->Connector->x = 100;
  EXPECT_EQ(TObstacle::RayHit(10000), nullptr);
  Player->Handle = nullptr;
  EXPECT_EQ(TObstacle::RayHit(10000), nullptr);
}

}  // namespace
