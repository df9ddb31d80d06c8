/*
 * Shows each notice at most once a run, and holds the notices that come before any screen exists.
 * TellPlayer marks the entry in g_told first, then either shows it or queues it in g_held.
 * ShowHeldSaveNotices sets g_screensStand, shows the queue in order and empties it.
 * WatchFailedSaves hooks failed saves under the profile root and puts the error number into words
 * for the log and NOTICE_NOT_SAVED.
 */
#include "frontend/save_notice.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "framework/core/path.h"
#include "framework/files/language.h"
#include "framework/files/log.h"
#include "framework/ui/message_box.h"
#include "framework/ui/widget.h"
#include "frontend/save_folder.h"
#include "platform/files.h"

namespace kelp {

namespace {

std::set<int> g_told;
std::vector<std::pair<SaveNoticeText, std::string>> g_held;
bool g_screensStand = false;

void Show(SaveNoticeText text, const std::string& detail) {
  // Without a widget manager or the message-box image nothing is drawn, yet the notice still
  // counts as told.
  if (!WidgetManager || !ImageGuiMessageBox) return;
  ShowMessageBox(0, nullptr, GameTexts[text] + "\\n" + detail, 1, "IMAGE_GUI_BT_OK", "", 0);
}

// What the player loses with the file, in their words.
std::string WhatIsLost(const std::string& path) {
  const std::string name = FileName(path);
  if (name == "scores.dat") return "the high-score table (" + name + ")";
  if (name == "records.dat") return "the level records (" + name + ")";
  if (name == "options.dat") return "your options (" + name + ")";
  if (name == "user.dat") return "which player played last (" + name + ")";
  return "your saved game (" + name + ")";
}

// 0, a failure without an error number, gets a plain wording; any code not listed falls back on
// the system's own text.
std::string WhyNotSaved(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // a size limit: no more room for it either
      return "the disk is full";
    case EACCES:
    case EPERM:
    case EROFS:
      return "the save folder is read-only";
    case 0:
      return "it could not be written";
    default:
      return std::strerror(error);
  }
}

}  // namespace

void WatchFailedSaves() {
  platform::SetSaveFailureHook([](const std::string& path, int error) {
    // Only the player's own files: the tools save elsewhere through the same helper.
    const std::string root = platform::AppDataFolder() + "/Kelp/";
    // A prefix compare, so both the profile folder and its data/ folder count; any other path is
    // ignored.
    if (path.compare(0, root.size(), root) != 0) return;
    const std::string why = WhyNotSaved(error);
    WriteLog(ForLog(path) + " could not be saved: " + why + "; the old file is kept", LOG_ERROR);
    TellPlayer(NOTICE_NOT_SAVED, WhatIsLost(path) + ": " + why + ".");
  });
}

void TellPlayer(SaveNoticeText text, const std::string& detail) {
  // A second call with the same entry is dropped even when its detail differs, such as a later
  // failed save naming another file.
  if (!g_told.insert(text).second) return;
  if (g_screensStand)
    Show(text, detail);
  else
    g_held.emplace_back(text, detail);
}

void ShowHeldSaveNotices() {
  g_screensStand = true;
  for (const auto& [text, detail] : g_held) Show(text, detail);
  g_held.clear();
}

void ResetSaveNotices() {
  g_told.clear();
  g_held.clear();
  g_screensStand = false;
}

}  // namespace kelp
