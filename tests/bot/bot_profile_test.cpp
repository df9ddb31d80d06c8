// The campaign bot's profiles as they play the first levels: the novice aims
// about 20 px off, takes about 300 ms to take in each box, steers no faster
// than a hand and aims and lets go of each box once; the skilled bot aims to
// the pixel at once. Read from the drop lines the bot writes of what the game
// showed (bot_player.h), and the trials' table it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_env.h"

namespace {

struct Drop {
  int level = 0;
  unsigned seed = 0;
  std::string profile;
  int seen = 0, first = 0, released = 0;  // game times, ms; first is -1 when the hand never moved
  float meant = 0, aim = 0, x = 0;
  int clicks = 0;
  float dx = 0, speed = 0;
  int aims = 0;
  float Error() const { return x - meant; }
};

// Two trials of levels 1 and 2 by both profiles, seeds 3 and 4.
class BotTrials : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testenv::TempDir;
    const std::string command = std::string("cd ") + KELP_DATA_ROOT + " && " + KELP_BOT +
                                " --levels 1-2 --profile novice,skilled --trials 2 --first-seed 3 --jobs 4 --report " +
                                (*dir_ / "report.md") + " --drops " + (*dir_ / "drops.txt") + " > " +
                                (*dir_ / "out.txt") + " 2>&1";
    status_ = std::system(command.c_str());
    std::ifstream in(*dir_ / "drops.txt");
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string tag;
      Drop d;
      if (words >> tag >> d.level >> d.seed >> d.profile >> d.seen >> d.first >> d.released >> d.meant >> d.aim >>
          d.x >> d.clicks >> d.dx >> d.speed >> d.aims)
        drops_->push_back(d);
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static std::vector<Drop> Of(const std::string& profile) {
    std::vector<Drop> out;
    for (const Drop& d : *drops_)
      if (d.profile == profile) out.push_back(d);
    return out;
  }
  static std::string Text(const std::string& name) { return testenv::ReadFile(*dir_ / name); }

  static testenv::TempDir* dir_;
  static int status_;
  static std::vector<Drop>* drops_;
};

testenv::TempDir* BotTrials::dir_ = nullptr;
int BotTrials::status_ = -1;
std::vector<Drop>* BotTrials::drops_ = new std::vector<Drop>;

TEST_F(BotTrials, TheNoviceAimsAboutTwentyPixelsOff) {
  ASSERT_EQ(status_, 0) << Text("out.txt");
  const std::vector<Drop> drops = Of("novice");
  ASSERT_GE(drops.size(), 50u);
  double sum = 0, squares = 0;
  int within20 = 0, within4 = 0;
  for (const Drop& d : drops) {
    const float e = d.Error();
    sum += e;
    squares += e * e;
    within20 += std::fabs(e) <= 20;
    within4 += std::fabs(e) < 4;
    EXPECT_LE(std::fabs(e), 40.0f) << "a box let go at " << d.x << " meant for " << d.meant;
  }
  const double n = static_cast<double>(drops.size());
  const double mean = sum / n, sd = std::sqrt(squares / n - mean * mean);
  EXPECT_LT(std::fabs(mean), 4.0);
  EXPECT_GT(sd, 7.0);
  EXPECT_LT(sd, 15.0);
  // Most within ±20 px, but not to the pixel.
  EXPECT_GT(within20 / n, 0.8);
  EXPECT_LT(within20 / n, 0.99);
  EXPECT_LT(within4 / n, 0.4);
}

TEST_F(BotTrials, TheNoviceTakesAboutThreeHundredMillisecondsToReact) {
  ASSERT_EQ(status_, 0) << Text("out.txt");
  double sum = 0;
  int moved = 0;
  for (const Drop& d : Of("novice")) {
    if (d.first < 0) continue;  // the claw was already where the box went
    ++moved;
    sum += d.first - d.seen;
    EXPECT_GE(d.first - d.seen, 170) << "the hand moved for a new box after " << d.first - d.seen << " ms";
    EXPECT_LE(d.first - d.seen, 450);
  }
  ASSERT_GE(moved, 50);
  EXPECT_NEAR(sum / moved, 300.0, 30.0);
}

