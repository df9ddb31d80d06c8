// The golden determinism check: standard scenes run a fixed number of steps
// and must give the stored hash of every particle's position, in the GCC and
// in the clang build alike. A change of float contraction, of library maths
// or of the order of the step's work shows here at once. When a change of the
// step's results is meant, the new hashes go in with the commit that says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "framework/core/core_globals.h"
#include "framework/core/frame_clock.h"
#include "physics/physics_globals.h"
#include "scenes/physics_scenes.h"

using namespace kelp;
using namespace scenes;

namespace {

// The most glue (temporary constraints) that ends at any one particle.
size_t MostGlue(const TPhysEngine& e) {
  size_t most = 0;
  for (const auto& p : e.Particles) {
    size_t n = 0;
    for (const auto& k : p->joints) n += k.constraint->temporary;
    most = std::max(most, n);
  }
  return most;
}

std::string Hex(uint64_t v) {
  char s[20];
  std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
  return s;
}

struct Golden {
  const char* scene;
  std::function<std::unique_ptr<TPhysEngine>()> build;
  int steps;
  uint64_t hash;
};

}  // namespace

TEST(Golden, StandardScenesGiveTheStoredPositionHash) {
  ResetCoreGlobals();
  ResetPhysicsGlobals();
  const Golden cases[] = {
      // Boxes fall into the play field, settle, and an explosion throws them about.
      {"field of 30 boxes with a blast",
       [] {
         auto e = BoxField(30, kPlayColumns);
         Steps(*e, 300);
         TForce::Create(380, 450, 150, 210, 30, e.get(), 0);
         return e;
       },
       300, 0xeb93af152f6b863full},
      // A pile ten rows high: glue made, kept and dropped under load.
      {"pile of 10 rows", [] { return Pile(10); }, 400, 0x0b919126fa10dbeeull},
      // A field twice as wide, as the larger benchmarks use.
      {"field of 120 boxes", [] { return BoxField(120, FieldColumns(120)); }, 200, 0x6a4e6cc267ce1e8cull},
  };
  for (const Golden& c : cases) {
    GameTime = 1000;
    auto e = c.build();
    size_t most = 0;
    for (int i = 0; i < c.steps; ++i) {
      Steps(*e, 1);
      most = std::max(most, MostGlue(*e));
    }
    ASSERT_TRUE(AllFinite(*e)) << c.scene;
    // The bound on a particle's glue is a safety net these scenes stay far below.
    EXPECT_LE(most, TPhysEngine::kMostGlue / 2) << c.scene;
    EXPECT_EQ(Hex(PositionHash(*e)), Hex(c.hash)) << c.scene;
  }
  ResetCoreGlobals();
}
