#pragma once
// The links between the subsystems: the hooks and link structs that lower
// layers call and the game fills (the running level, the village, the
// profile, the effects, the frame). GameMain calls this once before any
// screen exists; tests of game behaviour call it too, so that they run on
// the links the game installs.

namespace kelp {

void LinkSubsystems();

}  // namespace kelp
