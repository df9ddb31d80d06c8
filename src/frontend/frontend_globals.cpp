/*
 * Puts every frontend global back to its empty state: screens and the exit hook to null, profiles,
 * link tables, notices, user-file memory and level records emptied, pending display changes
 * cleared.
 */
#include "frontend/frontend_globals.h"

#include "frontend/level_record.h"
#include "frontend/main_menu.h"
#include "frontend/map.h"
#include "frontend/menu_links.h"
#include "frontend/options_dialog.h"
#include "frontend/profile.h"
#include "frontend/save_folder.h"
#include "frontend/save_notice.h"
#include "frontend/scores.h"

namespace kelp {

void ResetFrontendGlobals() {
  MainMenuScreen = nullptr;
  MapScreen = nullptr;
  ExitGameHook = nullptr;
  Profiles.Clear();
  VillageSaveLinks = {};
  MenuLinks = {};
  ResetSaveNotices();
  ForgetUserFiles();
  FullScreenChangePending = 0;
  WideScreenChangePending = 0;
  LevelRecords.Clear();
  // HighScores is walked as level, then mode, then cell, and each string is emptied in place.
  for (auto& level : HighScores)
    for (auto& mode : level)
      for (std::string& cell : mode) cell.clear();
}

}  // namespace kelp
