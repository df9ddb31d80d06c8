// The campaign bot: plays levels of the built game through the player's own
// controls, headless, each run in a child process, and writes a report (the
// options in kTool's help below). A run is this program again, started as
// "kelp_bot --child <level> <seed> <result file> <profile> <drops file>
// <mode> <hold>".
//
// With KELP_BOT_GLUE set each run also says, on the standard error, the most
// glue any one particle held in it (a figure for the physics' safety bound).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bot_profile.h"
#include "bot_run.h"
#include "framework/files/pak.h"
#include "level_facts.h"
#include "tool_args.h"

namespace fs = std::filesystem;

namespace {

// The help text is what Parse shows, and the pairs list the options it knows. --child is left out
// of the help, and main takes it, with its operands, as one run of a level.
const tool_args::Tool kTool{
    "kelp_bot",
    "usage: kelp_bot [--levels LIST] [--profile skilled|novice] [--seeds N] [--jobs J]\n"
    "                [--report FILE] [--drops FILE] [--relaxed] [--hold X,S]\n"
    "       kelp_bot --trials N [--first-seed S] [--levels LIST]\n"
    "                [--profile skilled|novice|novice,skilled] [--jobs J] [--report FILE] [--drops FILE]\n"
    "                [--relaxed] [--hold X,S]\n"
    "\n"
    "Plays levels of the built game through the mouse, headless, each run in a\n"
    "child process. Run it in the build folder (it holds res.xml and data/).\n"
    "  --levels LIST    levels to play: A-B, A or a list such as 19,26-29 (1-67)\n"
    "  --profile P      skilled (the default) aims to the pixel at once; novice\n"
    "                   plays at a person's pace: aims about 20 px off, takes\n"
    "                   about 300 ms to take in each box, steers the claw at most\n"
    "                   5 px a frame with a hand that moves the pointer at most\n"
    "                   12 px a frame, aims and clicks once a box\n"
    "  --seeds N        tries each level with seeds 1..N until one wins (3); the\n"
    "                   report is the campaign table (level, stage, island, type,\n"
    "                   machines, box kinds, won, time, limit, score, seed); exit\n"
    "                   code 0 when every level was won\n"
    "  --trials N       plays each level once with each seed S..S+N-1 by each\n"
    "                   profile named; the report is the difficulty table (wins\n"
    "                   out of N, median time of the wins, what the losses were\n"
    "                   lost to)\n"
    "  --first-seed S   the first seed of the trials (1)\n"
    "  --jobs J         runs at a time (3)\n"
    "  --report FILE    where the table goes (bot-report.md)\n"
    "  --drops FILE     adds a line for every box let go to FILE (bot_player.h)\n"
    "  --relaxed        plays the RELAXED game mode (NORMAL without it), each\n"
    "                   level started from the main menu as the level select does\n"
    "  --hold X,S       plays no game of its own: keeps the claw at x X (238-540)\n"
    "                   and lets each box go S seconds after it came into the claw\n"
    "With KELP_BOT_GLUE=1 each run also says on the standard error the most glue\n"
    "one particle held.\n",
    {{"levels", true},
     {"profile", true},
     {"seeds", true},
     {"trials", true},
     {"first-seed", true},
     {"jobs", true},
     {"report", true},
     {"drops", true},
     {"relaxed", false},
     {"hold", true},
     {"child", false}}};

// One run's settings. Launch passes every field as a positional operand of the child's command
// line, so mode and hold need the defaults "normal" and "-" even when unset.
struct Job {
  // A copy of `how` for this level, seed, result file and profile.
  static Job Of(const Job& how, int level, unsigned seed, const fs::path& path, const std::string& profile) {
    // The copy keeps drops, mode and hold from `how`, so every run of a batch plays the same way.
    Job job = how;
    job.level = level;
    job.seed = seed;
    job.path = path.string();
    job.profile = profile;
    return job;
  }
  int level = 0;
  unsigned seed = 1;
  std::string path;
  std::string profile = "skilled";
  std::string drops;
  std::string mode = "normal";  // or "relaxed"
  std::string hold = "-";       // "X,S", or "-" for none
};

// Forks; the child re-executes this program in child mode for one run, and the parent gets the
// child's pid back to wait on.
pid_t Launch(const Job& job) {
  // Flushes every output stream before the fork, so text buffered in the parent is written by the
  // parent alone.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Each game its own save folder: the game runs once per save folder.
    const fs::path appdata = fs::path(job.path).parent_path() / ("appdata-" + std::to_string(getpid()));
    fs::create_directories(appdata);
    setenv("APPDATA", appdata.c_str(), 1);
    const std::string level = std::to_string(job.level), seed = std::to_string(job.seed);
    // Operand order must match main's child branch: level, seed, result file, profile, drops,
    // mode, hold. An empty drops string still takes its place as an empty argument, keeping the
    // positions.
    execl("/proc/self/exe", "kelp_bot", "--child", level.c_str(), seed.c_str(), job.path.c_str(),
          job.profile.c_str(), job.drops.c_str(), job.mode.c_str(), job.hold.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; the parent then reads a result file that was never written.
    std::_Exit(127);
  }
  return pid;
}

// "A-B", "A" or a comma list of both; empty when malformed.
std::vector<int> ParseLevels(const std::string& text) {
  std::vector<int> out;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string part = text.substr(at, comma - at);
    int lo = 0, hi = 0;
    char tail = 0;
    // A count of 2 means both numbers and nothing after them; a trailing character makes it 3.
    // "5-" fails here, then reads as 5 plus a tail in the next test and is refused.
    if (std::sscanf(part.c_str(), "%d-%d%c", &lo, &hi, &tail) == 2) {
    } else if (std::sscanf(part.c_str(), "%d%c", &lo, &tail) == 1) {
      hi = lo;
    } else {
      return {};
    }
    // Bounds: 1 to 999, with a reversed range such as "9-3" refused.
    if (lo < 1 || hi < lo || hi > 999) return {};
    for (int l = lo; l <= hi; ++l) out.push_back(l);
    at = comma + 1;
  }
  return out;
}

