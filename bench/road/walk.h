#pragma once
// The walk's machinery: a road of stops, each a list of steps run one a
// frame from the game's frame probe in real time (the game's own clock and
// its 55 Hz frame timer). A step sits at a screen and measures it, times a
// transition, waits for something with a bound, or acts (a click held for
// frames, a key). A stop whose step fails is reported so in every row it
// would have made, and the walk goes on with the next stop from the main
// menu: nothing waits without a bound.
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "meter.h"

namespace road {

struct WalkOptions {
  double settle_s = 10;   // before each screen is measured
  double measure_s = 20;  // each screen's measurement
  double bound_s = 20;    // the longest wait for a screen to open or a transition to end
  std::string out;        // result lines (meter.h Emit)
  std::string shots;      // a folder for a screenshot of each screen, or ""
};

// Input given one piece a frame, as a player's hand gives it.
class Hand {
 public:
  // Presses the left button at the canvas point, holds it for `hold` frames, lets go.
  void Click(float x, float y, int hold = 4);
  void Key(int vk, int hold = 4);
  // Does nothing for `frames` frames.
  void Rest(int frames);
  bool Busy() const { return !steps_.empty(); }
  void Step();

 private:
  std::deque<std::function<void()>> steps_;
};

enum class Status { Running, Done, Failed };

// What a step knows of its own run.
struct StepTime {
  int frames = 0;       // frames since it began, 0 on its first
  double seconds = 0;   // since it began
  double frame_ms = 0;  // the last frame's length: from the end of the one before to its end
};

// The longest frame a change of screen may take: a player sees a picture
// that stands still for longer as a stall.
inline constexpr double kLongestFrameMs = 100;
// The walk's exit status when a transition had a frame over it.
inline constexpr int kSlowExit = 3;

// A result row a step makes: a screen or a transition.
struct Row {
  enum Kind { kScreen, kTransition } kind;
  std::string name;
};

struct Step {
  std::function<Status(const StepTime&, std::string& why)> tick;
  std::vector<Row> rows;  // reported as not reached when an earlier step fails
};

struct Stop {
  std::string name;
  std::vector<Step> steps;
};

class Walk {
 public:
  explicit Walk(WalkOptions options);
  // The stops, walked in order once the first menu frame has been shown.
  void SetRoad(std::vector<Stop> road);
  // Called by the game once per pass of its frame loop; ends the process
  // when the road is walked.
  void Frame(int pass);
  // Called as each frame's wait for its tick returns; those before the
  // frame loop's first pass are the splash's.
  void WaitEnded();

  Hand hand;
  const WalkOptions& options() const { return options_; }
  // Every stop has been walked.
  bool done() const { return done_; }
  // The transitions whose longest frame was over kLongestFrameMs, with it.
  const std::vector<std::pair<std::string, double>>& slow() const { return slow_; }

  // Steps.
  // Sits at the screen: settles, measures, then reads the memory. The screen
  // counts as still when its picture once a second through the measurement
  // and at its end is the one at its start, to the pixel (the CPU time of
  // those looks is left out of its figure). The same looks see whether the
  // music plays: at all of them, at none, or at some.
  Step Sit(const std::string& name);
  // Runs `start` (false: the transition did not begin), as a click or a key
  // begins it, and counts frames until `done` holds (the new screen answers
  // input) and one frame more, the first that answers it: the new screen's
  // first frames are the transition's. Its result line gives its longest
  // frame; one over kLongestFrameMs fails the walk at its end.
  Step Transit(const std::string& name, std::function<bool()> start, std::function<bool()> done);
  // Runs `act` once; false fails the stop with `what`.
  Step Act(const std::string& what, std::function<bool()> act);
  // Waits until `cond` holds and the hand is idle; fails after the bound.
  Step Until(const std::string& what, std::function<bool()> cond);
  Step Wait(double seconds);

 private:
  void Fail(const std::string& why);
  void Start();
  void Finish();
  void Measured(const Row& row, const Meter& meter, bool still, const std::string& status, const std::string& music);

  WalkOptions options_;
  std::vector<Stop> road_;
  size_t stop_ = 0, step_ = 0;
  bool home_ = true;  // going back to the menu before the stop
  StepTime time_;
  double step_t0_ = 0;
  double wait_end_ = 0;
  double frame_end_ = 0;  // the end of the last frame (the loop's pass)
  std::vector<std::pair<std::string, double>> slow_;
  // The splash's frames: the first and the last wait's end before the loop,
  // and the process's CPU seconds at each.
  bool looped_ = false;
  double splash_t0_ = 0, splash_t1_ = 0, splash_cpu0_ = 0, splash_cpu1_ = 0;
  Meter* meter_ = nullptr;  // the measurement that takes this frame's work
  bool started_ = false;
  bool done_ = false;
  int shots_ = 0;
};

// The main menu is up and at rest: not leaving, the shared fade clear.
bool MenuAtRest();

}  // namespace road
