// The chute beyond the field's right wall and the red line: boxes the side
// feed brings, or the level puts there, wait in it above the line without
// counting; a player who keeps the claw by the wall, its boxes landing on
// them, loses no round while the pile stands below the line.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "framework/core/random.h"
#include "play_scene.h"

namespace play_test {
namespace {

// Inside the walls of every level: left of the right wall's inner face (x 568).
constexpr float kFieldRight = 568.0f;

class Chute : public PlayScene {
 public:
  static float Line() { return static_cast<float>(World->CriticalLine) + 20.0f; }

  // Where the boxes in play above the line are, the one in the claw left out.
  static std::string Above() {
    std::string at;
    for (const auto& b : BlockList)
      if (b->Released && !b->Deleted() && b->Center && b->Center->y < Line())
        at += " (" + std::to_string(static_cast<int>(b->Center->x)) + ", " +
              std::to_string(static_cast<int>(b->Center->y)) + ")";
    return at.empty() ? " none" : at;
  }

  static void Pin(const Ref<TBlock>& b, float x, float y) {
    b->Position(x, y, 1);
    for (auto p = b->Group->frstp.get(); p; p = p->nxt.get()) p->static_ = 1;
  }
};

// A player's hand that keeps the claw at one place and lets each box go a
// while after it came into the claw, with a click held as a person holds it.
class HandAtTheWall {
 public:
  HandAtTheWall(float x, int holdMs) : x_(x), holdMs_(holdMs) {}

  void Act() {
    if (down_ > 0 && --down_ == 0) platform::InjectMouseButton(1, false);
    if (!Player->Handle || !Player->Handle->Connector) return;
    const float at = Player->Handle->Connector->x;
    float want = std::clamp((x_ - at) * 0.25f, -9.0f, 9.0f);
    if (std::fabs(x_ - at) < 1.0f) want = 0.0f;
    const float dx = (want - Player->speed) * 5.0f;
    if (std::fabs(dx) > 0.05f) platform::InjectMouseMotion(dx, 0.0f);
    if (Player->box != held_) {
      held_ = Player->box;
      since_ = GameTime;
    }
    // The claw takes a click 600 ms after the last drop at the earliest.
    if (held_ && down_ == 0 && GameTime > since_ + holdMs_ && GameTime > Player->time + 620 && !GameScreen->Paused) {
      platform::InjectMouseButton(1, true);
      down_ = 5;  // about 80 ms
    }
  }

 private:
  float x_;
  int holdMs_;
  Ref<TBlock> held_;
  int since_ = 0;
  int down_ = 0;
};

// Where the claw is kept, how long each box hangs in it, the seed of the round.
struct Hold {
  int clawX, seconds;
  unsigned seed;
};
void PrintTo(const Hold& h, std::ostream* out) {
  *out << "claw at x " << h.clawX << ", each box held " << h.seconds << " s, seed " << h.seed;
}

class ClawByTheWall : public Chute, public ::testing::WithParamInterface<Hold> {};

// Stage 1's first round in RELAXED, played for a minute.
TEST_P(ClawByTheWall, LosesNoRoundWhileThePileStandsBelowTheLine) {
  const Hold& c = GetParam();
  SeedRnd(c.seed);
  GameScreen->GameMode = TGame::RELAXED;
  ASSERT_EQ(StartLevel(1), 1);
  EndSweep();
  HandAtTheWall hand(static_cast<float>(c.clawX), c.seconds * 1000);
  bool waited = false;
  for (int i = 0; i < 60 * 55 && !GameScreen->Over; ++i) {
    hand.Act();
    Frame();
    for (const auto& b : BlockList) waited = waited || (b->Center && b->Center->x > kFieldRight);
  }
  EXPECT_TRUE(waited) << "boxes waited in the chute";
  EXPECT_EQ(GameScreen->Over, 0) << "lost with these boxes above the line (at y " << Line() << "):" << Above();
}

INSTANTIATE_TEST_SUITE_P(Level1, ClawByTheWall,
                         ::testing::Values(Hold{520, 8, 3}, Hold{530, 6, 3}, Hold{530, 8, 4}, Hold{536, 4, 4},
                                           Hold{536, 8, 4}),
                         [](const ::testing::TestParamInfo<Hold>& info) {
                           return "x" + std::to_string(info.param.clawX) + "_held" +
                                  std::to_string(info.param.seconds) + "s_seed" + std::to_string(info.param.seed);
                         });

// Levels 6 and 7 put a box on the chute's slope: it waits there as a fed box
// does, and counts once it is in the field.
TEST_F(Chute, ABoxTheLevelPutsInTheChuteCountsOnlyInTheField) {
  struct Case {
    const char* what;
    int level;
    float x, y;  // where it is held
    bool lost;
  };
  const Case cases[] = {
      {"level 6, held up the chute", 6, 640, 170, false},
      {"level 7, held up the chute", 7, 640, 170, false},
      {"level 7, held in the field above the line", 7, 540, 187, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(StartLevel(c.level), 1);
    EndSweep();
    Ref<TBlock> chute;
    for (const auto& b : BlockList)
      if (b->Center && b->Center->x > kFieldRight) chute = b;
    ASSERT_TRUE(chute) << "the level puts a box in the chute";
    Pin(chute, c.x, c.y);
    int over = 0;
    for (int i = 0; i < 12 * 55 && !over; ++i) {  // 12 s
      Frame();
      over = GameScreen->Over;
    }
    EXPECT_EQ(over, c.lost ? 1 : 0);
    GameScreen->SetHided(1);
  }
}

}  // namespace
}  // namespace play_test
