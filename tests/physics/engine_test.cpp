#include "physics/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/core/core_globals.h"
#include "framework/core/frame_clock.h"
#include "physics/contacts.h"
#include "physics/effects_hook.h"
#include "physics/physics_globals.h"
#include "scenes/physics_scenes.h"

using namespace kelp;
using namespace scenes;

namespace {

class Physics : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCoreGlobals();
    ResetPhysicsGlobals();
    GameTime = 1000;
  }
  void TearDown() override {
    ResetPhysicsGlobals();
    ResetCoreGlobals();
  }
  TPhysEngine e;
};

bool Joined(const TPhysEngine& e, const TPhysEngine_Particle* a, const TPhysEngine_Particle* b) {
  for (const auto& c : e.Constraints)
    if ((c->p1.get() == a && c->p2.get() == b) || (c->p1.get() == b && c->p2.get() == a)) return true;
  return false;
}

// Glue at each particle: the temporary constraints that end at it.
size_t GlueAt(const TPhysEngine_Particle& p) {
  size_t n = 0;
  for (const auto& k : p.joints) n += k.constraint->temporary;
  return n;
}

size_t MostGlue(const TPhysEngine& e) {
  size_t most = 0;
  for (const auto& p : e.Particles) most = std::max(most, GlueAt(*p));
  return most;
}

// Writes down what the engine reports, in order.
struct Recorder : ContactListener {
  struct Report {
    char kind;  // 'L'anded, 'T'ouched, 'S'tatic
    const void* first;
    const void* second;
    float gap;  // for landings: the distance of the pair's first particles when told
  };
  std::vector<Report> reports;
  void Landed(TPhysEngine_Group& g, TPhysEngine_Group& h) override {
    const float gap = h.frstp->x - g.frstp->x;
    reports.push_back({'L', &g, &h, gap});
  }
  void Touched(const Ref<TPhysEngine_Group>& g, const Ref<TPhysEngine_Group>& h) override {
    reports.push_back({'T', g.get(), h.get(), 0});
  }
  void HitStatic(TPhysEngine_Group& g, TPhysEngine_Static& s) override { reports.push_back({'S', &g, &s, 0}); }
  size_t Count(char kind, const void* first, const void* second) const {
    size_t n = 0;
    for (const auto& r : reports) n += r.kind == kind && r.first == first && r.second == second;
    return n;
  }
};

}  // namespace

TEST_F(Physics, FreshEngineAndClearWorldSwapTheStopLimitsAndKeepForces) {
  EXPECT_FLOAT_EQ(e.STOPLIMIT, 0.1f);
  EXPECT_FLOAT_EQ(e.COLSTOPLIMIT, 0.05f);
  EXPECT_EQ(e.ITERATIONS, 1);
  EXPECT_FLOAT_EQ(e.GRAVITY, 100.0f);
  EXPECT_FLOAT_EQ(e.TIMESTEP, 0.05f);

  auto g = TPhysEngine_Group::Create(&e);
  auto a = TPhysEngine_Particle::Create(g.get(), 0, 0, &e);
  auto b = TPhysEngine_Particle::Create(g.get(), 10, 0, &e);
  TPhysEngine_Constraint::Create(g.get(), a, b, &e);
  TPhysEngine_Static::Create(0, 0, 1, 1, 1, 1, 1, &e);
  TForce::Create(0, 0, 10, 10, 100, &e, 1);
  e.GRAVITY = 5;
  e.GRAVITYX = 3;
  e.ITERATIONS = 4;
  e.SLEEPMODE = 1;
  e.RANGEWIDTH = 7;

  e.ClearWorld();
  EXPECT_FLOAT_EQ(e.STOPLIMIT, 0.05f);
  EXPECT_FLOAT_EQ(e.COLSTOPLIMIT, 0.1f);
  EXPECT_FLOAT_EQ(e.GRAVITY, 100.0f);
  EXPECT_EQ(e.ITERATIONS, 1);
  EXPECT_EQ(e.SLEEPMODE, 0);
  EXPECT_FLOAT_EQ(e.GRAVITYX, 3.0f);
  EXPECT_EQ(e.RANGEWIDTH, 7);
  EXPECT_EQ(e.Groups.Count() + e.Particles.Count() + e.Constraints.Count() + e.Statics.Count(), 0u);
  EXPECT_EQ(e.Forces.Count(), 1u);
}

TEST_F(Physics, CreateRefusesNullsSelfJoinsAndDuplicates) {
  auto g = TPhysEngine_Group::Create(&e);
  auto a = TPhysEngine_Particle::Create(g.get(), 0, 0, &e);
  auto b = TPhysEngine_Particle::Create(g.get(), 3, 4, &e);
  EXPECT_EQ(TPhysEngine_Group::Create(nullptr), nullptr);
  EXPECT_EQ(TPhysEngine_Particle::Create(nullptr, 0, 0, &e), nullptr);
  EXPECT_EQ(TPhysEngine_Particle::Create(g.get(), 0, 0, nullptr), nullptr);
  EXPECT_EQ(TPhysEngine_Static::Create(0, 0, 1, 1, 1, 1, 1, nullptr), nullptr);
  EXPECT_EQ(TForce::Create(0, 0, 1, 1, 1, nullptr, 0), nullptr);
  EXPECT_EQ(TPhysEngine_Constraint::Create(g.get(), a, a, &e), nullptr);
  EXPECT_EQ(TPhysEngine_Constraint::Create(g.get(), a, nullptr, &e), nullptr);
  EXPECT_EQ(TPhysEngine_Constraint::Create(nullptr, a, b, &e), nullptr);

  auto c = TPhysEngine_Constraint::Create(g.get(), a, b, &e);
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->length, 5.0f);
  EXPECT_EQ(c->ctype, TPhysEngine::PULLPUSH);
  EXPECT_EQ(TPhysEngine_Constraint::Create(g.get(), a, b, &e), nullptr);
  EXPECT_EQ(TPhysEngine_Constraint::Create(g.get(), b, a, &e), nullptr);
  c->Remove();
  EXPECT_NE(TPhysEngine_Constraint::Create(g.get(), b, a, &e), nullptr);
}

TEST_F(Physics, NamesAreMadeUniqueWithinTheGroup) {
  auto g = TPhysEngine_Group::Create(&e);
  auto g2 = TPhysEngine_Group::Create(&e);
  auto a = TPhysEngine_Particle::Create(g.get(), 0, 0, &e);
  auto b = TPhysEngine_Particle::Create(g.get(), 1, 0, &e);
  auto c = TPhysEngine_Particle::Create(g.get(), 2, 0, &e);
  auto other = TPhysEngine_Particle::Create(g2.get(), 2, 0, &e);
  EXPECT_EQ(a->name, "particle");
  EXPECT_EQ(b->name, "particle(2)");
  EXPECT_EQ(c->name, "particle(3)");
  EXPECT_EQ(other->name, "particle");
  b->Rename("particle");
  EXPECT_EQ(b->name, "particle(2)");  // its own name is free again
  c->Rename("particle(2)");
  EXPECT_EQ(c->name, "particle(2)(2)");
  EXPECT_EQ(TPhysEngine_Particle::Find(g.get(), "particle(2)"), b);
  EXPECT_EQ(TPhysEngine_Particle::Find(g.get(), "nope"), nullptr);
  EXPECT_EQ(TPhysEngine_Particle::Find(nullptr, "particle"), nullptr);

  auto c1 = TPhysEngine_Constraint::Create(g.get(), a, b, &e);
  auto c2 = TPhysEngine_Constraint::Create(g.get(), a, c, &e);
  EXPECT_EQ(c1->name, "constraint");
  EXPECT_EQ(c2->name, "constraint(2)");
  EXPECT_EQ(TPhysEngine_Constraint::Find(g.get(), "constraint(2)"), c2);
  g->Rename("particle");  // groups take any name
  EXPECT_EQ(TPhysEngine_Group::Find("particle", &e), g);
  EXPECT_EQ(TPhysEngine_Group::Find("group", &e), g2);
}

