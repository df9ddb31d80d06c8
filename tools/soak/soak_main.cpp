// The soak: the real game, headless, on the bundled data, played with random
// but plausible input for many frames, in child processes of this program so
// that a quit, a crash or a sanitizer report ends one run and is reported.
// The options are in kTool's help below; a run is this program again, started
// with --child and the options that follow it in StartChild.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "soak_child.h"
#include "soak_damage.h"
#include "soak_report.h"
#include "soak_saves.h"
#include "tool_args.h"

namespace fs = std::filesystem;

namespace {

const tool_args::Tool kTool{
    "soak",
    "usage: soak [--frames N] [--seed S] [--work DIR] [--segment F] [--first F]\n"
    "            [--levels LIST] [--villages LIST] [--tour P] [--tour-every F]\n"
    "            [--memory] [--every-screen] [--readonly] [--damage] [--args \"...\"]\n"
    "       soak --kill-saves K [--seed S] [--work DIR]\n"
    "\n"
    "Plays the real game on the build folder's data with random input, headless\n"
    "(in a window when SDL_VIDEODRIVER names a driver), in child processes, and\n"
    "prints the screens it reached, the game's screens it never saw and the most\n"
    "glue one particle of a level held. The game's clock moves 18 ms a frame, so\n"
    "a seed's run repeats itself. Run it in the build folder. Exit code 0 when\n"
    "every run ended well and no particle went bad.\n"
    "  --frames N       frames in all (2000)\n"
    "  --seed S         the random input's seed (1)\n"
    "  --work DIR       the work folder (a fresh one in $TMPDIR or /tmp, removed\n"
    "                   when the soak passes, kept when it fails): the player\n"
    "                   files go to DIR/appdata, so a later run reads what an\n"
    "                   earlier saved; every 1,000 frames a line (resident set,\n"
    "                   live heap, the allocator's heap, anonymous and file\n"
    "                   pages, in KiB) goes to DIR/stats-0.txt.progress\n"
    "  --segment F      a new game process every F frames\n"
    "  --first F        the first run (from the menu) lasts F frames, the later\n"
    "                   ones --segment frames; the menu's quit does not end it\n"
    "  --levels LIST    the runs after the first take turns: a level of LIST (a\n"
    "  --villages LIST  debug start), the village before a stage of LIST, and the\n"
    "                   menu; LIST is numbers and ranges, 2-11 or 6,2,14-16\n"
    "  --tour P         the first run starts with P passes of a guided tour that\n"
    "                   opens every screen, so that the memory baseline comes\n"
    "                   after every picture was first decoded\n"
    "  --tour-every F   and one more pass every F frames of that run\n"
    "  --memory         the live heap and the resident set at the end must each\n"
    "                   be within 10% of the baseline (after a tenth of the\n"
    "                   frames and the tour); both are read on the main menu,\n"
    "                   after the game was left alone there for longer than a\n"
    "                   picture stays decoded unused (664 frames)\n"
    "  --every-screen   every screen of the game must have been on show\n"
    "  --readonly       the save folder is read-only for a moment of each run\n"
    "  --damage         each run plays a copy of the data set with one file\n"
    "                   damaged; the game may refuse it with a message, never crash\n"
    "  --args \"...\"     arguments for the game itself\n"
    "  --kill-saves K   instead of playing: runs that save often, until K of them\n"
    "                   were killed in the middle of a save; after each, every\n"
    "                   player file must be whole (old or new) and none gone but\n"
    "                   those the game itself deleted or put aside\n",
    {{"frames", true},
     {"seed", true},
     {"work", true},
     {"segment", true},
     {"first", true},
     {"levels", true},
     {"villages", true},
     {"tour", true},
     {"tour-every", true},
     {"memory", false},
     {"every-screen", false},
     {"readonly", false},
     {"damage", false},
     {"args", true},
     {"kill-saves", true},
     // A child run's own (StartChild).
     {"child", false},
     {"stats", true},
     {"kill-at", true},
     {"tours", true},
     {"stay", false},
     {"go", false}}};

void SetWritable(const fs::path& dir, bool writable) {
  std::error_code ec;
  const auto perms = fs::perms::owner_write | fs::perms::group_write;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_directory(ec)) fs::permissions(it->path(), perms, writable ? fs::perm_options::add : fs::perm_options::remove, ec);
  }
  fs::permissions(dir, perms, writable ? fs::perm_options::add : fs::perm_options::remove, ec);
}

// Waits for the child; with a read-only moment, takes the save folder's
// write permission away after `readonly_after` and gives it back at the end.
int WaitChild(pid_t pid, const fs::path& appdata, double readonly_after) {
  int status = 0;
  if (readonly_after < 0) {
    waitpid(pid, &status, 0);
    return status;
  }
  const auto start = std::chrono::steady_clock::now();
  bool locked = false;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!locked && elapsed >= readonly_after) {
      SetWritable(appdata, false);
      locked = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  SetWritable(appdata, true);
  return status;
}

