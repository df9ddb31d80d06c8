#pragma once
// One level played by the bot in this process: the real game, headless, on a
// clock that moves 17 ms a frame, started on the level as a debug start does
// (a relaxed game as the level select starts it, from the main menu), and
// ended when the round is won or lost (or long after its time limit). The
// outcome goes to a small text file the driver reads.
#include <string>

#include "bot_profile.h"

namespace bot {

struct RunOptions {
  int level = 1;
  unsigned seed = 1;
  std::string result_path;
  Profile profile = SkilledProfile();
  std::string drops_path;  // the bot's drop lines are added to it (bot_player.h); empty: none
  bool relaxed = false;    // the RELAXED game mode, else NORMAL
  // With hold_s > 0 the claw is kept at hold_x and each box let go hold_s
  // seconds after it came into the claw (BotPlayer::SetHold).
  float hold_x = 0.0f, hold_s = 0.0f;
};

struct RunResult {
  int level = 0;
  unsigned seed = 0;
  std::string outcome = "crashed";  // won, time, redline, undecided, crashed, missing
  int seconds = 0;                  // play time of the round, pauses taken out
  int score = 0;
  int limit = 0;                    // the round's time limit, seconds
};

// Never returns: the process ends after writing the result.
[[noreturn]] void RunLevel(const RunOptions& options);

// The result a run wrote, or "crashed" when it wrote none.
RunResult ReadResult(const std::string& path, int level, unsigned seed);

}  // namespace bot
