#pragma once
// The place of a pointer that reports where it is (an X server's absolute
// devices and synthetic moves, a tablet, a remote desktop) rather than how
// far it went, while relative mode is on (input.h).

namespace platform {

// Where such a pointer put itself by the moves read since the last call, in
// virtual pixels, if it moved. The game's own cursor stands there: the
// motion scaled by the sensitivity and the frame factor carried it away.
bool TakePointerPlace(float& x, float& y);

// Test hook: such a pointer's move to (x, y), virtual; its motion is
// injected apart (InjectMouseMotion), as the events give both.
void InjectPointerPlace(float x, float y);

}  // namespace platform
