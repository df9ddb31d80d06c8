#pragma once
// Where a new constraint goes in the engine's Constraints during one step,
// without walking the list: before the first constraint (in list order) whose
// length is smaller. The list is not always sorted (a group's Scale, or
// lengths set after Create, leave it out of order), so this answers for the
// list as it stands, not for a sorted one.
//
// Armed with the list at the start of the step's relaxation and built from it
// when first asked (most steps of a settled world make and drop no glue);
// told of every constraint that leaves the list and of every one put in. The
// pointers are not owned: the list holds them for the step. Anything it was
// not told of (a constraint it does not know leaving) switches it off, and the
// engine then walks the list as before.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelp {

class TPhysEngine_Constraint;
struct StepLink;

class ConstraintOrder {
 public:
  // Will index `list` (in list order) with each one's length as the step
  // copied it (`links`, same order); they must not change while it is on.
  // `longestFirst`: no length grows along the list and none is NaN.
  void Arm(const std::vector<TPhysEngine_Constraint*>& list, const std::vector<StepLink>& links, bool longestFirst);
  void Off();
  bool On() const { return on_; }

  // The constraint that a new one of `length` goes before; null for the end.
  TPhysEngine_Constraint* Before(float length);
  // `c` of `length` was put into the list before `before` (as Before gave it).
  void Inserted(TPhysEngine_Constraint* c, float length, const TPhysEngine_Constraint* before);
  // The constraint at `slot` of the armed list left it. A step drops its
  // glue before it makes any: no Left follows an Inserted.
  void Left(size_t slot);
  // Insertions and removals it was told of since Arm.
  size_t Edits() const { return edits_; }
  // The list as it stands now: the armed one with the constraints put in and
  // without those that left (left as it is when there were none).
  void Merge(std::vector<TPhysEngine_Constraint*>& out);

 private:
  // The first slot of the built list whose length is below `length`; size() for none.
  size_t FirstBelow(float length) const;
  void Set(size_t slot, float length);
  void Build();

  bool on_ = false;
  bool built_ = false;
  const std::vector<TPhysEngine_Constraint*>* list_ = nullptr;
  const std::vector<StepLink>* links_ = nullptr;
  size_t size_ = 0;  // of the armed list
  // The armed list is longest first (as Create keeps it unless lengths were
  // set by hand): the first shorter one is found by halving, else by a tree
  // of the least length below each node (leaves from `leaves_` on), where a
  // constraint gone (or of no comparable length) counts as infinitely long.
  bool sorted_ = false;
  std::vector<float> least_;
  size_t leaves_ = 0;
  std::vector<uint8_t> gone_;  // by slot: it left the list
  std::vector<size_t> goneSlots_;
  size_t edits_ = 0;
  // The constraints put in during the step, by the slot they stand before
  // (size_: the end). Each run is longest first, since each went
  // before the first shorter one.
  struct Added {
    TPhysEngine_Constraint* c;
    float length;
  };
  std::vector<std::vector<Added>> runs_;
  std::vector<size_t> usedRuns_;
  std::vector<TPhysEngine_Constraint*> merged_;
  // The last length Before looked for and its FirstBelow, for the Inserted
  // that follows it.
  static constexpr size_t kNotAsked = SIZE_MAX;
  struct Asked {
    float length;
    size_t y;
  };
  Asked asked_{0, kNotAsked};
};

}  // namespace kelp
