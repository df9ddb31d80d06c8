// The road benchmark's walk: the real game in this process, at the
// desktop's size, walked through every screen a player sits at and every
// transition between them in real time (the game's clock and its 55 Hz
// frame timer), with one player already made, as after a first start.
// Result lines (tab-separated) go to --out or the standard output:
//   start <ms to the end of the first menu frame> <CPU ms by then> <splash ms> <splash CPU ms>
//   screen <name> still|animated <status> <CPU %> <frame median ms> <p99 ms> <frames> <VmRSS KiB> <live heap KiB>
//     music|silent|music part of the time
// The splash's time runs from the end of its first frame to the start of
// its last (the frame timer's waits before the frame loop); its fades are
// the game's own timing, which the bare window does not have.
//   transition <name> - <status> <fps> <frame median ms> <p99 ms> <frames> <ms> <longest frame ms>
//   peak <VmHWM KiB>
//   path game <how the game shows its frames> (after its first frame; road.sh
//     sets it beside the floors')
//   slow <name> <longest frame ms>   (a transition with a frame over 100 ms)
// A transition runs from the click or key that begins it to the first frame
// of the new screen that answers input, that frame included; its longest
// frame is the longest time between the ends of two of its frames. A walk
// with a slow transition ends with status 3.
// A screen is "still" when its picture once a second through its measurement
// and at its end is the one at its start, to the pixel; the table sets it
// against the music floor when the music played at each of those looks, else
// against the pump floor.
// --list prints the rows the walk makes ("expect screen|transition <name>",
// those of --only's stops when given) and ends, so that the driver can name
// those a crash left out.
// A screen that did not open gives its row with the reason as its status.
// Flags: --settle S (10), --measure S (20), --bound S (20: the longest wait
// for a screen to open or a transition to end), --out FILE, --shots DIR (a
// screenshot of each screen as its measurement begins), --only WORD (only
// the stops whose name holds one of the words, separated by commas),
// --no-music (the music stopped for the whole walk, to tell its share).
// Run by bench/road/road.sh, which starts the X server and the floors.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_loop.h"
#include "app/startup.h"
#include "framework/media/sound.h"
#include "frontend/profile.h"
#include "frontend/profile_file.h"
#include "platform/files.h"
#include "platform/frame_timer.h"
#include "platform/system.h"
#include "road.h"
#include "walk.h"

namespace {

namespace fs = std::filesystem;

fs::path g_appdata;

void RemoveAppData() {
  std::error_code ec;
  if (!g_appdata.empty()) fs::remove_all(g_appdata, ec);
}

// --only WORD[,WORD...]: the stops whose name holds one of them (a quick look at a few).
std::vector<road::Stop> Only(std::vector<road::Stop> stops, int argc, char** argv) {
  std::vector<std::string> words;
  std::istringstream only(road::Flag(argc, argv, "only", ""));
  for (std::string word; std::getline(only, word, ',');) words.push_back(word);
  if (!words.empty())
    std::erase_if(stops, [&](const road::Stop& stop) {
      return std::none_of(words.begin(), words.end(),
                          [&](const std::string& w) { return stop.name.find(w) != std::string::npos; });
    });
  return stops;
}

}  // namespace

int main(int argc, char** argv) {
  road::WalkOptions options;
  options.settle_s = std::stod(road::Flag(argc, argv, "settle", "10"));
  options.measure_s = std::stod(road::Flag(argc, argv, "measure", "20"));
  options.bound_s = std::stod(road::Flag(argc, argv, "bound", "20"));
  options.out = road::Flag(argc, argv, "out", "");
  options.shots = road::Flag(argc, argv, "shots", "");

  if (argc > 1 && std::string(argv[1]) == "--list") {
    road::Walk walk(options);
    for (const road::Stop& stop : Only(road::PlayerRoad(walk), argc, argv))
      for (const road::Step& step : stop.steps)
        for (const road::Row& row : step.rows)
          road::Emit(options.out, {"expect", row.kind == road::Row::kScreen ? "screen" : "transition", row.name});
    return 0;
  }
  // The walk's own save folder, with one player who is the current one.
  g_appdata = fs::temp_directory_path() / ("kelp-road-" + std::to_string(getpid()));
  fs::create_directories(g_appdata);
  setenv("APPDATA", g_appdata.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!kelp::TProfile::Create("Player", 1) ||
      !platform::SaveFileAtomic(kelp::UserDatPath(), kelp::UserDatBytes("Player"))) {
    std::fprintf(stderr, "bench_road: cannot make a player in %s\n", g_appdata.c_str());
    RemoveAppData();
    return 1;
  }

  static road::Walk walk(options);
  walk.SetRoad(Only(road::PlayerRoad(walk), argc, argv));
  static bool no_music = false;
  for (int i = 1; i < argc; ++i) no_music = no_music || std::string(argv[i]) == "--no-music";
  kelp::FrameProbe = [](int pass) {
    static bool path_told = false;
    if (!path_told && pass >= 1) {
      path_told = true;
      road::Emit(walk.options().out, road::PathFields("game"));
    }
    if (no_music) {
      // No stream is made from here on, and the one playing stops.
      kelp::AudioStreamFactory = nullptr;
      if (kelp::MusicChannel) kelp::MusicChannel->Stop();
      kelp::MusicChannel = nullptr;
    }
    walk.Frame(pass);
  };
  platform::SetFrameWaitObserver([] { walk.WaitEnded(); });
  platform::SetExitFunction([](int code) {
    // The game ending by itself half way (a fatal message, its quit box).
    if (!walk.done()) road::Emit(walk.options().out, {"walk", "ended", "by the game, code " + std::to_string(code)});
    std::fflush(nullptr);
    RemoveAppData();
    std::_Exit(code);
  });

  // The game and its data one level above the benchmarks; the splash's
  // fixed waits left out, as the start-up benchmark leaves them.
  fs::current_path(fs::path(platform::ProgramFolder()).parent_path().parent_path());
  kelp::SplashWaits = 0;
  kelp::FrameLimit = -1;
  kelp::AppArguments = {"kelp"};
  kelp::GameMain();
  std::fprintf(stderr, "bench_road: the game's loop ended before the walk did\n");
  RemoveAppData();
  return 1;
}