// Glue broken and made again goes to the end of the chain under the numbers
// freed, behind a higher number that stayed: the next name still passes them
// all, and no two constraints of the group share one.
TEST_F(Physics, NamesStayUniqueWhenAHigherNumberComesFirstInTheChain) {
  auto g = TPhysEngine_Group::Create(&e);
  std::vector<Ref<TPhysEngine_Particle>> ps;
  for (int i = 0; i < 20; ++i) ps.push_back(TPhysEngine_Particle::Create(g.get(), static_cast<float>(i), 0, &e));
  std::vector<Ref<TPhysEngine_Constraint>> cs;
  for (int i = 1; i <= 14; ++i) cs.push_back(TPhysEngine_Constraint::Create(g.get(), ps[0], ps[i], &e));
  ASSERT_EQ(cs.back()->name, "constraint(14)");
  for (int n = 11; n <= 13; ++n) {  // constraint(11) .. (13) break and are made again
    cs[n - 1]->Remove();
    cs[n - 1] = TPhysEngine_Constraint::Create(g.get(), ps[0], ps[n], &e);
    EXPECT_EQ(cs[n - 1]->name, "constraint(" + std::to_string(n) + ")");
  }
  auto next = TPhysEngine_Constraint::Create(g.get(), ps[0], ps[15], &e);
  EXPECT_EQ(next->name, "constraint(15)");
  std::vector<std::string> names;
  for (auto c = g->frstc.get(); c; c = c->nxt.get()) names.push_back(c->name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());

  // A chain of more than sixty: the number freed is found past them.
  for (int i = 20; i < 80; ++i) ps.push_back(TPhysEngine_Particle::Create(g.get(), static_cast<float>(i), 0, &e));
  for (int i = 16; i < 70; ++i) cs.push_back(TPhysEngine_Constraint::Create(g.get(), ps[1], ps[i], &e));
  auto c65 = TPhysEngine_Constraint::Find(g.get(), "constraint(65)");
  ASSERT_NE(c65, nullptr);
  c65->Remove();
  EXPECT_EQ(TPhysEngine_Constraint::Create(g.get(), ps[2], ps[3], &e)->name, "constraint(65)");
}

// Only name, name(2) .. name(n) written plainly count as taken: a leading
// zero, a number below two, anything around the brackets or another name
// does not; a number past 63 is found all the same.
TEST_F(Physics, NamesTakenByHandCountOnlyInTheirPlainForm) {
  struct Case {
    const char* what;
    std::vector<std::string> names;  // of the constraints already in the chain
    const char* next;
  };
  std::vector<std::string> upTo63 = {"constraint"};
  for (int n = 2; n <= 63; ++n) upTo63.push_back("constraint(" + std::to_string(n) + ")");
  const Case cases[] = {
      {"free plain name", {"constraint(2)"}, "constraint"},
      {"first number", {"constraint"}, "constraint(2)"},
      {"gap", {"constraint", "constraint(2)", "constraint(10)"}, "constraint(3)"},
      {"not numbers", {"constraint", "constraint(02)", "constraint(1)", "constraint(0)", "constraint(2x)"},
       "constraint(2)"},
      {"not this name", {"constraint", "Constraint(2)", "constrainx(2)", "constraint(2", "constraint2)"},
       "constraint(2)"},
      {"longer", {"constraint", "constraint(2)(2)", "constraint(100)", "constraint(-2)"}, "constraint(2)"},
      {"past the word", upTo63, "constraint(64)"},
  };
  for (const Case& c : cases) {
    TPhysEngine w;
    auto g = TPhysEngine_Group::Create(&w);
    auto hub = TPhysEngine_Particle::Create(g.get(), 0, 0, &w);
    for (const std::string& name : c.names) {
      auto other = TPhysEngine_Particle::Create(g.get(), 1, 0, &w);
      TPhysEngine_Constraint::Create(g.get(), hub, other, &w)->name = name;
    }
    auto last = TPhysEngine_Particle::Create(g.get(), 2, 0, &w);
    EXPECT_EQ(TPhysEngine_Constraint::Create(g.get(), hub, last, &w)->name, c.next) << c.what;
  }
}

// A constraint leaves its group's chain wherever it stands, whatever left
// or joined the chain before it, and the chain keeps its order.
TEST_F(Physics, ConstraintsLeaveTheirChainInAnyOrder) {
  struct Case {
    const char* what;
    std::vector<int> steps;  // k: the k-th constraint made leaves; -1: one more is made
  };
  const Case cases[] = {
      {"from the head", {0, 1, 2, 3}},
      {"from the tail", {5, 4, 3}},
      {"the middle, then those on either side", {2, 3, 1}},
      {"between new ones", {5, -1, 4, -1, 6, 0, 7}},
      {"all, then new ones", {0, 1, 2, 3, 4, 5, -1, -1, 7}},
  };
  for (const Case& c : cases) {
    TPhysEngine w;
    auto g = TPhysEngine_Group::Create(&w);
    auto hub = TPhysEngine_Particle::Create(g.get(), 0, 0, &w);
    std::vector<Ref<TPhysEngine_Constraint>> made, chain;
    auto make = [&] {
      auto other = TPhysEngine_Particle::Create(g.get(), 1, 0, &w);
      made.push_back(TPhysEngine_Constraint::Create(g.get(), hub, other, &w));
      chain.push_back(made.back());
    };
    for (int i = 0; i < 6; ++i) make();
    for (const int step : c.steps) {
      if (step < 0) {
        make();
      } else {
        made[static_cast<size_t>(step)]->Remove();
        chain.erase(std::find(chain.begin(), chain.end(), made[static_cast<size_t>(step)]));
        EXPECT_EQ(made[static_cast<size_t>(step)]->grp, nullptr) << c.what;
      }
      std::vector<Ref<TPhysEngine_Constraint>> walked;
      for (auto k = g->frstc; k; k = k->nxt) walked.push_back(k);
      ASSERT_EQ(walked, chain) << c.what << ", after step " << step;
      EXPECT_EQ(w.Constraints.Count(), chain.size()) << c.what;
    }
  }
}

// Glue stretched too far leaves in the relaxation, which has already pulled
// the pair back to its length: the collision pass of the same step glues it
// again with a new constraint, and the pair never holds two.
TEST_F(Physics, GlueBrokenInTheRelaxationIsMadeAgainInTheSameStep) {
  e.GRAVITY = 0;
  auto a = Lone(e, 100, 100);
  auto b = Lone(e, 118, 100);  // radii 8: two apart
  a->sticky = b->sticky = 1;
  Steps(e, 2);
  ASSERT_EQ(TemporaryCount(e), 1u);
  const auto first = e.Constraints.First();
  b->Position(100 + first->length + 5, 100);
  Steps(e, 1);
  EXPECT_EQ(first->p1, nullptr);
  ASSERT_EQ(TemporaryCount(e), 1u);
  EXPECT_NE(e.Constraints.First(), first);
  EXPECT_TRUE(Joined(e, a.get(), b.get()));
  Steps(e, 5);
  EXPECT_EQ(TemporaryCount(e), 1u);
}

