// The round's clock, its win and loss, and the road from a finished round to
// the next one, the results, or the game-over screen.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "framework/core/color.h"
#include "framework/core/frame_clock.h"
#include "framework/core/numeric.h"
#include "framework/files/language.h"
#include "framework/files/log.h"
#include "framework/media/bmfont.h"
#include "framework/media/fade.h"
#include "framework/media/sound.h"
#include "framework/media/textured_poly.h"
#include "framework/media/visuals.h"
#include "play/brownie_transform.h"
#include "play/dialog_game.h"
#include "play/game.h"
#include "play/game_over.h"
#include "play/in_game_interface.h"
#include "play/level_complete.h"
#include "play/player.h"
#include "play/red_line.h"
#include "world/block.h"
#include "world/brick.h"
#include "world/effects/alarm.h"
#include "world/effects/chain_lights.h"
#include "world/effects/counters.h"
#include "world/effects/flying_text.h"
#include "world/floor.h"
#include "world/game_interface.h"
#include "world/level.h"
#include "world/light.h"
#include "world/obstacle.h"
#include "world/resource_bindings.h"
#include "world/stage_words.h"
#include "world/trolley.h"
#include "world/world.h"

namespace kelp {

namespace {

// CompleteCheck creates TBrownieTransform after this level's win instead of calling LevelComplete,
// and it skips PrepareVillage for this level.
constexpr int kLastLevel = 67;  // ends through the brownie's transformation
constexpr int kTextX = 380;     // captions are centred on this x

// A caption in Font02 flown in centred on x 380.
void FlyText(const std::string& text, float y, int hang, int mode, int wait, int sound) {
  SetBMFont(Font02);
  // Rounded to whole units: text 100 wide starts at x 330.
  const float x = static_cast<float>(Int(kTextX - BMTextWidth(text) / 2.0f));
  TFlyingChar::CreateFlyingText(text, x, y, hang, 0.02f, Font02, mode, wait, sound);
}

void StopMovingFloor() {
  // Both dy and _dy are zeroed, so the floor stops at once.
  if (World && World->MovingFloor) World->MovingFloor->dy = World->MovingFloor->_dy = 0.0f;
}

// The money counter shows the player's money at once.
void ShowMoneyNow() {
  if (!GameInterface || !GameInterface->Money || !Player) return;
  // Setting both the target and the shown amount skips the counter's count-up.
  GameInterface->Money->TargetAmmount = Player->money;
  GameInterface->Money->Ammount = static_cast<float>(Player->money);
}

// The points counter shows the player's score at once.
void ShowScoreNow() {
  if (!GameInterface || !GameInterface->Points || !Player) return;
  GameInterface->Points->TargetAmmount = Player->scores;
  GameInterface->Points->Ammount = static_cast<float>(Player->scores);
}

// The clearing types. The release types 2, 20 and 200 turn into 1, 10 and 100 once their creatures
// are out.
bool IsClearType(int type) { return type == 1 || type == 4 || type == 10 || type == 100; }

}  // namespace

// --------------------------------------------------------------- tables

int OpeningDialog(int stage, int round, int gameMode) {
  // Keyed by (stage, round); a pair that is not listed gets 0, meaning no opening dialog.
  static const std::map<std::pair<int, int>, int> table = {
      {{1, 1}, 1004},  {{1, 2}, 1005},  {{2, 1}, 1009},  {{4, 1}, 1012},  {{5, 1}, 1017},
      {{6, 1}, 1022},  {{8, 1}, 1026},  {{11, 1}, 1033}, {{11, 2}, 1035}, {{12, 1}, 1049},
      {{15, 2}, 1039}, {{16, 1}, 1045}, {{17, 1}, 2006}, {{17, 2}, 2007}, {{20, 1}, 2012},
      {{22, 1}, 2035}, {{24, 2}, 2015}, {{26, 2}, 2036}, {{27, 1}, 2037}, {{29, 1}, 2038},
      {{30, 2}, 2039}, {{33, 2}, 2029}, {{34, 1}, 2030}};
  // The dialog for stage 26, round 2 appears only in NORMAL mode.
  if (stage == 26 && round == 2 && gameMode != TGameState::NORMAL) return 0;
  const auto it = table.find({stage, round});
  return it == table.end() ? 0 : it->second;
}

// A stage's closing dialog (kind 2) stands at its last round: stage 2 has
// three rounds in this campaign and stage 34 two.
TClosingDialog ClosingDialog(int stage, int round) {
  static const std::map<std::pair<int, int>, TClosingDialog> table = {
      {{1, 2}, {1006, 4000, 2}},  {{2, 3}, {1010, 4000, 2}},  {{3, 2}, {1013, 4000, 2}},
      {{5, 2}, {1018, 4000, 2}},  {{6, 2}, {1023, 4000, 2}},  {{8, 2}, {1027, 4000, 2}},
      {{11, 1}, {1034, 1000, 3}}, {{11, 2}, {1036, 4000, 2}}, {{12, 2}, {1050, 4000, 2}},
      {{15, 2}, {1040, 4000, 2}}, {{16, 1}, {1046, 4000, 2}}, {{17, 2}, {2008, 4000, 2}},
      {{34, 2}, {2031, 4000, 2}}};
  const auto it = table.find({stage, round});
  return it == table.end() ? TClosingDialog{} : it->second;
}

// ---------------------------------------------------------------- skill

int SkillAdjustedTime(int limit, float skill) {
  // Skill of 0 or below, 1 or above, or NaN leaves the limit as it is.
  if (!(skill > 0.0f && skill < 1.0f)) return limit;
  const double l = limit, s = skill;
  // Above 0.8 the limit grows: limit 100000 at skill 0.9 gives 100000 + 100000·0.5/2 = 125000. At
  // 0.8 the two formulas meet with no change, and at 0.5 the lower one gives 81250.
  if (s > 0.8) return static_cast<int>(l + l * (5.0 * s - 4.0) / 2.0);
  return static_cast<int>(l + l * (1.25 * s - 1.0) / 2.0);
}

float SkillAfterRound(float skill, float usedShare) {
  if (std::isnan(usedShare)) return skill;
  if (!(skill >= 0.0f)) skill = 0.0f;  // NaN from an old save counts as none
  skill = std::min(skill, 1.0f);
  const float f = std::clamp(usedShare, 0.0f, 1.0f);
  // A first measured round, with skill 0, takes the share as it is; later rounds average the two,
  // so skill 0.6 with share 0.2 gives 0.4.
  return std::clamp(skill > 0.0f ? (f + skill) / 2.0f : f, 0.0f, 1.0f);
}

float TGame::UsedShare() const {
  if (LevelLengthTime <= 0) return 0.0f;
  // PlayTime holds the round's start here, so with a 60000 limit, 30000 net elapsed gives 0.5.
  const float f = static_cast<float>(GameTime - PlayTime - PausedTime) / static_cast<float>(LevelLengthTime);
  return std::clamp(f, 0.0f, 1.0f);
}

// ---------------------------------------------------------------- clock

void TGame::TimeCheck() {
  // While paused, in RELAXED mode or in a skipped round, the clock does not move.
  if (Paused || GameMode == RELAXED || SkipRound) return;
  // A limit of 0 is no limit: the clock stands and never runs out.
  if (LevelLengthTime <= 0) return;
  const int used = PlayTime + PausedTime;
  const double angle =
      std::floor(static_cast<double>(GameTime - used) / LevelLengthTime * 1000.0) / 1000.0 * 360.0;
  // A frozen clock stops everything below: the face, the timeout and the warnings.
  if (TimeFreeze) return;
  if (!Complete && InGameInterface && InGameInterface->ClockShadow)
    InGameInterface->ClockShadow->SetDrawSector(Int(static_cast<float>(angle)), 0);
  if (angle > 360.0 && !Over && !Complete) {
    WriteLog("Out of time", LOG_MESSAGE);
    if (Player) Player->enabled = 0;
    Over = 1;
    StopSoundEffect("SOUND_CLOCK_WARNING");
    // Timer marks the timeout for FadeCheck's 2000 ms wait.
    Timer = GameTime;
    FlyText(GameTexts[3], 260, 1200, 0, 0, 1);
  }
  // Milliseconds left; the integer division shows 25999 as 25 seconds.
  const int left = LevelLengthTime + used - GameTime;
  if (!Complete && !Over && InGameInterface) InGameInterface->ClockTime = left / 1000;
  // At 25 s left a red light replaces any earlier clock light; TimeWarning20 keeps this to once
  // per round.
  if (left <= 25000 && !TimeWarning20 && !Complete) {
    if (InGameInterface) {
      if (InGameInterface->ClockLight) InGameInterface->ClockLight->Remove();
      auto light = New<TLight>();
      light->Init2(91, 216, CreateColor(200, 30, 50), 3.0f, 1);
      InGameInterface->ClockLight = light;
    }
    TimeWarning20 = 1;
  }
  // At 15 s the warning sound starts, once; SetComplete, LevelComplete and the timeout stop it.
  if (left <= 15000 && !TimeWarning10 && !Complete) {
    TimeWarning10 = 1;
    PlaySoundEffect("SOUND_CLOCK_WARNING", 0, 0);
  }
}

// ---------------------------------------------------------------- fades

void TGame::FadeCheck() {
  if (!ScreenFade) return;
  // The first call of a round starts the fade-in from full cover; once it is clear, started is
  // cleared and the fade is unset for later use.
  if (started) {
    if (!ScreenFade->set) {
      ScreenFade->Init(1.0f, -0.01f, 1.0f);
    } else if (ScreenFade->alpha <= 0.0f) {
      started = 0;
      ScreenFade->pause = 1;
      ScreenFade->set = 0;
    }
  }
  // The loss road: 2000 ms after the timeout the screen fades to cover, and once it is full the
  // game-over screen is shown; the weak GameOverForm_ keeps it to one.
  if (!Paused && Over && GameTime > Timer + 2000) {
    if (!ScreenFade->set) ScreenFade->Init(0.0f, 0.008f, 1.0f);
    if (ScreenFade->alpha == 1.0f && ScreenFade->set && !GameOverForm_.lock()) GameOverForm_ = ShowGameOver();
  }
}

// ------------------------------------------------------------ the win

void TGame::SetComplete() {
  // Timer marks the win for CompleteCheck's 400 and 2000 ms waits.
  Timer = GameTime;
  Complete = 1;
  // Taken at the moment of the win, before GameTime runs on.
  WinShare_ = UsedShare();
  StopSoundEffect("SOUND_CLOCK_WARNING");
  PlaySoundEffect("SOUND_THERMOMETER", 0, 0);
  // Unsetting the fade lets CompleteCheck start a new one.
  if (ScreenFade) ScreenFade->set = 0;
  CompleteText = 0;
  if (Player) {
    Player->enabled = 0;
    // The round's released creatures are added to the total, truncated to a whole number.
    OrbicsReleased += static_cast<int>(Player->ReleasedCreatures);
  }
  StopMovingFloor();
}

int TGame::WinTest() {
  if (Paused || !Player || !World) return 0;
  // A release type never wins here: once all creatures are out, the count is capped and the type
  // is halved to its clearing type, for example 20 to 10, so that later calls test the clearing
  // rules.
  if (GameType == 2 || GameType == 20 || GameType == 200) {
    if (Player->ReleasedCreatures < 0.0f) Player->ReleasedCreatures = 0.0f;
    if (Player->ReleasedCreatures >= World->CreaturesToRelease) {
      Player->ReleasedCreatures = World->CreaturesToRelease;
      GameType /= 2;
      TChainLights::Stop();
    }
    return 0;
  }
  if (!IsClearType(GameType) || Complete) return 0;
  // Three ways to win: the trolley path needs every creature released and the trolley empty; the
  // wall and the field both need ReleasedBlockCount at 0, the wall with its bricks gone and the
  // field with no grid and no parazite obstacles left.
  const bool trolley = CurrentTrolley && Player->ReleasedCreatures >= World->CreaturesToRelease &&
                       CurrentTrolley->Blocks.IsEmpty();
  const bool wall = !BrickGrid.empty() && BrickCount == 0 && ReleasedBlockCount == 0;
  const bool field = BrickGrid.empty() && ParaziteObstacleLeft == 0 && ReleasedBlockCount == 0;
  if (!trolley && !wall && !field) return 0;
  SetComplete();
  return 1;
}

void TGame::CompleteCheck() {
  // DialogEnd makes the end text, the early decoding of the results and the closing dialog happen
  // once per win.
  if (!Paused && Complete && !DialogEnd) {
    DialogEnd = 1;
    EndText();
    if (LastRoundOfStage() || CustomLevel) DecodeLevelCompleteAhead();
    if (!CustomLevel) {
      const TClosingDialog d = ClosingDialog(Stage, Round);
      if (d.id) {
        if (Ref<TDialogGame> dialog = TDialogGame::Create(d.id, d.delay, d.kind)) Dialog = dialog;
      }
    }
  }
  const bool dialogDone = Dialog && Dialog->Dialog && Dialog->Dialog->Death;
  // Lifts the pause (the one Skip sets, for example) once there is no dialog or its dialog has
  // died.
  if (Complete && Paused && (!Dialog || dialogDone)) Pause(0);

  if (!Paused && Complete && GameTime > Timer + 400) {
    if (!LevelCompleted) {
      // With a dialog the wait ends when the dialog dies; without one it ends 2000 ms after the
      // win. A round before the last fades out instead of showing results.
      const bool ready = Dialog ? dialogDone : GameTime > Timer + 2000;
      const bool results = LastRoundOfStage() || CustomLevel;
      if (ready && results) {
        if (!CompleteForm) {
          LevelCompleteForm();
          CompleteForm = ShowLevelComplete();
          // Read for seconds before the village of a stage's end: time to get it ready.
          if (Level != kLastLevel && TLevel::NextStep() == TLevel::TNextStep::VILLAGE) PrepareVillage();
        }
      } else if (ScreenFade && !ScreenFade->set && GameTime > Timer + 2000) {
        ScreenFade->Init(0.0f, 0.008f, 1.0f);
      }
    }
    // Runs once, when the fade has fully covered the screen.
    if (ScreenFade && ScreenFade->alpha == 1.0f && ScreenFade->set && !LevelCompleted) {
      LevelCompleted = 1;
      if (Level == kLastLevel)
        TBrownieTransform::Create();
      else
        LevelComplete();
    }
  }
  WinTest();
}

void TGame::LevelCompleteForm() {
  // Half the used share goes into the bonus: a share of 0.6 adds 0.3. A skipped round gets 1.
  BonusTime += WinShare_ * 0.5f;
  if (SkipRound) BonusTime = 1.0f;
  // The money won since old_money was taken.
  if (Player) LevelMoney = Player->money - Player->old_money;
}

void TGame::LevelComplete() {
  Pause(0);
  StopSoundEffect("SOUND_CLOCK_WARNING");
  if (SkipRound) {
    BonusTime = 1.0f;
  } else {
    BonusTime += WinShare_ * 0.5f;
    // A level without a limit has no share of it to measure.
    float skill = 0.0f;
    // GetSkill fills skill; the new value is stored only when GetSkill returns true and SetSkill
    // is set.
    if (LevelLengthTime > 0 && GameLinks.GetSkill && GameLinks.GetSkill(skill) && GameLinks.SetSkill)
      GameLinks.SetSkill(SkillAfterRound(skill, WinShare_));
  }
  // Turns PlayTime from the round's start into its net length: a start at 10000, now 100000 and
  // 20000 paused give 70000, which is logged as 1 min 10 sec.
  PlayTime = GameTime - PlayTime - PausedTime;
  // Level 0 is neither counted nor logged.
  if (Level > 0) {
    TotalTime += PlayTime / 1000;
    TotalPlayTime += PlayTime;
    WriteLog(std::string(SkipRound ? "Skipped level " : "Level ") + std::to_string(Stage) + " Round " +
                 std::to_string(Round) + " Time: " + std::to_string(PlayTime / 60000) + " min " +
                 std::to_string((PlayTime / 1000) % 60) + " sec",
             LOG_MESSAGE);
  }
  Timer = GameTime;
  // The round is counted up before Clear and NextLevel run.
  Round += 1;
  Clear();
  TLevel::NextLevel();
}

// ---------------------------------------------------------- the loss road

void TGame::Restart() {
  music = 0;
  // Restarts the round clock from now.
  PlayTime = GameTime;
  Combos = MaxCombo = 0;
  BonusTime = 0.0f;
  LevelMoney = 0;
  if (ScreenFade) ScreenFade->set = 0;
  Round = 1;
  // The failed tries' money and points go back to where the stage (or the
  // level-select level) began: the game called those tries lost.
  if (Player) {
    // The money and points go back to old_money and old_scores, and the counters are set straight
    // to them without counting.
    Player->money = Player->old_money;
    Player->scores = Player->old_scores;
  }
  ShowMoneyNow();
  ShowScoreNow();
  TLevel::SetLevel(TLevel::PrevLevel());
  Start();
}

void TGame::Skip() {
  if (Alarm) Alarm->off = 1;
  // Each block's money is paid out as if the round had been won.
  if (Player)
    for (const auto& box : BlockList) Player->money += box->Money;
  // Flying captions are removed so that no text from the lost round stays over the win.
  VisualsList.RemoveIf([](const Ref<TVisuals>& v) { return dynamic_cast<TFlyingChar*>(v.get()) != nullptr; });
  ShowMoneyNow();
  // SkipRound stops TimeCheck, gives LevelComplete a BonusTime of 1 and makes the log say
  // "Skipped".
  SkipRound = 1;
  // started makes FadeCheck fade the screen in again, and Over = 0 ends the loss road.
  started = 1;
  Over = 0;
  SetComplete();
  // Held paused until CompleteCheck lifts the pause; with no closing dialog that happens at once.
  Pause(1);
}

// ---------------------------------------------------------------- texts

void TGame::StartText() {
  // A level-select game shows its level number for 800; a story game shows its stage for 1000,
  // with the round on a second line at 265.
  FlyText(GameTexts[words::NumberWord(CustomLevel)] + " " + std::to_string(CustomLevel ? Level : Stage), 230,
          CustomLevel ? 800 : 1000, 0, 200, 1);
  if (!CustomLevel) FlyText(GameTexts[words::kRound] + " " + std::to_string(Round), 265, 1000, 0, 200, 1);
  FlyText(GameTexts[8], 230, 400, 1, 2000, 1);
  if (RedLine) RedLine->Start(1800);
}

// What was won: the round, the stage with its last round, or the level of a
// level-select game.
int TGame::EndTextEntry() const { return kelp::EndTextEntry(CustomLevel, Level); }

// The level is the last of its stage when the next level's stage info differs.
bool TGame::LastRoundOfStage() const { return TLevel::GetInfo(Level + 1, 0) != TLevel::GetInfo(Level, 0); }

int EndTextEntry(int customLevel, int level) {
  // A custom level of 1 gets the level text; any other nonzero value gets 0, and EndText then
  // shows nothing.
  if (customLevel == 1) return words::kLevelComplete;
  if (customLevel != 0) return 0;
  // A stage may have one, two or three rounds: only its last completes it.
  return TLevel::GetInfo(level + 1, 0) != TLevel::GetInfo(level, 0) ? words::kStageComplete : words::kRoundComplete;
}

void TGame::EndText() {
  if (const int entry = EndTextEntry()) FlyText(GameTexts[entry], 230, 1200, 0, 0, 1);
}

}  // namespace kelp
