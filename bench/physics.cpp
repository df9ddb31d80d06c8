// The physics step on the benchmark's scene family, each scene run in the
// game's engine and in Box2D (sleeping off) in the same run, so every run
// prints the ratio. The game's engine runs with the world settings the
// levels' world files give it (gravity, relaxation passes, time step), read
// from those files at the start (levels/*/level*_world.xml, as the game
// reads a world file):
//   BM_BoxField/N: N boxes dropped in a grid into a walled field, rows at most
//     ten high, as a level's field holds about ten rows of boxes (the red
//     line stands above them); larger scenes use a wider field.
//   BM_Pile/R/C: R full rows of C boxes dropped into a field C boxes wide:
//     ten rows in the level's six columns, the most a level holds, and twice
//     that, which no level reaches. BM_Pile/30/8 is a stack thirty rows high.
//   BM_PileOnePass/R/C: the same piles with one relaxation pass a step, which
//     no level sets: a stress case, where ten rows never come to rest.
// Beside each time stand the engine's constraint count (the boxes' own ten
// each plus the glue), the most glue any particle holds and Box2D's touching
// contacts; a pile also says whether it ended at rest in each engine (every
// body moved less than kRestMove in the last step), how far its bodies moved
// in that step (the median and the largest), and how many of the game's
// boxes are crushed (a side or diagonal more than 5 px off its length), and
// late_us the cost of its last 100 steps.
// Times are the thread's CPU time, so a busy machine does not tilt the
// ratio. Every scene runs five times: compare the medians, e.g.
//   taskset -c 3 build/release/bench/bench_physics --benchmark_filter='BoxField/(60|120)'
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench/reference/box2d_scenes.h"
#include "framework/core/frame_clock.h"
#include "scenes/physics_scenes.h"

namespace {

// What a level's world file sets of the engine.
struct WorldSettings {
  float gravity = 0, timestep = 0;
  int passes = 0;  // relaxation passes a step
  auto Key() const { return std::tie(gravity, passes, timestep); }
  bool operator<(const WorldSettings& o) const { return Key() < o.Key(); }
};

// The settings most of the levels' world files give, read once; passes 0
// when none was read. Each different one is told on the standard error.
const WorldSettings& LevelWorld() {
  static const WorldSettings settings = [] {
    namespace fs = std::filesystem;
    std::map<WorldSettings, int> seen;
    int files = 0;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(KELP_LEVELS_DIR, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.size() < 10 || name.compare(name.size() - 10, 10, "_world.xml") != 0) continue;
      kelp::TPhysEngine e;
      if (!e.LoadWorld(entry.path().string())) continue;
      ++files;
      ++seen[WorldSettings{e.GRAVITY, e.TIMESTEP, e.ITERATIONS}];
    }
    WorldSettings most;
    int count = 0;
    for (const auto& [s, n] : seen) {
      std::fprintf(stderr, "levels' world files: %d of %d set gravity %g, %d relaxation passes, time step %g\n", n,
                   files, s.gravity, s.passes, s.timestep);
      if (n > count) {
        most = s;
        count = n;
      }
    }
    if (files == 0) std::fprintf(stderr, "no level world file read under %s\n", KELP_LEVELS_DIR);
    return most;
  }();
  return settings;
}

// The levels' settings, or one pass a step with the levels' gravity and time step.
WorldSettings Settings(bool one_pass) {
  WorldSettings s = LevelWorld();
  if (one_pass && s.passes > 0) s.passes = 1;
  return s;
}

double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Since(double t) { return Now() - t; }

// A body that moves less than this in a step (pixels) is at rest.
constexpr double kRestMove = 0.5;

// How a scene's bodies moved in its last step.
struct Rest {
  double median = 0, largest = 0;  // pixels
  int crushed = 0;                 // the game's boxes only
  bool atRest() const { return largest < kRestMove; }
};

Rest RestOf(std::vector<double> moves) {
  Rest r;
  if (moves.empty()) return r;
  std::sort(moves.begin(), moves.end());
  r.median = moves[moves.size() / 2];
  r.largest = moves.back();
  return r;
}

// Each particle's move from `before` (State's order) to now.
std::vector<double> Moves(const kelp::TPhysEngine& e, const std::vector<float>& before) {
  std::vector<double> moves;
  size_t i = 0;
  for (const auto& p : e.Particles) {
    moves.push_back(std::hypot(p->x - before[i], p->y - before[i + 1]));
    i += 4;
  }
  return moves;
}

// Boxes one of whose own constraints is more than 5 px off its length.
int Crushed(const kelp::TPhysEngine& e) {
  int n = 0;
  for (const auto& g : e.Groups) {
    bool crushed = false;
    for (auto c = g->frstc.get(); c; c = c->nxt.get())
      if (!c->temporary && c->p1 && c->p2)
        crushed |= std::fabs(std::hypot(c->p2->x - c->p1->x, c->p2->y - c->p1->y) - c->length) > 5.0f;
    n += crushed;
  }
  return n;
}

struct Run {
  double kelp = 0, box2d = 0;  // seconds over all steps
  double late = 0;             // seconds over the last `lateSteps` steps of the game's engine
  size_t constraints = 0, maxConstraints = 0, glue = 0, mostGlue = 0;
  int contacts = 0;
  Rest kelpRest, box2dRest;
};

