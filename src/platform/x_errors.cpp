// Under X11, Xlib's default error handler ends the process at any error the
// server reports. A request to give a window the focus or to raise it is
// refused in the ordinary run of things: the window is not viewable yet (the
// window manager has not mapped its frame) or no longer exists. Those are
// noted on the standard error and passed over; every other error goes on to
// the handler that stood before (SDL's, which puts the desktop's mode back,
// then Xlib's).
#include <cstdio>
#include <cstring>

#include "platform/sdl_internal.h"

#if defined(KELP_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace platform::internal {

#if defined(KELP_X11)

namespace {

XErrorHandler g_next = nullptr;

bool RefusedFocusOrRaise(const XErrorEvent& e) {
  if (e.request_code == X_SetInputFocus) return e.error_code == BadMatch || e.error_code == BadWindow;
  // A raise is a ConfigureWindow of the stacking order; a window gone meanwhile refuses it.
  return e.request_code == X_ConfigureWindow && e.error_code == BadWindow;
}

int PassOverRefusals(Display* display, XErrorEvent* e) {
  if (RefusedFocusOrRaise(*e)) {
    std::fprintf(stderr, "X: %s of window 0x%lx refused (error %d); passed over\n",
                 e->request_code == X_SetInputFocus ? "focus" : "raise", e->resourceid, e->error_code);
    return 0;
  }
  // Should a handler before this one lead back here, Xlib's own ends it.
  static bool inside = false;
  if (inside || !g_next) return 0;
  inside = true;
  const int result = g_next(display, e);
  inside = false;
  return result;
}

}  // namespace

void PassOverRefusedFocus() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  const XErrorHandler previous = XSetErrorHandler(PassOverRefusals);
  if (previous != PassOverRefusals) g_next = previous;
}

#else

void PassOverRefusedFocus() {}

#endif

}  // namespace platform::internal
