// The step works on a copy of the world that it keeps in order from step to
// step. Whatever the game changes between steps (through the lists or by hand
// on the objects' own fields) must show in the next step exactly as if the
// copy were made afresh: each edit below runs in two engines, one of which
// is made to copy afresh before every step, and every position must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "framework/core/core_globals.h"
#include "framework/core/frame_clock.h"
#include "framework/core/numeric.h"
#include "physics/physics_globals.h"
#include "physics/vec8.h"
#include "scenes/physics_scenes.h"

using namespace kelp;
using namespace scenes;

namespace {

// Moves the Groups list's change count without changing the list, so the
// engine cannot keep its copy's order.
void ForceFreshCopy(TPhysEngine& e) {
  auto dummy = New<TPhysEngine_Group>();
  e.Groups.AddLast(dummy);
  e.Groups.Remove(dummy);
}

Ref<TPhysEngine_Group> GroupAt(TPhysEngine& e, size_t i) { return e.Groups.ValueAt(i); }

struct Edit {
  const char* what;
  std::function<void(TPhysEngine&)> apply;
};

}  // namespace

TEST(StepCopy, EditsBetweenStepsShowAsInAFreshCopy) {
  ResetCoreGlobals();
  ResetPhysicsGlobals();
  const Edit edits[] = {
      {"nothing", [](TPhysEngine&) {}},
      {"a particle placed by hand", [](TPhysEngine& e) { GroupAt(e, 3)->frstp->Position(300, 100); }},
      {"masses, radii and pins set by hand",
       [](TPhysEngine& e) {
         auto p = GroupAt(e, 4)->frstp;
         p->mass = 3;
         p->nxt->radius = 20;
         GroupAt(e, 5)->frstp->static_ = 1;
       }},
      {"a group scaled", [](TPhysEngine& e) { GroupAt(e, 6)->Scale(1.3f); }},
      {"a constraint's end changed by hand",
       [](TPhysEngine& e) { GroupAt(e, 7)->frstc->p2 = GroupAt(e, 8)->frstp; }},
      {"a particle moved to another group's chain by hand",
       [](TPhysEngine& e) {
         auto from = GroupAt(e, 9), to = GroupAt(e, 10);
         auto p = from->frstp;
         from->frstp = p->nxt;
         p->nxt = nullptr;
         p->grp = to.get();
         auto last = to->frstp;
         while (last->nxt) last = last->nxt;
         last->nxt = p;
       }},
      {"a group taken out and put back",
       [](TPhysEngine& e) {
         auto g = GroupAt(e, 2);
         e.Groups.Remove(g);
         e.Groups.AddLast(g);
       }},
      {"a constraint taken out of the list by hand",
       [](TPhysEngine& e) { e.Constraints.Remove(GroupAt(e, 11)->frstc); }},
      {"glue made and a particle removed by the game",
       [](TPhysEngine& e) {
         auto g = GroupAt(e, 12), h = GroupAt(e, 13);
         if (auto c = TPhysEngine_Constraint::Create(g.get(), g->frstp, h->frstp, &e)) c->temporary = 1;
         GroupAt(e, 14)->frstp->nxt->Remove();
       }},
      {"the floor raised and a wall moved into the boxes",
       [](TPhysEngine& e) {
         e.Statics.First()->Move(0, -30);
         e.Statics.ValueAt(2)->Move(-40, 0);
       }},
      {"a ledge added across the boxes",
       [](TPhysEngine& e) { TPhysEngine_Static::Create(200, 380, 330, 420, 0.5f, 3, 1, &e); }},
      {"a box added and one removed",
       [](TPhysEngine& e) {
         Box(e, 260, 100);
         GroupAt(e, 1)->Remove();
       }},
  };
  for (const Edit& edit : edits) {
    GameTime = 1000;
    auto kept = BoxField(30, kPlayColumns);
    auto fresh = BoxField(30, kPlayColumns);
    for (int step = 0; step < 120; ++step) {
      if (step == 60) {
        edit.apply(*kept);
        edit.apply(*fresh);
      }
      ForceFreshCopy(*fresh);
      GameTime += 18;
      kept->Update(1.0f);
      fresh->Update(1.0f);
      ASSERT_TRUE(BitEqual(State(*kept), State(*fresh))) << edit.what << " at step " << step;
    }
    EXPECT_EQ(kept->Constraints.Count(), fresh->Constraints.Count()) << edit.what;
    EXPECT_EQ(TemporaryCount(*kept), TemporaryCount(*fresh)) << edit.what;
  }
  ResetCoreGlobals();
}