TEST_F(Physics, ConstraintsStayLongestFirstWithEqualLengthsInCreationOrder) {
  auto g = TPhysEngine_Group::Create(&e);
  auto o = TPhysEngine_Particle::Create(g.get(), 0, 0, &e);
  std::vector<Ref<TPhysEngine_Constraint>> made;
  for (float len : {5.0f, 10.0f, 5.0f, 10.0f, 7.0f}) {
    auto p = TPhysEngine_Particle::Create(g.get(), len, 0, &e);
    made.push_back(TPhysEngine_Constraint::Create(g.get(), o, p, &e));
  }
  std::vector<TPhysEngine_Constraint*> order;
  for (const auto& c : e.Constraints) order.push_back(c.get());
  const std::vector<TPhysEngine_Constraint*> want = {made[1].get(), made[3].get(), made[4].get(), made[0].get(),
                                                     made[2].get()};
  EXPECT_EQ(order, want);
  // The group's chain keeps creation order.
  std::vector<TPhysEngine_Constraint*> chain;
  for (auto c = g->frstc.get(); c; c = c->nxt.get()) chain.push_back(c);
  EXPECT_EQ(chain.front(), made[0].get());
  EXPECT_EQ(chain.back(), made[4].get());
}

TEST_F(Physics, OverstretchedConstraintFreesBreakablePinsFromOnePointSixTimesItsLength) {
  for (auto [stretch, freed] : {std::tuple{16.0f, true}, {15.9f, false}}) {
    TPhysEngine w;
    w.GRAVITY = 0;
    auto g = TPhysEngine_Group::Create(&w);
    auto a = TPhysEngine_Particle::Create(g.get(), 0, 0, &w);
    auto b = TPhysEngine_Particle::Create(g.get(), 10, 0, &w);
    TPhysEngine_Constraint::Create(g.get(), a, b, &w);
    a->static_ = a->breakable = 1;
    b->static_ = 1;  // pinned but not breakable
    b->Position(stretch, 0);
    w.Update(1);
    EXPECT_EQ(a->static_, freed ? 0 : 1) << stretch;
    EXPECT_EQ(b->static_, 1);
  }
}

TEST_F(Physics, GlueIsRemovedWhenStretchedBeyondFourAndAHalf) {
  for (auto [x, kept] : {std::tuple{20.5f, true}, {20.6f, false}}) {
    TPhysEngine w;
    auto g = TPhysEngine_Group::Create(&w);
    auto a = TPhysEngine_Particle::Create(g.get(), 0, 0, &w);
    auto b = TPhysEngine_Particle::Create(g.get(), 16, 0, &w);
    a->static_ = b->static_ = 1;
    auto c = TPhysEngine_Constraint::Create(g.get(), a, b, &w);
    c->temporary = 1;
    b->Position(x, 0);
    w.Update(1);
    EXPECT_EQ(w.Constraints.Count(), kept ? 1u : 0u) << x;
    EXPECT_EQ(g->frstc != nullptr, kept) << x;
    EXPECT_EQ(c->p1 != nullptr, kept) << x;
  }
}

TEST_F(Physics, StickyParticlesGlueAtGapOfThree) {
  for (auto [gap, glued] : {std::tuple{3.0f, true}, {3.01f, false}}) {
    TPhysEngine w;
    w.GRAVITY = 0;
    auto a = Lone(w, 100, 100);
    auto b = Lone(w, 116 + gap, 100);
    a->sticky = b->sticky = 1;
    Steps(w, 1);  // the bounding circles exist from the first step on
    EXPECT_EQ(w.Constraints.Count(), 0u);
    Steps(w, 3);
    ASSERT_EQ(w.Constraints.Count(), glued ? 1u : 0u) << gap;
    if (glued) {
      auto c = w.Constraints.First();
      EXPECT_EQ(c->temporary, 1);
      EXPECT_EQ(c->grp, a->grp);  // made from the first group's side
      EXPECT_TRUE(Joined(w, a.get(), b.get()));
    }
  }
}

// Glue goes before the first shorter constraint of the list as it stands,
// also when lengths set after creation left the list out of order, when glue
// made earlier in the step is shorter, and when a shorter one left the list
// earlier in the step.
TEST_F(Physics, GlueGoesBeforeTheFirstShorterConstraintOfAnUnsortedList) {
  e.GRAVITY = 0;
  auto g = TPhysEngine_Group::Create(&e);
  std::vector<Ref<TPhysEngine_Constraint>> lasting;
  int row = 0;
  for (float len : {10.0f, 30.0f, 5.0f, 20.0f, 8.0f}) {
    const float y = 1000.0f + 100.0f * static_cast<float>(row++);
    auto a = TPhysEngine_Particle::Create(g.get(), 2000, y, &e);
    auto b = TPhysEngine_Particle::Create(g.get(), 2001, y, &e);
    lasting.push_back(TPhysEngine_Constraint::Create(g.get(), a, b, &e));  // all of length 1: creation order
    lasting.back()->length = len;
  }
  // Three sticky pairs 1 apart, made into glue of 25, 12 and 26 in this order.
  for (auto [x, r] : {std::pair{100.0f, 12.0f}, {300.0f, 5.5f}, {500.0f, 12.5f}}) {
    Lone(e, x, 100, r)->sticky = 1;
    Lone(e, x + 2 * r + 1, 100, r)->sticky = 1;
  }
  Steps(e, 1);  // the bounding circles exist from here on
  ASSERT_EQ(e.Constraints.Count(), 5u);
  // Longest when made, so first in the list; stretched, it leaves in the relaxation.
  auto p = TPhysEngine_Particle::Create(g.get(), 2000, 0, &e);
  auto q = TPhysEngine_Particle::Create(g.get(), 2050, 0, &e);
  auto bait = TPhysEngine_Constraint::Create(g.get(), p, q, &e);
  bait->length = 2;
  bait->temporary = 1;
  ASSERT_EQ(e.Constraints.First(), bait);
  Steps(e, 1);
  EXPECT_EQ(bait->p1, nullptr);
  std::vector<float> order;
  for (const auto& c : e.Constraints) order.push_back(c->length);
  const std::vector<float> want = {26, 25, 12, 10, 30, 5, 20, 8};
  EXPECT_EQ(order, want);
}

// Glue is refused only to a pair already joined: a hub ringed by sticky
// particles glues to each of them once, however long it presses on them,
// until it holds the safety bound; a ring larger than that leaves the last
// ones unglued to the hub.
TEST_F(Physics, GlueIsRefusedOnlyToAPairAlreadyJoinedUpToTheBound) {
  for (const size_t count : {size_t{14}, TPhysEngine::kMostGlue + 10}) {
    TPhysEngine w;
    w.GRAVITY = 0;
    // Ring particles of radius 3, 8 apart on a circle round the hub, 1 clear of it.
    const float ring = 8.0f * static_cast<float>(count) / (2 * 3.14159265f);
    auto hub = Lone(w, 200, 200, ring - 4);
    hub->sticky = 1;
    std::vector<Ref<TPhysEngine_Particle>> around;
    for (size_t i = 0; i < count; ++i) {
      const float a = static_cast<float>(i) * (360.0f / static_cast<float>(count)) * 3.14159265f / 180.0f;
      around.push_back(Lone(w, 200 + ring * std::cos(a), 200 + ring * std::sin(a), 3));
      around.back()->sticky = 1;
    }
    Steps(w, 5);
    const size_t held = std::min(count, TPhysEngine::kMostGlue);
    EXPECT_EQ(GlueAt(*hub), held) << count;
    for (size_t i = 0; i < count; ++i) {
      size_t pairs = 0;
      for (const auto& c : w.Constraints)
        pairs += (c->p1 == hub && c->p2 == around[i]) || (c->p1 == around[i] && c->p2 == hub);
      EXPECT_EQ(pairs, i < held ? 1u : 0u) << count << " ring particle " << i;
    }
    EXPECT_LE(MostGlue(w), TPhysEngine::kMostGlue);
  }
}

