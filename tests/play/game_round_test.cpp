// The round's win by level type, the road from a win to the next round, the
// results or the closing scene, and the road from a loss to the game-over
// screen and back.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/startup_settings.h"
#include "framework/files/log.h"
#include "framework/ui/controls.h"
#include "frontend/profile.h"
#include "play/brownie_transform.h"
#include "play/game_menu.h"
#include "play/game_over.h"
#include "play/level_complete.h"
#include "world/effects/counters.h"
#include "play_scene.h"
#include "world/effects/flying_text.h"

namespace play_test {
namespace {

class Round : public PlayScene {
 public:
  // Level n started and its sweep over.
  void Play(int n) {
    ASSERT_EQ(StartLevel(n), 1);
    EndSweep();
  }
  // A player whose save has that many skips left (not written to disk).
  static Ref<TGameData> GiveASave(int skips) {
    Profiles.Clear();
    Player->Profile = TProfile::Create("Tester", 0);
    Player->Profile->data->Skips = static_cast<uint8_t>(skips);
    return Player->Profile->data;
  }
  // The round's goal met on a field with nothing left in play.
  static void ClearTheField() {
    GameScreen->GameType = 1;
    Player->ReleasedCreatures = World->CreaturesToRelease;
    TBlock::ClearBlocks();
    TObstacle::Clear();
  }
};

TEST_F(Round, EachLevelTypeIsWonByItsOwnGoal) {
  enum Wall { NO_WALL, STANDING, DOWN };
  struct Case {
    const char* what;
    int type;
    float released, goal;
    int boxesLeft;     // released boxes in play
    int trolley;       // -1 none, else boxes on it
    Wall wall;
    int parasites;     // obstacles still carrying a parasite
    int paused;
    int won, typeAfter;
    float releasedAfter;
  };
  const Case cases[] = {
      {"clear field", 1, 0, 5, 0, -1, NO_WALL, 0, 0, 1, 1, 0},
      {"a box left", 1, 9, 5, 1, -1, NO_WALL, 0, 0, 0, 1, 9},
      {"a parasite left on an obstacle", 1, 9, 5, 0, -1, NO_WALL, 1, 0, 0, 1, 9},
      {"type 4", 4, 0, 5, 0, -1, NO_WALL, 0, 0, 1, 4, 0},
      {"type 6 is never won", 6, 0, 5, 0, -1, NO_WALL, 0, 0, 0, 6, 0},
      {"type 10", 10, 0, 5, 0, -1, NO_WALL, 0, 0, 1, 10, 0},
      {"type 100", 100, 0, 5, 0, -1, NO_WALL, 0, 0, 1, 100, 0},
      {"the wall still stands", 1, 9, 5, 0, -1, STANDING, 0, 0, 0, 1, 9},
      {"the wall is down", 1, 9, 5, 0, -1, DOWN, 0, 0, 1, 1, 9},
      {"the wall is down, a box left", 1, 9, 5, 1, -1, DOWN, 0, 0, 0, 1, 9},
      {"an empty trolley, goal met", 1, 5, 5, 3, 0, NO_WALL, 0, 0, 1, 1, 5},
      {"a trolley still loaded", 1, 5, 5, 3, 1, NO_WALL, 0, 0, 0, 1, 5},
      {"an empty trolley, goal not met", 1, 4, 5, 3, 0, NO_WALL, 0, 0, 0, 1, 4},
      {"paused", 1, 0, 5, 0, -1, NO_WALL, 0, 1, 0, 1, 0},
      {"thermometer not full", 2, 4, 5, 0, -1, NO_WALL, 0, 0, 0, 2, 4},
      {"thermometer full: the field must be cleared next", 2, 7, 5, 0, -1, NO_WALL, 0, 0, 0, 1, 5},
      {"a negative count starts again from 0", 2, -3, 5, 0, -1, NO_WALL, 0, 0, 0, 2, 0},
      {"type 20 goes on as 10", 20, 5, 5, 0, -1, NO_WALL, 0, 0, 0, 10, 5},
      {"type 200 goes on as 100", 200, 5, 5, 0, -1, NO_WALL, 0, 0, 0, 100, 5},
      {"an unknown type is never won", 3, 9, 5, 0, -1, NO_WALL, 0, 0, 0, 3, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play(1);
    TBlock::ClearBlocks();
    GameScreen->GameType = c.type;
    Player->ReleasedCreatures = c.released;
    World->CreaturesToRelease = c.goal;
    ReleasedBlockCount = c.boxesLeft;
    ParaziteObstacleLeft = c.parasites;
    if (c.trolley >= 0) {
      CurrentTrolley = TTrolley::Create("");
      for (int i = 0; i < c.trolley; ++i) CurrentTrolley->Blocks.AddLast(TBlock::Create(300, 300, 0, 0));
    }
    if (c.wall != NO_WALL) {
      TBrick::CreateWall(2, 1);
      BrickCount = c.wall == STANDING ? 2 : 0;
    }
    if (c.paused) GameScreen->Pause(1);
    GameScreen->WinTest();
    EXPECT_EQ(GameScreen->Complete, c.won);
    EXPECT_EQ(GameScreen->GameType, c.typeAfter);
    EXPECT_FLOAT_EQ(Player->ReleasedCreatures, c.releasedAfter);
    if (c.won) {
      EXPECT_EQ(Player->enabled, 0);
      EXPECT_EQ(GameScreen->Timer, GameTime);
    }
    CurrentTrolley = nullptr;
    TTrolley::Clear();
    TBrick::Clear();
    ParaziteObstacleLeft = 0;
    GameScreen->SetHided(1);
  }
}

// A won round that does not end its stage fades out 2 s after the win and
// the next round of the stage starts at once.
TEST_F(Round, AWinInTheMiddleOfAStageGoesOnToTheNextRound) {
  Play(1);
  ASSERT_EQ(GameScreen->Stage, TLevel::GetInfo(2, 0));
  const int points = Player->scores = 40;
  ClearTheField();
  Frame();
  ASSERT_EQ(GameScreen->Complete, 1);
  const int won = GameScreen->Timer;
  ASSERT_TRUE(FramesUntil([] { return ScreenFade->set && ScreenFade->speed > 0.0f; }, 400));
  EXPECT_GE(GameTime, won + 2000);
  EXPECT_FALSE(GameScreen->CompleteForm) << "no results in the middle of a stage";
  ASSERT_TRUE(FramesUntil([] { return GameScreen->Level == 2; }, 400));
  EXPECT_EQ(GameScreen->Round, 2);
  EXPECT_EQ(GameScreen->Complete, 0);
  EXPECT_EQ(GameScreen->started, 1) << "the next round fades in";
  EXPECT_EQ(GameScreen->Visible, 1);
  EXPECT_EQ(Player->scores, points);
}

// The last round of a stage, the last level of the data set and any
// level-select level end in the results; OK fades out and the game moves on.
TEST_F(Round, TheLastRoundOfAStageShowsTheResults) {
  struct Case {
    const char* what;
    int level, custom;
    const char* title;
  };
  const Case cases[] = {
      {"the end of stage 1", 2, 0, "Stage complete!"},
      {"the end of the last stage before the finale", 64, 0, "Stage complete!"},
      {"a level-select level", 1, 1, "Level complete!"},
  };
  int villages = 0, endings = 0;
  LevelLinks.ShowVillage = [&villages] { ++villages; };
  LevelLinks.EndLevelSelect = [&endings] { ++endings; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    villages = endings = 0;
    GameScreen->CustomLevel = c.custom;
    Play(c.level);
    GameScreen->CustomLevel = c.custom;
    ClearTheField();
    ASSERT_TRUE(FramesUntil([] { return GameScreen->CompleteForm != nullptr; }, 400));
    const Ref<TLevelComplete> form = Find<TLevelComplete>();
    ASSERT_TRUE(form);
    EXPECT_EQ(GameTexts[form->TitleEntry], c.title) << "the results name what was won";
    EXPECT_EQ(GameScreen->CompleteForm, form);
    Frame(60);  // slid in
    Key(platform::VK_RETURN);
    ASSERT_TRUE(FramesUntil([&] { return villages + endings > 0; }, 600));
    EXPECT_EQ(form->Fade_flag, 1);
    EXPECT_EQ(c.custom ? endings : villages, 1);
    EXPECT_EQ(Count<TLevelComplete>(), 0) << "the results leave with the level";
    GameScreen->SetHided(1);
  }
}

// A trolley round is won with boxes still on the field, and they may still
// clear. What they bring before the results come counts in the results; once
// the results have settled the round nothing more is added, so the results,
// the level's score counter and what the village saves show one figure.
TEST_F(Round, TheResultsSettleTheRoundsScoreAndCoins) {
  struct Case {
    const char* what;
    int bonus;  // bonus class of the boxes left (0: a plain box)
    int money;  // what each carries
  };
  const Case cases[] = {
      {"plain boxes", 0, 0},
      {"chests", TBlock::CHEST_01, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play(2);  // stage 1's last round
    TBlock::ClearBlocks();
    const auto leftOnTheField = [&c](float x) {
      const Ref<TBlock> b = TBlock::Create(x, 400, 0, 0);
      b->class_ = c.bonus ? TBlock::BONUS : TBlock::RED;
      b->bonus_class = c.bonus;
      b->Money = c.money;
      b->Released = 1;
      return b;
    };
    const Ref<TBlock> early = leftOnTheField(250), late = leftOnTheField(450);
    CurrentTrolley = TTrolley::Create("");  // emptied, and the goal met
    Player->ReleasedCreatures = World->CreaturesToRelease;
    GameScreen->GameType = 1;
    Frame();
    ASSERT_EQ(GameScreen->Complete, 1);
    const int scoresAtWin = Player->scores, moneyAtWin = Player->money;
    TBlock::Remove(early);  // cleared, as a chain's end clears it, before the results come
    ASSERT_TRUE(FramesUntil([] { return GameScreen->CompleteForm != nullptr; }, 400));
    const Ref<TLevelComplete> results = GameScreen->CompleteForm;
    if (c.bonus)
      EXPECT_EQ(results->Coins, moneyAtWin + c.money - Player->old_money) << "the chest opened before counts";
    else
      EXPECT_GT(results->LevelScore, scoresAtWin - Player->old_scores) << "the box cleared before counts";
    Frame(10);
    TBlock::Remove(late);  // and one under the results
    Frame(10);
    EXPECT_EQ(Player->scores - Player->old_scores, results->LevelScore + results->BonusScore);
    EXPECT_EQ(GameInterface->Points->TargetAmmount, Player->scores);
    EXPECT_EQ(Player->money - Player->old_money, results->Coins);
    CurrentTrolley = nullptr;
    TTrolley::Clear();
    GameScreen->SetHided(1);
  }
}

// Level 67 ends, after its results, in the brownie's transformation, which
// then completes it.
TEST_F(Round, TheLastStoryLevelEndsInTheTransformation) {
  Play(1);
  GameScreen->Level = 67;
  ClearTheField();
  ASSERT_TRUE(FramesUntil([] { return GameScreen->CompleteForm != nullptr; }, 600)) << "the last round shows the results";
  Frame(60);  // slid in
  Key(platform::VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return GameScreen->LevelCompleted == 1; }, 600));
  EXPECT_EQ(Count<TBrownieTransform>(), 1);
  EXPECT_EQ(GameScreen->Level, 67) << "not completed directly";
  EXPECT_EQ(GameScreen->Round, 1);
}

TEST_F(Round, ResultsCountStarsByCombosAndTime) {
  struct Case {
    int combos, creatures, maxCombo;
    float bonusTime;
    int stage, stars;
  };
  const Case cases[] = {
      {10, 5, 3, 0.75f, 2, 5},  {10, 5, 2, 0.75f, 2, 4}, {10, 5, 3, 0.85f, 2, 4},
      {1, 100, 5, 0.1f, 2, 3},  {1, 100, 5, 0.1f, 1, 4}, {0, 0, 0, 0.0f, 2, 3},
      {4, 100, 5, 0.1f, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.combos << "/" << c.creatures);
    EXPECT_EQ(LevelStars(c.combos, c.creatures, c.maxCombo, c.bonusTime, c.stage), c.stars);
  }
}

// Time runs out: the player stops at once, the screen fades out 2 s later
// and the game-over screen comes; retry starts the stage's first round with
// the score and money the stage began with.
TEST_F(Round, ALossByTimeLeadsToRetry) {
  Play(2);
  ASSERT_EQ(GameScreen->Round, 2);
  Player->old_scores = 100;
  Player->old_money = 30;
  Player->scores = 180;
  Player->money = 55;
  GameScreen->LevelLengthTime = 1000;
  ASSERT_TRUE(FramesUntil([] { return GameScreen->Over == 1; }, 200));
  EXPECT_EQ(Player->enabled, 0);
  const int lost = GameScreen->Timer;
  ASSERT_TRUE(FramesUntil([] { return Count<TGameOver>() == 1; }, 600));
  EXPECT_GT(GameTime, lost + 2000);
  EXPECT_FLOAT_EQ(ScreenFade->alpha, 1.0f);
  Frame(80);  // slid in
  const Ref<TGameOver> over = Find<TGameOver>();
  EXPECT_EQ(over->BUTTON_SKIP->locked, 1) << "no save, no skips";
  // A click on retry, through the mouse.
  const auto& retry = over->BUTTON_RETRY;
  platform::InjectMousePosition(retry->_x + retry->_width / 2.0f, retry->_y + retry->_height / 2.0f);
  Frame();
  platform::InjectMouseButton(1, true);
  Frame();
  platform::InjectMouseButton(1, false);
  ASSERT_TRUE(FramesUntil([] { return Count<TGameOver>() == 0; }, 200));
  EXPECT_EQ(GameScreen->Level, 1) << "back to the first round of the stage";
  EXPECT_EQ(GameScreen->Round, 1);
  EXPECT_EQ(GameScreen->Over, 0);
  EXPECT_EQ(GameScreen->started, 1);
  EXPECT_EQ(Player->scores, 100) << "the lost tries' points go back";
  EXPECT_EQ(Player->money, 30) << "and so does their money";
  EXPECT_FLOAT_EQ(GameInterface->Points->Ammount, 100.0f) << "shown at once";
  EXPECT_FLOAT_EQ(GameInterface->Money->Ammount, 30.0f);
}

// A lost try scores nothing: after a loss and a retry, the results and the
// level record count only the points of the winning try, in a campaign stage
// (lost in its second round, so the retry plays both) and in a level-select
// level.
TEST_F(Round, TheResultsAndTheRecordLeaveOutALostTry) {
  struct Case {
    const char* what;
    int level, custom;
    std::vector<int> rounds;  // the levels the winning try plays
  };
  const Case cases[] = {
      {"a campaign stage lost in its second round", 2, 0, {1, 2}},
      {"a level-select level", 5, 1, {5}},
  };
  LevelLinks.ShowVillage = [] {};
  LevelLinks.EndLevelSelect = [] {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> records;
    const auto record = GameLinks.RecordLevel;
    GameLinks.RecordLevel = [&records, record](int level, int mode, int score) {
      records.push_back(score);
      record(level, mode, score);
    };
    GameScreen->CustomLevel = c.custom;
    Play(c.level);
    GameScreen->CustomLevel = c.custom;
    // The stage began at 1000 points; the lost try made 700 of its own.
    Player->old_scores = 1000;
    Player->scores = 1700;
    GameScreen->LevelLengthTime = 1000;
    ASSERT_TRUE(FramesUntil([] { return Count<TGameOver>() == 1; }, 800));
    Frame(80);
    Find<TGameOver>()->DePress(TGameOver::Button_RETRY_ID);
    ASSERT_TRUE(FramesUntil([] { return Count<TGameOver>() == 0; }, 200));
    ASSERT_EQ(GameScreen->Level, c.rounds.front());
    EXPECT_EQ(Player->scores, 1000);
    // The winning try makes 40 points a round.
    for (int level : c.rounds) {
      ASSERT_TRUE(FramesUntil([level] { return GameScreen->Level == level && GameScreen->started; }, 600));
      EndSweep();
      Player->scores += 40;
      ClearTheField();
      Frame();
    }
    ASSERT_TRUE(FramesUntil([] { return GameScreen->CompleteForm != nullptr; }, 600));
    const Ref<TLevelComplete> results = GameScreen->CompleteForm;
    const int won = 40 * static_cast<int>(c.rounds.size());
    EXPECT_EQ(results->LevelScore, won);
    EXPECT_EQ(Player->scores, 1000 + won + results->BonusScore);
    EXPECT_EQ(records, std::vector<int>{won + results->BonusScore});
    GameLinks.RecordLevel = record;
    GameScreen->SetHided(1);
    GameScreen->CustomLevel = 0;
  }
}

// A box kept above the red line for 8 s loses the round; a pause in the
// 2 s before the fade does not give the player control back.
TEST_F(Round, ALossAtTheRedLineKeepsThePlayerOut) {
  Play(1);
  const Ref<TBlock> box = TBlock::Create(380, 120, 0, 0);
  box->class_ = TBlock::RED;
  box->Released = 1;
  for (auto p = box->Group->frstp.get(); p; p = p->nxt.get()) p->static_ = 1;
  ASSERT_TRUE(FramesUntil([] { return GameScreen->Over == 1; }, 600));
  EXPECT_EQ(GameScreen->Complete, 0);
  EXPECT_EQ(Player->enabled, 0);
  Key(platform::VK_ESCAPE);
  Frame();
  ASSERT_EQ(Count<TGameMenu>(), 1);
  EXPECT_EQ(GameScreen->Paused, 1);
  Frame(40);
  Key(platform::VK_ESCAPE);  // resume
  ASSERT_TRUE(FramesUntil([] { return Count<TGameMenu>() == 0; }, 200));
  EXPECT_EQ(GameScreen->Paused, 0);
  EXPECT_EQ(Player->enabled, 0) << "a lost round stays lost";
  ASSERT_TRUE(FramesUntil([] { return Count<TGameOver>() == 1; }, 600));
}

// Once won, a round is not lost any more by a box still above the red line
// (a side-fed box waiting on its shelf, say) while it fades out.
TEST_F(Round, AWonRoundIsNotLostAtTheRedLine) {
  Play(1);
  const Ref<TBlock> box = TBlock::Create(380, 120, 0, 0);
  box->class_ = TBlock::RED;
  box->Released = 1;
  for (auto p = box->Group->frstp.get(); p; p = p->nxt.get()) p->static_ = 1;
  Frame(5 * 55);  // 5 s above the line
  GameScreen->GameType = 1;
  Player->ReleasedCreatures = World->CreaturesToRelease;
  ReleasedBlockCount = 0;
  GameScreen->WinTest();
  ASSERT_EQ(GameScreen->Complete, 1);
  int lost = 0;
  ASSERT_TRUE(FramesUntil(
      [&lost] {
        lost |= GameScreen->Over;
        return GameScreen->Level == 2;
      },
      600));
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(Count<TGameOver>(), 0);
}

// A box the side feed brought is not in play while it waits in its chute
// beyond the right wall: held at the chute's mouth above the red line it loses
// nothing while the pile stands below, whatever touches it there, and so does
// one shoved back up the chute from the field. Out of the chute, above the
// line, the line counts it like any other.
TEST_F(Round, ABoxWaitingInTheChuteIsNotInPlayAtTheRedLine) {
  struct Case {
    const char* name;
    float x;              // where it is held, above the line
    bool pileUnderIt;     // a box in play, just below the line, touches it
    bool beenInTheField;  // it went down into the field and was put back up
    bool lost;
  };
  // Where a player saw one stay: the mouth of the chute, over the line.
  const float mouthX = 588.0f, mouthY = 187.0f;
  // Just out of the chute, inside the walls (the right wall's face is at 568).
  const float outX = 544.0f;
  const Case cases[] = {
      {"held at the chute's mouth", mouthX, false, false, false},
      {"the pile has reached the mouth", mouthX, true, false, false},
      {"shoved back up the chute from the field", mouthX, false, true, false},
      {"out of the chute, on the pile", outX, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play(2);
    Frame(5);
    // The feed announced long enough ago: the box comes in the next frame.
    Player->Generate = 1;
    Player->GenerateTime = GameTime - GameScreen->GenTime - 1;
    Frame();
    const Ref<TBlock> fed = BlockList.Last();
    ASSERT_EQ(fed->Released, 1);
    auto pin = [](const Ref<TBlock>& b, float x, float y) {
      b->Position(x, y, 1);
      for (auto p = b->Group->frstp.get(); p; p = p->nxt.get()) p->static_ = 1;
    };
    if (c.beenInTheField) {
      pin(fed, 400.0f, 300.0f);
      Frame(3);
    }
    pin(fed, c.x, mouthY);
    if (c.pileUnderIt) {
      const Ref<TBlock> top = TBlock::Create(0, 0, 0, 0);
      top->class_ = top->Group->class_ = TBlock::RED;
      top->Released = top->Group->Released = 1;
      top->Group->Scale(0.55f);
      pin(top, c.x - 6.0f, mouthY + 36.0f);
    }
    int over = 0;
    for (int i = 0; i < 12 * 55 && !over; ++i) {  // 12 s
      Frame();
      over = GameScreen->Over;
    }
    EXPECT_EQ(over, c.lost ? 1 : 0);
    if (!c.lost) {
      EXPECT_EQ(fed->CriticalTime, 0) << "no time above the line";
    }
    GameScreen->SetHided(1);
  }
}

// The game over offers the skips left in the save, with their picture; never
// without one, in levels 31 and 67, or in a level-select game.
TEST_F(Round, GameOverOffersTheSkipsOfTheSave) {
  struct Case {
    const char* what;
    int skips;  // -1: no save
    int level, custom;
    const char* picture;  // null: no skip offered
  };
  const Case cases[] = {
      {"a new save's three skips", 3, 1, 0, "IMAGE_SKIP3"},
      {"two", 2, 30, 0, "IMAGE_SKIP2"},
      {"the last one", 1, 66, 0, "IMAGE_SKIP1"},
      {"none left", 0, 1, 0, nullptr},
      {"no save", -1, 1, 0, nullptr},
      {"level 31", 3, 31, 0, nullptr},
      {"level 67", 3, 67, 0, nullptr},
      {"a level-select game", 3, 1, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.skips >= 0) GiveASave(c.skips);
    else Player->Profile = nullptr;
    GameScreen->Level = c.level;
    GameScreen->CustomLevel = c.custom;
    const Ref<TGameOver> over = ShowGameOver();
    EXPECT_EQ(over->BUTTON_SKIP->locked, c.picture ? 0 : 1);
    EXPECT_EQ(over->Text2.get(), c.picture ? ResManager->GetImage(c.picture).get() : nullptr);
    if (c.picture) EXPECT_TRUE(over->Text2) << "the data set has " << c.picture;
    WidgetManager->RemoveWidget(over);
  }
}

// Skip counts the round as won: one skip of the save is used, the boxes'
// money is paid and the round ends through the normal completion.
TEST_F(Round, SkipCompletesTheRound) {
  const Ref<TGameData> save = GiveASave(2);
  Play(1);
  BlockList.First()->Money = 25;
  int paid = 0;  // level 1's own chest pays too
  for (const auto& box : BlockList) paid += box->Money;
  ASSERT_GT(paid, 25);
  const int money = Player->money;
  GameScreen->LevelLengthTime = 500;
  ASSERT_TRUE(FramesUntil([] { return Count<TGameOver>() == 1; }, 800));
  Frame(80);
  const Ref<TGameOver> over = Find<TGameOver>();
  ASSERT_EQ(over->BUTTON_SKIP->locked, 0);
  EXPECT_TRUE(over->Text2) << "the skips left are shown";
  over->DePress(TGameOver::Button_SKIP_ID);
  ASSERT_TRUE(FramesUntil([] { return Count<TGameOver>() == 0; }, 200));
  EXPECT_EQ(save->Skips, 1);
  EXPECT_EQ(GameScreen->SkipRound, 1);
  EXPECT_EQ(GameScreen->Complete, 1);
  EXPECT_EQ(Player->money, money + paid);
  ASSERT_TRUE(FramesUntil([] { return GameScreen->Level == 2; }, 800));
  EXPECT_EQ(GameScreen->SkipRound, 0);
}

TEST_F(Round, DebugKeysWinLoseAndMoveTheLimit) {
  DebugMode = 1;
  Play(1);
  const int limit = GameScreen->LevelLengthTime;
  Key(187);
  Frame();
  EXPECT_EQ(GameScreen->LevelLengthTime, limit + 60000);
  for (int i = 0; i < 10; ++i) {
    Key(189);
    Frame();
  }
  EXPECT_EQ(GameScreen->LevelLengthTime, 0) << "never below 0";
  Key('L');
  Frame();
  EXPECT_EQ(GameScreen->Over, 1);
  GameScreen->SetHided(1);
  Play(1);
  Key('W');
  Frame();
  EXPECT_EQ(GameScreen->Complete, 1);
  EXPECT_EQ(Player->enabled, 0);
  DebugMode = 0;
}

// The flying captions as the player reads them: the letters in the order
// they were made, a new line where a letter stands left of the one before,
// without the "Go!" that follows them.
std::vector<std::string> OpeningCaptions() {
  std::vector<std::string> lines;
  int lastX = 1 << 30;
  for (const Ref<TVisuals>& v : VisualsList) {
    const auto* c = dynamic_cast<const TFlyingChar*>(v.get());
    if (!c || c->Coords.size() < 8 || c->WaitTime >= GameTime + 1000) continue;
    if (c->Coords[6] < lastX) lines.emplace_back();
    lastX = c->Coords[6];
    lines.back() += c->Char;
  }
  for (std::string& line : lines) line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
  return lines;
}

std::string NoSpaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// One word for each thing: a stage is made of rounds, and the level select
// names a level by its own number. The captions at the start, the panel's
// word by the number and the text at a win agree.
TEST_F(Round, TheCaptionsAndTheWinTextsNameStageRoundAndLevelAlike) {
  int single = 0, middle = 0;  // a stage of one round; the middle round of a stage of three
  for (int level = 2; level < LevelCount; ++level) {
    const int before = TLevel::GetInfo(level - 1, 0), stage = TLevel::GetInfo(level, 0),
              after = TLevel::GetInfo(level + 1, 0);
    if (before != stage && after != stage && !single) single = level;
    if (before == stage && after == stage && !middle) middle = level;
  }
  ASSERT_NE(single, 0) << "the data set has a stage of one round";
  ASSERT_NE(middle, 0) << "the data set has a stage of three rounds";
  const std::string singleStage = std::to_string(TLevel::GetInfo(single, 0));
  const std::string middleStage = std::to_string(TLevel::GetInfo(middle, 0));
  struct Case {
    std::string what;
    int level, custom;
    std::vector<std::string> opening;
    std::string won;
  };
  const Case cases[] = {
      {"the first round of stage 1", 1, 0, {"Stage 1", "Round 1"}, "Round complete!"},
      {"the second and last round of stage 1", 2, 0, {"Stage 1", "Round 2"}, "Stage complete!"},
      {"a stage of one round", single, 0, {"Stage " + singleStage, "Round 1"}, "Stage complete!"},
      {"the middle of three rounds", middle, 0, {"Stage " + middleStage, "Round 2"}, "Round complete!"},
      {"level 31 in the level select", 31, 1, {"Level 31"}, "Level complete!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VisualsList.RemoveIf([](const Ref<TVisuals>& v) { return dynamic_cast<TFlyingChar*>(v.get()) != nullptr; });
    GameScreen->CustomLevel = c.custom;
    TLevel::SetLevel(c.level);
    GameScreen->StartText();
    std::vector<std::string> want;
    for (const std::string& line : c.opening) want.push_back(NoSpaces(line));
    EXPECT_EQ(OpeningCaptions(), want);
    EXPECT_EQ(GameTexts[GameScreen->EndTextEntry()], c.won);
  }
  GameScreen->CustomLevel = 0;
}

// The panel writes the word of its number before it: the stage's in a
// campaign, the level's in a level-select game.
TEST_F(Round, ThePanelNamesItsNumberAsTheCaptionsDo) {
  Play(1);
  ASSERT_TRUE(GameInterface);
  auto wordPixels = [] {
    platform::Cls();
    GameInterface->Draw();
    const platform::PixmapRef shot = platform::GrabCanvas();
    std::vector<uint32_t> px;
    int lit = 0;
    for (int y = 86; y < 112; ++y)
      for (int x = 40; x < 106; ++x) {
        px.push_back(shot->ReadPixel(x, y) & 0xFFFFFF);
        if (px.back() != 0) ++lit;
      }
    EXPECT_GT(lit, 30) << "a word is written left of the number";
    return px;
  };
  GameScreen->CustomLevel = 0;
  const std::vector<uint32_t> stage = wordPixels();
  GameScreen->CustomLevel = 1;
  const std::vector<uint32_t> level = wordPixels();
  GameScreen->CustomLevel = 0;
  EXPECT_NE(stage, level) << "a stage and a level are named apart";
}

}  // namespace
}  // namespace play_test
