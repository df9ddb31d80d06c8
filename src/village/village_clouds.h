#pragma once
// The clouds over the village, drawn as the clouds draw themselves, at the
// village's zoom.

namespace kelp {

// The clouds of layer `over` (0 far, 1 near) in the effects list, at the
// village's zoom.
void DrawVillageClouds(int over);

}  // namespace kelp
