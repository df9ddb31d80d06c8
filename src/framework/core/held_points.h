#pragma once
// Points of a soft body drawn where they last stood until one of them has
// moved a quarter of a pixel. A body at rest trembles by hundredths of a pixel
// a step; drawn where it stands, it changes the picture on every frame and
// the software renderer redraws every tile under it.
#include <span>
#include <vector>

namespace kelp {

class THeldPoints {
 public:
  static constexpr float kHold = 0.25f;

  // The coordinates to draw for `now` (x, y pairs or any flat list): the held
  // ones while each coordinate of `now` is less than kHold from its held
  // value; otherwise (or on the first call, or when the count changed) a
  // copy of `now`, which is held from then on. The span stays valid until
  // the next call.
  std::span<const float> Hold(std::span<const float> now);

 private:
  std::vector<float> held_;
  bool holding_ = false;
};

}  // namespace kelp
