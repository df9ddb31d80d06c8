#pragma once
// The road a player travels, stop by stop: every screen a player sits at and
// the transitions between them, opened through the running game.
#include <vector>

#include "walk.h"

namespace road {

std::vector<Stop> PlayerRoad(Walk& walk);

}  // namespace road
