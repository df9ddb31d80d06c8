/*
 * Checks THeldPoints. Its Hold returns the coordinates last drawn until any one of them drifts a
 * quarter pixel from its drawn value, and then returns all the new ones. A change in the number of
 * coordinates, or an empty input, is drawn as given.
 */
#include "framework/core/held_points.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelp;

namespace {

// Copies the returned span into an owned vector, so the result can be compared with EXPECT_EQ
// after later Hold calls.
std::vector<float> Held(THeldPoints& h, const std::vector<float>& now) {
  const std::span<const float> got = h.Hold(now);
  return {got.begin(), got.end()};
}

// Each step's points and what is drawn for them, from a first drawing at
// (10, 20) (30, 40).
TEST(HeldPoints, HeldUntilOneCoordinateHasDriftedAQuarterPixelFromWhereItWasDrawn) {
  const struct {
    const char* what;
    std::vector<float> now, drawn;
  } steps[] = {
      {"a tenth of a pixel", {10.1f, 20, 30, 40}, {10, 20, 30, 40}},
      {"a drift of small steps, still under a quarter", {10.2f, 20, 30, 40.2f}, {10, 20, 30, 40}},
      {"the drift reaches a quarter: all move", {10.3f, 20, 30.1f, 40.2f}, {10.3f, 20, 30.1f, 40.2f}},
      {"held again from there", {10.4f, 20, 30, 40.1f}, {10.3f, 20, 30.1f, 40.2f}},
      {"a point more or less: drawn as it stands", {10.4f, 20}, {10.4f, 20}},
      {"the same count again, unmoved", {10.4f, 20}, {10.4f, 20}},
      {"a pixel back", {9.4f, 20}, {9.4f, 20}},
  };
  THeldPoints h;
  EXPECT_EQ(Held(h, {10, 20, 30, 40}), (std::vector<float>{10, 20, 30, 40})) << "the first drawing as it stands";
  // Each step compares with the last drawing. In the second step, 40.2 is 0.2 from 40, so the
  // points are held. In the third, 10.3 is 0.3 from 10, so all four move, 30.1 included. In the
  // fourth, every value is 0.1 from the new drawing, so the points are held again.
  for (const auto& s : steps) EXPECT_EQ(Held(h, s.now), s.drawn) << s.what;
}

TEST(HeldPoints, NothingToHoldIsNothingDrawn) {
  THeldPoints h;
  EXPECT_TRUE(h.Hold({}).empty());
  EXPECT_EQ(Held(h, {1, 2}), (std::vector<float>{1, 2}));
  // A body that drops to no points gets an empty result, not its old drawing.
  EXPECT_TRUE(h.Hold({}).empty()) << "a body gone to no points";
}

}  // namespace