pid_t StartChild(const std::string& exe, long frames, uint32_t seed, const std::string& stats, const std::string& args,
                 long kill_at, bool stay = false, int tours = 0, long tour_every = 0) {
  const std::string frames_text = std::to_string(frames);
  const std::string tours_text = std::to_string(tours);
  const std::string every_text = std::to_string(tour_every);
  const std::string seed_text = std::to_string(seed);
  const std::string kill_text = std::to_string(kill_at);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execl(exe.c_str(), "soak", "--child", "--frames", frames_text.c_str(), "--seed", seed_text.c_str(), "--stats",
          stats.c_str(), "--args", args.c_str(), "--kill-at", kill_text.c_str(), "--tours", tours_text.c_str(),
          "--tour-every", every_text.c_str(), stay ? "--stay" : "--go", static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  return pid;
}

// Runs until K were killed in the middle of a save (at most 2K runs), each
// followed by a check of every per-user file; then one ordinary run on what
// is left.
int KillSaves(int kills, uint32_t seed, const std::string& game, const std::string& work, const fs::path& appdata) {
  std::mt19937 rng(seed);
  int killed = 0, ended = 0;
  size_t removedByGame = 0;
  std::vector<std::string> broken;
  for (int run = 0; killed < kills && run < 2 * kills && broken.empty(); ++run) {
    const auto before = soak::Snapshot(appdata);
    const long kill_at = std::uniform_int_distribution<long>(1, 40)(rng);
    const std::string stats = work + "/kill-stats.txt";
    const pid_t pid = StartChild(game, 2000, seed + static_cast<uint32_t>(run) * 7919u, stats, "", kill_at);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++killed;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      ++ended;  // its input quit the game, or the budget ran out first
    } else {
      broken.push_back("run " + std::to_string(run) + " ended with wait status " + std::to_string(status));
    }
    const auto removed = soak::ReadRemoved(stats + ".removed");
    for (const auto& why : soak::BrokenSaves(appdata, before, removed))
      broken.push_back("run " + std::to_string(run) + ": " + why);
    removedByGame += removed.size();
  }
  // The game starts and plays on the files the kills left.
  const std::string stats = work + "/after-kills.txt";
  int status = 0;
  waitpid(StartChild(game, 300, seed, stats, "", 0), &status, 0);
  const soak::RunResult after = soak::ReadRun(stats, status);
  std::printf("soak: %d runs killed during a save, %d ended first, %zu file(s) deleted or moved aside by the game; "
              "a start afterwards %s\n",
              killed, ended, removedByGame, after.ok ? "played 300 frames" : ("failed: " + after.why).c_str());
  for (const auto& why : broken) std::printf("soak: broken save: %s\n", why.c_str());
  const bool passed = broken.empty() && after.ok && killed == kills;
  std::printf("soak %s\n", passed ? "PASSED" : "FAILED");
  return passed ? 0 : 1;
}

// "6,2,14-16" -> {6, 2, 14, 15, 16}; empty when malformed or out of lo..hi.
std::vector<int> ParseList(const std::string& text, int lo, int hi) {
  std::vector<int> out;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, end - at);
    int a = 0, b = 0;
    char tail = 0;
    if (std::sscanf(item.c_str(), "%d-%d%c", &a, &b, &tail) == 2) {
    } else if (std::sscanf(item.c_str(), "%d%c", &a, &tail) == 1) {
      b = a;
    } else {
      return {};
    }
    if (a < lo || b > hi || b < a) return {};
    for (int v = a; v <= b; ++v) out.push_back(v);
    at = end + 1;
  }
  return out;
}

// Hands out the numbers of a list in shuffled order, every one once before
// any comes again.
class Deck {
 public:
  explicit Deck(std::vector<int> items) : items_(std::move(items)) {}
  bool Empty() const { return items_.empty(); }
  int Next(std::mt19937& rng) {
    if (next_ == 0) std::shuffle(items_.begin(), items_.end(), rng);
    const int v = items_[next_];
    next_ = (next_ + 1) % items_.size();
    return v;
  }

 private:
  std::vector<int> items_;
  size_t next_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  tool_args::Args options;
  if (const int rc = tool_args::Parse(argc, argv, kTool, options); rc >= 0) return rc;
  if (!options.Operands().empty())
    return tool_args::Refuse(kTool, "takes no operands, not \"" + options.Operands()[0] + "\"");
  const long frames = std::atol(options.Get("frames", "2000").c_str());
  const auto seed = static_cast<uint32_t>(std::strtoul(options.Get("seed", "1").c_str(), nullptr, 10));
  const std::string game_args = options.Get("args");

  if (options.Has("child")) {
    soak::ChildOptions o;
    o.frames = frames;
    o.seed = seed;
    o.stats_path = options.Get("stats", "soak-stats.txt");
    o.args = game_args;
    o.kill_at = std::atol(options.Get("kill-at", "0").c_str());
    o.stay = options.Has("stay");
    o.tours = std::atoi(options.Get("tours", "0").c_str());
    o.tour_every = std::atol(options.Get("tour-every", "0").c_str());
    soak::RunChild(o);
  }

