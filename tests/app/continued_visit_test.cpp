// A visit of the village continued after the game was quit through its menus
// goes on as the visit it continues: the building bought before the quit
// counts for PLAY's build-first rule on every stage of the rule, BUILD stands
// as it stood, the rule still holds while nothing was built, a save from
// before visits were kept still loads and plays on, and what the visit
// answered or saw through (a quest, the portal, a hunt) does not come again.
#include "village_restore_support.h"

#include "frontend/profile_file.h"
#include "village/stage_visit.h"
#include "village/story_effects.h"

namespace kelp::road {
namespace {

// What the player saw of the panel: BUILD lit or not, the coins, what stands.
struct PanelView {
  int stage = -1;
  int island = -1;
  int finished = -1;  // buildings finished on this visit
  bool buildLocked = true;
  int coins = -1;
  std::vector<std::string> built;
};

PanelView Look() {
  return {GameScreen->Stage, CurrentVillage, FinishedBuildCount, VillageScreen->Panel->Button_BUILD->locked != 0,
          Player->money,     Built()};
}

bool Settled() {
  const TVillageMode& v = *VillageScreen;
  bool goingUp = false;
  for (const Ref<TUpgrade>& u : Upgrades) goingUp = goingUp || u->building;
  return v.Panel && v.Panel->Arrived && v.UserInputEnable && !VillageDialogActive && !goingUp && !TrophyImageShown;
}

// Dialogs are read on with their skip button and scripted walks skipped;
// whether there was one.
bool ReadOn(Hand& hand) {
  if (const Ref<TDialogVillage> d = Find<TDialogVillage>()) {
    if (d->Started && !d->Death && d->Phrase && d->PhrasePrinter && d->ButtonSkip) hand.ClickOn(*d->ButtonSkip);
    return true;
  }
  for (const Ref<TVisuals>& vis : VisualsList)
    if (std::dynamic_pointer_cast<TSkipMove>(vis) && !vis->Death) {
      hand.Click(X(400.0f), 40.0f);  // the sky
      return true;
    }
  return false;
}

bool DialogOf(int id) {
  for (const Ref<TWidget>& w : WidgetManager->WidgetsList)
    if (const auto d = std::dynamic_pointer_cast<TDialogVillage>(w); d && d->id == id) return true;
  return false;
}

// Once the village has settled, every sixth idle frame: true when `settled` has
// acted.
struct WhenSettled {
  int since = 0;
  bool operator()(Hand& hand, int wait, const std::function<void()>& settled) {
    if (++since % 6 != 0 || ReadOn(hand) || since < wait || !Settled()) return false;
    settled();
    return true;
  }
};

enum class Play { Starts, Refused };

// What PLAY did: the level started, or dialog `refusal` opened instead.
struct PlayOutcome {
  bool started = false, refused = false;
};

// After PLAY was pressed: looks until the level starts or the refusal opens.
bool Watch(PlayOutcome& out, int refusal, int& frames) {
  out.started = GameScreen->Visible;
  out.refused = DialogOf(refusal);
  return out.started || out.refused || ++frames > 1500;
}

TEST_F(VillageRestore, AContinuedVisitCountsWhatItBuiltBeforeTheQuit) {
  const struct {
    int stage;
    bool buy;
    bool oldSave;  // the save is cut back to the form it had before visits were
                   // kept
    Play play;
    const char* what;
  } cases[] = {
      {3, true, false, Play::Starts, "desert, the rule's first stage after the house"},
      {12, true, false, Play::Starts, "desert, the rule's last stage"},
      {23, true, false, Play::Starts, "snow, the rule's last stage"},
      {13, true, false, Play::Starts, "desert, no story dialog: BUILD as it stood"},
      {21, true, false, Play::Starts, "snow, no story dialog: BUILD as it stood"},
      {5, false, false, Play::Refused, "the rule kept: nothing built, something to buy"},
      {2, true, true, Play::Starts, "an older save: stage 2's house counts, as before"},
      {4, true, true, Play::Refused, "an older save: it cannot tell, the rule asks as before"},
  };
  const std::string player = NewPlayer();
  ASSERT_FALSE(player.empty());

  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage) + ": " + c.what);
    testenv::WriteFile(ProfilePath(), player);

    // Coins for more than one building on either island; the player buys
    // one (or none), then quits through the menus.
    std::unique_ptr<VillageHand> villageHand;
    WhenSettled settle;
    int since = 0;
    PanelView before;
    ASSERT_TRUE(VisitThenQuit(
        c.stage, 20000,
        [&](Hand& hand) {
          if (!villageHand) {
            villageHand = std::make_unique<VillageHand>(hand);
            villageHand->play = false;
            villageHand->buyUnasked = true;
          }
          if (FinishedBuildCount == 0 && (c.buy || ++since < 600)) {
            if (c.buy) villageHand->Act();
            return false;
          }
          return settle(hand, 60, [&] { before = Look(); });
        },
        8000));
    ASSERT_EQ(before.stage, c.stage);
    ASSERT_EQ(before.island, StageIsland(c.stage));
    ASSERT_EQ(before.finished > 0, c.buy);
    if (c.stage == 13 || c.stage == 21) ASSERT_FALSE(before.buildLocked) << "a second building can be bought";

