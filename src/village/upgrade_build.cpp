// Construction of a building: the start with its effects, the timed build
// and what a finished building changes in the village.
#include <algorithm>
#include <vector>

#include "framework/core/frame_clock.h"
#include "framework/core/numeric.h"
#include "framework/core/random.h"
#include "framework/files/language.h"
#include "framework/files/log.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/particles.h"
#include "framework/media/sound.h"
#include "village/nodes.h"
#include "village/panel.h"
#include "village/story_links.h"
#include "village/snapshot.h"
#include "village/upgrade.h"
#include "village/upgrade_dialog.h"
#include "village/village.h"
#include "village/villager.h"
#include "world/effects/blinker.h"
#include "world/effects/message_label.h"
#include "world/effects/screen_shake.h"
#include "world/light.h"
#include "world/player_state.h"
#include "world/resource_bindings.h"

namespace kelp {

namespace {

// Holds a villager for a moment of joy: it stops, makes no new decision until 4000 past the
// current GameTime, gains an entertain need and turns happy.
void Celebrate(const Ref<TVillageCreature>& c) {
  c->StopMoving();
  c->last_descision_time = GameTime + 4000;
  c->AddNeed(TVillageCreature::ENTERTAIN_NEED, 0, 1);
  c->SetEmotion(TVillageCreature::HAPPY);
}

// Only the two road classes count; a bridge gets the building effects below but its own scroll.
bool IsRoad(const std::string& c) { return c == "road" || c == "road2"; }

}  // namespace

// Announces and starts a construction. Ordinary buildings get a floating label, points equal to
// the cost and a scroll to the site. Every class gets a blinker and a hidden panel, and all but
// roads get the beam emitters and the start sound. Returns 0 only when the building is already
// going up. No coins are taken here: the dialog's BuildUpgrade pays before calling it, and a
// finished road calls it for the buildings whose parent it is.
int TUpgrade::BuildStart() {
  // A building already under construction is not started twice.
  if (building) return 0;
  // The building's centre in village coordinates; the label, blinker and emitters all start from
  // it.
  const float mx = x + cx, my = y + cy;
  const bool snow = CurrentVillage == TVillageMode::SNOW;
  if (!IsRoad(class_) && class_ != "bridge") {
    const Ref<TColor> color = snow ? CreateColor(138, 156, 225) : CreateColor(255, 255, 255);
    // The label reads text 57 followed by the cost, so a cost of 40 adds " +40". Snow villages use
    // a bluish ink instead of white.
    TAdvancedMessageLabel::CreateLabel2(GameTexts[57] + " +" + std::to_string(cost), mx, my, FontHelp, color, 0.4f,
                                        0.9f, 0.008f);
    if (PlayerState) {
      // Points rise by the cost, and the panel counter's target follows so it counts up to the new
      // score.
      PlayerState->scores += cost;
      if (VillageScreen && VillageScreen->Panel && VillageScreen->Panel->Points)
        VillageScreen->Panel->Points->TargetAmmount = PlayerState->scores;
    }
    if (VillageScreen) {
      // Centred on the building, but no further than the player can scroll:
      // past that the backdrop ends in bare sky.
      const float offset = static_cast<float>(CanvasOffsetX);
      // The backdrop is shifted to put the building near x 259. A building at x 100 asks for 159,
      // which is then clamped into the scroll range less the canvas offset, e.g. down to 120 when
      // that is the upper bound.
      VillageScreen->ScrollTo(std::clamp(259 - x, VillageScreen->min_scroll_x - offset,
                                         VillageScreen->max_scroll_x - offset),
                              0.5f);
      VillageScreen->Scroll_dx = 0.0f;
    }
  } else if (class_ == "bridge" && VillageScreen) {
    VillageScreen->ScrollTo(300, 0.5f);
    VillageScreen->Scroll_dx = 0.0f;
  }
  // The panel stays away for the duration; BuildFinish calls StartShow to bring it back.
  if (VillageScreen && VillageScreen->Panel) VillageScreen->Panel->StartHiding();
  building = 1;
  Blinker = TBlinker::Create(class_, Int(mx), Int(my), 1, 10, 0.02f);
  if (class_ == "road2") {
    VillageEmitter(mx, my, EffectUpgradeBuildRoad2);
    PlaySoundEffect("SOUND_BUILD_ROAD", 0.0f, 1);
  }
  if (!IsRoad(class_)) {
    // Each non-road class gets three emitters in a snow or desert variant; the beam's emitter
    // starts at height -30, above the site.
    Emitter01 = VillageEmitter(mx, my, snow ? EffectUpgradeBuildSnow : EffectUpgradeBuildBefore);
    Emitter02 = VillageEmitter(mx, my, snow ? EffectUpgradeBuildSnow2 : EffectUpgradeBuildBefore2);
    Emitter03 = VillageEmitter(mx, -30, snow ? EffectBeamSnow : EffectBeam);
    if (!snow) {
      Ambient = New<TLight>();
      Ambient->Init2(Int(mx), Int(my), CreateColor(200, 200, 237), 5.0f, 0);
      Ambient->Speed = 0.02f;
    }
    // The beam emitter is paused and bounded: horizontally from -500 to 2000 in snow and from -100
    // to 1000 otherwise, and down to 100 below the centre.
    if (Emitter03) {
      Emitter03->Pause = 1;
      Emitter03->BorderRect[0] = snow ? -500 : -100;
      Emitter03->BorderRect[1] = -100;
      Emitter03->BorderRect[2] = snow ? 2000 : 1000;
      Emitter03->BorderRect[3] = Int(my + 100);
    }
    PlaySoundEffect("SOUND_BUILD_START", 0.0f, 1);
  }
  BuildConnected();
  return 1;
}

// Completes a construction and plays out its consequences in this order: counters, log and story
// hooks, village flags, celebrations, the building's own state and effects, the path graph, taking
// over from its parent, paving after roads, a fresh dialog list and finally the save.
// FinishRunningBuilds calls it too, so every use of village and panel is checked for null.
int TUpgrade::BuildFinish() {
  const Ref<TVillageMode> village = VillageScreen ? Ref<TVillageMode>(VillageScreen) : nullptr;
  const Ref<TPanel> panel = village ? village->Panel : nullptr;
  ++FinishedBuildCount;
  if (class_ != "road") WriteLog(class_ + " has been constructed", LOG_MESSAGE, "");
  // Tutorial step: on the first completed building while hint 4 is up, story dialog 1008 opens and
  // the play button is locked.
  if (VillageStory.TutorialHintId && VillageStory.TutorialHintId() == 4 && FinishedBuildCount == 1) {
    if (VillageStory.OpenDialog) VillageStory.OpenDialog(1008, 3000, 0);
    if (panel && panel->Button_PLAY) panel->Button_PLAY->locked = 1;
  }
  if (CurrentVillage == TVillageMode::DESERT && class_ == "tavern" && VillageStory.OpenDialog)
    VillageStory.OpenDialog(1029, 3000, 0);
  if (panel) panel->StartShow();

  BuildingEndTime = GameTime;
  if (Emitter03) Emitter03->Pause = 1;
  Ambient = nullptr;
  RentTime = GameTime;
  TScreenShake::CreateScreenShake(2, 0.5f);

  if (class_ == "bridge" && VillageStory.CreateZeppelin) VillageStory.CreateZeppelin();
  if (village) {
    // Maps the public classes to the village's building flags; huts, roads and bridges set none.
    static const std::pair<const char*, int> kFlags[] = {
        {"market", TVillageMode::MARKET}, {"school", TVillageMode::SCHOOL}, {"telescope", TVillageMode::TELESCOPE},
        {"tower", TVillageMode::TOWER},   {"tavern", TVillageMode::TAVERN}, {"center", TVillageMode::CENTER}};
    for (const auto& [c, flag] : kFlags)
      if (class_ == c) village->Buildings[flag] = 1;
  }
  if (class_ == "center" && VillageStory.EndCampFire) VillageStory.EndCampFire();

  // Villagers may be removed while they celebrate: walk a copy.
  const std::vector<Ref<TVillageCreature>> folk = Snapshot(VillageCreatures);
  // A centre or tavern restarts the salute, scrolls to 0 and makes every villager except parasites
  // and yetis celebrate.
  if (class_ == "center" || class_ == "tavern") {
    if (village) {
      if (village->Salute) village->Salute->Pause = 0;
      village->SaluteUpdTime = GameTime;
      village->ScrollTo(0, 0.1f);
    }
    for (const Ref<TVillageCreature>& c : folk)
      if (c->creature_color != TVillageCreature::PARAZITE && c->creature_color != TVillageCreature::YETI)
        Celebrate(c);
  }
  // A new hut is celebrated only by non-parasites with no home yet (an expired weak reference
  // counts as none) whose first need is not already a proceeding HOME; yetis are not excluded
  // here.
  if (IsHut()) {
    for (const Ref<TVillageCreature>& c : folk) {
      if (c->sweet_home.lock() || c->creature_color == TVillageCreature::PARAZITE) continue;
      const Ref<TCreatureNeed> first = c->needs.First();
      if (first && first->id == TVillageCreature::HOME && first->status == TCreatureNeed::PROCEEDING) continue;
      Celebrate(c);
    }
  }

  // These change only after the celebrations. built = 1 is what lets children pass the dialog's
  // parent test, and Hide = 0 makes the building visible.
  building = 0;
  Blinker = nullptr;
  Hide = 0;
  built = 1;
  const float mx = x + cx, my = y + cy;
  if (!IsRoad(class_)) {
    VillageEmitter(mx, my, EffectAfterBeam);
  } else if (class_ == "road2") {
    VillageEmitter(mx, my, EffectUpgradeBricks);
    VillageEmitter(mx, my, EffectUpgradeBuild);
    building_effect = VillageEmitter(mx, my, EffectUpgradeBuildUnder);
    if (building_effect && building_effect->Config) building_effect->Config->UserDraw = 1;
  }
  // Runs after built and Hide change, so the waypoint graph is rebuilt from the new state.
  TNode::UpdateGraph();

  // A building with a parent and upgrade_connected at 0 replaces that parent: the parent is
  // hidden, and its occupants and smoke move across.
  if (parent && !upgrade_connected) {
    parent->Hide = 1;
    // The occupants move over with their house and home set to this building.
    const std::vector<Ref<TVillageCreature>> inside = Snapshot(parent->CreatureList);
    const std::vector<Ref<TVillageCreature>> living = Snapshot(parent->LivingCreatureList);
    // The lists are cleared before the moves, so no villager ends up in both buildings' lists.
    parent->CreatureList.Clear();
    parent->LivingCreatureList.Clear();
    // The shared handle that the villagers keep weak references to as house and sweet_home.
    const Ref<TUpgrade> self = weak_from_this().lock();
    for (const Ref<TVillageCreature>& c : inside) {
      CreatureList.AddLast(c);
      c->house = self;
    }
    for (const Ref<TVillageCreature>& c : living) {
      LivingCreatureList.AddLast(c);
      c->sweet_home = self;
    }
    parent->StopSmoke();
    StartSmoke();
  }
  CountBuilt();
  // Once roads are enabled, a finished road starts each building whose parent it is. BuildStart's
  // building test keeps one already going from restarting.
  if (village && village->Buildings[TVillageMode::ROADS] && class_ == "road") {
    const std::vector<Ref<TUpgrade>> all = Snapshot(Upgrades);
    for (const Ref<TUpgrade>& u : all)
      if (u->parent.get() == this) u->BuildStart();
  }
  // Built parents unlock children, so the offers are rebuilt. The panel's build button stays
  // usable only while something is affordable, and stops blinking when nothing is.
  if (village && village->UpgradeDialog) {
    village->UpgradeDialog->PrepareUpgrades();
    if (panel && panel->Button_BUILD) {
      if (village->UpgradeDialog->CheckUpgrades()) {
        panel->Button_BUILD->locked = 0;
      } else {
        panel->Button_BUILD->locked = 1;
        panel->Button_BUILD->blink = 0;
      }
    }
  }
  // What was bought is kept: the save holds the building, the coins spent and
  // its points, with the visit's stage and level, so the next visit restores
  // this village whichever way the game is left.
  if (VillageStory.SaveProfile) VillageStory.SaveProfile();
  return 1;
}

// Walks a copy and tests each building as it is reached. A building started by a road's
// BuildFinish in the same pass is finished too if it comes after that road in Upgrades; one placed
// before the road is left going up.
void TUpgrade::FinishRunningBuilds() {
  for (const Ref<TUpgrade>& u : Snapshot(Upgrades))
    if (u->building) u->BuildFinish();
}

}  // namespace kelp
