#pragma once
// How this process shows its frames, in one line of words: the video and
// audio drivers, the renderer, how the window's pixels reach the display,
// the framebuffer hint, and the window, mode, canvas and virtual sizes. The
// road benchmark's floors and the game each report it, so that a run can
// tell when they no longer show their frames the same way.
#include <string>

namespace platform {

// Graphics closed: says so. Ask after the first flip: the window's pixels
// get their way to the display with the first frame shown.
std::string PresentPath();

}  // namespace platform
