#pragma once
// For tests of game behaviour (their program links kelp_app): every room back
// to its start values, then the links between the rooms installed as the game
// installs them. A test may replace one link afterwards to watch it.
#include "app/links.h"
#include "reset_rooms.h"

namespace testsupport {

inline void ResetAndLinkTheGame() {
  ResetAppRooms();
  kelp::LinkSubsystems();
}

}  // namespace testsupport
