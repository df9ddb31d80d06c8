// The system pointer's place, asked of the windowing system: under X11 a
// pointer that reports where it is (an absolute device, a synthetic move)
// sends SDL no event while SDL's relative mode is on.
#include "platform/event_internal.h"
#include "platform/sdl_internal.h"

#if defined(KELP_X11)
#include <SDL_syswm.h>
#endif

namespace platform::internal {

bool SystemPointer(float& x, float& y) {
#if defined(KELP_X11)
  SDL_Window* window = Window();
  if (window == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  ::Window root = 0, child = 0;
  int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &root_x, &root_y, &win_x, &win_y,
                     &mask))
    return false;  // on another screen
  x = static_cast<float>(win_x);
  y = static_cast<float>(win_y);
  return true;
#else
  (void)x;
  (void)y;
  return false;
#endif
}

}  // namespace platform::internal
