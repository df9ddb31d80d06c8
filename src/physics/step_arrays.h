#pragma once
// The physics step's working copy of the world, laid out flat so that the
// step walks memory in order instead of following pointers from object to
// object: the fields of every particle the step reads or writes in one array
// of bodies, the constraints as pairs of body slots in the order of the
// engine's Constraints, each group's particles as slots in chain order, and
// the statics' bounding boxes.
//
// The engine fills it at the start of a step and writes the particles back at
// the end. It holds plain pointers, owned by the engine's lists; nothing may
// add or remove particles or constraints while it is in use (the contact
// listener included). A listener reads the positions the step started with.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/core/object.h"

namespace kelp {

class TPhysEngine_Particle;
class TPhysEngine_Constraint;
class TPhysEngine_Group;
class TPhysEngine_Static;

// A particle's fields as the step uses them (names as on the particle, so
// the swept move serves both).
// One cache line each: a slot is found by a shift, and no body straddles two lines.
struct alignas(64) StepBody {
  float x, y, ox, oy, tx, ty;
  float mass, radius, friction, col_friction;
  int static_, underwater, inactive, col_occured;
  uint8_t breakable, sticky, dusty;
  uint8_t glue;  // temporary constraints in the engine that end at it
};
static_assert(sizeof(StepBody) == 64);

// The other ends (slots) of the glue at a body, as far as its room allows: a
// body listed here is glued to it; one missing may still be (a body holding
// more glue than the list has room for). Lets the collision pass refuse most
// glue that already stands without reading the particles. The room covers
// what nearly every particle of a level holds (most hold four or fewer, the
// fullest a dozen or so); one that holds more is asked of its joints.
struct GlueEnds {
  static constexpr uint32_t kRoom = 15;
  uint32_t slot[kRoom];
  uint32_t count;

  bool Has(uint32_t other) const {
    for (uint32_t k = 0; k < count; ++k)
      if (slot[k] == other) return true;
    return false;
  }
  void Add(uint32_t other) {
    if (count < kRoom) slot[count++] = other;
  }
  void Drop(uint32_t other) {
    for (uint32_t k = 0; k < count; ++k)
      if (slot[k] == other) {
        slot[k] = slot[--count];
        return;
      }
  }
};
static_assert(sizeof(GlueEnds) == 64, "one to a cache line");

struct StepLink {
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t a, b;  // body slots; kNone once the constraint is gone
  float length, stiffness;
  int ctype;
  int temporary;
};

struct StepStatic {
  float minx, maxx, miny, maxy;
  TPhysEngine_Static* s;
};

// Where a body of radius r meets none of the statics' boxes
// (physics/static_free.h).
struct alignas(32) StaticFree {
  float x0, x1, y0, y1, r;
  float unused[3];  // eight floats, so eight boxes load side by side
};

struct StepArrays {
  // Bodies: first those of the engine's Particles, then any that only a group
  // or a constraint names. Same index in all three.
  std::vector<StepBody> bodies;
  std::vector<TPhysEngine_Particle*> objects;
  std::vector<TPhysEngine_Group*> owners;
  // The engine's Particles as slots, in list order; `ordered`: slots 0, 1, 2, ...
  std::vector<uint32_t> order;
  bool ordered = false;
  // The engine's Groups, as the list's own references (valid while the list
  // is unchanged). Group i's particles are groupSlots[groupStart[i] ..
  // groupStart[i + 1]), each held by the chain link in groupLinks.
  std::vector<const Ref<TPhysEngine_Group>*> groups;
  std::vector<uint32_t> groupStart, groupSlots;
  // By group, as the collision pass starts: its docollisions is exactly 1
  // (others' particles are not met).
  std::vector<uint8_t> collides;
  std::vector<const Ref<TPhysEngine_Particle>*> groupLinks;
  // The engine's Constraints in list order, and each one's ends and values.
  std::vector<TPhysEngine_Constraint*> constraints;
  std::vector<StepLink> links;
  // By body slot, from the temporary links, kept as the step makes and drops glue.
  std::vector<GlueEnds> glueEnds;
  bool longestFirst = false;  // the links' lengths never grow along the list (no NaN)
  std::vector<StepStatic> statics;
  // By body slot, kept from step to step while the statics' boxes are those
  // in freeFor and the slots name the same bodies; found again for a body
  // whose move left its box (freeStale).
  std::vector<StaticFree> free;
  std::vector<uint8_t> freeStale;
  std::vector<float> freeFor;

  // The order above is kept from step to step while the lists' change counts
  // are these (and every chain and constraint end is still where it was).
  bool kept = false;
  uint64_t particlesSeen = 0, groupsSeen = 0, constraintsSeen = 0;
  // Counts the times the order was found afresh (slots and groups may differ).
  uint64_t orders = 0;
};

}  // namespace kelp
