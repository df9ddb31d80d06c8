// Start-up and the screens a player sits at. Every game these start has a
// player already (made in the benchmark's own save folder), as after a first
// start: the menu greets that player instead of asking a name.
//   BM_StartToFirstMenuFrame/<splash>: a fresh "kelp --headless --frames 1"
//     process, from its start to the end of its first menu frame, the tick
//     waits and the splash's fixed waits left out (what the machine does, not
//     what the design makes a player wait). /1 still draws the splash's 100
//     fade frames; /0 runs a copy of the game in a folder without the splash.
//     Five runs: compare the medians; cpu_ms is the process's CPU time, which
//     a busy machine stretches less than the time it takes.
//   BM_MenuFrame: one frame of the main menu, not waiting for the tick.
//   BM_IdleCpu/<screen>: a fresh "kelp" process left alone where a player sits:
//     /0 the main menu, /1 level 7 (the busiest, a debug start from the
//     command line), /2 the desert village and /3 the snow village (debug
//     starts before stages 14 and 24, whose arrivals open no dialog),
//     measured from outside over 20 s once it has settled: cpu_percent is its
//     CPU time over the wall time, vmhwm_mib its peak resident memory. The
//     label names the video driver, the desktop's size and the renderer the
//     game picked. Five runs of each: every start deals its own clouds and
//     villagers, and snow or rain may fall in the 20 s, so compare the medians.
// They run on the data beside the game (build/<type>/data and res.xml), with
// the offscreen video driver unless SDL_VIDEODRIVER says otherwise. The
// figures a player sees come from an X server at 1280x800, where the game
// opens full screen with its wide layout and picks its renderer:
//   Xvfb :43 -screen 0 1280x800x24 &
//   DISPLAY=:43 SDL_VIDEODRIVER=x11 build/release/bench/bench_startup
// "data_set" tells whether a resource list was there.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_loop.h"
#include "app/startup.h"
#include "framework/core/frame_clock.h"
#include "frontend/profile.h"
#include "frontend/profile_file.h"
#include "platform/files.h"
#include "platform/frame_timer.h"
#include "platform/system.h"
#include "platform/window.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The build folder: the game and its data one level above the benchmarks.
fs::path GameFolder() { return fs::path(platform::ProgramFolder()).parent_path().parent_path(); }

fs::path AppDataPath() { return fs::temp_directory_path() / ("kelp-bench-" + std::to_string(getpid())); }

const fs::path& AppData() {
  static const fs::path dir = [] {
    fs::create_directories(AppDataPath());
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(AppDataPath(), ec);
    });
    return AppDataPath();
  }();
  return dir;
}

void Environment() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("APPDATA", AppData().c_str(), 1);
}

// The save folder holds one player, the current one, as the name box leaves
// it after a first start.
bool MakePlayer() {
  static const bool made = [] {
    Environment();
    if (!kelp::TProfile::Create("Player", 1)) return false;
    return platform::SaveFileAtomic(kelp::UserDatPath(), kelp::UserDatBytes("Player"));
  }();
  return made;
}

// "x11 1280x800", as the game finds the desktop.
std::string Desktop() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const platform::DesktopMode mode = platform::GetDesktopMode();
  return std::string(driver ? driver : "") + " " + std::to_string(mode.width) + "x" + std::to_string(mode.height);
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// Starts `argv` with its standard error going to `errors`; 0 when it cannot.
pid_t Spawn(const std::vector<char*>& argv, const fs::path& errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : pid;
}

// The renderer the game's standard error says it picked.
std::string Renderer(const fs::path& errors) {
  std::ifstream in(errors);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("using the software renderer") != std::string::npos ? "software" : "accelerated";
}

// A copy of the game beside links to its data, without the splash description.
fs::path GameWithoutSplash() {
  const fs::path dir = AppData() / "game";
  if (!fs::exists(dir)) {
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(GameFolder())) {
      const std::string name = entry.path().filename().string();
      if (name == "data" || name == "res.xml" || name.rfind("Kelp.", 0) == 0) fs::create_symlink(entry.path(), dir / name);
    }
    // The game's folder is that of the executable itself, so it is copied, not linked.
    fs::copy_file(GameFolder() / "kelp", dir / "kelp");
  }
  return dir / "kelp";
}

