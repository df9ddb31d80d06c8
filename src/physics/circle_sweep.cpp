#include "physics/circle_sweep.h"

#include <algorithm>
#include <functional>
#include <span>

namespace kelp {
namespace {

// The overlap test in exact-enough arithmetic, with both radii grown by
// `room`; all three tests made, without a branch.
bool Near(const CircleSweep::Circle& g, const CircleSweep::Circle& h, double room) {
  const double cdx = static_cast<double>(h.x) - g.x, cdy = static_cast<double>(h.y) - g.y;
  const double rsum = static_cast<double>(g.r) + h.r + 2 * room;
  return static_cast<bool>(static_cast<unsigned>(std::fabs(cdx) < rsum) & static_cast<unsigned>(std::fabs(cdy) < rsum) &
                           static_cast<unsigned>(cdx * cdx + cdy * cdy < rsum * rsum));
}

// Sorts a range that is short or nearly in order (the last sweep's order,
// or a circle's few near ones); anything else falls back to std::sort.
template <class Range, class Less>
void InsertionSort(Range&& r, Less less) {
  auto* const first = r.data();
  const size_t n = r.size();
  size_t moves = 0;
  for (size_t i = 1; i < n; ++i) {
    auto v = first[i];
    size_t j = i;
    for (; j > 0 && less(v, first[j - 1]); --j) first[j] = first[j - 1];
    first[j] = v;
    moves += i - j;
    if (moves > 8 * n + 64) {  // far from sorted: finish the rest the usual way
      std::sort(first, first + n, less);
      return;
    }
  }
}

}  // namespace

bool CircleSweep::Loose(const Circle& c) {
  // All false for NaN.
  return !(c.r <= kWide && c.r >= -kFar && std::fabs(c.x) < kFar && std::fabs(c.y) < kFar);
}

// A pair not near at the sweep has its centres at least 2 kRoom further
// apart than its radii's sum (on an axis or in distance). Each circle moved
// by at most `moved` on either axis (so by 1.5 times that in distance) and
// grew by at most `grown`: the pair still cannot overlap while twice these
// (and the rounding) stay within twice the room.
bool CircleSweep::Stale(const std::vector<Circle>& circles) const {
  if (circles.size() != swept_.size()) return true;
  float moved = 0, grown = 0;
  for (size_t i = 0; i < circles.size(); ++i) {
    const Circle &c = circles[i], &o = swept_[i];
    const bool loose = Loose(c);
    if (loose != Loose(o)) return true;
    if (loose) continue;  // near every circle anyway
    moved = std::max({moved, std::fabs(c.x - o.x), std::fabs(c.y - o.y)});
    grown = std::max(grown, c.r - o.r);
  }
  return !(1.5f * moved + grown <= kRoom - kSlack);
}

void CircleSweep::Sweep(const std::vector<Circle>& circles) {
  const auto n = static_cast<uint32_t>(circles.size());
  // The same circles as last time, none loose: the last order by x is
  // nearly right still (circles moved a few pixels) and is mended in place.
  const bool again = n == swept_.size() && loose_.empty() && byX_.size() == n;
  swept_ = circles;
  loose_.clear();
  pairs_.clear();
  float reach = 0;  // the largest radius of the circles in byX_
  if (again) {
    for (Entry& e : byX_) {
      const Circle& c = circles[e.i];
      if (Loose(c)) loose_.push_back(e.i);
      e.x = c.x;
      reach = std::max(reach, c.r);
    }
  }
  if (!again || !loose_.empty()) {
    loose_.clear();
    byX_.clear();
    reach = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const Circle& c = circles[i];
      if (Loose(c)) {
        loose_.push_back(i);
        continue;
      }
      byX_.push_back({c.x, i});
      reach = std::max(reach, c.r);
    }
  }
  InsertionSort(byX_, [](const Entry& a, const Entry& b) { return a.x < b.x; });
  auto found = [this](uint32_t i, uint32_t j) {
    pairs_.push_back(i);
    pairs_.push_back(j);
  };
  // In a pile the candidates alternate between near and not at random:
  // each is written out and kept by advancing past it only when near.
  for (size_t a = 0; a < byX_.size(); ++a) {
    const Circle& g = circles[byX_[a].i];
    // Those further on x are at least as far and fail the test on x.
    const double span = static_cast<double>(g.r) + reach + 2 * kRoom;
    size_t end = a + 1;
    while (end < byX_.size() && static_cast<double>(byX_[end].x) - g.x < span) ++end;
    size_t kept = pairs_.size();
    pairs_.resize(kept + 2 * (end - a - 1));
    uint32_t* const out = pairs_.data();
    for (size_t b = a + 1; b < end; ++b) {
      out[kept] = byX_[a].i;
      out[kept + 1] = byX_[b].i;
      kept += 2 * static_cast<size_t>(Near(g, circles[byX_[b].i], kRoom));
    }
    pairs_.resize(kept);
  }
  for (size_t w = 0; w < loose_.size(); ++w)
    for (uint32_t j = 0; j < n; ++j)
      if (j != loose_[w] && !(std::binary_search(loose_.begin(), loose_.end(), j) && j < loose_[w]))
        found(loose_[w], j);
  // Each circle's near ones, in index order.
  nearStart_.assign(n + 1, 0);
  for (const uint32_t i : pairs_) ++nearStart_[i + 1];
  for (uint32_t i = 0; i < n; ++i) nearStart_[i + 1] += nearStart_[i];
  near_.resize(pairs_.size());
  at_.assign(nearStart_.begin(), nearStart_.end() - 1);
  for (size_t k = 0; k < pairs_.size(); k += 2) {
    near_[at_[pairs_[k]]++] = pairs_[k + 1];
    near_[at_[pairs_[k + 1]]++] = pairs_[k];
  }
  for (uint32_t i = 0; i < n; ++i)
    InsertionSort(std::span<uint32_t>(near_.data() + nearStart_[i], near_.data() + nearStart_[i + 1]),
                  std::less<uint32_t>());
  // Each pair once, from its lower circle: where its higher ones start, and
  // where j's list names i. Walking i upwards meets j's lower ones in order.
  above_.resize(n);
  mirror_.resize(near_.size());
  at_.assign(nearStart_.begin(), nearStart_.end() - 1);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t k = nearStart_[i];
    while (k < nearStart_[i + 1] && near_[k] < i) ++k;
    above_[i] = k;
    for (; k < nearStart_[i + 1]; ++k) mirror_[k] = at_[near_[k]]++;
  }
}

