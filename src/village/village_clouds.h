#pragma once
// The clouds over the village, drawn as the clouds draw themselves, but each
// upright one (and its shadow) through a copy made to its size and shade. A
// village keeps forty and more clouds of five pictures at as many sizes, more
// than the renderer keeps copies of at once: it would make them again every
// frame, each time on a temporary surface. Clouds that turn are drawn as
// they are.
#include "village/sprite_sizes.h"

namespace kelp {

// The clouds of layer `over` (0 far, 1 near) in the effects list, at the
// village's zoom, their copies kept in `sizes`.
void DrawVillageClouds(SpriteSizes& sizes, int over);

// The copies of the village's clouds (and the trophy room's, which shows the
// same sky); let go when the village hides.
extern SpriteSizes CloudSprites;

}  // namespace kelp
