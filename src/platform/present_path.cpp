#include "platform/present_path.h"

#include <string>

#include "platform/audio.h"
#include "platform/sdl_internal.h"
#include "platform/window.h"

namespace platform {

namespace {

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

const char* OrNone(const char* text) { return text && *text ? text : "none"; }

// SDL shows a window surface either through the window system's own image
// or, when it may, through a texture that a renderer of its own draws: that
// renderer is then the window's.
std::string WindowPixels(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  if (!renderer) return "the window system's image";
  SDL_RendererInfo info;
  return std::string("a texture drawn by ") + (SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "?");
}

}  // namespace

std::string PresentPath() {
  std::string path = std::string("video ") + OrNone(SDL_GetCurrentVideoDriver()) + "; audio " +
                     (AudioAvailable() ? OrNone(SDL_GetCurrentAudioDriver()) : "none");
  if (!GraphicsOpen()) return path + "; graphics closed";
  path += "; renderer " + GraphicsRendererName();
  path += std::string("; framebuffer acceleration hint ") + OrNone(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION));
  if (SDL_Window* window = internal::Window()) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    path += "; window " + Size(w, h) + (full ? " full screen" : "") + ", its pixels through " + WindowPixels(window);
  } else {
    path += "; no window";
  }
  path += "; mode " + Size(GraphicsWidth(), GraphicsHeight()) + "; canvas " +
          Size(internal::CanvasWidth(), internal::CanvasHeight()) + "; virtual " +
          Size(VirtualResolutionWidth(), VirtualResolutionHeight());
  return path;
}

}  // namespace platform