// Where the processor has AVX the step takes particles eight at a time
// (the pair lanes, Verlet, the relaxation's corrections); without it four at
// a time or one at a time. Both give the same sums: pinned, weightless,
// resting and just-collided bodies, bodies on and beside statics, moves long
// and short, a count that is no multiple of eight, and a blast.
TEST(StepCopy, EightLanesAgreeWithFewer) {
  if (!vec8::Wide()) GTEST_SKIP() << "no AVX here";
  ResetCoreGlobals();
  ResetPhysicsGlobals();
  auto build = [] {
    auto e = BoxField(13, kPlayColumns);
    TPhysEngine_Static::Create(300, 200, 420, 260, 0.3f, 4, 1, e.get());
    const float at[][2] = {{250, 548}, {600, 300}, {195, 400}, {320, 235}, {400, 100}, {450, 120}, {500, 540}, {560, 200}};
    int k = 0;
    for (const auto& a : at) {
      auto p = Lone(*e, a[0], a[1], 6.0f + static_cast<float>(k));
      p->ox = p->x - static_cast<float>(k % 3) * 4.0f;  // moving, some fast
      p->oy = p->y + (k % 2 ? 0.05f : 20.0f);
      if (k == 1) p->static_ = 1;
      if (k == 2) p->mass = 0;
      if (k == 3) p->col_occured = 1, p->col_friction = 0.6f;
      if (k == 4) p->inactive = 1;
      ++k;
    }
    return e;
  };
  GameTime = 1000;
  auto wide = build(), narrow = build();
  ASSERT_NE(wide->Particles.Count() % 8, 0u);
  for (int step = 0; step < 200; ++step) {
    GameTime += 18;
    if (step == 120) {
      TForce::Create(380, 450, 150, 210, 30, wide.get(), 0);
      TForce::Create(380, 450, 150, 210, 30, narrow.get(), 0);
    }
    wide->Update(1.0f);
    vec8::ForceNarrow(true);
    narrow->Update(1.0f);
    vec8::ForceNarrow(false);
    ASSERT_TRUE(BitEqual(State(*wide), State(*narrow))) << "step " << step;
  }
  ResetCoreGlobals();
}

namespace {

// The bounding circles as the step refreshes them at its end.
void RefreshBounds(TPhysEngine& e) {
  float minx = 0, maxx = 0, miny = 0, maxy = 0;
  for (const auto& g : e.Groups) {
    if (const TPhysEngine_Particle* p = g->frstp.get()) {
      minx = p->x - p->radius, maxx = p->x + p->radius, miny = p->y - p->radius, maxy = p->y + p->radius;
      for (p = p->nxt.get(); p; p = p->nxt.get()) {
        minx = std::min(minx, p->x - p->radius);
        maxx = std::max(maxx, p->x + p->radius);
        miny = std::min(miny, p->y - p->radius);
        maxy = std::max(maxy, p->y + p->radius);
      }
    }
    g->centerx = Int((minx + maxx) * 0.5f);
    g->centery = Int((miny + maxy) * 0.5f);
    const float w = maxx - minx, h = maxy - miny;
    g->radius = std::max(0.5f * std::sqrt(w * w + h * h), static_cast<float>(g->centery) - miny);
  }
}

// The constraint list and every group's chain, by names and lengths.
std::vector<std::string> Layout(const TPhysEngine& e) {
  std::vector<std::string> out;
  std::map<const TPhysEngine_Group*, size_t> index;
  for (const auto& g : e.Groups) index.emplace(g.get(), index.size());
  for (const auto& c : e.Constraints) {
    uint32_t bits;
    std::memcpy(&bits, &c->length, sizeof bits);
    out.push_back(std::to_string(index[c->grp]) + ":" + c->name + " " + c->p1->name + "-" + c->p2->name + " " +
                  std::to_string(bits) + (c->temporary ? " glue" : ""));
  }
  for (const auto& g : e.Groups) {
    out.push_back("chain " + std::to_string(index[g.get()]));
    for (auto c = g->frstc.get(); c; c = c->nxt.get()) out.push_back(c->name);
  }
  return out;
}

}  // namespace

// The step in one call gives the world its phases give called one by one
// (with the bounding circles refreshed as the step does): the positions, the
// constraint list's order and every group's chain and names. The call keeps
// an index of where glue goes and lets dropped glue leave its chain at its
// end; the phases walk the lists at once. A pile that makes and drops glue
// every step.
TEST(StepCopy, TheStepGivesWhatItsPhasesGiveOneByOne) {
  ResetCoreGlobals();
  ResetPhysicsGlobals();
  GameTime = 1000;
  auto whole = BoxField(60, kPlayColumns), phases = BoxField(60, kPlayColumns);
  size_t glueChanges = 0;
  for (int step = 0; step < 220; ++step) {
    GameTime += 18;
    const size_t before = TemporaryCount(*whole);
    whole->Update(1.0f);
    phases->Verlet(1.0f);
    phases->SatisfyConstraints(1.0f);
    phases->ParticleCollisions();
    phases->UpdateForces();
    RefreshBounds(*phases);
    glueChanges += TemporaryCount(*whole) != before;
    ASSERT_TRUE(BitEqual(State(*whole), State(*phases))) << "step " << step;
    ASSERT_EQ(Layout(*whole), Layout(*phases)) << "step " << step;
  }
  EXPECT_GT(glueChanges, 10u);
  ResetCoreGlobals();
}