// A pile twice as high as a level's field holds (about ten rows) is crushed
// into a heap where every particle touches dozens: its particles glue up to
// the bound and no further, and the step stays finite.
TEST_F(Physics, ACrushedHeapGluesUpToTheBoundAndNoFurther) {
  auto pile = Pile(20);
  size_t most = 0;
  for (int i = 0; i < 15; ++i) {
    Steps(*pile, 10);
    most = std::max(most, MostGlue(*pile));
    ASSERT_LE(most, TPhysEngine::kMostGlue) << "after " << 10 * (i + 1) << " steps";
  }
  EXPECT_EQ(most, TPhysEngine::kMostGlue);
  EXPECT_TRUE(AllFinite(*pile));
}

// Bodies as a hostile level file may give them: sixty boxes of any size,
// from none to huge, and of no size at all, dropped on one spot. Those small
// enough to be crushed together glue up to the bound; none holds more.
TEST_F(Physics, BoxesOfAnySizeOnOneSpotGlueNoFurtherThanTheBound) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& [scale, crushed] : {std::pair{0.0f, true}, {0.01f, true}, {0.55f, true}, {3.0f, false},
                                      {-0.55f, false}, {nan, false}}) {
    auto field = BoxField(0, kPlayColumns);
    for (int i = 0; i < 60; ++i) Box(*field, 400, 300, scale);
    size_t most = 0;
    for (int i = 0; i < 20; ++i) {
      Steps(*field, 5);
      most = std::max(most, MostGlue(*field));
      ASSERT_LE(most, TPhysEngine::kMostGlue) << "scale " << scale;
    }
    if (crushed) {
      EXPECT_EQ(most, TPhysEngine::kMostGlue) << "scale " << scale;
    }
  }
}

TEST_F(Physics, TouchingIsBelowOnePointSevenTimesTheRadii) {
  for (auto [dist, touched] : {std::tuple{27.04f, true}, {27.2f, false}}) {
    TPhysEngine w;
    Recorder r;
    w.Contacts = &r;
    w.GRAVITY = 0;
    // Two particles a group, one above the other, so the bounding circles overlap.
    auto g = TPhysEngine_Group::Create(&w);
    auto h = TPhysEngine_Group::Create(&w);
    for (float y : {100.0f, 60.0f}) {
      TPhysEngine_Particle::Create(g.get(), 0, y, &w);
      TPhysEngine_Particle::Create(h.get(), dist, y, &w);
    }
    Steps(w, 2);
    EXPECT_EQ(r.Count('T', g.get(), h.get()), touched ? 1u : 0u) << dist;
    EXPECT_EQ(r.Count('T', h.get(), g.get()), touched ? 1u : 0u) << dist;
  }
}

TEST_F(Physics, ContactsAreReportedFromBothSidesOncePerStepWhateverTheBodies) {
  Recorder r;
  e.Contacts = &r;
  e.GRAVITY = 0;
  auto a = Lone(e, 100, 100);
  auto b = Lone(e, 200, 100);
  auto g = e.Groups.First(), h = e.Groups.Last();
  Steps(e, 2);
  EXPECT_TRUE(r.reports.empty());
  b->Position(120, 100);  // touching, not overlapping
  Steps(e, 1);            // the bounding circles catch up
  EXPECT_TRUE(r.reports.empty());
  Steps(e, 1);
  ASSERT_EQ(r.reports.size(), 2u);
  EXPECT_EQ(r.Count('T', g.get(), h.get()), 1u);
  EXPECT_EQ(r.Count('T', h.get(), g.get()), 1u);
  Steps(e, 1);
  EXPECT_EQ(r.reports.size(), 4u);
  e.Contacts = nullptr;  // no listener: the step only pushes
  Steps(e, 1);
  EXPECT_EQ(r.reports.size(), 4u);
}

TEST_F(Physics, LandingsAreReportedBeforeThePushWhileAFallFlagIsSet) {
  for (int fall : {0, 1}) {
    TPhysEngine w;
    Recorder r;
    w.Contacts = &r;
    w.GRAVITY = 0;
    auto a = Lone(w, 100, 100);
    auto b = Lone(w, 200, 100);
    auto g = w.Groups.First(), h = w.Groups.Last();
    b->Position(110, 100);
    Steps(w, 1);  // overlapping, but the bounding circles were apart
    g->fall = fall;
    w.ParticleCollisions();
    EXPECT_GT(b->x - a->x, 10.0f) << "pushed apart";
    EXPECT_EQ(r.Count('L', g.get(), h.get()), static_cast<size_t>(fall));
    if (fall) {
      EXPECT_FLOAT_EQ(r.reports.front().gap, 10.0f) << "told before the push";
    }
    EXPECT_EQ(g->fall, fall) << "the engine never clears it";
  }
}

TEST_F(Physics, StaticHitsAreReportedWithTheParticlesGroup) {
  Recorder r;
  e.Contacts = &r;
  auto s = TPhysEngine_Static::Create(0, 100, 200, 100, 1, 2, 1, &e);
  auto p = Lone(e, 100, 85);
  p->Move(0, 2);  // not yet within both radii
  EXPECT_TRUE(r.reports.empty());
  p->Move(0, 10);  // two sub-steps, both against the static
  EXPECT_EQ(r.Count('S', p->grp, s.get()), 2u);
}

TEST_F(Physics, MoveOfMoreThanFifteenSetsFall) {
  for (auto [dx, dy, fall] : {std::tuple{16.0f, 0.0f, 1}, {15.0f, 0.0f, 0}, {0.0f, -16.0f, 1}}) {
    auto p = Lone(e, 0, 0);
    p->Move(dx, dy);
    EXPECT_EQ(p->grp->fall, fall) << dx << "," << dy;
  }
}

TEST_F(Physics, SweptMoveIsCutAtFiftySubSteps) {
  auto p = Lone(e, 0, 0, 1.0f);
  p->Move(60, 0);
  EXPECT_FLOAT_EQ(p->x, 50.0f);
  auto q = Lone(e, 0, 0, 2.0f);
  q->Move(0, 60);  // 30 sub-steps: all of it
  EXPECT_FLOAT_EQ(q->y, 60.0f);
  auto s = Lone(e, 0, 0, 0.0f);  // no radius: one step
  s->Move(7, -3);
  EXPECT_FLOAT_EQ(s->x, 7.0f);
  EXPECT_FLOAT_EQ(s->y, -3.0f);
  // A negative or NaN radius gives no sub-step at all: the particle stays.
  for (float radius : {-4.0f, std::numeric_limits<float>::quiet_NaN()}) {
    auto odd = Lone(e, 0, 0, radius);
    odd->Move(7, -3);
    EXPECT_EQ(odd->x, 0.0f) << radius;
    EXPECT_EQ(odd->y, 0.0f) << radius;
  }
}