// Labels the game type numbers for the report; any other number shows as "?".
const char* TypeName(int t) {
  switch (t) {
    case 1: return "1 clear";
    case 2: return "2 fill+clear";
    case 4: return "4 clear, fed";
    case 10: return "10 clear (6)";
    case 20: return "20 fill+clear (6)";
    case 100: return "100 clear (7)";
    case 200: return "200 fill+clear (7)";
    default: return "?";
  }
}

// How the runs played, for the report's last line.
std::string ModeName(const Job& how) {
  // The hold part is added only when --hold was given.
  std::string name = how.mode == "relaxed" ? "RELAXED mode" : "NORMAL mode";
  if (how.hold != "-") name += ", the claw held at x,s " + how.hold;
  return name;
}

}  // namespace

// Splits a comma list.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    out.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  return out;
}

// Runs the jobs, `jobs` at a time, telling `done` of each result as it comes.
template <class Done>
void RunJobs(std::vector<Job>& queue, int jobs, Done done) {
  // The running children, by pid, with the job each was launched for.
  std::map<pid_t, Job> running;
  size_t next = 0;
  while (next < queue.size() || !running.empty()) {
    // Copies the job rather than referring to it, because `done` may push onto `queue` and move
    // its elements. Indexing by `next` picks up those added jobs.
    while (running.size() < static_cast<size_t>(jobs) && next < queue.size()) {
      const Job job = queue[next++];
      running[Launch(job)] = job;
    }
    int status = 0;
    // Waits for any child. A failure, such as no children left, ends the loop, and jobs not yet
    // launched are never run.
    const pid_t pid = wait(&status);
    if (pid < 0) break;
    const auto it = running.find(pid);
    // A pid not launched here is ignored.
    if (it == running.end()) continue;
    const Job job = it->second;
    running.erase(it);
    done(job, bot::ReadResult(job.path, job.level, job.seed));
  }
}

// Takes the vector by value so sorting leaves the caller's list alone. Example: {90, 40, 70, 50}
// sorts to 40, 50, 70, 90, and the median is (50 + 70) / 2 = 60; an odd count takes the middle
// one.
std::string Median(std::vector<int> v) {
  if (v.empty()) return "-";
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  const double m = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
  char text[32];
  std::snprintf(text, sizeof(text), "%g", m);
  return text;
}

