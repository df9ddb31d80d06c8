/*
 * Runs a benchmark walk inside the running game, one frame at a time. Walk::Frame is called once
 * per frame-loop pass: it advances the Hand's queued input by one piece, then ticks one step of
 * the current stop. Each stop first goes back to the main menu until MenuAtRest holds and the hand
 * is idle, then runs its steps in order. Start zeroes the step clock between phases and steps.
 * Sit, Transit, Act, Until and Wait build Step closures returning Running, Done or Failed; Sit and
 * Transit point meter_ at their Meter so Frame feeds it each frame's time. A failure emits rows
 * for the stop's remaining steps and moves on; after the last stop Finish reports and ends the
 * program.
 */
#include "walk.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "app/frame_loop.h"
#include "app/screenshot.h"
#include "framework/core/frame_clock.h"
#include "framework/media/fade.h"
#include "framework/media/sound.h"
#include "frontend/main_menu.h"
#include "platform/input.h"
#include "platform/window.h"
#include "scenes/game_screens.h"
#include "soak_heap.h"

namespace road {

// Each queued lambda is one frame's input, and the empty ones are idle frames. With hold 4 the
// queue gets move, idle, press, three idles, release, idle: eight frames in all.
void Hand::Click(float x, float y, int hold) {
  steps_.push_back([x, y] { platform::InjectMousePosition(x, y); });
  steps_.push_back([] {});
  steps_.push_back([] { platform::InjectMouseButton(1, true); });
  for (int i = 1; i < hold; ++i) steps_.push_back([] {});
  steps_.push_back([] { platform::InjectMouseButton(1, false); });
  steps_.push_back([] {});
}

// With hold 1 or less there are no idle frames, so the key is released on the frame after the
// press.
void Hand::Key(int vk, int hold) {
  steps_.push_back([vk] { platform::InjectKey(vk, true); });
  for (int i = 1; i < hold; ++i) steps_.push_back([] {});
  steps_.push_back([vk] { platform::InjectKey(vk, false); });
  steps_.push_back([] {});
}

void Hand::Rest(int frames) {
  for (int i = 0; i < frames; ++i) steps_.push_back([] {});
}

void Hand::Step() {
  if (steps_.empty()) return;
  // The step is taken off the queue before it runs.
  const std::function<void()> step = std::move(steps_.front());
  steps_.pop_front();
  step();
}

Walk::Walk(WalkOptions options) : options_(std::move(options)) {}

void Walk::SetRoad(std::vector<Stop> road) { road_ = std::move(road); }

bool MenuAtRest() {
  const auto& menu = kelp::MainMenuScreen;
  return menu && menu->Visible && !(menu->MainMenuUpdater && menu->MainMenuUpdater->IsHiding()) &&
         (!kelp::ScreenFade || kelp::ScreenFade->alpha <= 0.0f);
}

void Walk::Start() {
  time_ = StepTime{};
  step_t0_ = Now();
}

// wait_end_ is stamped every frame so Frame can give the meter the time since this frame's wait
// returned. Once the loop has started, the splash figures stay frozen.
void Walk::WaitEnded() {
  wait_end_ = Now();
  if (looped_) return;
  // The first wait returns at once (the frame timer's ticks passed while the
  // game loaded), as its first frame ends; the last as its last frame begins.
  splash_t1_ = wait_end_;
  splash_cpu1_ = ProcessCpuSeconds();
  // A zero splash_t0_ marks the first wait, which becomes both ends of the splash span.
  if (splash_t0_ == 0) {
    splash_t0_ = splash_t1_;
    splash_cpu0_ = splash_cpu1_;
  }
}

void Walk::Frame(int pass) {
  const double now = Now();
  // The first pass has no earlier frame end, so its length counts as 0.
  time_.frame_ms = frame_end_ > 0 ? (now - frame_end_) * 1e3 : 0;
  frame_end_ = now;
  looped_ = true;
  if (meter_ && wait_end_ > 0) meter_->Frame((now - wait_end_) * 1e3);
  if (!started_) {
    // The end of the first frame of the loop: the menu has been shown once.
    if (pass < 1) return;
    started_ = true;
    // Fields: ms since the process started, process CPU ms, and the splash's wall and CPU ms.
    Emit(options_.out, {"start", Fixed(SinceProcessStart() * 1e3, 0), Fixed(ProcessCpuSeconds() * 1e3, 0),
                        Fixed((splash_t1_ - splash_t0_) * 1e3, 0), Fixed((splash_cpu1_ - splash_cpu0_) * 1e3, 0)});
    home_ = true;
    Start();
  }
  // The hand steps every frame, whatever phase the walk is in, so queued input keeps flowing
  // during the return to the menu.
  hand.Step();
  // Finish ends the program, so nothing after the last stop runs.
  if (stop_ >= road_.size()) {
    Finish();
    return;
  }
  time_.seconds = now - step_t0_;
  if (home_) {
    // BackToMenu is called only on the first frame of the home phase; later frames just wait for
    // the menu.
    if (time_.frames++ == 0) scenes::BackToMenu();
    if (MenuAtRest() && !hand.Busy()) {
      home_ = false;
      step_ = 0;
      Start();
    } else if (time_.seconds > options_.bound_s) {
      Fail("the main menu did not come back");
    }
    return;
  }
  Stop& stop = road_[stop_];
  // A stop whose steps are all done, or that has none, hands over to the next stop's home phase.
  if (step_ >= stop.steps.size()) {
    ++stop_;
    home_ = true;
    Start();
    return;
  }
  std::string why;
  const Status status = stop.steps[step_].tick(time_, why);
  // The frame count rises after the tick, so each step sees frames == 0 on its first call.
  ++time_.frames;
  if (status == Status::Failed) {
    Fail(why);
  } else if (status == Status::Done) {
    ++step_;
    Start();
  }
}

void Walk::Fail(const std::string& why) {
  // Clearing meter_ stops a failed Sit or Transit measurement from taking more frames.
  meter_ = nullptr;
  if (stop_ < road_.size()) {
    const Stop& stop = road_[stop_];
    // Rows are emitted from the failing step onward, or from the first step when the failure came
    // in the home phase. Each row has "-" in place of figures and the reason as its status.
    for (size_t i = home_ ? 0 : step_; i < stop.steps.size(); ++i)
      for (const Row& row : stop.steps[i].rows)
        Emit(options_.out, {row.kind == Row::kScreen ? "screen" : "transition", row.name, "-",
                            i == step_ ? "failed: " + why : "not reached: " + why});
    std::fprintf(stderr, "road: %s: %s\n", stop.name.c_str(), why.c_str());
  }
  ++stop_;
  home_ = true;
  Start();
}

void Walk::Finish() {
  done_ = true;
  Emit(options_.out, {"peak", std::to_string(soak::PeakResidentKiB())});
  for (const auto& [name, ms] : slow_) {
    Emit(options_.out, {"slow", name, Fixed(ms, 1)});
    std::fprintf(stderr, "road: %s: a frame of %.1f ms, over %.0f ms\n", name.c_str(), ms, kLongestFrameMs);
  }
  std::fflush(nullptr);
  // The exit status is kSlowExit when any transition had a frame over kLongestFrameMs, else 0.
  kelp::EndProgram(slow_.empty() ? 0 : kSlowExit);
}

void Walk::Measured(const Row& row, const Meter& meter, bool still, const std::string& status,
                    const std::string& music) {
  soak::HandBackFreed();
  const soak::HeapStats heap = soak::ReadHeap();
  // Row fields: still or animated, status, CPU %, median and p99 frame ms, frames, resident KiB,
  // live heap KiB, music.
  Emit(options_.out, {"screen", row.name, still ? "still" : "animated", status, Fixed(meter.cpu_percent, 2),
                      Fixed(meter.median_ms, 2), Fixed(meter.p99_ms, 2), std::to_string(meter.frames),
                      std::to_string(soak::ResidentKiB()), std::to_string(heap.live_kib), music});
}

namespace {

bool SamePicture(const platform::PixmapRef& a, const platform::PixmapRef& b) {
  // A missing picture or a size mismatch counts as different; otherwise every pixel of width times
  // height is compared.
  if (!a || !b || a->Width() != b->Width() || a->Height() != b->Height()) return false;
  const platform::Pixmap& first = *a;
  const platform::Pixmap& last = *b;
  return std::equal(first.Pixels(), first.Pixels() + size_t(first.Width()) * first.Height(), last.Pixels());
}

}  // namespace

Step Walk::Sit(const std::string& name) {
  const Row row{Row::kScreen, name};
  auto meter = std::make_shared<Meter>();
  auto paused = std::make_shared<bool>(false);
  struct Pictures {
    platform::PixmapRef first;  // the picture the last frame before the measurement showed
    int looks = 0;              // pictures compared with it so far
    bool same = true;           // every one was the first
    int music = 0;              // looks that found the music playing
  };
  // The state lives in shared pointers because the tick closure is copied into the Step and must
  // keep it across frames.
  auto pictures = std::make_shared<Pictures>();
  // Compares the canvas with the first picture; the CPU time it takes is
  // the benchmark's, not the screen's.
  auto look = [meter, pictures] {
    const double cpu0 = ThreadCpuSeconds();
    if (pictures->same) pictures->same = SamePicture(pictures->first, platform::GrabCanvas());
    ++pictures->looks;
    if (kelp::MusicChannel && kelp::MusicChannel->Playing()) ++pictures->music;
    meter->Exclude(ThreadCpuSeconds() - cpu0);
  };
  return Step{[this, row, meter, paused, pictures, look](const StepTime& t, std::string&) {
                if (t.frames == 0) *paused = false;
                // The measurement begins on the first tick at or after settle_s; its first picture
                // and the optional screenshot are taken on that frame.
                if (!meter->running() && t.seconds >= options_.settle_s) {
                  *pictures = Pictures{platform::GrabCanvas()};
                  if (!options_.shots.empty()) {
                    char number[16];
                    // Screenshots are numbered in walk order with two digits, for example "03
                    // name.bmp".
                    std::snprintf(number, sizeof number, "%02d ", ++shots_);
                    kelp::SaveScreenshot(options_.shots + "/" + number + row.name + ".bmp");
                  }
                  meter->Begin();
                  meter_ = meter.get();
                }
                // Paused is sticky: a single paused frame during the measurement marks the whole
                // row.
                if (meter->running() && kelp::AppPaused) *paused = true;
                if (!meter->running()) return Status::Running;
                const double measured = t.seconds - options_.settle_s;
                if (measured < options_.measure_s) {
                  // Once a second through the measurement: a caret or a slow
                  // blink lit at both ends still shows.
                  if (measured >= pictures->looks + 1.0) look();
                  return Status::Running;
                }
                look();
                meter->End();
                meter_ = nullptr;
                const bool still = pictures->same;
                // Music counts as "music" only when every look found it playing, and "silent" when
                // none did.
                const std::string music = pictures->music == pictures->looks ? "music"
                                          : pictures->music == 0             ? "silent"
                                                                             : "music part of the time";
                pictures->first.reset();
                // A window without the focus shows the game's pause, not the screen.
                Measured(row, *meter, still, *paused ? "paused (no focus)" : "ok", music);
                return Status::Done;
              },
              {row}};
}

Step Walk::Transit(const std::string& name, std::function<bool()> start, std::function<bool()> done) {
  const Row row{Row::kTransition, name};
  auto meter = std::make_shared<Meter>();
  struct Run {
    double longest_ms = 0;
    bool answering = false;  // done held: the next frame is the last counted
  };
  auto run = std::make_shared<Run>();
  return Step{[this, row, meter, run, start, done](const StepTime& t, std::string& why) {
                // On the first frame, start must trigger the transition; the meter then counts
                // from this frame.
                if (t.frames == 0) {
                  if (!start()) {
                    why = "did not begin";
                    return Status::Failed;
                  }
                  *run = Run{};
                  meter->Begin();
                  meter_ = meter.get();
                  return Status::Running;
                }
                run->longest_ms = std::max(run->longest_ms, t.frame_ms);
                if (!run->answering) {
                  run->answering = done();
                  // The bound is checked only until done holds. After that, exactly one more frame
                  // is counted before the row is made.
                  if (run->answering || t.seconds <= options_.bound_s) return Status::Running;
                  meter_ = nullptr;
                  why = "did not end in " + Fixed(options_.bound_s, 0) + " s";
                  return Status::Failed;
                }
                meter->End();
                meter_ = nullptr;
                // For example, 110 frames over 2 s of wall time gives 55.0 fps; zero wall time
                // gives 0.
                const double fps = meter->wall_s > 0 ? double(meter->frames) / meter->wall_s : 0;
                Emit(options_.out, {"transition", row.name, "-", "ok", Fixed(fps, 1), Fixed(meter->median_ms, 2),
                                    Fixed(meter->p99_ms, 2), std::to_string(meter->frames),
                                    Fixed(meter->wall_s * 1e3, 0), Fixed(run->longest_ms, 1)});
                std::fprintf(stderr, "road: %s: longest frame %.1f ms\n", row.name.c_str(), run->longest_ms);
                // A slow transition still returns Done; it only changes the exit status in Finish.
                if (run->longest_ms > kLongestFrameMs) slow_.emplace_back(row.name, run->longest_ms);
                return Status::Done;
              },
              {row}};
}

Step Walk::Act(const std::string& what, std::function<bool()> act) {
  // Act completes or fails on its first tick.
  return Step{[what, act](const StepTime&, std::string& why) {
                if (act()) return Status::Done;
                why = what;
                return Status::Failed;
              },
              {}};
}

Step Walk::Until(const std::string& what, std::function<bool()> cond) {
  return Step{[this, what, cond](const StepTime& t, std::string& why) {
                // Requiring an idle hand lets queued clicks and keys finish before the condition
                // can end the step.
                if (!hand.Busy() && cond()) return Status::Done;
                if (t.seconds <= options_.bound_s) return Status::Running;
                why = what + " (waited " + Fixed(options_.bound_s, 0) + " s)";
                return Status::Failed;
              },
              {}};
}

Step Walk::Wait(double seconds) {
  // Wait never fails; it ends on the first tick at or after the given seconds.
  return Step{
      [seconds](const StepTime& t, std::string&) { return t.seconds >= seconds ? Status::Done : Status::Running; }, {}};
}

}  // namespace road
