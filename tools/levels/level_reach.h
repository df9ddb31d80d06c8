#pragma once
// Which starting boxes of a level a box dropped from the claw can touch.
//
// A box is dropped from rest, alone in the level's world, with its centre at
// every whole x of the claw's range and at the height it hangs in the claw.
// The game's own physics lets it fall, slide down what it meets and come to
// rest. A starting box is within reach when the dropped box, at some step of
// its way, touches it by the engine's rule (a pair of their particles nearer
// than 1.7 times the sum of their radii): the pile that grows where boxes come
// to rest fills their way back up, so every point of the way is a place a box
// can stand. A box thrown from a moving claw lands where no player can aim it,
// so no level may need one.
//
// The starting boxes are judged where they come to rest together at the
// start. Statics that move or go (platforms on paths, obstacles that break)
// are then left out: they take no reach away. Water buoys boxes up as the
// level's water does (its surface taken calm). Boxes that ride in on a
// trolley are not judged.
#include <filesystem>
#include <vector>

namespace levels {

struct StartBox {
  int line = 0;         // of its <block> in the box file
  float x = 0, y = 0;   // its centre
  float scale = 0.55f;  // of the game's box body
  bool trolley = false;
};

struct Reach {
  int line = 0;
  float x = 0, y = 0;
  bool reached = false;
  // How much nearer the closest drop had to come to touch (0 when it did).
  float short_by = 0;
};

// The claw's range and the height a held box hangs at.
constexpr float kClawMinX = 238.0f, kClawMaxX = 540.0f, kDropY = 190.0f;

// One entry for each judged box, in the order given; empty when the world
// does not load. `waterline` is the water's surface y, 0 without water.
std::vector<Reach> JudgeReach(const std::filesystem::path& world, const std::vector<StartBox>& boxes,
                              float waterline);

}  // namespace levels