// Each profile plays each level once with every seed of the trials.
int Trials(const std::vector<int>& list, const std::vector<std::string>& profiles, int trials, unsigned first,
           int jobs, const std::string& report, const Job& how, const fs::path& work) {
  struct Tally {
    int won = 0;
    std::vector<int> times;
    std::map<std::string, int> lost;
  };
  std::map<std::pair<int, std::string>, Tally> tally;
  std::map<int, int> limits;
  std::vector<Job> queue;
  for (int l : list)
    for (unsigned seed = first; seed < first + static_cast<unsigned>(trials); ++seed)
      for (const std::string& p : profiles)
        queue.push_back(Job::Of(
            how, l, seed, work / ("level" + std::to_string(l) + "-" + std::to_string(seed) + "-" + p + ".txt"), p));
  RunJobs(queue, jobs, [&](const Job& job, const bot::RunResult& r) {
    std::printf("level %2d seed %u %s: %-9s %4d s of %4d, score %d\n", r.level, r.seed, job.profile.c_str(),
                r.outcome.c_str(), r.seconds, r.limit, r.score);
    std::fflush(stdout);
    Tally& t = tally[{job.level, job.profile}];
    if (r.outcome == "won") {
      ++t.won;
      t.times.push_back(r.seconds);
    } else {
      ++t.lost[r.outcome];
    }
    // The limit column takes the last positive limit any run of the level reported; a level with
    // none shows 0, the value operator[] inserts.
    if (r.limit > 0) limits[job.level] = r.limit;
  });

  std::ofstream out(report, std::ios::trunc);
  out << "| level | stage | type | limit (s) |";
  for (const std::string& p : profiles) out << " " << p << " won | " << p << " median (s) | " << p << " lost to |";
  out << "\n|---|---|---|---|";
  for (size_t i = 0; i < profiles.size(); ++i) out << "---|---|---|";
  out << "\n";
  // Rows are sorted and unique, so the table is in level order whatever order the list gave.
  std::vector<int> rows = list;
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::map<std::string, int> allWon;
  for (int l : rows) {
    const bot::LevelFacts f = bot::ReadLevelFacts(l);
    out << "| " << l << " | " << f.stage << " | " << TypeName(f.gametype) << " | " << limits[l] << " |";
    for (const std::string& p : profiles) {
      // A level and profile pair with no result reads as an empty tally: 0 wins, median "-".
      const Tally& t = tally[{l, p}];
      allWon[p] += t.won;
      std::string lost;
      // Loss causes come in the map's key order, joined as "2 A, 1 B".
      for (const auto& [why, n] : t.lost) lost += (lost.empty() ? "" : ", ") + std::to_string(n) + " " + why;
      out << " " << t.won << "/" << trials << " | " << Median(t.times) << " | " << (lost.empty() ? "-" : lost) << " |";
    }
    out << "\n";
  }
  out << "\n";
  // The total divides by distinct levels times trials, e.g. 5 levels with --trials 10 gives "of
  // 50".
  for (const std::string& p : profiles)
    out << p << ": " << allWon[p] << " of " << rows.size() * static_cast<size_t>(trials) << " trials won (seeds "
        << first << ".." << first + static_cast<unsigned>(trials) - 1 << ", " << ModeName(how) << ").\n";
  out.close();
  std::printf("difficulty table in %s\n", report.c_str());
  return 0;
}