TEST_F(Physics, StaticCollisionDistanceIsBothRadii) {
  auto floor = TPhysEngine_Static::Create(0, 100, 200, 100, 0.6f, 2, 1, &e);
  auto p = Lone(e, 100, 85);  // radius 8
  p->col_friction = 0.2f;
  p->Move(0, 10);  // two sub-steps; the second ends 5 above the floor
  EXPECT_FLOAT_EQ(p->y, 90.0f);
  EXPECT_FLOAT_EQ(p->oy, 95.0f);  // velocity lost at the contact point
  EXPECT_EQ(p->col_occured, 1);
  EXPECT_FLOAT_EQ(p->col_friction, 0.4f);

  // Resting under gravity it stays r + R above the segment.
  auto q = Lone(e, 50, 40);
  Steps(e, 200);
  EXPECT_NEAR(q->y, 90.0f, 1e-3);
  EXPECT_NEAR(q->x, 50.0f, 1e-3);
}

TEST_F(Physics, SweptMoveTestsStaticEndsAndBoundingBox) {
  TPhysEngine_Static::Create(100, 100, 200, 100, 1, 2, 1, &e);
  auto p = Lone(e, 90, 80);
  p->Move(0, 10);  // (90, 90) is 14.1 from the end (100, 100): clear
  EXPECT_FLOAT_EQ(p->y, 90.0f);
  EXPECT_EQ(p->col_occured, 0);
  auto q = Lone(e, 95, 90);
  q->Move(0, 5);  // (95, 95): 7.07 from the end, pushed out along that line
  const float d = std::hypot(q->x - 100, q->y - 100);
  EXPECT_NEAR(d, 10.0f, 1e-4);
  EXPECT_LT(q->x, 95.0f);
}

// A particle sliding down beside a wall, the wall or the particle changed by
// hand between steps so that they overlap: the next step pushes it out, also
// though the particle met no static in the steps before.
TEST_F(Physics, StaticsChangedBetweenStepsMeetAParticleThatWasClearOfThem) {
  struct Case {
    const char* what;
    void (*edit)(TPhysEngine& e, TPhysEngine_Particle& p);
    float x;  // where the push leaves it: the wall's line less both radii
  };
  const Case cases[] = {
      {"the particle grown", [](TPhysEngine&, TPhysEngine_Particle& p) { p.radius = 25; }, 120 - 2 - 25},
      {"the wall moved", [](TPhysEngine& e, TPhysEngine_Particle&) { e.Statics.First()->Move(-15, 0); }, 105 - 2 - 8},
      {"a wall added",
       [](TPhysEngine& e, TPhysEngine_Particle&) { TPhysEngine_Static::Create(105, -1000, 105, 1000, 1, 2, 1, &e); },
       105 - 2 - 8},
  };
  for (const Case& c : cases) {
    TPhysEngine w;
    TPhysEngine_Static::Create(120, -1000, 120, 1000, 1, 2, 1, &w);
    auto p = Lone(w, 100, 50);
    Steps(w, 3);
    ASSERT_EQ(p->x, 100.0f) << c.what;
    c.edit(w, *p);
    Steps(w, 1);
    EXPECT_NEAR(p->x, c.x, 1e-3) << c.what;
  }
}

TEST_F(Physics, CentreExactlyOnASegmentIsPushedBackToItsSide) {
  TPhysEngine_Static::Create(0, 100, 200, 100, 1, 2, 1, &e);
  auto above = Lone(e, 100, 95);
  above->Move(0, 5);
  EXPECT_FLOAT_EQ(above->x, 100.0f);
  EXPECT_FLOAT_EQ(above->y, 90.0f);
  auto below = Lone(e, 100, 105);
  below->Move(0, -5);
  EXPECT_FLOAT_EQ(below->y, 110.0f);
  // A segment of no length pushes straight up.
  TPhysEngine w;
  TPhysEngine_Static::Create(50, 50, 50, 50, 1, 2, 1, &w);
  auto dot = Lone(w, 45, 50);
  dot->Move(5, 0);
  EXPECT_FLOAT_EQ(dot->x, 50.0f);
  EXPECT_FLOAT_EQ(dot->y, 40.0f);
}

TEST_F(Physics, DeepPressIntoAPathStaticBlocksIt) {
  for (auto [startY, blocked] : {std::tuple{98.0f, 1}, {94.0f, 0}}) {
    TPhysEngine w;
    auto s = TPhysEngine_Static::Create(0, 100, 200, 100, 1, 2, 1, &w);
    s->path = 3;
    auto p = Lone(w, 100, startY);
    p->Move(0, 0.5f);
    EXPECT_EQ(s->blocked, blocked) << startY;
  }
}

TEST_F(Physics, DustyParticlesCallTheDustHookOnMultiStepScrapes) {
  std::vector<std::tuple<int, int, int>> dust;
  SetPhysicsEffectHooks({[&](int x, int y, int mode) { dust.emplace_back(x, y, mode); }});
  TPhysEngine_Static::Create(0, 100, 200, 100, 1, 2, 1, &e);
  auto p = Lone(e, 100.7f, 85);
  p->dusty = 1;
  p->Move(0, 10);  // two sub-steps
  ASSERT_EQ(dust.size(), 1u);
  EXPECT_EQ(dust[0], std::make_tuple(100, 90, 0));
  auto q = Lone(e, 50, 93);
  q->dusty = 1;
  q->Move(0, 2);  // one sub-step: no dust
  EXPECT_EQ(dust.size(), 1u);
  EXPECT_EQ(q->col_occured, 1);
}

TEST_F(Physics, GravityIsDividedByMass) {
  e.GRAVITY = 100;
  auto light = Lone(e, 0, 0);
  auto heavy = Lone(e, 1000, 0);
  heavy->mass = 2;
  Steps(e, 10);
  const float vl = light->y - light->oy, vh = heavy->y - heavy->oy;
  EXPECT_FLOAT_EQ(vl, 10 * 100 * 0.05f * 0.05f);
  EXPECT_FLOAT_EQ(vh * 2, vl);
  // Massless and pinned particles are never moved by Verlet.
  auto massless = Lone(e, 2000, 0);
  massless->mass = 0;
  auto pinned = Lone(e, 3000, 0);
  pinned->static_ = 1;
  Steps(e, 10);
  EXPECT_EQ(massless->y, 0.0f);
  EXPECT_EQ(pinned->y, 0.0f);
}

TEST_F(Physics, SlowVelocitiesStopAndCollidedOnesTakeTheFrictionMean) {
  e.GRAVITY = 0;
  auto p = Lone(e, 0, 0);
  p->ox = -0.09f;  // below STOPLIMIT
  p->oy = -0.5f;
  e.Verlet(1);
  EXPECT_FLOAT_EQ(p->x, 0.0f);
  EXPECT_FLOAT_EQ(p->y, 0.5f);

  auto q = Lone(e, 500, 0);
  q->ox = 499;  // vx 1
  q->oy = 0.04f;  // vy -0.04: below COLSTOPLIMIT
  q->friction = 0.5f;
  q->col_occured = 1;
  q->col_friction = 0.3f;
  e.Verlet(1);
  EXPECT_FLOAT_EQ(q->x, 500.4f);  // (0.3 + 0.5) / 2 of the speed
  EXPECT_FLOAT_EQ(q->y, 0.0f);
  EXPECT_EQ(q->col_occured, 0);
  EXPECT_EQ(q->col_friction, 0.0f);
}