TEST_F(BotTrials, TheNoviceSteersNoFasterThanAHand) {
  ASSERT_EQ(status_, 0) << Text("out.txt");
  float dx = 0, speed = 0;
  for (const Drop& d : Of("novice")) {
    dx = std::max(dx, d.dx);
    speed = std::max(speed, d.speed);
  }
  EXPECT_LE(dx, 12.0f) << "pointer px in one frame";
  EXPECT_GT(dx, 6.0f);
  EXPECT_LE(speed, 5.05f) << "claw px a frame";
}

// It never waits over a box for the pile to settle and aims it again.
TEST_F(BotTrials, TheNoviceAimsEachBoxOnceAndLetsGoWithOneClick) {
  ASSERT_EQ(status_, 0) << Text("out.txt");
  for (const Drop& d : Of("novice")) {
    EXPECT_EQ(d.aims, 1) << "the box let go at " << d.released << " ms";
    EXPECT_EQ(d.clicks, 1) << "the box let go at " << d.released << " ms";
  }
}

// The limits are the novice's own: the skilled bot plays as it always did.
TEST_F(BotTrials, TheSkilledBotAimsCloserAtOnceWithAFasterHand) {
  ASSERT_EQ(status_, 0) << Text("out.txt");
  auto spread = [](const std::vector<Drop>& drops) {
    double sum = 0, squares = 0;
    for (const Drop& d : drops) {
      sum += d.Error();
      squares += d.Error() * d.Error();
    }
    const double n = static_cast<double>(drops.size());
    return std::sqrt(squares / n - (sum / n) * (sum / n));
  };
  const std::vector<Drop> drops = Of("skilled");
  ASSERT_GE(drops.size(), 50u);
  EXPECT_LT(spread(drops), spread(Of("novice")) * 0.7);
  int atOnce = 0, moved = 0;
  float dx = 0, speed = 0;
  for (const Drop& d : drops) {
    if (d.first >= 0) {
      ++moved;
      atOnce += d.first == d.seen;
    }
    dx = std::max(dx, d.dx);
    speed = std::max(speed, d.speed);
  }
  EXPECT_GT(atOnce, moved * 9 / 10);
  int again = 0;
  for (const Drop& d : drops) again += d.aims > 1;
  EXPECT_GT(again, 0) << "the skilled bot aims again while the pile settles";
  EXPECT_GT(dx, 12.0f);
  EXPECT_GT(speed, 5.5f);
}

TEST_F(BotTrials, EachSeedIsPlayedOnceByEachProfileAndTheWinsAreTabled) {
  ASSERT_EQ(status_, 0) << Text("out.txt");
  std::map<std::string, std::set<unsigned>> seeds;
  for (const Drop& d : *drops_) seeds[d.profile].insert(d.seed);
  EXPECT_EQ(seeds["novice"], (std::set<unsigned>{3, 4}));
  EXPECT_EQ(seeds["skilled"], (std::set<unsigned>{3, 4}));
  // One line of output a run, and the table counts its wins.
  const std::string out = Text("out.txt");
  std::map<std::string, int> runs, won;  // by level and profile
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    int level = 0;
    unsigned seed = 0;
    char profile[16] = {}, outcome[16] = {};
    if (std::sscanf(line.c_str(), "level %d seed %u %15[a-z]: %15s", &level, &seed, profile, outcome) != 4) continue;
    const std::string key = std::to_string(level) + " " + profile;
    ++runs[key];
    won[key] += std::string(outcome) == "won";
    won[profile] += std::string(outcome) == "won";
  }
  const std::string report = Text("report.md");
  EXPECT_NE(report.find("| level | stage | type | limit (s) | novice won | novice median (s) | novice lost to | "
                        "skilled won | skilled median (s) | skilled lost to |"),
            std::string::npos)
      << report;
  for (int level : {1, 2}) {
    const std::string l = std::to_string(level);
    EXPECT_EQ(runs[l + " novice"], 2);
    EXPECT_EQ(runs[l + " skilled"], 2);
    const std::string row = "| " + l + " | 1 | 2 fill+clear | 150 | " + std::to_string(won[l + " novice"]) + "/2 | ";
    EXPECT_NE(report.find(row), std::string::npos) << row << "\n" << report;
  }
  for (const char* p : {"novice", "skilled"})
    EXPECT_NE(report.find(std::string(p) + ": " + std::to_string(won[p]) + " of 4 trials won (seeds 3..4"),
              std::string::npos)
        << report;
}

}  // namespace
