#pragma once
// The pace of the bot's hands. The skilled profile aims to the pixel at once,
// waits for the pile to settle and aims again: it measures whether a level
// can be won. The novice plays at a person's pace: it sees a new box only
// after a reaction time, aims once with a person's error, moves the pointer
// no faster than a hand and lets go of each box with one click, where it is
// when the claw looks in place.
#include <string>

namespace bot {

struct Profile {
  std::string name;
  // The spread of the aim: the skilled bot's hand shakes evenly within
  // ±shake px; the novice misses by a normal error of aim_sd px (about
  // ±2 aim_sd), cut off at ±3 aim_sd.
  float shake = 0.0f;
  float aim_sd = 0.0f;
  // Time from a new box in the claw to the first move, ms: normal, cut off
  // at ±2 sd. 0: at once.
  float reaction_ms = 0.0f, reaction_sd = 0.0f;
  // The claw's speed it steers for, px a frame, and the most pointer motion
  // its hand gives in one frame (0: no limit).
  float claw_speed = 9.0f;
  float hand_px = 0.0f;
  // Waits over the target for the pile to settle, aiming again as it moves.
  bool waits_for_calm = true;
};

Profile SkilledProfile();
Profile NoviceProfile();
// By name ("skilled", "novice"); false when there is none of that name.
bool ProfileByName(const std::string& name, Profile& out);

}  // namespace bot