int main(int argc, char** argv) {
  tool_args::Args args;
  if (const int rc = tool_args::Parse(argc, argv, kTool, args); rc >= 0) return rc;
  const std::vector<std::string>& operands = args.Operands();
  // Child mode: with fewer than four operands it is not a run, and the operands are refused below
  // with the rest.
  if (args.Has("child") && operands.size() >= 4) {
    bot::RunOptions o;
    o.level = std::atoi(operands[0].c_str());
    o.seed = static_cast<unsigned>(std::strtoul(operands[1].c_str(), nullptr, 10));
    o.result_path = operands[2];
    bot::ProfileByName(operands[3], o.profile);
    if (operands.size() >= 5) o.drops_path = operands[4];
    // Any mode word but "relaxed" plays NORMAL.
    o.relaxed = operands.size() >= 6 && operands[5] == "relaxed";
    // The "-" that means no hold fails to scan, leaving hold_x and hold_s as RunOptions sets them.
    if (operands.size() >= 7) std::sscanf(operands[6].c_str(), "%f,%f", &o.hold_x, &o.hold_s);
    bot::RunLevel(o);
  }
  // The tool proper takes options only.
  if (!operands.empty()) return tool_args::Refuse(kTool, "takes no operands, not \"" + operands[0] + "\"");
  const std::string levels = args.Get("levels", "1-67");
  const std::vector<int> list = ParseLevels(levels);
  if (list.empty()) {
    std::fprintf(stderr, "kelp_bot: --levels wants A-B, A or a list A,B-C, not \"%s\"\n", levels.c_str());
    return 2;
  }
  const std::vector<std::string> profiles = Words(args.Get("profile", "skilled"));
  for (const std::string& p : profiles) {
    bot::Profile known;
    if (!bot::ProfileByName(p, known)) {
      std::fprintf(stderr, "kelp_bot: --profile wants skilled, novice or both (novice,skilled), not \"%s\"\n",
                   p.c_str());
      return 2;
    }
  }
  const bool trials = args.Has("trials");
  // The seeds mode keeps one best result per level, so only trials compare profiles.
  if (!trials && profiles.size() != 1) {
    std::fprintf(stderr, "kelp_bot: more than one profile wants --trials\n");
    return 2;
  }
  // A non-number reads as 0 under atoi, and max makes it 1.
  const int seeds = std::max(1, std::atoi(args.Get("seeds", "3").c_str()));
  const int jobs = std::max(1, std::atoi(args.Get("jobs", "3").c_str()));
  const std::string report = args.Get("report", "bot-report.md");
  Job how;
  how.drops = args.Get("drops");
  if (args.Has("relaxed")) how.mode = "relaxed";
  if (args.Has("hold")) {
    float x = 0.0f, seconds = 0.0f;
    char tail = 0;
    how.hold = args.Get("hold");
    // The %c catches trailing text, and the negated test also refuses a NaN seconds value.
    // "300,2.5" passes; "300,0" and "600,5" do not.
    if (std::sscanf(how.hold.c_str(), "%f,%f%c", &x, &seconds, &tail) != 2 || x < 238.0f || x > 540.0f ||
        !(seconds > 0.0f && seconds <= 600.0f)) {
      std::fprintf(stderr, "kelp_bot: --hold wants X,S with X in 238-540 and S seconds in 0-600, not \"%s\"\n",
                   how.hold.c_str());
      return 2;
    }
  }
  // The game loads res.xml and data/ from the current folder, so a run anywhere else could not
  // start.
  if (!fs::exists("res.xml")) {
    std::fprintf(stderr, "kelp_bot: run it from the build folder (no res.xml here)\n");
    return 2;
  }
  // mkdtemp fills in the X's with a new folder name; it holds every result file and save folder,
  // and is removed when the table is written.
  char tmpl[] = "/tmp/kelp-bot-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("kelp_bot: mkdtemp");
    return 2;
  }
  const fs::path work = tmpl;
  if (trials) {
    const int n = std::max(1, std::atoi(args.Get("trials", "1").c_str()));
    const unsigned first = static_cast<unsigned>(std::max(1, std::atoi(args.Get("first-seed", "1").c_str())));
    const int rc = Trials(list, profiles, n, first, jobs, report, how, work);
    fs::remove_all(work);
    return rc;
  }

  // Per level: the best result so far (a win stops the seeds).
  std::map<int, bot::RunResult> best;
  std::vector<Job> queue;
  for (int l : list)
    queue.push_back(Job::Of(how, l, 1, work / ("level" + std::to_string(l) + "-1.txt"), profiles[0]));
  RunJobs(queue, jobs, [&](const Job& job, const bot::RunResult& r) {
    std::printf("level %2d seed %u: %-9s %4d s of %4d, score %d\n", r.level, r.seed, r.outcome.c_str(), r.seconds,
                r.limit, r.score);
    std::fflush(stdout);
    auto& b = best[job.level];
    // A result replaces the kept one until a win is kept, so the row shows the win, or else the
    // last seed's loss.
    if (b.outcome != "won") b = r;
    // With --seeds 3, a level that loses seeds 1 and 2 is tried with seed 3, and a loss there ends
    // it. RunJobs launches the pushed job once a slot is free.
    if (r.outcome != "won" && static_cast<int>(job.seed) < seeds)
      queue.push_back(Job::Of(
          job, job.level, job.seed + 1,
          work / ("level" + std::to_string(job.level) + "-" + std::to_string(job.seed + 1) + ".txt"), job.profile));
  });

  std::ofstream out(report, std::ios::trunc);
  out << "| level | stage | island | type | machines | box kinds | won | time (s) | limit (s) | score | seed |\n";
  out << "|---|---|---|---|---|---|---|---|---|---|---|\n";
  int won = 0;
  // The table in level order, whatever order the levels were played in.
  std::vector<int> rows = list;
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // Duplicate levels in the list share one row.
  for (int l : rows) {
    const bot::LevelFacts f = bot::ReadLevelFacts(l);
    const bot::RunResult& r = best[l];
    won += r.outcome == "won";
    out << "| " << l << " | " << f.stage << " | " << f.island << " | " << TypeName(f.gametype) << " | " << f.machines
        << " | " << f.boxes << " | " << (r.outcome == "won" ? "yes" : "no (" + r.outcome + ")") << " | " << r.seconds
        << " | " << r.limit << " | " << r.score << " | " << r.seed << " |\n";
  }
  // The count is of distinct levels, matching the rows.
  out << "\n" << won << " of " << rows.size() << " levels won, " << ModeName(how) << ", up to " << seeds
      << " seeds each.\n";
  out.close();
  std::printf("%d of %d levels won; table in %s\n", won, static_cast<int>(rows.size()), report.c_str());
  fs::remove_all(work);
  // 0 only when every row is a win, 1 otherwise; bad options returned 2 earlier.
  return won == static_cast<int>(rows.size()) ? 0 : 1;
}
