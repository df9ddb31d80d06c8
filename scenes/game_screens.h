#pragma once
// Screens of the running game opened straight from code, the way the soak's
// guided tour and the road benchmark walk them: back to the main menu from
// anywhere, a level started as a debug start does, a village shown before a
// campaign stage as after a won level. For programs that run the whole game
// in their own process (ModuleEntry or GameMain) on the data set.
namespace scenes {

// Back to the main menu: dialogs and boxes on top are taken away, a running
// level and the village are left the way their own "main menu" answer
// leaves them, the map and the trophy room are hidden.
void BackToMenu();
// Hides the main menu (before a screen that stands in its place).
void HideMenu();
// Starts the level as a debug start does: true when it runs.
bool StartLevel(int level);
// Shows the village before a campaign stage, as after a won level; false
// without the village or the level screen.
bool StartVillage(int stage);

}  // namespace scenes