  const long segment = std::atol(options.Get("segment", "0").c_str());
  const long first = std::atol(options.Get("first", "0").c_str());
  Deck levels({}), villages({});
  for (auto [name, deck, hi] : {std::tuple{"levels", &levels, 1000}, std::tuple{"villages", &villages, 36}}) {
    const std::string text = options.Get(name);
    if (text.empty()) continue;
    *deck = Deck(ParseList(text, 1, hi));
    if (deck->Empty()) {
      std::fprintf(stderr, "soak: --%s wants numbers and ranges from 1 to %d such as 2-11 or 6,2,14-16, not \"%s\"\n",
                   name, hi, text.c_str());
      return 2;
    }
  }
  soak::Demands demands;
  demands.memory = options.Has("memory");
  demands.every_screen = options.Has("every-screen");
  const bool readonly = options.Has("readonly");
  const bool damage = options.Has("damage");
  const int tours = std::max(0, std::atoi(options.Get("tour", "0").c_str()));
  const long tour_every = std::max(0L, std::atol(options.Get("tour-every", "0").c_str()));

  std::string work = options.Get("work");
  const bool fresh = work.empty();
  if (fresh) {
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "kelp-soak-XXXXXX").string();
    if (ec || !mkdtemp(tmpl.data())) {
      std::perror("soak: mkdtemp");
      return 2;
    }
    work = tmpl;
  }
  work = fs::absolute(work).string();
  const fs::path appdata = fs::path(work) / "appdata";
  fs::create_directories(appdata);
  setenv("APPDATA", appdata.c_str(), 1);

  // A folder of our own making goes once it has nothing left to show.
  const auto done = [&](int code) {
    if (fresh && code == 0) {
      std::error_code ec;
      fs::remove_all(work, ec);
    }
    return code;
  };
  // The runs play a game of their own in the work folder: what they write
  // beside the program (F12's screenshots) stays there.
  const std::string game = soak::GameInWorkFolder(fs::canonical("/proc/self/exe"), fs::path(work) / "program").string();
  if (const int kills = std::atoi(options.Get("kill-saves", "0").c_str()); kills > 0)
    return done(KillSaves(kills, seed, game, work, appdata));

  std::mt19937 rng(seed);
  soak::Report report;
  long left = frames;
  // The kinds of start the runs after the first take turns with.
  std::vector<std::string> kinds;
  if (!levels.Empty()) kinds.push_back("level");
  if (!villages.Empty()) kinds.push_back("village");
  if (!kinds.empty()) kinds.push_back("menu");
  for (int run = 0; left > 0; ++run) {
    const long length = run == 0 && first > 0 ? first : segment;
    const long budget = length > 0 ? std::min(length, left) : left;
    const std::string stats = work + "/stats-" + std::to_string(run) + ".txt";
    fs::remove(stats);
    std::string args = game_args;
    // The tour wins and loses levels with the debug start's keys.
    if (run == 0 && tours > 0) args += " debug";
    if (run > 0 && !kinds.empty()) {
      const std::string& kind = kinds[static_cast<size_t>(run - 1) % kinds.size()];
      // A debug start: the level's own win and loss keys work there too.
      if (kind == "level") args += " debug " + std::to_string(levels.Next(rng));
      if (kind == "village") args += " debug village " + std::to_string(villages.Next(rng));
    }
    std::string exe = game;
    std::string damaged;
    if (damage) {
      const auto copy = soak::DamagedCopy(fs::canonical("/proc/self/exe"), fs::path(work) / "game", rng);
      exe = copy.executable.string();
      damaged = copy.what;
    }
    // The first run lives through all its frames when it is long or its
    // memory is checked: its last reading is then taken on the menu, never
    // on the way out.
    const pid_t pid = StartChild(exe, budget, seed + static_cast<uint32_t>(run) * 7919u, stats, args, 0,
                                 run == 0 && (first > 0 || demands.memory), run == 0 ? tours : 0,
                                 run == 0 && tours > 0 ? tour_every : 0);
    // A read-only moment somewhere in the run's first seconds.
    const double readonly_after =
        readonly ? std::uniform_real_distribution<double>(0.2, 3.0)(rng) : -1.0;
    const int status = WaitChild(pid, appdata, readonly_after);
    soak::RunResult result = soak::ReadRun(stats, status, damage);
    result.start = args.empty() ? "menu" : args;
    result.damaged = damaged;
    report.Add(result);
    if (!result.ok) break;
    left -= std::max(1L, result.frames);
  }
  const bool passed = report.Passed(demands);
  report.Print(stdout, fresh && passed ? work + " (removed: the soak passed)" : work, demands);
  return done(passed ? 0 : 1);
}
