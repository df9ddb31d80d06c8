#include "soak_child.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/frame_loop.h"
#include "app/startup.h"
#include "frontend/main_menu.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/frame_timer.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/system.h"
#include "soak_heap.h"
#include "soak_input.h"
#include "soak_saves.h"
#include "soak_tour.h"
#include "soak_watch.h"

namespace soak {

namespace {

struct ChildState {
  ChildOptions options;
  SoakInput* input = nullptr;
  SoakTour* tour = nullptr;
  SoakWatch watch;
  long frame = 0;
  // Both readings are taken on the main menu, the game left alone there for
  // kSettleFrames first: the early one after a tenth of the frames (and after
  // the tour), the late one at the last frame. A run the game itself ended
  // has no late reading.
  long rss_early = 0;
  long rss_early_frame = 0;
  long rss_late = 0;
  HeapStats heap_early, heap_late;  // at the same two moments
  long settle_until = 0;  // > frame: on the menu with no input until then
  bool quit_turned = false;  // the menu's quit is turned back (options.stay)
  long quits_turned_back = 0;
};

ChildState* g_child = nullptr;

void WriteStats(const ChildState& s, int quit, int exit_code, const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  out << "frames " << s.frame << "\n";
  out << "quit " << quit << "\n";
  out << "exit_code " << exit_code << "\n";
  out << "bad_particles " << s.watch.bad_particles << "\n";
  if (!s.watch.first_bad.empty()) out << "first_bad " << s.watch.first_bad << "\n";
  out << "most_glue " << s.watch.most_glue << "\n";
  out << "rss_early " << s.rss_early << " " << s.rss_early_frame << "\n";
  out << "rss_late " << s.rss_late << "\n";
  out << "live " << s.heap_early.live_kib << " " << s.heap_late.live_kib << "\n";
  out << "peak " << PeakResidentKiB() << "\n";
  out << "quits_turned_back " << s.quits_turned_back << "\n";
  const auto& c = s.input->counts();
  out << "input " << c.moves << " " << c.clicks << " " << c.button_clicks << " " << c.drags << " " << c.keys << " "
      << c.focus_losses << "\n";
  if (s.tour) {
    out << "tour " << s.tour->frames();
    for (long kib : s.tour->rss_after_pass()) out << " " << kib;
    out << "\n";
    out << "tour_live";
    for (long kib : s.tour->live_after_pass()) out << " " << kib;
    out << "\n";
    for (const auto& name : s.tour->failures()) out << "tour_failed " << name << "\n";
  }
  for (const auto& [name, frames] : s.watch.screens) out << "screen " << frames << " " << name << "\n";
  out.flush();
}

// Every so many frames a line to the progress file beside the stats (the
// frame, the resident set, the screens seen so far) and the stats so far, so
// that a long run stopped early still tells how far it got.
void WriteProgress(const ChildState& s) {
  HandBackFreed();
  if (s.frame % 5000 == 0) {
    WriteStats(s, 0, -1, s.options.stats_path + ".partial");
    std::fprintf(stderr, "soak: frame %ld\n", s.frame);
    PrintAllocatorStats();
  }
  std::ofstream out(s.options.stats_path + ".progress", std::ios::app);
  out << "frame " << s.frame << " rss " << ResidentKiB() << " " << HeapText(ReadHeap()) << " screens "
      << s.watch.screens.size();
  if (s.tour) out << " tour_passes " << s.tour->rss_after_pass().size();
  out << "\n";
}

// The game's clock, which moves one frame period (the frame timer's 55 Hz)
// per frame however fast this machine plays them: the tour's keys and the
// random input are timed in frames, and a round must move as far in a frame
// as it does for a player. It also makes a seed's run repeat itself.
int g_virtual_ms = 0;
constexpr int kFrameMs = 1000 / 55;

// Frames on the main menu, with no input, before a reading: what the screen
// left behind has outlived the pictures' idle time and gone back to its files.
constexpr long kSettleFrames = static_cast<long>(platform::IdlePictureFrames) + 64;

// Back to the main menu and hands off the input until `until`.
void Settle(ChildState& s, long until) {
  BackToMenu();
  platform::InjectMouseButton(1, false);
  platform::InjectMouseButton(2, false);
  platform::InjectAppEvent(platform::AppEvent::FocusGained);
  s.settle_until = until;
}

void TakeReading(long& rss, HeapStats& heap) {
  HandBackFreed();
  rss = ResidentKiB();
  heap = ReadHeap();
}

int OnFrameWait() {
  ChildState& s = *g_child;
  g_virtual_ms += kFrameMs;
  s.watch.Frame(s.frame);
  ++s.frame;
  if (s.frame % 1000 == 0) WriteProgress(s);
  // A run too short to settle twice reads where it stands.
  const long settle = s.options.frames >= 4 * kSettleFrames ? kSettleFrames : 0;
  if (!s.rss_early && s.settle_until == 0 && s.frame >= std::max(1L, s.options.frames / 10) &&
      (!s.tour || s.tour->Done()) && s.frame + 2 * settle < s.options.frames) {
    if (settle > 0) {
      Settle(s, s.frame + settle);
      return 1;
    }
    s.settle_until = s.frame;
  }
  if (!s.rss_early && s.settle_until != 0 && s.frame >= s.settle_until) {
    TakeReading(s.rss_early, s.heap_early);
    s.rss_early_frame = s.frame;
    s.settle_until = 0;
  }
  const bool settling = s.frame < s.settle_until;
  if (s.frame >= s.options.frames) {
    TakeReading(s.rss_late, s.heap_late);
    WriteStats(s, 0, 0, s.options.stats_path);
    std::fflush(nullptr);
    std::exit(0);
  }
  if (settling) return 1;
  if (s.options.stay && !s.quit_turned && kelp::ExitGameHook) {
    s.quit_turned = true;
    kelp::ExitGameHook = [] {
      ++g_child->quits_turned_back;
      if (kelp::MainMenuScreen) kelp::MainMenuScreen->StartShow();
      return 0;
    };
  }
  // The last reading is taken where the first one was, on the main menu
  // after the same wait, so that the two compare what the game keeps, not
  // what the screen of the moment holds.
  if (s.rss_early && s.frame == s.options.frames - settle - 1) {
    Settle(s, s.options.frames + 1);
    return 1;
  }
  if (s.tour && s.options.tour_every > 0 && s.frame % s.options.tour_every == 0 && s.tour->Done()) s.tour->Again();
  if (!(s.tour && s.tour->Step())) s.input->Step();
  if (s.options.kill_at > 0) StepSaves();
  return 1;  // one tick passed; nobody waits
}

}  // namespace

void RunChild(const ChildOptions& options) {
  static ChildState state;
  static SoakInput input(options.seed);
  state.options = options;
  state.input = &input;
  static SoakTour tour(options.tours);
  if (options.tours > 0) state.tour = &tour;
  g_child = &state;

  // Headless unless a video driver is named (a window to measure, under Xvfb).
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  kelp::SplashWaits = 0;
  kelp::FrameLimit = -1;
  if (options.kill_at > 0) InstallSaveKiller(options.seed, options.kill_at, options.stats_path + ".removed");
  platform::SetFrameWaitHook(OnFrameWait);
  g_virtual_ms = 10'000'000 + static_cast<int>(options.seed % 1'000'000);
  platform::SetMillisecsSource([] { return g_virtual_ms; });
  // The game leaving by itself (its quit box, a fatal message) ends the run
  // with what was seen so far.
  platform::SetExitFunction([](int code) {
    WriteStats(*g_child, 1, code, g_child->options.stats_path);
    std::fflush(nullptr);
    std::exit(code);
  });

  std::vector<std::string> words{"kelp"};
  std::istringstream extra(options.args);
  for (std::string w; extra >> w;) words.push_back(w);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  kelp::ModuleEntry(static_cast<int>(argv.size()), argv.data());
  // The loop ended without the exit routine (should not happen).
  WriteStats(state, 1, 2, state.options.stats_path);
  std::exit(2);
}

}  // namespace soak
