#include "bot_profile.h"

namespace bot {

Profile SkilledProfile() {
  Profile p;
  p.name = "skilled";
  p.shake = 3.0f;
  return p;
}

// A newcomer with the mouse: about ±20 px off where it means to drop, about
// 300 ms to take in each new box, the claw steered at up to 5 px a frame
// (a crossing of the field takes more than a second) by a hand that moves
// the pointer at most 12 px a frame (660 px a second).
Profile NoviceProfile() {
  Profile p;
  p.name = "novice";
  p.aim_sd = 10.0f;
  p.reaction_ms = 300.0f;
  p.reaction_sd = 60.0f;
  p.claw_speed = 5.0f;
  p.hand_px = 12.0f;
  p.waits_for_calm = false;
  return p;
}

bool ProfileByName(const std::string& name, Profile& out) {
  if (name == "skilled") {
    out = SkilledProfile();
    return true;
  }
  if (name == "novice") {
    out = NoviceProfile();
    return true;
  }
  return false;
}

}  // namespace bot
