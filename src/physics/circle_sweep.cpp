#include "physics/circle_sweep.h"

#include <algorithm>

namespace kelp {
namespace {

bool Narrow(float r, float wide) { return r <= wide; }  // false for NaN

}  // namespace

void CircleSweep::Build(const std::vector<Circle>& circles) {
  const auto n = static_cast<uint32_t>(circles.size());
  byX_.clear();
  wide_.clear();
  pairs_.clear();
  float reach = 0;  // the largest radius of the circles in byX_
  for (uint32_t i = 0; i < n; ++i) {
    const Circle& c = circles[i];
    if (!Narrow(c.r, kWide) || !(c.x == c.x) || !(c.y == c.y)) {
      wide_.push_back(i);
      continue;
    }
    byX_.push_back({c.x, i});
    reach = std::max(reach, c.r);
  }
  std::sort(byX_.begin(), byX_.end(), [](const Entry& a, const Entry& b) { return a.x < b.x; });
  auto found = [this](uint32_t i, uint32_t j) {
    pairs_.push_back(i);
    pairs_.push_back(j);
    pairs_.push_back(j);
    pairs_.push_back(i);
  };
  for (size_t a = 0; a < byX_.size(); ++a) {
    const Circle& g = circles[byX_[a].i];
    // Those further on x are at least as far: the overlap test fails on x
    // for every one of them (the sums are the test's own, and grow with x).
    const float span = g.r + reach;
    for (size_t b = a + 1; b < byX_.size() && byX_[b].x - g.x < span; ++b)
      if (Overlap(g, circles[byX_[b].i])) found(byX_[a].i, byX_[b].i);
  }
  for (size_t w = 0; w < wide_.size(); ++w) {
    const uint32_t i = wide_[w];
    for (uint32_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const bool jWide = std::binary_search(wide_.begin(), wide_.end(), j);
      if (jWide && j < i) continue;  // tested from j's side
      if (Overlap(circles[i], circles[j])) found(i, j);
    }
  }
  // Each circle's list, in index order.
  start_.assign(n + 1, 0);
  for (size_t k = 0; k < pairs_.size(); k += 2) ++start_[pairs_[k] + 1];
  for (uint32_t i = 0; i < n; ++i) start_[i + 1] += start_[i];
  others_.resize(pairs_.size() / 2);
  std::vector<uint32_t>& at = byXScratch_;
  at.assign(start_.begin(), start_.end() - 1);
  for (size_t k = 0; k < pairs_.size(); k += 2) others_[at[pairs_[k]]++] = pairs_[k + 1];
  for (uint32_t i = 0; i < n; ++i) std::sort(others_.begin() + start_[i], others_.begin() + start_[i + 1]);
}

}  // namespace kelp
