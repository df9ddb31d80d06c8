#pragma once
// What the road benchmark reads of one program while it sits somewhere: the
// process's CPU time over the wall time (getrusage, every thread), each
// frame's work time, the start-up from the process's own start, and how it
// shows its frames. Shared by the walk through the game and the floor
// programs, so that both are measured alike.
#include <cstdint>
#include <string>
#include <vector>

namespace road {

// Steady clock, seconds.
double Now();

// The CPU time and the frames of one measured stretch.
class Meter {
 public:
  void Begin();
  // One frame's work, milliseconds.
  void Frame(double work_ms);
  // CPU time the benchmark itself spent inside the stretch (reading the
  // picture), left out of cpu_percent.
  void Exclude(double cpu_seconds) { excluded_ += cpu_seconds; }
  // Ends the stretch; the figures below are then set.
  void End();
  bool running() const { return running_; }

  double cpu_percent = 0;  // of one core
  double wall_s = 0;
  double median_ms = 0, p99_ms = 0;
  long frames = 0;

 private:
  bool running_ = false;
  double t0_ = 0, cpu0_ = 0, excluded_ = 0;
  std::vector<double> work_;
};

// CPU seconds of the whole process so far (user and system).
double ProcessCpuSeconds();
// CPU seconds of the calling thread so far.
double ThreadCpuSeconds();
// Wall seconds since the process started (the kernel's start time, to its
// clock tick of 10 ms).
double SinceProcessStart();

// The result line that says how this process shows its frames, once it has
// shown one: "path <who> <words>" (platform/present_path.h).
std::vector<std::string> PathFields(const std::string& who);

// The value of "--name=value" or "--name value" in the arguments, else `fallback`.
std::string Flag(int argc, char** argv, const std::string& name, const std::string& fallback);

// One tab-separated result line to `path` (appended, flushed at once, so a
// walk that dies half way still leaves what it measured), or to the standard
// output when the path is empty.
void Emit(const std::string& path, const std::vector<std::string>& fields);
std::string Fixed(double value, int decimals);

}  // namespace road
