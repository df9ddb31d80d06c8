#pragma once
// A saved game continued as a player continues it: the fixture of the roads
// that save a village, start the program again and come back through the
// main menu's start and the island map's continue.
#include "road_support.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "framework/ui/input_box.h"
#include "frontend/main_menu.h"
#include "frontend/map.h"
#include "frontend/menu_scene.h"
#include "frontend/profile.h"
#include "frontend/save_folder.h"
#include "village/trophy.h"
#include "world/level.h"

namespace kelp::road {

// The first level of a campaign stage, 0 when none.
inline int FirstLevelOf(int stage) {
  for (int level = 1; level <= LevelCount; ++level)
    if (TLevel::GetInfo(level, 0) == stage) return level;
  return 0;
}

// Everything the save keeps of the live village, one line each.
inline std::string VillageState() {
  std::ostringstream out;
  const TVillageMode& v = *VillageScreen;
  out << "stage " << GameScreen->Stage << " level " << GameScreen->Level << " island " << CurrentVillage << " day "
      << v.DayTime << " coins " << Player->money << " score " << Player->scores << " portal " << v.Portal_state
      << " damage " << v.ParaziteDamage << "\n";
  for (const Ref<TVillageCreature>& c : VillageCreatures) {
    const Ref<TUpgrade> home = c->Home(), house = c->House();
    out << "villager " << c->ID << " " << c->name << " colour " << c->creature_color << " brainless " << c->Brainless
        << " home " << (home ? home->upgrade_name : "-") << " settled " << c->settled << " in "
        << (c->in_da_house && house ? house->upgrade_name : "-") << "\n";
  }
  for (const std::string& b : Built()) out << "built " << b << "\n";
  for (int kind = 0; kind < 7; ++kind) out << v.Buildings[kind];
  out << "\n";
  for (const Ref<TTrophy>& t : Trophies)
    if (t->enabled) out << "trophy " << t->name << "\n";
  return out.str();
}

class VillageRestore : public Road {
 protected:
  std::string ProfilePath() const { return GetProfileFolder() + "ann.dat"; }

  // A first start that names a new player ("ann") and closes the window once
  // the main menu takes input, calling `atMenu` there; the player's file, or
  // "" (a failure) when the menu never came.
  std::string NewPlayer(const std::function<void()>& atMenu = [] {}) {
    if (!MakeNewPlayer(atMenu)) {
      ADD_FAILURE() << "the new player's main menu never came";
      return "";
    }
    return testenv::ReadFile(ProfilePath());
  }

  // A new start that continues the saved game from the map into the village
  // and calls `arrive` as the village shows, then closes the window.
  void ContinueThen(const std::function<void()>& arrive) {
    ContinueAnd(
        [&](Hand&) {
          arrive();
          return true;
        },
        3000);
  }

  // A new start that continues the saved game into the village and lets the
  // player's hand (reading the dialogs, skipping the walks, never pressing
  // PLAY) go on until `done` holds, within `frames`; whether it came.
  bool ContinueUntil(const std::function<bool()>& done, int frames) {
    std::unique_ptr<VillageHand> villageHand;
    return ContinueAnd(
        [&](Hand& hand) {
          if (!villageHand) {
            villageHand = std::make_unique<VillageHand>(hand);
            villageHand->play = false;
          }
          if (done()) return true;
          villageHand->Act();
          return false;
        },
        frames);
  }

  // A new start continued into the village: `there` looks at it every frame
  // the hand is idle until it says it is done, and the window is closed;
  // whether that came within `frames`.
  bool ContinueAnd(const std::function<bool(Hand&)>& there, int frames) {
    Fresh(frames);
    Hand hand;
    ContinueRoad road(hand);
    bool done = false;
    FrameProbe = [&](int) {
      if (hand.Busy()) {
        hand.Step();
      } else if (!done && road.Look() && there(hand)) {
        done = true;
        platform::InjectAppEvent(platform::AppEvent::CloseRequest);
      }
    };
    GameMain();
    Close();
    return done;
  }

  // A start from the main menu into the village of `stage`, reached as a won
  // stage reaches it, on its island, with `coins`: `visit` looks at it every
  // frame the hand is idle until it says the visit is over, then the player
  // quits through the menus. Whether the program ended so within `frames`.
  bool VisitThenQuit(int stage, int coins, const std::function<bool(Hand&)>& visit, int frames) {
    Fresh(frames);
    Hand hand;
    QuitThroughTheMenus quit(hand);
    enum { MENU, VISIT, QUIT, GONE } at = MENU;
    FrameProbe = [&](int) {
      if (hand.Busy()) {
        hand.Step();
      } else if (at == MENU && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && Player->Profile) {
        Player->money = coins;
        MainMenuScreen->SetHided(1);
        TLevel::SetLevel(FirstLevelOf(stage));
        VillageScreen->Load(StageIsland(stage));
        VillageScreen->SetHided(0);
        at = VISIT;
      } else if (at == VISIT && visit(hand)) {
        at = QUIT;
      } else if (at == QUIT && quit.Look()) {
        at = GONE;
      }
    };
    GameMain();
    Close();
    return at == GONE;
  }

  // The village as a continued game arrives in it.
  std::string Continue() {
    std::string arrived;
    ContinueThen([&] { arrived = VillageState(); });
    return arrived;
  }
};

}  // namespace kelp::road
