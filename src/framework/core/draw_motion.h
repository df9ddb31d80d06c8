#pragma once
// Drawings that change by themselves. A draw whose picture follows the clock
// or how often it is drawn (a colour run by the time, an animation stepped as
// it is drawn, a glow taken down a step each drawing) says so while its
// picture is still changing, so that no frame holding it is kept as the
// screen's still picture: even a screen nobody updates (one under a box)
// would draw it differently next time.
namespace kelp {

// Called by such a draw.
void DrawMovesOn();
// Whether a draw said so since the last call; clears the note.
bool TakeDrawMovedOn();

}  // namespace kelp