void BM_StartToFirstMenuFrame(benchmark::State& state) {
  if (!MakePlayer()) {
    state.SkipWithError("cannot make a player");
    return;
  }
  const std::string game = state.range(0) ? (GameFolder() / "kelp").string() : GameWithoutSplash().string();
  const std::vector<char*> argv = {const_cast<char*>(game.c_str()), const_cast<char*>("--headless"),
                                   const_cast<char*>("--frames"), const_cast<char*>("1"), nullptr};
  const fs::path errors = AppData() / "start-errors.txt";
  double cpu = 0;
  for (auto _ : state) {
    const pid_t pid = Spawn(argv, errors);
    if (!pid) {
      state.SkipWithError("cannot start the game");
      return;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game did not end with exit code 0");
      return;
    }
    cpu += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  }
  // The process's own CPU time: what a busy machine does not stretch.
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
  const bool data = fs::exists(GameFolder() / "res.xml") || fs::exists(GameFolder() / "data/res.xml");
  state.SetLabel(Desktop() + " " + Renderer(errors) + (data ? " data_set" : " no data set"));
}
BENCHMARK(BM_StartToFirstMenuFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();

// Starts the game once in this process and leaves it at the menu.
bool StartToMenu() {
  static bool started = false;
  if (started) return true;
  started = true;
  MakePlayer();
  fs::current_path(GameFolder());
  platform::SetExitFunction([](int) {});
  platform::SetFrameWaitHook([] { return 1; });
  kelp::SplashWaits = 0;
  kelp::FrameLimit = 30;  // past the menu's fade-in
  kelp::AppArguments = {"kelp"};
  kelp::GameMain();
  kelp::AppRunning = 1;
  return platform::GraphicsOpen();
}

void BM_MenuFrame(benchmark::State& state) {
  if (!StartToMenu()) {
    state.SkipWithError("no graphics");
    return;
  }
  platform::SetFrameWaitHook([] { return 1; });
  for (auto _ : state) kelp::UpdateFrame();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond);

// The CPU seconds and the peak resident memory of a running process, from /proc.
bool ProcessUsage(pid_t pid, double& cpu_seconds, double& hwm_mib) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  cpu_seconds = double(utime + stime) / double(sysconf(_SC_CLK_TCK));
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) hwm_mib = std::stod(line.substr(6)) / 1024.0;
  return true;
}

// Where BM_IdleCpu leaves the game: its name and the arguments that start there.
struct IdleScreen {
  const char* name;
  std::vector<std::string> arguments;
};
const IdleScreen kIdleScreens[] = {
    {"menu", {}},
    {"level 7", {"debug", "7"}},
    {"desert village", {"debug", "village", "14"}},
    {"snow village", {"debug", "village", "24"}},
};

void BM_IdleCpu(benchmark::State& state) {
  const IdleScreen& screen = kIdleScreens[state.range(0)];
  if (!MakePlayer()) {
    state.SkipWithError("cannot make a player");
    return;
  }
  const std::string game = (GameFolder() / "kelp").string();
  std::vector<std::string> arguments = screen.arguments;
  std::vector<char*> argv{const_cast<char*>(game.c_str())};
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  const fs::path errors = AppData() / "idle-errors.txt";
  for (auto _ : state) {
    const pid_t pid = Spawn(argv, errors);
    if (!pid) {
      state.SkipWithError("cannot start the game");
      return;
    }
    // The splash, the loading and the screen's fade-in.
    std::this_thread::sleep_for(std::chrono::seconds(12));
    double c0 = 0, c1 = 0, hwm = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const bool first = ProcessUsage(pid, c0, hwm);
    std::this_thread::sleep_for(std::chrono::seconds(20));
    const bool second = ProcessUsage(pid, c1, hwm);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!first || !second) {
      state.SkipWithError("the game ended before it was measured");
      return;
    }
    state.counters["cpu_percent"] = 100.0 * (c1 - c0) / wall;
    state.counters["vmhwm_mib"] = hwm;
  }
  state.SetLabel(std::string(screen.name) + ", " + Desktop() + " " + Renderer(errors));
}
BENCHMARK(BM_IdleCpu)->DenseRange(0, 3)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5)->UseRealTime();

}  // namespace
