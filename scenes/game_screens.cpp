/*
 * Moves the running game between its top-level screens from code, using the global screen
 * references and the widget manager. BackToMenu first gathers the overlays that sit above the
 * screens and removes them. It then presses a visible level and the village panel with
 * DePress(15001) so that each leaves as its own answer would, and hides whatever screens are still
 * visible. StartLevel and StartVillage both hide the menu first, set the current level through
 * TLevel, and then show the level screen or load the village.
 */
#include "scenes/game_screens.h"

#include <memory>
#include <vector>

#include "framework/ui/message_box.h"
#include "framework/ui/widget.h"
#include "frontend/comics.h"
#include "frontend/credits.h"
#include "frontend/help.h"
#include "frontend/level_select.h"
#include "frontend/main_menu.h"
#include "frontend/map.h"
#include "play/game.h"
#include "play/game_complete.h"
#include "play/level_complete.h"
#include "village/panel.h"
#include "village/trophy_room.h"
#include "village/village.h"
#include "world/level.h"

namespace scenes {

namespace {

using namespace kelp;

// The five top-level screens are kept in the widget list and only hidden; everything else
// BackToMenu considers is an overlay.
bool IsScreen(const TWidget* w) {
  return w == MainMenuScreen.get() || w == MapScreen.get() || w == VillageScreen.get() || w == TrophyRoomScreen.get() ||
         w == GameScreen.get();
}

}  // namespace

void BackToMenu() {
  if (!WidgetManager) return;
  // Overlays are gathered into this separate list, so the walk over WidgetsList ends before any
  // widget is removed.
  std::vector<Ref<TWidget>> overlays;
  for (const Ref<TWidget>& w : WidgetManager->WidgetsList) {
    if (IsScreen(w.get())) continue;
    if (w->Modal || std::dynamic_pointer_cast<TMessageBox>(w) || std::dynamic_pointer_cast<TComics>(w) ||
        std::dynamic_pointer_cast<TCredits>(w) || std::dynamic_pointer_cast<THelp>(w) ||
        std::dynamic_pointer_cast<TLevelSelect>(w) || std::dynamic_pointer_cast<TLevelComplete>(w) ||
        std::dynamic_pointer_cast<TGameComplete>(w))
      overlays.push_back(w);
  }
  // Removal runs from last to first in list order, so the overlay added latest goes first.
  for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) WidgetManager->RemoveWidget(*it);
  // Visible is read again on the next line because the press with 15001 may already have hidden
  // the level.
  if (GameScreen && GameScreen->Visible) GameScreen->DePress(15001);
  if (GameScreen && GameScreen->Visible) GameScreen->SetHided(1);
  // Held here: the answer hides the village, which lets the panel go.
  if (const Ref<TPanel> panel = VillageScreen && VillageScreen->Visible ? VillageScreen->Panel : nullptr)
    panel->DePress(15001);
  // Tested again after the panel's press, which may have hidden the village already.
  if (VillageScreen && VillageScreen->Visible) VillageScreen->SetHided(1);
  if (TrophyRoomScreen && TrophyRoomScreen->Visible) TrophyRoomScreen->SetHided(1);
  if (MapScreen && MapScreen->Visible) MapScreen->SetHided(1);
  // The menu is shown only when hidden, so a visible menu is not set again.
  if (MainMenuScreen && !MainMenuScreen->Visible) MainMenuScreen->SetHided(0);
}

void HideMenu() {
  if (MainMenuScreen) MainMenuScreen->SetHided(1);
}

// Refuses levels past LevelCount and a missing level screen; true only when Start returns nonzero.
bool StartLevel(int level) {
  if (level > LevelCount || !GameScreen) return false;
  HideMenu();
  TLevel::SetLevel(level);
  GameScreen->SetHided(0);
  return GameScreen->Start() != 0;
}

bool StartVillage(int stage) {
  if (!VillageScreen || !GameScreen) return false;
  HideMenu();
  // The first level whose info field 0 equals the stage becomes current; with no match the current
  // level stays as it was.
  for (int level = 1; level <= LevelCount; ++level)
    if (TLevel::GetInfo(level, 0) == stage) {
      TLevel::SetLevel(level);
      break;
    }
  GameScreen->Stage = stage;
  // The village loads the island that StageIsland gives for the stage.
  VillageScreen->Load(StageIsland(stage));
  VillageScreen->SetHided(0);
  return true;
}

}  // namespace scenes