TEST_F(Physics, SleepModePutsStillAndFarParticlesToSleep) {
  e.SLEEPMODE = TPhysEngine::SLEEPSTOPPED;
  e.RANGECENTERX = 0;
  e.RANGECENTERY = 0;
  e.RANGEWIDTH = 100;
  e.RANGEHEIGHT = 100;
  auto still = Lone(e, 0, 0);
  auto far = Lone(e, 150, 0);
  far->ox = 140;  // moving, but out of range
  auto moving = Lone(e, 0, 50);
  moving->oy = 49;
  // A stretched constraint between two sleepers is left alone.
  auto pair = TPhysEngine_Group::Create(&e);
  auto a = TPhysEngine_Particle::Create(pair.get(), 300, 0, &e);
  auto b = TPhysEngine_Particle::Create(pair.get(), 310, 0, &e);
  TPhysEngine_Constraint::Create(pair.get(), a, b, &e);
  b->Position(330, 0);
  Steps(e, 1);
  EXPECT_EQ(a->x, 300.0f);
  EXPECT_EQ(b->x, 330.0f);
  EXPECT_EQ(still->inactive, 1);
  EXPECT_EQ(still->y, 0.0f);  // asleep: gravity does not start it
  EXPECT_EQ(far->inactive, 1);
  EXPECT_EQ(far->x, 150.0f);
  EXPECT_EQ(far->ox, 150.0f);
  EXPECT_EQ(moving->inactive, 0);
  EXPECT_GT(moving->y, 51.0f);
}

TEST_F(Physics, NoIterationsEnforceNoConstraint) {
  for (int iterations : {0, 1}) {
    TPhysEngine w;
    w.GRAVITY = 0;
    w.ITERATIONS = static_cast<uint8_t>(iterations);
    auto g = TPhysEngine_Group::Create(&w);
    auto a = TPhysEngine_Particle::Create(g.get(), 0, 0, &w);
    auto b = TPhysEngine_Particle::Create(g.get(), 10, 0, &w);
    TPhysEngine_Constraint::Create(g.get(), a, b, &w);
    b->Position(20, 0);
    w.Update(1);
    EXPECT_FLOAT_EQ(b->x - a->x, iterations ? 10.0f : 20.0f);
    EXPECT_FLOAT_EQ(a->x, iterations ? 5.0f : 0.0f);
  }
}

TEST_F(Physics, ConstraintCorrectionMovesEachEndByItsOwnMassShare) {
  auto g = TPhysEngine_Group::Create(&e);
  auto a = TPhysEngine_Particle::Create(g.get(), 0, 0, &e);
  auto b = TPhysEngine_Particle::Create(g.get(), 10, 0, &e);
  auto c = TPhysEngine_Constraint::Create(g.get(), a, b, &e);
  b->mass = 3;
  b->Position(20, 0);
  e.SatisfyConstraints(1);
  EXPECT_FLOAT_EQ(a->x, 2.5f);
  EXPECT_FLOAT_EQ(b->x, 12.5f);  // the heavier end moves more
  EXPECT_EQ(a->tx, 0.0f);

  // Pull only pulls, push only pushes.
  for (auto [type, startX, endX] : {std::tuple{TPhysEngine::PULL, 5.0f, 5.0f}, {TPhysEngine::PULL, 20.0f, 15.0f},
                                    {TPhysEngine::PUSH, 20.0f, 20.0f}, {TPhysEngine::PUSH, 5.0f, 7.5f}}) {
    a->Position(0, 0);
    b->Position(startX, 0);
    b->mass = 1;
    c->ctype = type;
    e.SatisfyConstraints(1);
    EXPECT_FLOAT_EQ(b->x, endX) << type << " " << startX;
  }
}

TEST_F(Physics, PinnedParticleGivesItsPartnerThreeShares) {
  auto g = TPhysEngine_Group::Create(&e);
  g->selfcollision = 1;
  auto a = TPhysEngine_Particle::Create(g.get(), 0, 0, &e);
  auto b = TPhysEngine_Particle::Create(g.get(), 10, 0, &e);
  a->static_ = 1;
  e.ParticleCollisions();
  EXPECT_FLOAT_EQ(a->x, 0.0f);
  EXPECT_FLOAT_EQ(b->x, 19.0f);

  // Both free: one share each, and the first keeps the push as velocity.
  a->static_ = 0;
  a->Position(0, 0);
  b->Position(10, 0);
  e.ParticleCollisions();
  EXPECT_FLOAT_EQ(a->x, -3.0f);
  EXPECT_FLOAT_EQ(b->x, 13.0f);
  EXPECT_FLOAT_EQ(a->ox, 0.0f);

  // Both pinned: neither moves.
  a->static_ = b->static_ = 1;
  a->Position(0, 0);
  b->Position(10, 0);
  e.ParticleCollisions();
  EXPECT_FLOAT_EQ(a->x, 0.0f);
  EXPECT_FLOAT_EQ(b->x, 10.0f);
}

// A collision push that carries a particle into a static's reach meets the
// static, within a group and between two groups (where the pass pushes both
// bodies at once when neither comes near a static).
TEST_F(Physics, APushIntoAStaticMeetsIt) {
  e.GRAVITY = 0;
  TPhysEngine_Static::Create(0, 200, 400, 200, 1, 2, 1, &e);
  for (const bool oneGroup : {true, false}) {
    SCOPED_TRACE(oneGroup);
    Ref<TPhysEngine_Particle> low, high;
    if (oneGroup) {
      auto g = TPhysEngine_Group::Create(&e);
      g->selfcollision = 1;
      low = TPhysEngine_Particle::Create(g.get(), 100, 190, &e);  // just clear of the floor
      high = TPhysEngine_Particle::Create(g.get(), 100, 176, &e);
    } else {
      low = Lone(e, 100, 190);
      high = Lone(e, 100, 176);
      Steps(e, 1);  // finds the bounding circles that pair the groups
    }
    e.ParticleCollisions();
    EXPECT_LT(high->y, 176.0f);
    EXPECT_EQ(low->col_occured, 1);
    EXPECT_LE(low->y, 190.0f);  // both radii from the floor
    low->grp->Remove();
    if (high->grp) high->grp->Remove();
  }
}

TEST_F(Physics, SelfCollisionOnlyWhenTheGroupAsksForIt) {
  auto g = TPhysEngine_Group::Create(&e);
  auto a = TPhysEngine_Particle::Create(g.get(), 0, 0, &e);
  auto b = TPhysEngine_Particle::Create(g.get(), 10, 0, &e);
  e.ParticleCollisions();
  EXPECT_FLOAT_EQ(b->x, 10.0f);
  g->selfcollision = 1;
  g->docollisions = 0;
  e.ParticleCollisions();
  EXPECT_FLOAT_EQ(b->x, 10.0f);
  g->docollisions = 1;
  e.ParticleCollisions();
  EXPECT_FLOAT_EQ(b->x, 13.0f);
  EXPECT_FLOAT_EQ(a->x, -3.0f);
}

TEST_F(Physics, ForcesPushOutwardLinearlyWithWholeDegreeAngles) {
  auto f = TForce::Create(0, 0, 100, 50, 30, &e, 0);
  float fx = 0, fy = 0;
  f->Force(50, 0, fx, fy, 0);
  EXPECT_FLOAT_EQ(fx, 25.0f);
  EXPECT_NEAR(fy, 0.0f, 1e-5);
  fx = fy = 0;
  f->Force(50, 0, fx, fy, 1);
  EXPECT_FLOAT_EQ(fx, 12.5f);
  fx = fy = 0;
  f->Force(100, 0, fx, fy, 0);  // at the rim: nothing
  EXPECT_EQ(fx, 0.0f);
  fx = fy = 0;
  f->Force(1, 60, fx, fy, 0);  // atan2 gives 89.05 degrees, taken as 89
  const float e60 = std::sqrt(1.0f + 3600.0f) / 100.0f;
  EXPECT_NEAR(fx, std::cos(89.0 * M_PI / 180) * 50 * e60, 1e-4);
  EXPECT_NEAR(fy, std::sin(89.0 * M_PI / 180) * 50 * e60, 1e-4);
  fx = fy = 0;
  f->Force(-60, -1, fx, fy, 0);  // -179.05 is truncated toward zero to -179
  EXPECT_NEAR(fy, std::sin(-179.0 * M_PI / 180) * 50 * 0.6000833f, 1e-4);
}