    if (c.oldSave) {
      std::string bytes = testenv::ReadFile(ProfilePath());
      ASSERT_GT(bytes.size(), 16u);
      bytes.resize(bytes.size() - 16);  // the visit: stage, built, quest, event
      ProfileFileContent content;
      TGameData data;
      std::string why;
      ASSERT_EQ(ReadProfileFile(bytes, GameVersion, content, data, why), ProfileRead::Ok) << why;
      testenv::WriteFile(ProfilePath(), bytes);
    }

    // Started again and continued: once the village has settled the player
    // presses PLAY.
    PanelView after;
    PlayOutcome play;
    WhenSettled settle2;
    bool pressed = false;
    int watched = 0;
    EXPECT_TRUE(ContinueAnd(
        [&](Hand& hand) {
          if (!pressed)
            pressed = settle2(hand, 400, [&] {
              after = Look();
              hand.ClickOn(*VillageScreen->Panel->Button_PLAY);
            });
          return pressed && Watch(play, 1007, watched);
        },
        4000));
    EXPECT_EQ(after.stage, c.stage);
    EXPECT_EQ(after.island, before.island);
    EXPECT_EQ(after.built, before.built) << "what stood before the quit stands";
    EXPECT_EQ(after.coins, before.coins);
    EXPECT_EQ(after.buildLocked, before.buildLocked) << "BUILD as it stood before the quit";
    EXPECT_EQ(play.started, c.play == Play::Starts) << "PLAY starts the level";
    EXPECT_EQ(play.refused, c.play == Play::Refused) << "PLAY refused for want of a building";
  }
}

// What a visit answered or saw through before the quit does not come again:
// the Nameless One's quest (an unanswered one is asked again), the portal's
// opening, and each hunt of the parasites with the story that closes it;
// what they left (the broken portal, the gate) stands.
TEST_F(VillageRestore, AContinuedVisitDoesNotAskAgainWhatItAnswered) {
  enum class Done { QuestAnswered, QuestLeft, EventOver };
  const struct {
    int stage;
    Done done;
    int event;  // the dialog that brings the stage's event
    Play play;
    int portal, gate;  // what the event left, -1 for nothing to look at
  } cases[] = {
      {6, Done::QuestAnswered, 0, Play::Starts, -1, -1},
      {6, Done::QuestLeft, 0, Play::Refused, -1, -1},
      {11, Done::EventOver, 1031, Play::Starts, 4, -1},
      {16, Done::EventOver, 1041, Play::Starts, -1, -1},
      {18, Done::EventOver, 2009, Play::Starts, -1, -1},
      {28, Done::EventOver, 2019, Play::Starts, -1, TGate::CLOSED},
      {33, Done::EventOver, 2025, Play::Starts, -1, TGate::BROKEN},
  };
  const std::string player = NewPlayer();
  ASSERT_FALSE(player.empty());

  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage));
    testenv::WriteFile(ProfilePath(), player);

    // No coins: nothing to buy, so the build-first rule stays out of it.
    // The hand answers the quest when PLAY would be refused for it and
    // clicks the parasites off; then the player quits through the menus.
    std::unique_ptr<VillageHand> villageHand;
    WhenSettled settle;
    int since = 0;
    ASSERT_TRUE(VisitThenQuit(
        c.stage, 0,
        [&](Hand& hand) {
          if (!villageHand) {
            villageHand = std::make_unique<VillageHand>(hand);
            villageHand->play = false;
          }
          const bool over = c.done == Done::QuestAnswered ? StageVisit.questDone
                            : c.done == Done::EventOver   ? StageVisit.eventOver
                                                          : ++since > 600;
          if (!over) {
            if (c.done == Done::QuestLeft)
              ReadOn(hand);
            else
              villageHand->Act();
            return false;
          }
          return settle(hand, 60, [] {});
        },
        20000));

    // Started again and continued: the village settles and PLAY is pressed.
    bool asked = false, again = false, pressed = false;
    int portal = -1, gate = -1, watched = 0;
    PlayOutcome play;
    WhenSettled settle2;
    EXPECT_TRUE(ContinueAnd(
        [&](Hand& hand) {
          asked = asked || NeedAdded;
          again = again || VillageScreen->ParaziteMode || (c.event && DialogOf(c.event));
          if (!pressed)
            pressed = settle2(hand, 400, [&] {
              portal = VillageScreen->Portal_state;
              gate = VillageScreen->Gate ? VillageScreen->Gate->state : -1;
              hand.ClickOn(*VillageScreen->Panel->Button_PLAY);
            });
          return pressed && Watch(play, 1021, watched);
        },
        6000))
        << "the continued village never settled";
    EXPECT_EQ(asked, c.done == Done::QuestLeft) << "the quest asked again";
    EXPECT_FALSE(again) << "the event came back";
    if (c.portal >= 0) EXPECT_EQ(portal, c.portal) << "the portal as the event left it";
    // A restored gate opens, then closes as a new one does.
    if (c.gate >= 0) EXPECT_EQ(gate == TGate::OPEN ? TGate::CLOSED : gate, c.gate) << "the gate as the event left it";
    EXPECT_EQ(play.started, c.play == Play::Starts) << "PLAY starts the level";
    EXPECT_EQ(play.refused, c.play == Play::Refused) << "PLAY refused for the quest";
  }
}

}  // namespace
}  // namespace kelp::road
