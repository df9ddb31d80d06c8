// The tiles' own rectangle overlap gives SDL's answer: the frame redrawn in
// pieces clips every draw to every piece with it.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/canvas_damage.h"

namespace {

// Intersect must give SDL_IntersectRect's answer for each pair, so every case runs with the two
// rectangles both ways round.
TEST(CanvasDamage, IntersectAnswersAsSdlDoes) {
  const struct {
    const char* what;
    SDL_Rect a, b;
  } cases[] = {
      {"overlapping corners", {0, 0, 32, 16}, {20, 10, 40, 40}},
      {"one inside the other", {-5, -5, 100, 100}, {10, 10, 4, 4}},
      {"sharing an edge only", {0, 0, 32, 16}, {32, 0, 32, 16}},
      {"sharing a row edge only", {0, 0, 32, 16}, {0, 16, 32, 16}},
      {"a pixel of overlap", {0, 0, 32, 16}, {31, 15, 8, 8}},
      {"apart", {0, 0, 10, 10}, {50, 50, 10, 10}},
      {"empty width", {0, 0, 0, 10}, {0, 0, 10, 10}},
      {"negative height", {0, 0, 10, -3}, {0, 0, 10, 10}},
      {"a draw's far bounds", {-1000000, -1000000, 2000000, 2000000}, {64, 32, 96, 48}},
  };
  for (const auto& c : cases) {
    for (const bool swapped : {false, true}) {
      const SDL_Rect& a = swapped ? c.b : c.a;
      const SDL_Rect& b = swapped ? c.a : c.b;
      SDL_Rect ours{}, sdl{};
      const bool ours_overlap = platform::internal::Intersect(a, b, ours);
      // SDL counts shared edges and empty or negative sizes as no overlap, so Intersect must
      // return false for those cases too.
      const bool sdl_overlap = SDL_IntersectRect(&a, &b, &sdl) == SDL_TRUE;
      EXPECT_EQ(ours_overlap, sdl_overlap) << c.what;
      // The resulting rectangles are compared only when both report an overlap.
      if (ours_overlap && sdl_overlap) {
        EXPECT_TRUE(SDL_RectEquals(&ours, &sdl)) << c.what;
      }
    }
  }
}

}  // namespace