// Which near pairs overlap is anybody's guess in a crowd: each pair is
// tested once (the test answers alike both ways) and marked in both lists,
// then every near circle is written out and kept by advancing past it only
// when marked, without a branch. The tests are Overlap's, all three made.
void CircleSweep::Build(const std::vector<Circle>& circles) {
  if (Stale(circles)) Sweep(circles);
  const size_t n = circles.size();
  marks_.resize(near_.size());
  uint8_t* const marks = marks_.data();
  for (size_t i = 0; i < n; ++i) {
    const Circle g = circles[i];
    for (uint32_t k = above_[i]; k < nearStart_[i + 1]; ++k) {
      const Circle& h = circles[near_[k]];
      const float cdx = h.x - g.x, cdy = h.y - g.y, rsum = g.r + h.r;
      const float dist = std::sqrt(cdx * cdx + cdy * cdy);
      const auto overlap = static_cast<uint8_t>(static_cast<uint32_t>(std::fabs(cdx) < rsum) &
                                                static_cast<uint32_t>(std::fabs(cdy) < rsum) &
                                                static_cast<uint32_t>(dist < rsum));
      marks[k] = overlap;
      marks[mirror_[k]] = overlap;
    }
  }
  start_.resize(n + 1);
  if (others_.size() < near_.size()) others_.resize(near_.size());
  uint32_t* const out = others_.data();
  uint32_t kept = 0;
  start_[0] = 0;
  for (size_t i = 0; i < n; ++i) {
    for (uint32_t k = nearStart_[i]; k < nearStart_[i + 1]; ++k) {
      out[kept] = near_[k];
      kept += marks[k];
    }
    start_[i + 1] = kept;
  }
}

}  // namespace kelp
