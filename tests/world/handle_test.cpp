// The crane claw: made from its two group files, it follows its steered
// connector, reaches to a held box with its arcs and lets the box go when it
// drifts too far; it sparks only when fast.
#include <cmath>
#include <vector>

#include "draw_probe.h"
#include "framework/core/geometry.h"
#include "framework/core/random.h"
#include "level_scene.h"
#include "reset_rooms.h"
#include "scenes/level_scenes.h"
#include "world/effects/flash.h"
#include "world/effects/ray.h"
#include "world/game_interface.h"
#include "world/resource_bindings.h"

namespace level_test {
namespace {

class Claw : public LevelScene {
 protected:
  void SetUp() override {
    LevelScene::SetUp();
    CopyClaw();
    GameInterface = New<TGameInterface>();
  }

 public:
  // The claw as the player makes it.
  static Ref<THandle> Make() {
    Ref<THandle> h = THandle::Create(270, 32);
    if (h) h->Translate(120, 0);
    return h;
  }
  // One frame of the claw: the player's move, then the physics step.
  static void Step(THandle& h, float dx) {
    GameTime += 18;
    h.Move(dx, 0);
    World->Physics->Update(1.0f);
  }
  static int Flashes() {
    int n = 0;
    for (const auto& v : VisualsList)
      if (As<TFlash>(v)) ++n;
    return n;
  }
  static const TElectroVector& ArcEnd(const TElectro& e) { return *e.Vertices.Last(); }
  // The arc's vertices are laid out in whole steps from its start toward the
  // target; the last stops within one step of it.
  static bool Reaches(const TElectro& e, float tx, float ty) {
    const TElectroVector& a = *e.Vertices.First();
    const TElectroVector& z = *e.Vertices.Last();
    const float step = Distance(a.x, a.y, tx, ty) / static_cast<float>(e.Vertices.Count());
    return Distance(z.x, z.y, tx, ty) <= step + static_cast<float>(e.Vertices.Count());
  }
};

TEST_F(Claw, HangsFromItsConnectorOnTheRail) {
  Ref<THandle> h = Make();
  ASSERT_TRUE(h);
  EXPECT_EQ(World->Physics->Groups.Count(), 2u);
  EXPECT_FLOAT_EQ(h->Connector->x, 390);
  EXPECT_FLOAT_EQ(h->Connector->y, 32);
  EXPECT_EQ(h->Connector->static_, 1);
  EXPECT_FLOAT_EQ(h->RightCablePart->x, 390);
  EXPECT_FLOAT_EQ(h->RightCablePart->y, 32);
  EXPECT_EQ(h->RightCablePart->static_, 1);
  EXPECT_FLOAT_EQ(h->LeftCablePart->x, 200);
  EXPECT_FLOAT_EQ(h->LeftCablePart->y, 0);
  EXPECT_EQ(h->LeftCablePart->static_, 1);
  EXPECT_LT(h->LeftClaw->x, h->RightClaw->x);
  EXPECT_GT(h->LeftClaw->y, h->Connector->y);
  EXPECT_EQ(h->Color, ColorWhite);
  EXPECT_EQ(ElectroList.Count(), 2u);

  h->Remove();
  EXPECT_TRUE(World->Physics->Groups.IsEmpty());
  EXPECT_TRUE(World->Physics->Particles.IsEmpty());
  EXPECT_TRUE(ElectroList.IsEmpty());
  h->Remove();  // twice does no harm
}

TEST_F(Claw, MissingFilesOrParticlesMakeNoClaw) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;  // null: the file is missing
  };
  const Case cases[] = {
      {"no cable", "data/world/cable.xml", nullptr},
      {"no claw", "data/world/handle.xml", nullptr},
      {"a claw without its connector", "data/world/handle.xml",
       "<group><particle x=\"0\" y=\"0\"/><particle x=\"5\" y=\"0\"/></group>"},
      {"a cable without its moving end", "data/world/cable.xml",
       "<group><particle x=\"0\" y=\"0\"/><particle x=\"5\" y=\"0\"/></group>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CopyClaw();
    if (c.text)
      testenv::WriteFile(Here(c.file), c.text);
    else
      fs::remove(Here(c.file));
    EXPECT_FALSE(Make());
    EXPECT_TRUE(World->Physics->Groups.IsEmpty()) << "nothing is left in the engine";
    EXPECT_TRUE(World->Physics->Particles.IsEmpty());
  }
}

TEST_F(Claw, FollowsItsSteeredConnector) {
  Ref<THandle> h = Make();
  ASSERT_TRUE(h);
  for (int i = 0; i < 20; ++i) Step(*h, 6);
  EXPECT_FLOAT_EQ(h->Connector->x, 510);
  EXPECT_FLOAT_EQ(h->RightCablePart->x, 510);
  EXPECT_LT((h->LeftClaw->x + h->RightClaw->x) / 2, 510) << "the tips swing behind";
  for (int i = 0; i < 1500; ++i) Step(*h, 0);
  EXPECT_NEAR((h->LeftClaw->x + h->RightClaw->x) / 2, 510, 3);
  EXPECT_NEAR(h->LeftClaw->y, 110, 3);
}

TEST_F(Claw, HoldsABoxAndLetsItGoWhenItDrifts) {
  Ref<THandle> h = Make();
  ASSERT_TRUE(h);
  TPhysEngine_Static::Create(190, 560, 570, 560, 0.8f, 2, 1, World->Physics.get());
  for (int i = 0; i < 300; ++i) Step(*h, 0);
  Ref<TBlock> box = scenes::MakeBox({.x = 390, .y = 140, .released = false});
  h->ElectroBlock = box;

  // Held: the player pins the box's top corners under the tips every frame.
  auto pin = [&] {
    box->UpLeft->static_ = box->UpRight->static_ = 1;
    box->UpLeft->Position(h->LeftClaw->x, h->LeftClaw->y + 12);
    box->UpRight->Position(h->RightClaw->x, h->RightClaw->y + 12);
  };
  for (int i = 0; i < 60; ++i) {
    pin();
    Step(*h, i < 30 ? 3 : 0);
  }
  ASSERT_EQ(h->ElectroBlock.lock(), box);
  pin();
  h->Move(0, 0);  // the arcs follow the claw and the box as they are now
  EXPECT_TRUE(Reaches(*h->LeftElectro, box->UpLeft->x, box->UpLeft->y + 10));
  EXPECT_TRUE(Reaches(*h->RightElectro, box->UpRight->x, box->UpRight->y + 10));

  // Let go: the box falls, and the link breaks once, further than 130 away.
  box->UpLeft->static_ = box->UpRight->static_ = 0;
  GameInterface->Emitters.Clear();
  EffectElectro = New<TEffect>();
  int brokeAt = -1;
  for (int i = 0; i < 200; ++i) {
    Step(*h, 0);
    if (brokeAt < 0 && !h->ElectroBlock.lock()) brokeAt = i;
  }
  ASSERT_GE(brokeAt, 0);
  EXPECT_GT(Distance(box->Center->x, box->Center->y, (h->LeftClaw->x + h->RightClaw->x) / 2,
                     (h->LeftClaw->y + h->RightClaw->y) / 2),
            130);
  int bursts = 0;  // the box's dust where it meets the floor goes there too
  for (const Ref<TEmitter>& e : GameInterface->Emitters) bursts += e->Config == EffectElectro;
  EXPECT_EQ(bursts, 2) << "one electric burst at each corner, once";
  // Without a box the arcs cross under the claw again.
  h->Move(0, 0);
  const float mx = (h->LeftClaw->x + h->RightClaw->x) / 2;
  const float my = (h->LeftClaw->y + h->RightClaw->y) / 2;
  EXPECT_TRUE(Reaches(*h->LeftElectro, mx + 10, my + 40));
  EXPECT_TRUE(Reaches(*h->RightElectro, mx - 10, my + 40));
}

TEST_F(Claw, SparksOnlyWhenMovingFast) {
  Ref<THandle> h = Make();
  ASSERT_TRUE(h);
  struct Case {
    float dx;
    bool sparks;
  };
  for (const Case c : {Case{4, false}, Case{-4.9f, false}, Case{10, true}, Case{-5, true}}) {
    SCOPED_TRACE(c.dx);
    VisualsList.Clear();
    GameInterface->Emitters.Clear();
    for (int i = 0; i < 400; ++i) {
      h->Move(c.dx, 0);
      h->Move(-c.dx, 0);  // stays on the rail
    }
    EXPECT_EQ(Flashes() > 0, c.sparks);
    EXPECT_EQ(GameInterface->Emitters.Count() > 0, c.sparks);
  }
}

// |dx| from 5 sparks at 1 in 20 a frame; from 10 a second draw of 1 in 9
// follows a failed first one, about 1 in 6.4 in all.
TEST_F(Claw, FromTenASecondDrawDoublesTheSparks) {
  Ref<THandle> h = Make();
  ASSERT_TRUE(h);
  struct Case {
    float dx;
    int lo, hi;  // bursts in 4000 moves
  };
  for (const Case c : {Case{9.9f, 140, 260}, Case{10, 540, 720}, Case{-10, 540, 720}}) {
    SCOPED_TRACE(c.dx);
    SeedRnd(5);
    GameInterface->Emitters.Clear();
    for (int i = 0; i < 2000; ++i) {
      h->Move(c.dx, 0);
      h->Move(-c.dx, 0);
    }
    const int bursts = static_cast<int>(GameInterface->Emitters.Count());
    EXPECT_GE(bursts, c.lo);
    EXPECT_LE(bursts, c.hi);
  }
}

TEST_F(Claw, TheLinkHoldsAtExactly130AndBreaksBeyondOnce) {
  Ref<THandle> h = Make();
  ASSERT_TRUE(h);
  Ref<TBlock> box = TBlock::Create(390, 240, 0, 0);
  ASSERT_TRUE(box && box->Center);
  struct Case {
    float cx, cy;  // the box's centre, the tips' midpoint at (390, 100)
    bool kept;
  };
  for (const Case c : {Case{390, 230, true}, Case{468, 204, true}, Case{390, 230.01f, false},
                       Case{260, 100.5f, false}}) {
    SCOPED_TRACE(testing::Message() << c.cx << ", " << c.cy);
    h->ElectroBlock = box;
    GameInterface->Emitters.Clear();
    h->LeftClaw->Position(370, 100);
    h->RightClaw->Position(410, 100);
    box->Center->Position(c.cx, c.cy);
    h->Move(0, 0);
    h->Move(0, 0);
    EXPECT_EQ(h->ElectroBlock.lock() == box, c.kept);
    EXPECT_EQ(GameInterface->Emitters.Count(), c.kept ? 0u : 2u) << "one burst at each corner, once";
  }
}

TEST_F(Claw, WhileARayHasItTheArcsStayPut) {
  Ref<THandle> h = Make();
  ASSERT_TRUE(h);
  h->Move(0, 0);
  const int x = ArcEnd(*h->LeftElectro).x, y = ArcEnd(*h->LeftElectro).y;
  h->Ray = New<TRay>();
  for (int i = 0; i < 10; ++i) Step(*h, 4);
  EXPECT_FLOAT_EQ(h->Connector->x, 430);
  EXPECT_EQ(ArcEnd(*h->LeftElectro).x, x);
  EXPECT_EQ(ArcEnd(*h->LeftElectro).y, y);
}

// The cable on the headless canvas: a strip 8 wide along each segment.
class ClawCable : public draw_probe::Canvas {
 protected:
  void SetUp() override {
    testsupport::ResetWorldRooms();
    draw_probe::Canvas::SetUp();
    World = New<TWorld>();
  }
  void TearDown() override {
    testsupport::ResetWorldRooms();
    draw_probe::Canvas::TearDown();
  }
  // A claw with only a white cable, straight down at x from y 100, in links
  // of `step` pixels; `points` is filled with its particles.
  static Ref<THandle> CableDown(float x, int links, float step, std::vector<Ref<TPhysEngine_Particle>>& points) {
    TPhysEngine& e = *World->Physics;
    auto h = New<THandle>();
    h->Cable = TPhysEngine_Group::Create(&e);
    for (int i = 0; i <= links; ++i) {
      points.push_back(TPhysEngine_Particle::Create(h->Cable.get(), x, 100.0f + step * i, &e));
      if (i > 0) TPhysEngine_Constraint::Create(h->Cable.get(), points[i - 1], points[i], &e);
    }
    h->CableTex = draw_probe::Solid(4, 4, 0xFFFFFFFFu);
    return h;
  }
};

TEST_F(ClawCable, ASingleSegmentKeepsItsOwnAngleAtBothEnds) {
  std::vector<Ref<TPhysEngine_Particle>> points;
  auto h = CableDown(200, 1, 200, points);
  h->DrawCable();
  const platform::Pixmap got = Grab();
  // Straight down: the strip is as wide at its ends as in its middle.
  for (int y : {103, 200, 296}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(draw_probe::RGB(got, 197, y), 0xFFFFFFu);
    EXPECT_EQ(draw_probe::RGB(got, 202, y), 0xFFFFFFu);
    EXPECT_FALSE(draw_probe::Lit(got, 194, y));
  }
  EXPECT_TRUE(draw_probe::Lit(got, 206, 200)) << "the shadow, 3 to the right";
  EXPECT_NE(draw_probe::RGB(got, 206, 200), 0xFFFFFFu);
}

// The cable hanging at rest trembles by hundredths of a pixel a step: it is
// drawn where it stood, so that the picture under it is left alone, until it
// has moved a quarter of a pixel. Its edges lie 0.1 px short of a pixel's
// centre, so that a fifth of a pixel would show.
TEST_F(ClawCable, DrawnWhereItStoodUntilItMovesAQuarterPixel) {
  std::vector<Ref<TPhysEngine_Particle>> points;
  auto h = CableDown(200.4f, 2, 100, points);
  const auto drawn = [&] {
    platform::Cls();
    h->DrawCable();
    return Grab();
  };
  const auto move = [&](float dx) {
    for (auto& p : points) p->x += dx;
  };
  const platform::Pixmap first = drawn();
  move(0.2f);
  const platform::Pixmap trembled = drawn();
  move(-0.1f);
  EXPECT_TRUE(draw_probe::Same(drawn(), first)) << "a tenth of a pixel from where it was drawn";
  EXPECT_TRUE(draw_probe::Same(trembled, first)) << "a fifth of a pixel from where it was drawn";
  move(0.2f);
  const platform::Pixmap moved = drawn();
  EXPECT_FALSE(draw_probe::Same(moved, first)) << "three tenths: drawn where it stands";
  move(-0.3f);
  EXPECT_TRUE(draw_probe::Same(drawn(), first)) << "back where it began, three tenths from the last drawing";
}

}  // namespace
}  // namespace level_test
