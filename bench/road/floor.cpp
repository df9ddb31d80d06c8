// The floors the road benchmark sets the game's figures against: the least
// the game does at a screen, done by the game's own platform layer
// (src/platform, below the game; no game code), measured as the walk
// measures the game (meter.h). Like the game, each opens the audio device
// first, then its window full screen at the desktop's size through
// platform::OpenGraphics (the same hints, the same renderer, the same way
// to the display), with the canvas laid out as the game's full-screen wide
// layout lays it out: 960x600 in a mode of 1280x800 (1280x720) on a 16:10
// (16:9) desktop, 800x600 on any other. Its ticks are the game's 55 Hz
// frame timer, whose waits read the events.
//   bench_floor present: each tick clears the canvas, draws a picture that
//     differs from the last one at every pixel (two in turn) and flips, as
//     the game's frame loop does: the present compares, stretches and sends
//     the whole canvas, the most it sends in a frame, after the least
//     drawing a new whole frame takes (one copy). The floor of a screen that
//     moves.
//   bench_floor pump: one frame shown, then only the frame timer's waits:
//     what the game does at a screen whose frames are not drawn. The floor
//     of a screen that stands still.
//   bench_floor music --music FILE: the pump floor playing the Ogg Vorbis
//     file through the game's mixer (floor_music.h): the floor of a screen
//     that stands still with its music playing.
//   bench_floor first: opens the audio device and the window, shows one
//     frame and ends: the floor of the game's start to its first menu frame.
// --settle S, --measure S: seconds before and of the measurement (present,
// pump and music). --out FILE: where the result lines go (else standard
// output): "floor <mode> <CPU %> <frame median ms> <p99 ms> <frames>", the
// music floor's with the seconds of music the device played in the
// measurement after them; "start_floor <ms> <CPU ms>"; and once the first
// frame is shown "path floor <mode> <how it shows its frames>"
// (platform/present_path.h), which road.sh sets beside the game's.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "floor_music.h"
#include "meter.h"
#include "platform/audio.h"
#include "platform/draw.h"
#include "platform/events.h"
#include "platform/frame_timer.h"
#include "platform/graphics_state.h"
#include "platform/image.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

// The game's full-screen layout of a desktop of this size.
struct Layout {
  int mode_w = 800, mode_h = 600;
  int virtual_w = 800, virtual_h = 600;
};

Layout LayoutOf(const platform::DesktopMode& desktop) {
  Layout layout;
  const float r = desktop.height > 0 ? float(desktop.width) / float(desktop.height) : 0.0f;
  const bool wide10 = std::fabs(r - 1.6f) <= 0.01f, wide9 = std::fabs(r - 1.77f) <= 0.01f;
  if (wide10 || wide9) {
    layout.mode_w = 1280;
    layout.mode_h = wide10 ? 800 : 720;
    layout.virtual_w = 960;
  }
  return layout;
}

// Two opaque pictures of the virtual screen's size that differ at every pixel.
std::vector<platform::ImageRef> MakePictures(int w, int h) {
  std::vector<platform::ImageRef> pictures;
  for (const uint32_t flip : {0u, 0x00FFFFFFu}) {
    auto pixmap = std::make_shared<platform::Pixmap>(w, h);
    uint32_t* pixels = pixmap->Pixels();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels[size_t(y) * w + x] =
            (0xFF000000u | uint32_t(x * 255 / w) << 16 | uint32_t(y * 255 / h) << 8 | 96u) ^ flip;
    pictures.push_back(platform::ImageFromPixmap(pixmap));
  }
  return pictures;
}

// One frame as the game's frame loop draws and shows it.
void ShowFrame(const platform::ImageRef& picture) {
  platform::Cls();
  platform::DrawImage(picture, 0.0f, 0.0f);
  platform::PollEvents();
  platform::Flip(false);
  platform::LetIdlePicturesGo();
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "bench_floor: %s\n", why.c_str());
  platform::ExitProcess(1);
  return 1;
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
  // The game's order: the audio device (none is no failure, as in the
  // game), the frame timer, the desktop, the window.
  platform::SetAudioDriver("DirectSound");
  platform::FrameTimer timer(55);
  const Layout layout = LayoutOf(platform::GetDesktopMode());
  if (!platform::OpenGraphics(layout.mode_w, layout.mode_h, 32, 60)) return Fail("the window did not open");
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetVirtualResolution(layout.virtual_w, layout.virtual_h);
  const std::vector<platform::ImageRef> pictures = MakePictures(layout.virtual_w, layout.virtual_h);
  ShowFrame(pictures[0]);
  road::Emit(out, road::PathFields("floor " + mode));
  if (mode == "first") {
    road::Emit(out, {"start_floor", road::Fixed(road::SinceProcessStart() * 1e3, 0),
                     road::Fixed(road::ProcessCpuSeconds() * 1e3, 0)});
    platform::ExitProcess(0);
  }
  // The music starts once the window shows, as the game's starts with its menu.
  road::FloorMusic music;
  std::string why;
  if (mode == "music" && !music.Start(music_file, why)) return Fail(why);
  const double start = road::Now();
  road::Meter meter;
  long long played0 = 0;
  for (long tick = 1;; ++tick) {
    timer.Wait();
    const double woke = road::Now();
    if (mode == "present") ShowFrame(pictures[tick % 2]);
    meter.Frame((road::Now() - woke) * 1e3);
    const double since = road::Now() - start;
    if (!meter.running() && since >= settle) {
      meter.Begin();
      played0 = music.Played();
    }
    if (meter.running() && since >= settle + measure) break;
  }
  meter.End();
  std::vector<std::string> fields{"floor", mode, road::Fixed(meter.cpu_percent, 2), road::Fixed(meter.median_ms, 2),
                                  road::Fixed(meter.p99_ms, 2), std::to_string(meter.frames)};
  if (mode == "music") fields.push_back(road::Fixed(double(music.Played() - played0) / platform::kMixRate, 1));
  road::Emit(out, fields);
  platform::ExitProcess(0);
  return 0;
}
