// What happens when a village dialog has slid out: the story script by dialog id.
#include "framework/core/frame_clock.h"
#include "framework/core/random.h"
#include "framework/media/fade.h"
#include "framework/media/particles.h"
#include "play/tutorial.h"
#include "village/dialog_village.h"
#include "village/panel.h"
#include "village/snapshot.h"
#include "village/stage_visit.h"
#include "village/story_effects.h"
#include "village/story_links.h"
#include "village/trophy_dialog.h"
#include "village/upgrade_dialog.h"
#include "village/village.h"
#include "village/villager.h"
#include "village/zeppelin.h"
#include "world/game_state.h"

namespace kelp {

namespace {

using Creature = TVillageCreature;

// Callers treat a null result as an absent creature.
Ref<Creature> Find(int id) { return Creature::SearchByID(id); }

// Does nothing without TutorialHint.
void Hint(int id, int x, int y) {
  if (TutorialHint) TutorialHint->Create(id, x, y, 0);
}

// Does nothing without a village screen or a panel.
void PanelBack() {
  TVillageMode* v = VillageScreen.get();
  if (!v || !v->Panel) return;
  v->Panel->SetHided(0);
  v->Panel->StartShow();
}

// The panel comes back and the player takes over.
void R() {
  // Also the default case of EndScript, so any dialog id without its own case gives back the panel
  // and input.
  PanelBack();
  if (VillageScreen) VillageScreen->UserInputEnable = 1;
}

// 1 locks BUILD, PLAY and TROPHY and 0 unlocks them. Dialogs 1031 and 1042 lock them; 1032 unlocks
// them.
void LockButtons(int locked) {
  TVillageMode* v = VillageScreen.get();
  if (!v || !v->Panel) return;
  for (const Ref<TButtonWidget>& b : {v->Panel->Button_BUILD, v->Panel->Button_PLAY, v->Panel->Button_TROPHY})
    if (b) b->locked = locked;
}

void WalkToConstantMove(const Ref<Creature>& c) {
  // ConstantMove[1] and [2] are used as the target x and y, as in case 1043 where they match the
  // MoveTo arguments.
  if (c) c->MoveTo(c->ConstantMove[1], c->ConstantMove[2]);
}

// The stage's quest is answered, and kept so: a visit continued from the
// save does not ask it again.
void QuestDone(const Ref<Creature>& c) {
  // Removes only the first need, then saves the profile so StageVisit.questDone persists.
  if (c && !c->needs.IsEmpty()) c->needs.Remove(c->needs.First());
  if (c) c->SetEmotion(Creature::HAPPY);
  NeedAdded = 0;
  StageVisit.questDone = 1;
  if (VillageStory.SaveProfile) VillageStory.SaveProfile();
}

// The story that closes the stage's event (the portal's opening, a parasite
// hunt) has ended: the event is over for the visit, and kept so.
void EventOver() {
  StageVisit.eventOver = 1;
  if (VillageStory.SaveProfile) VillageStory.SaveProfile();
}

}  // namespace

bool TDialogVillage::Outdated(int dialog) {
  // A capture's news: the mode's own end (dialog 1043, the last parasite's
  // way out, dialog 1044) holds the panel and input by then, and gives them
  // back with PLAY free.
  return dialog == 1042 && VillageScreen && !VillageScreen->ParaziteMode;
}

void TDialogVillage::EndScript(int dialog) {
  TVillageMode* v = VillageScreen.get();
  // Nothing runs without a village screen or for an outdated dialog.
  if (!v || Outdated(dialog)) return;
  const int stage = GameState ? GameState->Stage : 0;
  // Update has hidden the panel and turned input off. Cases that neither call R nor set these
  // themselves leave them that way.
  switch (dialog) {
    case 1001: {
      const Ref<Creature> ell = Find(Creature::Ell_id), red = Find(Creature::Red_id);
      WalkToConstantMove(ell);
      WalkToConstantMove(red);
      if (ell) ell->OnStopCode = 1;
      TSkipMove::Create();
      break;
    }
    case 1002: {
      const Ref<Creature> ell = Find(Creature::Ell_id), red = Find(Creature::Red_id);
      if (ell) {
        ell->MoveTo(275, 126);
        ell->OnStopCode = 2;
      }
      if (red) {
        red->MoveTo(245, 140);
        red->OnStopCode = 3;
      }
      TSkipMove::Create();
      break;
    }
    case 1003:
      R();
      Hint(3, 650, 355);
      break;
    case 1007:
      // Stage is 0 without GameState, so no hint is shown then.
      if (stage == 2) Hint(3, 650, 355);
      R();
      break;
    case 1008:
      // Clears the tutorial hint's id before PLAY is unlocked.
      if (TutorialHint) TutorialHint->id = 0;
      R();
      if (v->Panel && v->Panel->Button_PLAY) v->Panel->Button_PLAY->locked = 0;
      break;
    case 1015:
      Hint(5, 650, 404);
      R();
      break;
    case 1020:
      QuestDone(Find(Creature::Nameless_id));
      R();
      break;
    case 1031:
      PanelBack();
      LockButtons(1);
      break;
    case 1032:
      // Ell and Red get Brainless 0 and ConstantMove[0] 0 before the buttons unlock and the scroll
      // speed goes to 0.5.
      for (const Ref<Creature>& c : {Find(Creature::Ell_id), Find(Creature::Red_id)})
        if (c) {
          c->Brainless = 0;
          c->ConstantMove[0] = 0;
        }
      LockButtons(0);
      R();
      v->Scroll_speed = 0.5f;
      EventOver();
      break;
    case 1041:
      v->ParaziteModeStart(10);
      break;
    case 1042:
      // Input returns while the buttons stay locked.
      v->UserInputEnable = 1;
      LockButtons(1);
      PanelBack();
      break;
    case 1043:
      v->UserInputEnable = 0;
      // The parasite is found by colour. Its ConstantMove repeats the target (255, 116), and it
      // gets OnStopCode 5.
      if (const Ref<Creature> p = Creature::SearchByColor(Creature::PARAZITE)) {
        p->ConstantMove[0] = 1;
        p->ConstantMove[1] = 255;
        p->ConstantMove[2] = 116;
        p->MoveTo(255, 116);
        p->OnStopCode = 5;
      }
      TSkipMove::Create();
      break;
    case 1047: {
      const Ref<Creature> ell = Find(Creature::Ell_id), red = Find(Creature::Red_id);
      // Puts the creature at (x, 380), out of its house, and sends it to (tx, 170) with OnStopCode
      // 8. Ell goes from 60 to -80 and Red from 80 to -100.
      const auto go = [](const Ref<Creature>& c, float x, int tx) {
        if (!c) return;
        c->x = x;
        c->y = 380.0f;
        c->OuttaHouse();
        c->Brainless = 1;
        c->ConstantMove[0] = 1;
        c->ConstantMove[1] = tx;
        c->ConstantMove[2] = 170;
        c->MoveTo(tx, 170);
        c->OnStopCode = 8;
        c->HighLight(1);
      };
      go(ell, 60.0f, -80);
      go(red, 80.0f, -100);
      v->ScrollTo(300.0f, 0.1f);
      PanelBack();
      v->UserInputEnable = 0;
      TSkipMove::Create();
      break;
    }
    case 1048:
      if (const Ref<Creature> ell = Find(Creature::Ell_id)) ell->Hide(100);
      if (const Ref<Creature> red = Find(Creature::Red_id)) red->Hide(500);
      // A zeppelin is created only when none exists; either way its state becomes 1.
      if (!v->Zeppelin) v->Zeppelin = TZeppelin::Create();
      v->Zeppelin->state = 1;
      break;
    case 2001:
      for (const Ref<Creature>& c : {Find(Creature::Ell_id), Find(Creature::Red_id)})
        if (c) {
          WalkToConstantMove(c);
          c->OnStopCode = 7;
        }
      TSkipMove::Create();
      break;
    case 2002: {
      // Ell, Red and Orbus each get their own range for the next decision: 2000 to 4000, 3000 to
      // 5000 and 4000 to 6000.
      const int ranges[3][2] = {{2000, 4000}, {3000, 5000}, {4000, 6000}};
      const int ids[3] = {Creature::Ell_id, Creature::Red_id, Creature::Orbus_id};
      for (const int id : ids)
        if (const Ref<Creature> c = Find(id)) c->Brainless = 0;
      R();
      for (int i = 0; i < 3; ++i)
        if (const Ref<Creature> c = Find(ids[i])) {
          c->last_descision_time = GameTime;
          c->descision_time = Rand(ranges[i][0], ranges[i][1]);
        }
      break;
    }
    case 2005:
      QuestDone(Find(Creature::Orbus_id));
      // Resets QuestClickCount after the quest is marked done.
      QuestClickCount = 0;
      R();
      break;
    case 2009:
      v->ParaziteModeStart(10);
      v->UserInputEnable = 1;
      break;
    case 2019:
      v->ParaziteModeStart(12);
      v->UserInputEnable = 1;
      break;
    case 2020:
      R();
      v->Gate = TGate::Create();
      v->ScrollTo(100.0f, 0.5f);
      EventOver();
      break;
    case 2021:
      if (v->TrophyDialog) v->TrophyDialog->SetHided(1);
      if (v->UpgradeDialog) v->UpgradeDialog->SetHided(1);
      v->Closing = 1;
      v->ScrollTo(90.0f, 0.5f);
      // Resets the screen fade's alpha and set without the null check failing when there is no
      // ScreenFade.
      if (ScreenFade) {
        ScreenFade->alpha = 0.0f;
        ScreenFade->set = 0;
      }
      break;
    case 2024:
      if (v->QuakeEffect) v->QuakeEffect->state = 5;
      break;
    case 2025:
      v->ParaziteModeStart(18);
      v->UserInputEnable = 1;
      break;
    case 2026:
      if (v->QuakeEffect) v->QuakeEffect->state = 9;
      v->ScrollTo(100.0f, 0.3f);
      break;
    case 2027:
      if (v->QuakeEffect) v->QuakeEffect->state = 11;
      break;
    case 1044:  // the last parasite gone into the cave (stage 16)
    case 2010:  // the hunt around the tower (stage 18)
    case 2028:  // the quake's last word (stage 33)
      R();
      EventOver();
      break;
    case 2040:
      if (v->Salute) v->Salute->Pause = 0;
      v->SaluteUpdTime = GameTime;
      v->ScrollTo(0.0f, 0.1f);
      // Every creature except parasites and yetis stops, waits 4000 ms before its next decision,
      // gets a need and turns happy.
      for (const Ref<Creature>& c : Snapshot(VillageCreatures)) {
        if (c->creature_color == Creature::PARAZITE || c->creature_color == Creature::YETI) continue;
        c->StopMoving();
        c->last_descision_time = GameTime + 4000;
        c->AddNeed(0, 0, 1);
        c->SetEmotion(Creature::HAPPY);
      }
      v->GameComplete = 1;
      break;
    default:
      R();
      break;
  }
}

}  // namespace kelp