TEST_F(Physics, ForcesExpireAfterTheirLifeUnlessConstant) {
  GameTime = 1000;
  auto f = TForce::Create(0, 0, 10, 10, 30, &e, 0);
  auto c = TForce::Create(0, 0, 10, 10, 30, &e, 1);
  GameTime = 1030;
  e.UpdateForces();
  EXPECT_EQ(e.Forces.Count(), 2u);
  GameTime = 1031;
  e.UpdateForces();
  EXPECT_EQ(f->death, 1);
  EXPECT_EQ(e.Forces.Count(), 1u);
  EXPECT_EQ(e.Forces.First(), c);
}

TEST_F(Physics, ForcesActThroughVerletScaledByTheStep) {
  e.GRAVITY = 0;
  auto p = Lone(e, 50, 0);
  auto q = Lone(e, 150, 0);
  q->mass = 2;
  TForce::Create(100, 0, 100, 40, 1000, &e, 0);  // both 50 from the centre
  e.Verlet(1);
  EXPECT_FLOAT_EQ(p->x, 50 - 20 * 0.0025f);
  EXPECT_FLOAT_EQ(q->x, 150 + 10 * 0.0025f);
}

TEST_F(Physics, BoundingCirclesCoverTheGroupAndEmptyGroupsInheritThem) {
  e.GRAVITY = 0;
  auto g = TPhysEngine_Group::Create(&e);
  TPhysEngine_Particle::Create(g.get(), 0, 0, &e);
  TPhysEngine_Particle::Create(g.get(), 30, 40, &e);
  auto empty = TPhysEngine_Group::Create(&e);
  auto tall = TPhysEngine_Group::Create(&e);
  TPhysEngine_Particle::Create(tall.get(), 0, -20, &e)->radius = 0;
  TPhysEngine_Particle::Create(tall.get(), 0, -1, &e)->radius = 0;
  tall->docollisions = 0;
  e.Update(1);
  EXPECT_EQ(g->centerx, 15);
  EXPECT_EQ(g->centery, 20);
  EXPECT_FLOAT_EQ(g->radius, 0.5f * std::sqrt(46.0f * 46 + 56 * 56));
  EXPECT_EQ(empty->centerx, 15);
  EXPECT_EQ(empty->centery, 20);
  EXPECT_FLOAT_EQ(empty->radius, g->radius);
  // Truncation of a negative centre lifts it: the radius reaches its top.
  EXPECT_EQ(tall->centery, -10);
  EXPECT_FLOAT_EQ(tall->radius, 10.0f);
  EXPECT_FLOAT_EQ(e.TimeStepOld, 0.05f);
}

TEST_F(Physics, GroupPlacementKeepsOrDropsVelocity) {
  auto g = TPhysEngine_Group::Create(&e);
  auto a = TPhysEngine_Particle::Create(g.get(), 0, 0, &e);
  auto b = TPhysEngine_Particle::Create(g.get(), 10, 21, &e);
  a->ox = -1;
  g->Position(100, 100, 0);  // centre (5, 10)
  EXPECT_FLOAT_EQ(a->x, 95.0f);
  EXPECT_FLOAT_EQ(b->y, 111.0f);
  EXPECT_FLOAT_EQ(a->x - a->ox, 1.0f);
  g->Position(0, 0, 1);
  EXPECT_FLOAT_EQ(a->x, -5.0f);
  EXPECT_FLOAT_EQ(a->ox, a->x);
  a->ox = a->x - 2;
  g->Translate(3, 4);
  EXPECT_FLOAT_EQ(a->x, -2.0f);
  EXPECT_FLOAT_EQ(a->ox, a->x);  // Translate loses velocity
  g->Reset();
  EXPECT_EQ(b->ox, b->x);

  g->Move(1, 0);  // massless particles stay
  b->mass = 0;
  g->Move(1, 0);
  EXPECT_FLOAT_EQ(a->x, 0.0f);
  EXPECT_FLOAT_EQ(b->x, 9.0f);

  auto c = TPhysEngine_Constraint::Create(g.get(), a, b, &e);
  const float len = c->length;
  g->Scale(0.5f);
  EXPECT_FLOAT_EQ(c->length, len * 0.5f);
  EXPECT_FLOAT_EQ(a->radius, 4.0f);
  EXPECT_FLOAT_EQ(a->x, 0.0f);
}

TEST_F(Physics, RotateJumpsAndTurnMovesAboutTheCentre) {
  auto g = TPhysEngine_Group::Create(&e);
  auto a = TPhysEngine_Particle::Create(g.get(), 90, 100, &e);
  auto b = TPhysEngine_Particle::Create(g.get(), 110, 100, &e);
  g->Rotate(90);  // centre (100, 100) computed first
  EXPECT_EQ(g->centerx, 100);
  EXPECT_NEAR(a->x, 100, 1e-4);
  EXPECT_NEAR(a->y, 90, 1e-4);
  EXPECT_NEAR(b->y, 110, 1e-4);
  EXPECT_EQ(a->ox, a->x);
  g->Turn(90);
  EXPECT_NEAR(a->x, 110, 1e-4);
  EXPECT_NEAR(a->y, 100, 1e-4);
  EXPECT_NEAR(a->x - a->ox, 10, 1e-4);  // Turn gives velocity
}

TEST_F(Physics, RemovingTakesObjectsOutOfTheEngineAndIsSafeTwice) {
  auto g = TPhysEngine_Group::Create(&e);
  auto a = TPhysEngine_Particle::Create(g.get(), 0, 0, &e);
  auto b = TPhysEngine_Particle::Create(g.get(), 10, 0, &e);
  auto c = TPhysEngine_Particle::Create(g.get(), 20, 0, &e);
  auto h = TPhysEngine_Group::Create(&e);
  auto d = TPhysEngine_Particle::Create(h.get(), 30, 0, &e);
  TPhysEngine_Constraint::Create(g.get(), a, b, &e);
  TPhysEngine_Constraint::Create(g.get(), b, c, &e);
  TPhysEngine_Constraint::Create(h.get(), d, b, &e);  // from another group

  b->Remove();
  EXPECT_EQ(e.Constraints.Count(), 0u);
  EXPECT_EQ(e.Particles.Count(), 3u);
  EXPECT_EQ(g->frstp, a);
  EXPECT_EQ(a->nxt, c);
  EXPECT_EQ(b->grp, nullptr);
  EXPECT_EQ(g->frstc, nullptr);
  EXPECT_EQ(h->frstc, nullptr);
  b->Remove();
  EXPECT_EQ(e.Particles.Count(), 3u);
  // A constraint can be made again once the old one is gone.
  EXPECT_NE(TPhysEngine_Constraint::Create(g.get(), a, c, &e), nullptr);

  g->Remove();
  EXPECT_EQ(e.Groups.Count(), 1u);
  EXPECT_EQ(e.Particles.Count(), 1u);
  EXPECT_EQ(e.Constraints.Count(), 0u);
  EXPECT_EQ(g->frstp, nullptr);
  g->Remove();
  EXPECT_EQ(e.Groups.Count(), 1u);

  auto s = TPhysEngine_Static::Create(0, 0, 10, 0, 1, 1, 1, &e);
  s->Remove();
  s->Remove();
  EXPECT_EQ(e.Statics.Count(), 0u);
}

