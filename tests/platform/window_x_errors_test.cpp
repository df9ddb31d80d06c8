// The game's window on a real X server (an Xvfb of the test's own): requests
// the server refuses in the ordinary run of things must not end the process.
// GoogleTest before Xlib, whose macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/sdl_internal.h"
#include "platform/window.h"

namespace {

// An X server of the test's own, on a display number it picks itself; none
// when Xvfb is not installed.
class OwnXServer {
 public:
  OwnXServer() {
    int ready[2];
    if (pipe(ready) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      const std::string fd = std::to_string(ready[1]);
      // -noreset: by default the server resets as its last client leaves,
      // and a case connecting meanwhile is turned away.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    // Xvfb writes its display number once it takes connections; nothing when it ends first.
    char buf[16] = {};
    size_t got = 0;
    for (ssize_t n; got < sizeof buf - 1 && (n = read(ready[0], buf + got, sizeof buf - 1 - got)) > 0;) {
      got += static_cast<size_t>(n);
      if (buf[got - 1] == '\n') break;
    }
    close(ready[0]);
    if (got > 1 && buf[got - 1] == '\n') display_ = ":" + std::string(buf, got - 1);
  }
  ~OwnXServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);  // it removes its lock and socket as it ends
    waitpid(pid_, nullptr, 0);
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The exit code of `fn` run in a child with the game's window open on the display.
int WithWindowOn(const std::string& display, const std::function<void(::Display*, ::Window)>& fn) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (!platform::OpenGraphics(320, 240, 0, 60)) _exit(90);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(platform::internal::Window(), &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
      _exit(91);
    fn(info.info.x11.display, info.info.x11.window);
    XSync(info.info.x11.display, False);  // any error of the requests arrives by now
    platform::CloseGraphics();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A focus request for a window that is not viewable (mapped, but its window
// manager's frame not yet; or unmapped) is refused with BadMatch, and a raise
// of a window gone with BadWindow: both are passed over. Any other refusal
// still ends the process as Xlib's handler ends it.
TEST(WindowOnX, RefusedFocusAndRaiseRequestsDoNotEndTheProcess) {
  const OwnXServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to run an X server";
  const struct {
    const char* what;
    std::function<void(::Display*, ::Window)> requests;
    bool ends;  // Xlib's handler ends the process
  } cases[] = {
      {"focus on the game's window while it is not viewable",
       [](::Display* d, ::Window w) {
         SDL_HideWindow(platform::internal::Window());
         XSetInputFocus(d, w, RevertToNone, CurrentTime);
       },
       false},
      {"raise of a window already gone",
       [](::Display* d, ::Window w) {
         const ::Window other = XCreateSimpleWindow(d, w, 0, 0, 10, 10, 0, 0, 0);
         XDestroyWindow(d, other);
         XRaiseWindow(d, other);
       },
       false},
      {"a pixmap freed that is not one", [](::Display* d, ::Window w) { XFreePixmap(d, w); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int code = WithWindowOn(server.Display(), c.requests);
    // 90 and 91: the window did not open. Where a leak check runs at exit,
    // Xlib's end of the process comes back as the check's code or an abort.
    EXPECT_TRUE(code != 90 && code != 91) << "the window did not open: " << code;
    EXPECT_EQ(code != 0, c.ends) << code;
  }
}

}  // namespace
