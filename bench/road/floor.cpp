// The floors the road benchmark sets the game's figures against: what a bare
// SDL2 program costs on this machine and display, measured as the walk
// measures the game (meter.h).
//   bench_floor present: a window at the desktop's size showing an unchanged
//     800x600 picture scaled to the window through the window surface,
//     presented every 18 ms (the game's 55 Hz): the floor of a screen that
//     moves.
//   bench_floor pump: the same window drawn once, then only pumping events
//     and sleeping at 55 Hz: the floor of a screen that stands still.
//   bench_floor music --music FILE: the pump floor playing the Ogg Vorbis
//     file as the game plays its music (floor_music.h): the floor of a
//     screen that stands still with its music playing.
//   bench_floor first: opens the window, shows one frame and ends: the
//     floor of the game's start to its first menu frame.
// --settle S, --measure S: seconds before and of the measurement (present,
// pump and music). --out FILE: where the result lines go (else standard
// output): "floor <mode> <CPU %> <frame median ms> <p99 ms> <frames>", the
// music floor's with the seconds of music the device played in the
// measurement after them; "start_floor <ms> <CPU ms>".
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "floor_music.h"
#include "meter.h"

namespace {

SDL_Surface* MakePicture(const SDL_PixelFormat* format) {
  SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_XRGB8888);
  if (!made) return nullptr;
  SDL_LockSurface(made);
  for (int y = 0; y < 600; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(made->pixels) + y * made->pitch);
    for (int x = 0; x < 800; ++x) row[x] = SDL_MapRGB(made->format, Uint8(x * 255 / 800), Uint8(y * 255 / 600), 96);
  }
  SDL_UnlockSurface(made);
  // In the window's own format, so that each present is a scaled copy alone.
  SDL_Surface* picture = SDL_ConvertSurface(made, format, 0);
  SDL_FreeSurface(made);
  return picture;
}

bool Present(SDL_Window* window, SDL_Surface* picture) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || SDL_BlitScaled(picture, nullptr, surface, nullptr) != 0) return false;
  return SDL_UpdateWindowSurface(window) == 0;
}

void Pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const std::string music_file = road::Flag(argc, argv, "music", "");
  if ((mode != "present" && mode != "pump" && mode != "music" && mode != "first") ||
      (mode == "music") != !music_file.empty()) {
    std::fprintf(stderr,
                 "usage: bench_floor present|pump|first|music [--music FILE (music only)] [--settle S] [--measure S] "
                 "[--out FILE]\n");
    return 2;
  }
  const std::string out = road::Flag(argc, argv, "out", "");
  const double settle = std::stod(road::Flag(argc, argv, "settle", "10"));
  const double measure = std::stod(road::Flag(argc, argv, "measure", "20"));
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(0, &desktop);
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, desktop.w, desktop.h,
                                        SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  SDL_Surface* picture = surface ? MakePicture(surface->format) : nullptr;
  if (!picture || !Present(window, picture)) {
    std::fprintf(stderr, "bench_floor: %s\n", SDL_GetError());
    return 1;
  }
  Pump();
  // The music starts once the window shows, as the game's starts with its menu.
  road::FloorMusic music;
  std::string why;
  if (mode == "music" && !music.Start(music_file, why)) {
    std::fprintf(stderr, "bench_floor: %s\n", why.c_str());
    return 1;
  }
  if (mode == "first") {
    road::Emit(out, {"start_floor", road::Fixed(road::SinceProcessStart() * 1e3, 0),
                     road::Fixed(road::ProcessCpuSeconds() * 1e3, 0)});
    SDL_Quit();
    return 0;
  }
  // Ticks keep their phase, as the game's frame timer does.
  using Clock = std::chrono::steady_clock;
  constexpr auto kPeriod = std::chrono::milliseconds(1000 / 55);
  const Clock::time_point start = Clock::now();
  road::Meter meter;
  long long played0 = 0;
  for (long tick = 1;; ++tick) {
    std::this_thread::sleep_until(start + tick * kPeriod);
    const double woke = road::Now();
    Pump();
    if (mode == "music") music.Refill();
    if (mode == "present" && !Present(window, picture)) {
      std::fprintf(stderr, "bench_floor: %s\n", SDL_GetError());
      return 1;
    }
    meter.Frame((road::Now() - woke) * 1e3);
    const double since = std::chrono::duration<double>(Clock::now() - start).count();
    if (!meter.running() && since >= settle) {
      meter.Begin();
      played0 = music.Played();
    }
    if (meter.running() && since >= settle + measure) break;
  }
  meter.End();
  std::vector<std::string> fields{"floor", mode, road::Fixed(meter.cpu_percent, 2), road::Fixed(meter.median_ms, 2),
                                  road::Fixed(meter.p99_ms, 2), std::to_string(meter.frames)};
  if (mode == "music") fields.push_back(road::Fixed(double(music.Played() - played0) / 44100.0, 1));
  road::Emit(out, fields);
  SDL_FreeSurface(picture);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
