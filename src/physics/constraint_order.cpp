#include "physics/constraint_order.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "physics/engine.h"
#include "physics/step_arrays.h"

namespace kelp {
namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();

}  // namespace

void ConstraintOrder::Arm(const std::vector<TPhysEngine_Constraint*>& list, const std::vector<StepLink>& links,
                          bool longestFirst) {
  for (size_t r : usedRuns_) runs_[r].clear();
  usedRuns_.clear();
  list_ = &list;
  links_ = &links;
  sorted_ = longestFirst;
  built_ = false;
  asked_.y = kNotAsked;
  edits_ = 0;
  on_ = true;
}

void ConstraintOrder::Build() {
  const std::vector<StepLink>& links = *links_;
  size_ = list_->size();
  if (!sorted_) {
    leaves_ = 1;
    while (leaves_ < size_) leaves_ *= 2;
    least_.assign(2 * leaves_, kNone);
    for (size_t i = 0; i < size_; ++i) {
      const float len = links[i].length;
      // Nothing is below NaN and NaN is below nothing: it never anchors.
      least_[leaves_ + i] = len == len ? len : kNone;
    }
    for (size_t i = leaves_ - 1; i >= 1; --i) least_[i] = std::min(least_[2 * i], least_[2 * i + 1]);
  }
  if (runs_.size() < size_ + 1) runs_.resize(size_ + 1);
  gone_.assign(size_, 0);
  goneSlots_.clear();
  built_ = true;
}

void ConstraintOrder::Off() {
  on_ = false;
  asked_.y = kNotAsked;
  built_ = false;
  for (size_t r : usedRuns_) runs_[r].clear();
  usedRuns_.clear();
}

size_t ConstraintOrder::FirstBelow(float length) const {
  if (sorted_) {
    // Past the first shorter one every one is shorter: the first of them
    // still in the list.
    // Halving without a branch to guess: glue lengths fall anywhere.
    const StepLink* const links = links_->data();
    size_t lo = 0, len = size_;
    while (len > 0) {
      const size_t half = len / 2;
      const bool right = !(links[lo + half].length < length);
      lo = right ? lo + half + 1 : lo;
      len = right ? len - half - 1 : half;
    }
    while (lo < size_ && gone_[lo]) ++lo;
    return lo;
  }
  if (!(least_[1] < length)) return size_;
  size_t i = 1;
  while (i < leaves_) i = least_[2 * i] < length ? 2 * i : 2 * i + 1;
  return i - leaves_;
}

void ConstraintOrder::Set(size_t slot, float length) {
  size_t i = leaves_ + slot;
  least_[i] = length;
  for (i /= 2; i >= 1; i /= 2) least_[i] = std::min(least_[2 * i], least_[2 * i + 1]);
}

// Every constraint put in before slot s of an earlier run (s before the
// answer slot y) is longer than s's constraint, which is not below `length`:
// so only the run before y can hold a shorter one ahead of y.
TPhysEngine_Constraint* ConstraintOrder::Before(float length) {
  if (!built_) Build();
  const size_t y = FirstBelow(length);
  asked_ = {length, y};
  for (const Added& a : runs_[y])
    if (a.length < length) return a.c;
  return y < size_ ? (*list_)[y] : nullptr;
}

void ConstraintOrder::Inserted(TPhysEngine_Constraint* c, float length, const TPhysEngine_Constraint* before) {
  if (!built_) Build();
  // Mostly the length Before was just asked about (nothing left in between).
  const size_t y = asked_.y != kNotAsked && std::memcmp(&asked_.length, &length, sizeof length) == 0
                       ? asked_.y
                       : FirstBelow(length);
  asked_.y = kNotAsked;
  auto& run = runs_[y];
  if (run.empty()) usedRuns_.push_back(y);
  size_t k = 0;
  while (k < run.size() && run[k].c != before) ++k;
  run.insert(run.begin() + static_cast<std::ptrdiff_t>(k), Added{c, length});
  ++edits_;
}

void ConstraintOrder::Left(size_t slot) {
  if (!built_) Build();
  if (slot >= size_ || gone_[slot]) return;
  if (!sorted_) Set(slot, kNone);
  asked_.y = kNotAsked;
  gone_[slot] = 1;
  goneSlots_.push_back(slot);
  ++edits_;
}

// Each run stands, in its own order, just before the slot it was put in
// before; the stretches of the list between runs and gaps are copied whole.
void ConstraintOrder::Merge(std::vector<TPhysEngine_Constraint*>& out) {
  if (!built_) return;  // nothing came or went
  const std::vector<TPhysEngine_Constraint*>& list = *list_;
  std::sort(usedRuns_.begin(), usedRuns_.end());
  std::sort(goneSlots_.begin(), goneSlots_.end());
  size_t added = 0;
  for (size_t r : usedRuns_) added += runs_[r].size();
  merged_.resize(size_ - goneSlots_.size() + added);
  auto to = merged_.begin();
  size_t y = 0;  // the next slot of the list not yet placed
  auto run = usedRuns_.begin();
  auto gone = goneSlots_.begin();
  while (run != usedRuns_.end() || gone != goneSlots_.end()) {
    // A run before slot r goes before r itself, also when r is gone.
    const bool runFirst = gone == goneSlots_.end() || (run != usedRuns_.end() && *run <= *gone);
    const size_t at = runFirst ? *run : *gone;
    to = std::copy(list.begin() + static_cast<std::ptrdiff_t>(y), list.begin() + static_cast<std::ptrdiff_t>(at), to);
    y = at;
    if (runFirst) {
      for (const Added& a : runs_[*run]) *to++ = a.c;
      ++run;
    } else {
      y = at + 1;
      ++gone;
    }
  }
  std::copy(list.begin() + static_cast<std::ptrdiff_t>(y), list.end(), to);
  out.swap(merged_);
}

}  // namespace kelp
