/*
 * One shared flag: DrawMovesOn raises it, and TakeDrawMovedOn reads and lowers it.
 */
#include "framework/core/draw_motion.h"

namespace kelp {

namespace {
bool g_moved = false;
}  // namespace

void DrawMovesOn() { g_moved = true; }

bool TakeDrawMovedOn() {
  const bool moved = g_moved;
  g_moved = false;
  return moved;
}

}  // namespace kelp
