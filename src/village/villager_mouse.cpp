// Villagers and the player: hovering, picking up and dropping with the
// mouse, quest clicks, and the parasites that ride villagers until clicked
// off three times.
#include <cmath>

#include "framework/core/color.h"
#include "framework/core/frame_clock.h"
#include "framework/core/numeric.h"
#include "framework/files/language.h"
#include "framework/files/strings.h"
#include "framework/media/anim_image.h"
#include "framework/media/particles.h"
#include "framework/media/sound.h"
#include "framework/ui/mouse.h"
#include "village/nodes.h"
#include "village/panel.h"
#include "village/path_search.h"
#include "village/story_links.h"
#include "village/snapshot.h"
#include "village/upgrade.h"
#include "village/upgrade_dialog.h"
#include "village/village.h"
#include "village/villager.h"
#include "village/villager_smoke.h"
#include "world/effects/flash.h"
#include "world/effects/message_label.h"
#include "world/game_state.h"
#include "world/player_state.h"
#include "world/resource_bindings.h"

namespace kelp {

namespace {

// Stage 0 when there is no game state.
int Stage() { return GameState ? GameState->Stage : 0; }

void OpenDialog(int id, int delay, int lock) {
  // Dialogs go through the story's callback; when none is bound, nothing opens.
  if (VillageStory.OpenDialog) VillageStory.OpenDialog(id, delay, lock);
}

void KillSmoke(TVillageCreature& c) {
  // The smoke is killed and the reference dropped, so StartParazite can attach a fresh one.
  if (c.Parazite_effect) c.Parazite_effect->Kill();
  c.Parazite_effect = nullptr;
}

bool UnderMouse(const TVillageCreature& c, float mx, float my) {
  // The hit box is 15 px to either side, and vertically from 25 px above to 15 px below the raised
  // point y + jump_h. Example: y 200 and jump_h -20 give a box from 155 to 195.
  return std::fabs(mx - c.x) <= 15.0f && my >= c.y + c.jump_h - 25.0f && my <= c.y + c.jump_h + 15.0f;
}

void Label(const TVillageCreature& c, const std::string& text) {
  // Labels are white in the desert village and pale blue elsewhere.
  const Ref<TColor> color =
      CurrentVillage == TVillageMode::DESERT ? CreateColor(255, 255, 255) : CreateColor(138, 156, 225);
  TAdvancedMessageLabel::CreateLabel2(text, static_cast<float>(Int(c.x)), static_cast<float>(Int(c.y - 30 + c.jump_h)),
                                      FontHelp, color, 0.4f, 0.9f, 0.008f);
}

void ActiveNeedWaits(TVillageCreature& c) {
  // Only the first, active need is set back to WAITING.
  if (const Ref<TCreatureNeed> need = c.needs.First()) need->status = TCreatureNeed::WAITING;
}

}  // namespace

// ------------------------------------------------------------------ parasites

void TVillageCreature::Recolour(int colour) {
  creature_color = colour;
  CreatureAnim = CreatureAnimFor(colour);
}

// Adds this villager to InfectedCreatures once, points the parasite at it and sends the parasite
// to it. The villager itself is frozen: it is Brainless and stopped.
void TVillageCreature::AddParazite(const Ref<TVillageCreature>& parasite) {
  if (!parasite) return;
  const Ref<TVillageCreature> self = Self();
  if (!InfectedCreatures.Contains(this)) InfectedCreatures.AddLast(self);
  parasite->Target = self;
  // The code is set first, so that a parasite already standing there still rides.
  parasite->OnStopCode = 6;
  parasite->MoveTo(Int(x), Int(y - jump_h));
  Brainless = 1;
  StopMoving();
}

void TVillageCreature::StartParazite(const Ref<TVillageCreature>& parasite) {
  // Runs when the parasite arrives (stop code 6). It starts the 5000 ms capture countdown checked
  // in UpdateParazite and holds the rider strongly. Any old smoke is replaced.
  ParaziteTime = GameTime;
  ParaziteOnBoard = parasite;
  KillSmoke(*this);
  Parazite_effect = TVillageEvilSmoke::Create(Self());
}

void TVillageCreature::RemoveParazite() {
  InfectedCreatures.Remove(this);
  ParaziteOnBoard.reset();
  Brainless = 0;
  // Undoes the infection and frees the villager. It then queues an EMPTY need of lifetime 2000 in
  // mode 1.
  AddNeed(EMPTY, 2000, 1);
  KillSmoke(*this);
}

void TVillageCreature::UpdateParazite() {
  // The smoke and the click effect follow the villager even outside parasite mode.
  if (Parazite_effect) Parazite_effect->Update2();
  if (click_effect) {
    click_effect->x = x;
    click_effect->y = y + jump_h - 5;
    click_effect->PositionParticles(click_effect->x, click_effect->y);
  }
  if (!VillageScreen || !VillageScreen->ParaziteMode) return;
  TVillageMode& village = *VillageScreen;
  // At most one infection every 5000 ms, and only while nobody is infected and this villager is
  // not frozen. The victim is the first visible ordinary villager (id below 1000) with no rider.
  // The parasite is the first visible one with no target. The timer resets even when no pair is
  // found.
  if (GameTime > LastInfectionTime + 5000 && !Brainless && InfectedCreatures.IsEmpty()) {
    Ref<TVillageCreature> victim;
    for (const Ref<TVillageCreature>& c : VillageCreatures)
      if (c->creature_color != PARAZITE && c->ID < 1000 && !c->ParaziteOnBoard && !c->in_da_house && !c->hided) {
        victim = c;
        break;
      }
    if (victim) {
      for (const Ref<TVillageCreature>& p : VillageCreatures)
        if (p->creature_color == PARAZITE && !p->Target.lock() && !p->hided) {
          victim->AddParazite(p);
          break;
        }
    }
    LastInfectionTime = GameTime;
  }
  const Ref<TVillageCreature> rider = ParaziteOnBoard;
  // A rider left on for 5000 ms converts its victim. The victim leaves its home's list and becomes
  // a parasite: speed_coef 1.5, doubled hop impulse, gravity 0.12. The rider is released. In stage
  // 16 the capture dialog opens once.
  if (rider && GameTime > ParaziteTime + 5000) {
    if (Stage() == 16 && !CaptureDialogShown) {
      OpenDialog(1042, 2000, 0);
      CaptureDialogShown = 1;
    }
    if (const Ref<TUpgrade> home = Home()) home->LivingCreatureList.Remove(this);
    Recolour(PARAZITE);
    PlaySoundEffect("SOUND_PARAZITE_CAPTURE", 0.0f, 1);
    Brainless = 0;
    HighLight(1);
    Target.reset();
    speed_coef = 1.5f;
    descision_time = 300;
    def_jump_impulse *= 2.0f;
    def_g_force = 0.12f;
    rider->Target.reset();
    rider->Brainless = 0;
    ParaziteOnBoard.reset();
    KillSmoke(*this);
    SetEmotion(UNHAPPY);
    // Each conversion counts toward the village's ParaziteDamage.
    ++village.ParaziteDamage;
    InfectedCreatures.Remove(this);
  }
}

// ------------------------------------------------------------------ info scroll

// ------------------------------------------------------------------ the mouse

void TVillageCreature::UserInput() {
  if (!VillageScreen || !Mouse) return;
  TVillageMode& village = *VillageScreen;
  if (!village.UserInputEnable || (village.UpgradeDialog && village.UpgradeDialog->Visible)) return;
  // Only x is shifted by the scroll, into village coordinates.
  const float mx = Mouse->x - village.Scroll_x, my = Mouse->y;
  const bool hit = Mouse->Bt1Hit > 0;
  // A snapshot, so that handlers which change the list do not disturb the loops.
  const std::vector<Ref<TVillageCreature>> all = Snapshot(VillageCreatures);
  const auto visible = [](const Ref<TVillageCreature>& c) { return !c->hided && !c->in_da_house; };

  if (hit && DraggedCreature) {
    const Ref<TVillageCreature> held = DraggedCreature;
    if (HoveredUpgrade) {
      const Ref<TUpgrade> building = HoveredUpgrade;
      // The IntoHouse result picks the message. 0 is a refusal, using text 45 when the villager
      // has a home and the building is a hut, else 39. 2 is success and adds 100 points. 3 is
      // another refusal. Refusal labels appear at most once every 500 ms.
      const int r = held->IntoHouse(building);
      const bool refusalFree = GameTime - LastRefusalTime > 500;
      if (r == 0 && refusalFree) {
        Label(*held, GameTexts[held->Home() && building->IsHut() ? 45 : 39]);
        LastRefusalTime = GameTime;
      } else if (r == 2) {
        Label(*held, GameTexts[40]);
        if (PlayerState) {
          PlayerState->scores += 100;
          if (village.Panel && village.Panel->Points) village.Panel->Points->TargetAmmount = PlayerState->scores;
        }
      } else if (r == 3 && refusalFree) {
        Label(*held, GameTexts[59]);
        LastRefusalTime = GameTime;
      }
    } else if (held->Drop()) {
      DraggedCreature = nullptr;
    }
  } else if (hit) {
    for (const Ref<TVillageCreature>& c : all) {
      // A click on a parasite comes first. It restarts the click effect, adds a click and stamps
      // the time. The third click frees the victim and ends parasite mode for that parasite. The
      // return makes one click count once.
      if (c->creature_color != PARAZITE || !visible(c) || !UnderMouse(*c, mx, my)) continue;
      if (c->click_effect) c->click_effect->GenerationStop = 1;
      c->click_effect = VillageEmitter(c->x, c->y - c->jump_h - 5, EffectParaziteClick);
      TFlash::CreateFlash(Int(c->x), Int(c->y - c->jump_h - 10), 1.0f, 0.3f, ColorCream, 2.0f, 1);
      ++c->Clicks;
      PlaySoundEffect("SOUND_PARAZITE_CLICK", 0.0f, 1);
      village.ParaziteModeTime = GameTime;
      c->LastClickTime = GameTime;
      if (c->Clicks >= 3) {
        if (const Ref<TVillageCreature> victim = c->Target.lock()) victim->RemoveParazite();
        c->Target.reset();
        village.ParaziteModeEnd(c);
      }
      return;
    }
    if (!village.ParaziteMode) {
      for (const Ref<TVillageCreature>& c : all) {
        if (c->creature_color == PARAZITE || !visible(c) || !UnderMouse(*c, mx, my)) continue;
        // A villager carrying a rider blocks the click entirely.
        if (c->ParaziteOnBoard) break;
        if (c->Emotion == QUEST) {
          if (Stage() != 6) {
            ++QuestClickCount;
            // Outside stage 6, quest clicks 1 to 3 open dialogs 2003 to 2005; later clicks open
            // none. Either way input is disabled and the panel hides.
            if (QuestClickCount >= 1 && QuestClickCount <= 3) OpenDialog(2002 + QuestClickCount, 0, 0);
          } else {
            OpenDialog(1020, 0, 1);
            NeedAdded = 0;
          }
          if (village.Panel) village.Panel->StartHiding();
          village.UserInputEnable = 0;
          HoverCreature = nullptr;
        } else {
          DraggedCreature = c;
          // Picking up lifts the villager 20 px and throws away its path.
          c->jump_h = -20.0f;
          c->Moving = 0;
          HoverCreature = nullptr;
          if (c->Path) c->Path->Remove();
          c->Path = nullptr;
          c->last_descision_time = GameTime;
        }
        break;
      }
    }
  } else if (!DraggedCreature) {
    // The previous hover and its start time are remembered before the hover is cleared.
    const Ref<TVillageCreature> prev = HoverCreature;
    const int prevTime = prev ? prev->hover_time : 0;
    if (prev) prev->hover_time = 0;
    HoverCreature = nullptr;
    for (const Ref<TVillageCreature>& c : all) {
      // A parasite under the mouse always takes the hover. In parasite mode no other villager can
      // be hovered. The loop goes on past a new match, so a later villager in the list replaces
      // it. The previously hovered one, once reached, keeps the hover and its start time.
      if (!visible(c) || !UnderMouse(*c, mx, my)) continue;
      if (c->creature_color == PARAZITE) {
        HoverCreature = c;
        return;
      }
      if (village.ParaziteMode) return;
      if (c == prev) {
        HoverCreature = c;
        c->StopMoving();
        ActiveNeedWaits(*c);
        c->hover_time = prevTime;
        return;
      }
      HoverCreature = c;
      if (const Ref<TCreatureNeed> need = c->needs.First(); need && need->id != EMPTY && PhraseBank)
        c->current_thought = PhraseBank->GetThought(c->creature_color == YETI ? 11 : need->id);
    }
    // A newly hovered villager stops, its need waits, and its hover time starts now.
    if (HoverCreature && HoverCreature != prev) {
      HoverCreature->StopMoving();
      ActiveNeedWaits(*HoverCreature);
      HoverCreature->hover_time = GameTime;
    }
    // A villager with a constant move resumes that walk once the hover leaves it.
    if (prev && prev != HoverCreature && prev->ConstantMove[0]) prev->MoveTo(prev->ConstantMove[1], prev->ConstantMove[2]);
  }
  if (const Ref<TVillageCreature> held = DraggedCreature) {
    held->x = mx;
    // The held villager's feet sit 25 px below the cursor. jump_state 2 stops hopping, and it
    // faces the viewer.
    held->y = Mouse->y + 25.0f;
    held->jump_state = 2;
    held->jump_scale = held->scale;
    held->Turn(90.0f);
    held->last_descision_time = GameTime;
  }
}

}  // namespace kelp