// Objects reached only through the engine (a chain's or a list's reference
// is the last one) take themselves out without touching freed memory.
TEST_F(Physics, RemovingAnObjectOnlyTheEngineHoldsIsSafe) {
  Box(e, 100, 100);
  Box(e, 200, 100);
  e.Groups.First()->frstp->nxt->Remove();
  e.Groups.First()->frstc->nxt->Remove();
  EXPECT_EQ(e.Particles.Count(), 9u);
  EXPECT_EQ(e.Constraints.Count(), 15u);  // four went with the particle, one alone
  e.Groups.Last()->Remove();
  EXPECT_EQ(e.Groups.Count(), 1u);
  EXPECT_EQ(e.Particles.Count(), 4u);
  EXPECT_EQ(e.Constraints.Count(), 5u);
}

// A particle takes with it the constraints of the engine's list that end at
// it, however they got there, and leaves one that was taken out of the list
// by hand (as a trolley does while it is parked); the same holds for the
// particle's own place in Particles.
TEST_F(Physics, RemovingAParticleFollowsTheListsAsTheyStandAfterEditsByHand) {
  enum Edit { kNone, kConstraintOut, kConstraintBack, kConstraintBackWithPlace, kParticleBack };
  struct Case {
    Edit edit;
    bool constraintGoes;
  };
  for (const Case& k : {Case{kNone, true}, Case{kConstraintOut, false}, Case{kConstraintBack, true},
                        Case{kConstraintBackWithPlace, true}, Case{kParticleBack, true}}) {
    SCOPED_TRACE(k.edit);
    TPhysEngine w;
    auto g = TPhysEngine_Group::Create(&w);
    auto a = TPhysEngine_Particle::Create(g.get(), 0, 0, &w);
    auto b = TPhysEngine_Particle::Create(g.get(), 10, 0, &w);
    auto c = TPhysEngine_Particle::Create(g.get(), 25, 0, &w);
    auto ab = TPhysEngine_Constraint::Create(g.get(), a, b, &w);
    auto bc = TPhysEngine_Constraint::Create(g.get(), b, c, &w);
    auto ac = TPhysEngine_Constraint::Create(g.get(), a, c, &w);
    switch (k.edit) {
      case kConstraintOut:
        w.Constraints.Remove(bc);
        break;
      case kConstraintBack:
        w.Constraints.Remove(bc);
        w.Constraints.AddFirst(bc);
        break;
      case kConstraintBackWithPlace:
        w.Constraints.Remove(bc);
        bc->place = w.Constraints.AddLast(bc);
        break;
      case kParticleBack:
        w.Particles.Remove(b);
        w.Particles.AddFirst(b);
        break;
      case kNone:
        break;
    }
    b->Remove();
    EXPECT_EQ(ab->p1, nullptr);
    EXPECT_EQ(bc->p1 == nullptr, k.constraintGoes);
    EXPECT_EQ(g->frstc, k.constraintGoes ? ac : bc);
    ASSERT_EQ(w.Constraints.Count(), 1u);
    EXPECT_EQ(w.Constraints.First(), ac);
    ASSERT_EQ(w.Particles.Count(), 2u);
    EXPECT_EQ(w.Particles.First(), a);
    EXPECT_EQ(w.Particles.Last(), c);
    EXPECT_TRUE(a->joints.size() == 1 && a->joints[0].constraint == ac.get() && a->joints[0].partner == c.get());
  }
}

TEST_F(Physics, StaticsKeepTheirBoundingBoxWidenedByTheRadius) {
  auto s = TPhysEngine_Static::Create(10, 40, 30, 20, 0.5f, 3, 0, &e);
  EXPECT_EQ(e.Statics.Count(), 0u);  // not added
  EXPECT_FLOAT_EQ(s->minx, 7);
  EXPECT_FLOAT_EQ(s->maxx, 33);
  EXPECT_FLOAT_EQ(s->miny, 17);
  EXPECT_FLOAT_EQ(s->maxy, 43);
  s->ox = 20;
  s->oy = 30;
  s->Position(25, 30);
  EXPECT_FLOAT_EQ(s->x1, 15);
  EXPECT_FLOAT_EQ(s->maxx, 38);
  s->radius = 1;
  EXPECT_FLOAT_EQ(s->maxx, 38);
  s->Update();
  EXPECT_FLOAT_EQ(s->maxx, 36);
}

TEST_F(Physics, DegenerateMassesRadiiAndOverlapsNeverMakeNaN) {
  TPhysEngine_Static::Create(0, 200, 400, 200, 1, 2, 1, &e);
  auto g = TPhysEngine_Group::Create(&e);
  g->selfcollision = 1;
  auto a = TPhysEngine_Particle::Create(g.get(), 100, 100, &e);
  auto b = TPhysEngine_Particle::Create(g.get(), 105, 100, &e);
  auto c = TPhysEngine_Particle::Create(g.get(), 100, 100, &e);  // same spot as a
  auto d = TPhysEngine_Particle::Create(g.get(), 150, 100, &e);
  a->mass = 1;
  b->mass = -1;  // the pair's masses sum to 0
  d->radius = 0;
  c->mass = 0;
  TPhysEngine_Constraint::Create(g.get(), a, b, &e);
  TPhysEngine_Constraint::Create(g.get(), c, d, &e)->length = 0;
  auto z1 = Lone(e, 300, 100, 0);
  auto z2 = Lone(e, 300, 100, 0);  // two radius-0 particles on one spot
  z1->mass = z2->mass = 0;
  TPhysEngine_Constraint::Create(z1->grp, z1, z2, &e);
  auto h = Lone(e, 200, 100);
  h->Move(std::numeric_limits<float>::quiet_NaN(), 1);
  h->Move(std::numeric_limits<float>::infinity(), 0);
  EXPECT_FLOAT_EQ(h->x, 200.0f);
  Steps(e, 300);
  EXPECT_TRUE(AllFinite(e));
  for (const auto& g2 : e.Groups) EXPECT_TRUE(std::isfinite(g2->radius));
}

TEST_F(Physics, SameSceneRunsBitIdenticalTwice) {
  auto run = [] {
    GameTime = 1000;
    TPhysEngine w;
    WalledBox(w);
    DropBoxes(w, 20);
    TForce::Create(380, 450, 150, 210, 30, &w, 0);
    Steps(w, 1000);
    return State(w);
  };
  const auto first = run();
  const auto second = run();
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(BitEqual(first, second));
}

TEST_F(Physics, BoxesComeToRestInsideTheWalls) {
  WalledBox(e);
  DropBoxes(e, 20);
  Steps(e, 1000);
  const auto before = State(e);
  Steps(e, 10);
  const auto after = State(e);
  ASSERT_TRUE(AllFinite(e));
  for (size_t i = 0; i < after.size(); i += 4) {
    EXPECT_GT(after[i], 190.0f);
    EXPECT_LT(after[i], 570.0f);
    EXPECT_LT(after[i + 1], 560.0f);
    EXPECT_NEAR(after[i + 1], before[i + 1], 1.0f);  // settled
  }
}