// Both engines on the same scene for `steps` steps.
void RunScene(Run& run, const WorldSettings& settings, int boxes, int columns, int steps, int lateSteps) {
  kelp::GameTime = 1000;
  auto engine = scenes::BoxField(boxes, columns);
  engine->GRAVITY = settings.gravity;
  engine->ITERATIONS = static_cast<uint8_t>(settings.passes);
  engine->TIMESTEP = settings.timestep;
  std::vector<float> before;
  double start = Now(), late = 0;
  for (int i = 0; i < steps; ++i) {
    if (i == steps - lateSteps) {
      run.kelp += Since(start);
      start = Now();
    }
    if (i == steps - 1) {  // the last step's moves, found outside the time
      const double t = Since(start);
      before = scenes::State(*engine);
      start = Now() - t;
    }
    kelp::GameTime += 18;
    engine->Update(1.0f);
    run.maxConstraints = std::max(run.maxConstraints, engine->Constraints.Count());
  }
  late = Since(start);
  run.kelp += late;
  if (lateSteps > 0) run.late += late;
  benchmark::DoNotOptimize(engine->Particles.First()->y);
  run.constraints = engine->Constraints.Count();
  run.glue = scenes::TemporaryCount(*engine);
  run.mostGlue = engine->MostGlueHeld();
  run.kelpRest = RestOf(Moves(*engine, before));
  run.kelpRest.crushed = Crushed(*engine);
  engine.reset();

  auto world = reference::BoxField(boxes, columns);
  start = Now();
  for (int i = 0; i < steps; ++i) reference::Step(*world);
  run.box2d += Since(start);
  benchmark::DoNotOptimize(reference::LowestBoxY(*world));
  run.contacts = reference::TouchingContacts(*world);
  const std::vector<float> moves = reference::StepMoves(*world);
  run.box2dRest = RestOf(std::vector<double>(moves.begin(), moves.end()));
}

// Times are the game's step; the counters say µs per step of each engine,
// their ratio and the game's cost per box.
void Report(benchmark::State& state, const Run& run, const WorldSettings& world, int boxes, int steps, int lateSteps) {
  const double n = static_cast<double>(state.iterations());
  state.counters["passes"] = world.passes;
  const double kelp = run.kelp / n / steps * 1e6, box2d = run.box2d / n / steps * 1e6;
  state.counters["kelp_us"] = kelp;
  state.counters["box2d_us"] = box2d;
  state.counters["ratio"] = kelp / box2d;
  state.counters["us_per_box"] = kelp / boxes;
  if (lateSteps > 0) state.counters["late_us"] = run.late / n / lateSteps * 1e6;
  state.counters["constraints"] = static_cast<double>(run.constraints);
  state.counters["max_constraints"] = static_cast<double>(run.maxConstraints);
  state.counters["glue"] = static_cast<double>(run.glue);
  state.counters["most_glue"] = static_cast<double>(run.mostGlue);
  state.counters["b2_contacts"] = run.contacts;
}

void ReportRest(benchmark::State& state, const Run& run) {
  state.counters["at_rest"] = run.kelpRest.atRest();
  state.counters["median_move"] = run.kelpRest.median;
  state.counters["largest_move"] = run.kelpRest.largest;
  state.counters["crushed"] = run.kelpRest.crushed;
  state.counters["b2_at_rest"] = run.box2dRest.atRest();
  state.counters["b2_largest_move"] = run.box2dRest.largest;
}

constexpr int kSteps = 1000;

// False, with the benchmark skipped, when no level told its settings.
bool HaveSettings(benchmark::State& state, const WorldSettings& world) {
  if (world.passes > 0) return true;
  state.SkipWithError("no level world file read: their settings are unknown");
  return false;
}

void BM_BoxField(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  const WorldSettings world = Settings(false);
  if (!HaveSettings(state, world)) return;
  Run run;
  for (auto _ : state) {
    const double before = run.kelp;
    RunScene(run, world, boxes, scenes::FieldColumns(boxes), kSteps, 0);
    state.SetIterationTime(run.kelp - before);
  }
  Report(state, run, world, boxes, kSteps, 0);
}

// Long enough for the last box of thirty rows to land and the pile to settle
// where it can (a level's ten rows are at rest by then); the late steps show
// what the pile costs then.
constexpr int kPileSteps = 600;
constexpr int kPileLateSteps = 100;

void Pile(benchmark::State& state, bool one_pass) {
  const int rows = static_cast<int>(state.range(0)), columns = static_cast<int>(state.range(1));
  const int boxes = rows * columns;
  const WorldSettings world = Settings(one_pass);
  if (!HaveSettings(state, world)) return;
  Run run;
  for (auto _ : state) {
    const double before = run.kelp;
    RunScene(run, world, boxes, columns, kPileSteps, kPileLateSteps);
    state.SetIterationTime(run.kelp - before);
  }
  Report(state, run, world, boxes, kPileSteps, kPileLateSteps);
  ReportRest(state, run);
}

void BM_Pile(benchmark::State& state) { Pile(state, false); }
void BM_PileOnePass(benchmark::State& state) { Pile(state, true); }

}  // namespace

BENCHMARK(BM_BoxField)
    ->Arg(20)
    ->Arg(60)
    ->Arg(120)
    ->Arg(240)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pile)
    ->Args({10, scenes::kPlayColumns})
    ->Args({20, scenes::kPlayColumns})
    ->Args({30, 8})
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PileOnePass)
    ->Args({10, scenes::kPlayColumns})
    ->Args({20, scenes::kPlayColumns})
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
