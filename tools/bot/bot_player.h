#pragma once
// The bot's hands: one frame of input through the platform layer, as a
// player gives it. It steers the claw with mouse motion, drops with a left
// click, swaps with a right click and reads the story with the space bar.
//
// It looks at the field read-only, as a player looks at the screen: the
// boxes' positions and colours (the world's box list), the statics under
// them, the claw, the held box and the one offered next. It never calls into
// the level. Its pace is its profile's (bot_profile.h).
//
// With a log file it writes a line for every box it let go, from what the
// game shows: "drop", its tag, and the game times (ms) the box came into the claw, the
// hand first moved for it and the box fell, the x it meant to drop at, the x
// it aimed at, the x the box fell from, its left clicks while holding it,
// the most pointer motion in a frame and the claw's top speed while it held
// it, and how often it chose where to drop it.
//
// Held at a place (SetHold) it only keeps the claw at one x and lets each box
// go a set time after it came into the claw, with no aim and no swap: a
// player who leaves the claw by the wall while the side feed brings boxes.
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "bot_profile.h"
#include "framework/core/object.h"

namespace kelp {
class TBlock;
class TRay;
}

namespace bot {

class BotPlayer {
 public:
  BotPlayer(unsigned seed, Profile profile) : rng_(seed), profile_(std::move(profile)) {}

  // The input of one frame; call once a frame before the frame runs.
  void Act();
  // Where the drop lines go (null: nowhere; not owned), each after the tag.
  void SetLog(std::FILE* log, std::string tag) {
    log_ = log;
    tag_ = std::move(tag);
  }
  // Keeps the claw at x and lets each box go `seconds` after it came in.
  void SetHold(float x, float seconds) {
    holdX_ = x;
    holdMs_ = static_cast<int>(seconds * 1000.0f);
  }
  // Where the claw is heading, for the trace.
  float Target() const { return target_; }

 private:
  struct Landing {
    float x = 390.0f;
    float score = -1e9f;
  };
  bool Calm();
  void Decide(const kelp::TBlock& held);
  void Hold(float x);
  Landing Best(int class_) const;
  void Steer(float x, float target);
  void AimRay(float x);
  void Click(int button);
  float AimError();
  // A box the claw held is gone: its line in the log.
  void Released();

  std::mt19937 rng_;
  Profile profile_;
  std::FILE* log_ = nullptr;
  std::string tag_;
  std::map<const kelp::TBlock*, std::pair<float, float>> last_;
  const kelp::TBlock* planned_ = nullptr;
  float target_ = 390.0f;
  float jitter_ = 0.0f;  // a little hand shake per box, different for each seed
  bool wantSwap_ = false;
  int pressed_ = 0;      // the button to let go next frame
  bool firing_ = false;  // the left button held down for the ray
  int keyDown_ = 0;      // the key to let go next frame
  int readWait_ = 0;     // frames until the next look at the dialog
  int calmFrames_ = 0;   // frames the field has been calm
  int stuck_ = 0;        // frames the claw has not moved short of its target
  float lastX_ = 0.0f;
  int waited_ = 0;       // frames spent over the target waiting for calm
  // The box now in hand, as the novice takes it in.
  kelp::Ref<kelp::TBlock> holding_;
  int seenAt_ = 0;       // game time it came into the claw
  int readyAt_ = 0;      // the hand moves from this game time
  bool decided_ = false;
  int clicks_ = 0;       // left clicks while holding it
  int aims_ = 0;         // choices of where to drop it
  int firstMove_ = -1;   // game time of the first pointer motion for it
  float meant_ = 0.0f;   // where it means to drop, before the aim's error
  float maxDx_ = 0.0f, maxSpeed_ = 0.0f;
  int holdMs_ = 0;  // 0: plays as its profile does
  float holdX_ = 390.0f;
  const kelp::TRay* rayAimed_ = nullptr;
  float rayError_ = 0.0f;
};

}  // namespace bot
