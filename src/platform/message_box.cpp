/*
 * Shows a message with one or two buttons and returns the answer, 0 for the first button and 1 for
 * the second. A handler set through SetMessageBoxHandler answers in place of all the rest. Without
 * one, the text is only logged, to the set log or stderr, when the program is quitting, no display
 * is reachable, the caller is not the main thread, or no window could be made. Otherwise WindowBox
 * opens a software-rendered window of its own and waits in short slices so a quit signal is still
 * noticed, holding back the game's events that arrive meanwhile and pushing them back afterwards.
 */
#include "platform/message_box.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sdl_internal.h"
#include "platform/system.h"

namespace platform {
namespace {

// If this font cannot be opened, WindowBox makes no window and returns -1, so the text is logged
// instead.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFontSize = 15;
constexpr int kBoxWidth = 480;
constexpr int kPad = 20;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 12;
constexpr int kWaitMs = 50;  // how soon a signal is noticed

MessageBoxHandler g_handler;
std::function<void(const std::string&)> g_log;
// When set, DisplayAvailable reports true even under a headless driver, so the window path is
// tried.
bool g_headlessWindow = false;

bool IsHeadlessDriver(const char* driver) {
  return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// Once video is initialised, the driver in use decides; before that, SDL_VIDEODRIVER naming dummy
// or offscreen rules a display out, and otherwise an X11 or Wayland display variable must be set.
bool DisplayAvailable() {
  if (g_headlessWindow) return true;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
  if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// Returns 0, the first button's answer, so a logged box reads as OK or Yes.
int Logged(const std::string& title, const std::string& text) {
  const std::string line = title + ": " + text;
  if (g_log) {
    g_log(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  return 0;
}

struct Button {
  SDL_Rect rect;
  SDL_Texture* label;
  int answer;
};

SDL_Surface* TextSurface(TTF_Font* font, const std::string& text, int wrap) {
  const SDL_Color ink{30, 30, 30, 255};
  const char* t = text.empty() ? " " : text.c_str();
  // A wrap above 0 wraps the text at that width in pixels; button labels pass 0 for a single line.
  return wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, t, ink, wrap) : TTF_RenderUTF8_Blended(font, t, ink);
}

// The surface becomes a texture and is let go.
SDL_Texture* ToTexture(SDL_Renderer* r, SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  return t;
}

void DrawTexture(SDL_Renderer* r, SDL_Texture* t, int x, int y) {
  int w = 0, h = 0;
  if (!t || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) return;
  const SDL_Rect to{x, y, w, h};
  SDL_RenderCopy(r, t, nullptr, &to);
}

// The box in a window of its own: the text, one or two buttons, Enter for
// the first, Escape or closing for the last. -1 when no window could be made.
int WindowBox(const std::string& title, const std::string& text, MessageButtons buttons) {
  // Escape, the close button or a quit signal pick the last button: 0 for a lone OK, 1 otherwise.
  const int closing = buttons == MessageButtons::Ok ? 0 : 1;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
  internal::PassOverRefusedFocus();
  // If TTF fails, the video init is undone so SDL's subsystem count stays balanced.
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return -1;
  }
  TTF_Font* font = TTF_OpenFont(kFontPath, kFontSize);
  SDL_Window* window = nullptr;
  SDL_Renderer* r = nullptr;
  SDL_Texture* body = nullptr;
  std::vector<Button> keys;
  int answer = -1;
  if (font) {
    SDL_Surface* text_surface = TextSurface(font, text, kBoxWidth - 2 * kPad);
    const int body_height = text_surface ? text_surface->h : TTF_FontLineSkip(font);
    // For a 40-pixel body: 20 + 40 + 20 + 30 + 20 = 130 pixels tall.
    const int height = kPad + body_height + kPad + kButtonHeight + kPad;
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kBoxWidth, height,
                              SDL_WINDOW_ALWAYS_ON_TOP);
    if (window) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    // ToTexture frees the surface only when a renderer exists, so without one it is freed here.
    if (!r) SDL_FreeSurface(text_surface);
    if (r) {
      body = ToTexture(r, text_surface);
      std::vector<std::pair<const char*, int>> labels;
      if (buttons == MessageButtons::Ok) labels = {{"OK", 0}};
      if (buttons == MessageButtons::OkCancel) labels = {{"OK", 0}, {"Cancel", 1}};
      if (buttons == MessageButtons::YesNo) labels = {{"Yes", 0}, {"No", 1}};
      // Right-aligned: with two buttons x starts at 480 - 20 - 2 * 108 + 12 = 256, and the second
      // ends at 460, the right padding.
      int x = kBoxWidth - kPad - static_cast<int>(labels.size()) * (kButtonWidth + kButtonGap) + kButtonGap;
      for (const auto& [label, value] : labels) {
        keys.push_back({SDL_Rect{x, height - kPad - kButtonHeight, kButtonWidth, kButtonHeight},
                        ToTexture(r, TextSurface(font, label, 0)), value});
        x += kButtonWidth + kButtonGap;
      }
      SDL_RaiseWindow(window);
    }
  }
  if (r) {
    const Uint32 id = SDL_GetWindowID(window);
    std::vector<SDL_Event> others;  // the game's own, given back afterwards
    while (answer < 0) {
      if (QuitSignal() != 0) {
        answer = closing;
        break;
      }
      SDL_SetRenderDrawColor(r, 236, 232, 224, 255);
      SDL_RenderClear(r);
      DrawTexture(r, body, kPad, kPad);
      for (const Button& b : keys) {
        SDL_SetRenderDrawColor(r, 250, 250, 250, 255);
        SDL_RenderFillRect(r, &b.rect);
        SDL_SetRenderDrawColor(r, 90, 90, 90, 255);
        SDL_RenderDrawRect(r, &b.rect);
        int w = 0, h = 0;
        SDL_QueryTexture(b.label, nullptr, nullptr, &w, &h);
        DrawTexture(r, b.label, b.rect.x + (b.rect.w - w) / 2, b.rect.y + (b.rect.h - h) / 2);
      }
      SDL_RenderPresent(r);
      SDL_Event e;
      // A timeout just redraws and checks the quit signal again.
      if (!SDL_WaitEventTimeout(&e, kWaitMs)) continue;
      // Drains every queued event in one pass, stopping as soon as an answer is set.
      do {
        // A click counts on the left button's release inside a button's rectangle, not on its
        // press.
        const bool ours = (e.type == SDL_WINDOWEVENT && e.window.windowID == id) ||
                          (e.type == SDL_KEYDOWN && e.key.windowID == id) ||
                          (e.type == SDL_MOUSEBUTTONUP && e.button.windowID == id);
        if (!ours) {
          // Events of other windows and the rest of the game's are kept for later, except key
          // releases, button presses, motion and text input, which are dropped.
          if (e.type != SDL_KEYUP && e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEMOTION &&
              e.type != SDL_TEXTINPUT)
            others.push_back(e);
          continue;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) answer = closing;
        if (e.type == SDL_KEYDOWN) {
          const SDL_Keycode k = e.key.keysym.sym;
          if (k == SDLK_RETURN || k == SDLK_KP_ENTER) answer = 0;
          if (k == SDLK_ESCAPE) answer = closing;
        }
        if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT)
          for (const Button& b : keys) {
            const SDL_Point p{e.button.x, e.button.y};
            if (SDL_PointInRect(&p, &b.rect)) answer = b.answer;
          }
      } while (answer < 0 && SDL_PollEvent(&e));
    }
    // Pushed back in arrival order, so the game sees them once the box has gone.
    for (SDL_Event& e : others) SDL_PushEvent(&e);
  }
  // Every path after a successful video init ends here: each resource is freed only if it was
  // made, and the video subsystem is quit once.
  for (const Button& b : keys)
    if (b.label) SDL_DestroyTexture(b.label);
  if (body) SDL_DestroyTexture(body);
  if (r) SDL_DestroyRenderer(r);
  if (window) SDL_DestroyWindow(window);
  if (font) TTF_CloseFont(font);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return answer;
}

}  // namespace

int MessageBox(const std::string& title, const std::string& text, MessageButtons buttons) {
  if (g_handler) return g_handler(title, text, buttons);
  const int closing = buttons == MessageButtons::Ok ? 0 : 1;
  // The program is ending: no box waits for an answer any more.
  if (QuitSignal() != 0) return Logged(title, text), closing;
  // Windows are the main thread's (its id is the process's): elsewhere the text is logged.
  if (!DisplayAvailable() || gettid() != getpid()) return Logged(title, text);
  const int answer = WindowBox(title, text, buttons);
  // A -1 from WindowBox means no window was shown; the logged text then answers 0.
  return answer < 0 ? Logged(title, text) : answer;
}

// Ignores the thread and quit checks MessageBox also makes, so a box can still only log when this
// is false.
bool MessageBoxOnlyLogs() { return !g_handler && !DisplayAvailable(); }

void SetMessageBoxHandler(MessageBoxHandler handler) { g_handler = std::move(handler); }
void SetMessageLog(std::function<void(const std::string&)> log) { g_log = std::move(log); }
void ShowMessageBoxWindowHeadless(bool show) { g_headlessWindow = show; }

}  // namespace platform
