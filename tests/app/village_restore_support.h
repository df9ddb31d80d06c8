#pragma once
// A saved game continued as a player continues it: the fixture of the roads
// that save a village, start the program again and come back through the
// main menu's start and the island map's continue.
#include "road_support.h"

#include <functional>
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
  out << "stage " << GameScreen->Stage << " level " << GameScreen->Level << " island " << CurrentVillage
      << " day " << v.DayTime << " coins " << Player->money << " score " << Player->scores << " portal "
      << v.Portal_state << " damage " << v.ParaziteDamage << "\n";
  for (const Ref<TVillageCreature>& c : VillageCreatures) {
    const Ref<TUpgrade> home = c->Home(), house = c->House();
    out << "villager " << c->ID << " " << c->name << " colour " << c->creature_color << " brainless "
        << c->Brainless << " home " << (home ? home->upgrade_name : "-") << " settled " << c->settled << " in "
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

  // A first start that names a new player and closes the window once the
  // main menu takes input, calling `atMenu` there; the player's file, or ""
  // (a failure) when the menu never came.
  std::string NewPlayer(const std::function<void()>& atMenu = [] {}) {
    Fresh(3000);
    Hand hand;
    int step = 0, since = 0;
    FrameProbe = [&](int) {
      ++since;
      if (hand.Busy()) {
        hand.Step();
      } else if (step == 0 && Find<TInputBox2>() && since > 120) {
        TypeName(hand);
        step = 1;
      } else if (step == 1 && !Find<TInputBox2>() && Player->Profile && MainMenuScreen->UserInputEnabled) {
        atMenu();
        platform::InjectAppEvent(platform::AppEvent::CloseRequest);
        step = 2;
      }
    };
    GameMain();
    Close();
    if (step != 2) {
      ADD_FAILURE() << "the new player's main menu never came";
      return "";
    }
    return testenv::ReadFile(ProfilePath());
  }

  // A new start that continues the saved game from the map into the village
  // and calls `arrive` as the village shows, then closes the window.
  void ContinueThen(const std::function<void()>& arrive) {
    Fresh(3000);
    Hand hand;
    int since = 0, step = 0;
    FrameProbe = [&](int) {
      ++since;
      if (hand.Busy()) {
        hand.Step();
        return;
      }
      if (step == 0 && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && since > 120) {
        const TPhysButton& start = *MainMenuScreen->Buttons.front();
        hand.Click(X(start.Center->x), start.Center->y);
        step = 1;
      } else if (step == 1 && MapScreen->Visible && since > 200) {
        hand.ClickOn(*MapScreen->Button_CONTINUE);
        step = 2;
      } else if (step == 2 && VillageScreen->Visible) {
        arrive();
        platform::InjectAppEvent(platform::AppEvent::CloseRequest);
        step = 3;
      }
    };
    GameMain();
    Close();
  }

  // A new start that continues the saved game into the village and lets the
  // player's hand (reading the dialogs, skipping the walks, never pressing
  // PLAY) go on until `done` holds, within `frames`; whether it came.
  bool ContinueUntil(const std::function<bool()>& done, int frames) {
    Fresh(frames);
    Hand hand;
    VillageHand villageHand(hand);
    villageHand.play = false;
    int since = 0, step = 0;
    bool came = false;
    FrameProbe = [&](int) {
      ++since;
      if (hand.Busy()) {
        hand.Step();
        return;
      }
      if (step == 0 && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && since > 120) {
        const TPhysButton& start = *MainMenuScreen->Buttons.front();
        hand.Click(X(start.Center->x), start.Center->y);
        step = 1;
      } else if (step == 1 && MapScreen->Visible && since > 200) {
        hand.ClickOn(*MapScreen->Button_CONTINUE);
        step = 2;
      } else if (step == 2 && VillageScreen->Visible) {
        if (done()) {
          came = true;
          platform::InjectAppEvent(platform::AppEvent::CloseRequest);
          step = 3;
        } else {
          villageHand.Act();
        }
      }
    };
    GameMain();
    Close();
    return came;
  }

  // The village as a continued game arrives in it.
  std::string Continue() {
    std::string arrived;
    ContinueThen([&] { arrived = VillageState(); });
    return arrived;
  }
};

}  // namespace kelp::road
