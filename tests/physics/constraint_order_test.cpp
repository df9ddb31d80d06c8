#include "physics/constraint_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "physics/step_arrays.h"

using namespace kelp;

namespace {

// Stand-ins for constraints: the index only ever compares their addresses.
TPhysEngine_Constraint* Fake(size_t i) { return reinterpret_cast<TPhysEngine_Constraint*>(0x1000 + 16 * i); }

struct Entry {
  TPhysEngine_Constraint* c;
  float length;
};

// The list as Create and Remove keep it: a new one goes before the first
// shorter one of the list as it stands.
void InsertBeforeFirstShorter(std::vector<Entry>& list, Entry e) {
  size_t k = 0;
  while (k < list.size() && !(list[k].length < e.length)) ++k;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), e);
}

}  // namespace

// Constraints leaving and then glue going in during a step leave the list as
// walking it would: longest-first lists and lists out of order (with NaN
// lengths), a removal and an insertion at the same place, at the front and at
// the end.
TEST(ConstraintOrder, GlueGoesWhereWalkingTheListPutsIt) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<float> lengths;
  };
  const Case cases[] = {
      {"longest first", {50, 50, 40, 35, 35, 35, 20, 10, 10, 5}},
      {"out of order", {10, 50, 35, 40, 5, 35, 20, 50, 10, 35}},
      {"with no numbers", {50, nan, 40, 35, nan, 20, 10}},
      {"one", {20}},
  };
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    for (int round = 0; round < 200; ++round) {
      std::vector<TPhysEngine_Constraint*> list;
      std::vector<StepLink> links;
      std::vector<Entry> model;
      bool longestFirst = true;
      for (size_t i = 0; i < c.lengths.size(); ++i) {
        list.push_back(Fake(i));
        links.push_back({0, 1, c.lengths[i], 1, 0, 0});
        model.push_back({Fake(i), c.lengths[i]});
        longestFirst &= i == 0 ? c.lengths[i] == c.lengths[i] : c.lengths[i] <= c.lengths[i - 1];
      }
      ConstraintOrder order;
      order.Arm(list, links, longestFirst);
      size_t made = 100, edits = 0;
      const int leaving = std::uniform_int_distribution<int>(0, 3)(rng);
      const float glue[] = {60, 50, 37.5f, 35, 12, 10, 1};
      for (int step = 0; step < leaving + 4; ++step) {
        if (step < leaving) {  // the constraint at a slot of the armed list leaves
          const size_t slot = std::uniform_int_distribution<size_t>(0, list.size() - 1)(rng);
          for (size_t k = 0; k < model.size(); ++k)
            if (model[k].c == list[slot]) {
              model.erase(model.begin() + static_cast<std::ptrdiff_t>(k));
              ++edits;
              break;
            }
          order.Left(slot);
        } else {
          const float len = glue[std::uniform_int_distribution<size_t>(0, std::size(glue) - 1)(rng)];
          TPhysEngine_Constraint* g = Fake(made++);
          TPhysEngine_Constraint* before = order.Before(len);
          std::vector<Entry> want = model;
          InsertBeforeFirstShorter(want, {g, len});
          const auto at = std::find_if(want.begin(), want.end(), [g](const Entry& e) { return e.c == g; });
          ASSERT_EQ(before, at + 1 == want.end() ? nullptr : (at + 1)->c) << c.what;
          order.Inserted(g, len, before);
          model = want;
          ++edits;
        }
      }
      EXPECT_EQ(order.Edits(), edits) << c.what;
      std::vector<TPhysEngine_Constraint*> merged = list;
      order.Merge(merged);
      if (edits == 0) merged = list;
      ASSERT_EQ(merged.size(), model.size()) << c.what;
      for (size_t k = 0; k < model.size(); ++k) ASSERT_EQ(merged[k], model[k].c) << c.what << " at " << k;
      order.Off();
    }
  }
}
