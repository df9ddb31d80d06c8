#pragma once
// A village's parasite mode as a player meets it, in the player's run of
// story_run.h. The village is reached as a player reaches a stage (the
// buildings of the stages before it, its folk in their huts), and a whole
// visit is played by a player's habits, from the arrival to the zoom into
// the stage's level.
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <vector>

#include "framework/media/canvas_placement.h"
#include "framework/media/visuals.h"
#include "framework/ui/controls.h"
#include "framework/ui/message_box.h"
#include "story_run.h"
#include "village/dialog_village.h"
#include "village/panel.h"
#include "village/snapshot.h"
#include "village/story_effects.h"
#include "village/upgrade.h"
#include "village/villager.h"
#include "world/level.h"

namespace kelp::story_run {

// The parasites out of the cave.
inline std::vector<Ref<TVillageCreature>> Parasites() {
  std::vector<Ref<TVillageCreature>> out;
  for (const Ref<TVillageCreature>& c : VillageCreatures)
    if (c->creature_color == TVillageCreature::PARAZITE && !c->hided) out.push_back(c);
  return out;
}

// The player has the village again: no parasites, no story dialog on screen
// or still to come, no scripted walk, the panel in place and input on.
inline bool StoryOver() {
  const TVillageMode& v = *VillageScreen;
  return !v.ParaziteMode && !AnyDialog() && !LiveVisual<TSkipMove>() && v.UserInputEnable && v.Panel &&
         v.Panel->Arrived;
}

// How a player goes about a visit with parasites.
struct Habit {
  const char* name;
  uint32_t seed;
  int pace;           // frames between presses on a parasite
  bool rests;         // the pointer stays where it pressed; else it goes up to the sky
  bool waitsForNews;  // leaves the last two parasites until one catches a villager, then clears them
  bool skips;         // presses to send the skip sign and the hurry sign away
  bool nearest;       // takes the parasite nearest the pointer next; else the first it sees
  int breather = 0;   // frames the player watches the village after each parasite it went for has gone
};

inline void PrintTo(const Habit& h, std::ostream* os) { *os << h.name << ", seed " << h.seed; }

class ParasitePlayer : public PlayerRun {
 protected:
  using C = TVillageCreature;
  using PlayerRun::PointAt;

  void Watch() override {
    if (const Ref<TDialogVillage> d = DialogShown()) seen_.insert(d->id);
  }
  // On a villager whatever the height of its hop.
  void PointAt(const C& c) { Point(c.x + VillageScreen->Scroll_x, c.y - 21.0f); }
  // Three presses on a parasite, following it, `pace` frames apart.
  void ClickOff(const Ref<C>& p, int pace) {
    for (int i = 0; i < 3; ++i) {
      PointAt(*p);
      Press();
      Ticks(pace);
    }
  }

  // The village as a player reaches `stage`: the buildings of the stages
  // before it, and its folk in their huts.
  void ArriveAt(int stage, uint32_t seed) {
    SeedRnd(seed);
    level_->Stage = stage;
    VillageScreen->Load(StageIsland(stage));
    village_view::BuildUpTo(stage - 1);
    for (int i = 0; i < 14; ++i) C::CreateRandom(0, "");
    TUpgrade::SettleAllCreatures();
    TVisuals::ClearVisuals();  // the construction markers of buildings put up at once
    VillageScreen->SetHided(0);
  }
  // ... and on until its parasites have all come out of the cave.
  void ToParasites(int stage, uint32_t seed) {
    ArriveAt(stage, seed);
    ASSERT_GE(RunUntil([] { return VillageScreen->ParaziteMode != 0; }, 6000), 0) << "no parasites came";
    ASSERT_GE(RunUntil([] { return Parasites().size() == static_cast<size_t>(C::ParaziteCount()); }, 400), 0);
  }
  // Every parasite but `keep` goes, as one clicked off goes.
  static void AllBut(const Ref<C>& keep) {
    for (const Ref<C>& p : Snapshot(VillageCreatures))
      if (p->creature_color == C::PARAZITE && p != keep) VillageScreen->ParaziteModeEnd(p);
  }

  // Plays `stage` from its arrival to its level as a player of the habit
  // does; the frames it took, or -1 when the level had not started after `limit`.
  int Play(int stage, const Habit& h, int limit) {
    ArriveAt(stage, h.seed);
    const int before = level_->started;
    Ref<C> target;
    int wait = 0, waitedForNews = 0;
    for (int i = 0; i < limit; ++i) {
      if (level_->started > before) return i;
      Tick();
      sawParasites_ = sawParasites_ || VillageScreen->ParaziteMode;
      if (--wait > 0) continue;
      wait = 1;
      TVillageMode& v = *VillageScreen;
      if (const Ref<TMessageBox> box = FindWidget<TMessageBox>([](const TMessageBox&) { return true; })) {
        if (box->Button_1) PointAt(*box->Button_1), Press();  // the late message's OK
        wait = 20;
        continue;
      }
      if (DialogShown()) continue;  // read to its end
      if (LiveVisual<TSkipMove>() || (LiveVisual<THurry>() && !v.UserInputEnable)) {
        if (h.skips) Point(400.0f, 40.0f), Press();  // the sky
        wait = 10;
        continue;
      }
      if (v.ParaziteMode && v.UserInputEnable) {
        const std::vector<Ref<C>> out = Parasites();
        if (h.waitsForNews && !CaptureDialogShown && out.size() <= 2 && ++waitedForNews < 1500) continue;
        if (h.breather && target && (!VillageCreatures.Contains(target.get()) || target->creature_color != C::PARAZITE)) {
          target = nullptr;  // gone: the player watches the village a while
          wait = h.breather;
          continue;
        }
        const auto onCanvas = [&v](const C& c) {
          const float x = c.x + v.Scroll_x;
          return x > 20.0f && x < static_cast<float>(CanvasOffsetX) + 672.0f && c.y > 40.0f;
        };
        if (!target || !VillageCreatures.Contains(target.get()) || target->creature_color != C::PARAZITE ||
            !onCanvas(*target)) {
          target = nullptr;
          float best = 1e9f;
          for (const Ref<C>& p : out) {
            const float d = std::hypot(p->x + v.Scroll_x - pointer_x_, p->y - pointer_y_);
            if (onCanvas(*p) && (!target || (h.nearest && d < best))) target = p, best = d;
          }
        }
        if (target) {
          PointAt(*target);
          Press();
          wait = h.pace;
          if (!h.rests) {
            Tick();
            Point(400.0f, 40.0f);
          }
        } else if (!out.empty() && v.Panel) {
          // All out of sight: the village is scrolled towards the first.
          const bool right = out.front()->x + v.Scroll_x > 20.0f;
          if (const Ref<TButtonWidget> arrow = right ? v.Panel->Button_SCROLL_RIGHT : v.Panel->Button_SCROLL_LEFT) {
            PointAt(*arrow);
            wait = 30;
          }
        }
        continue;
      }
      if (StoryOver() && v.Panel->Button_PLAY && !v.Panel->Button_PLAY->locked) {
        PointAt(*v.Panel->Button_PLAY);
        Press();
        wait = 60;
      }
    }
    return level_->started > before ? limit : -1;
  }

  bool sawParasites_ = false;  // the mode came
  std::set<int> seen_;         // the story dialogs shown
};

}  // namespace kelp::story_run
