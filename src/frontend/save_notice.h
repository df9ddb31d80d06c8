#pragma once
// Telling the player that something of theirs could not be read or kept: a
// damaged file put aside, a save of another version, a save folder that
// cannot be written. The caller logs the details; the player sees a message
// box (a notice already shown this run is not shown again, so a folder that
// stays unwritable does not bring a box up at every save).
#include <string>

namespace kelp {

// String.dat entries of the notices.
enum SaveNoticeText : int {
  NOTICE_DAMAGED_SAVE = 70,     // a player's save was damaged and put aside
  NOTICE_OTHER_VERSION = 71,    // a save of another version was put aside
  NOTICE_NOT_SAVED = 72,        // a save could not be written (what and why below it)
  NOTICE_DAMAGED_USER = 73,     // "user.dat" was damaged and put aside
  NOTICE_DAMAGED_OPTIONS = 74,  // "options.dat" was put aside; the default options are used
  NOTICE_DAMAGED_SCORES = 75,   // "scores.dat" was put aside; a new table starts
  NOTICE_DAMAGED_RECORDS = 76,  // "records.dat" was put aside; the level records start over
  NOTICE_DAMAGED_VILLAGE = 77,  // a save's village was refused: kept aside, the stage starts afresh
};

// Shows the entry's text with `detail` (a file name, a folder) below it, once
// per entry per run. Start-up reads some files before any screen stands (the
// level records and the options come before the window): those notices are
// held until ShowHeldSaveNotices.
void TellPlayer(SaveNoticeText text, const std::string& detail);

// The screens stand (the profiles were loaded): the held notices show, and
// later ones show at once. Nothing without a widget manager (tests).
void ShowHeldSaveNotices();

// Every per-user file whose save fails (platform::SaveFileAtomic) is logged
// and told with NOTICE_NOT_SAVED, naming what was not kept and why (the disk
// full, the folder read-only): once a run, whichever save fails first.
// Installed by start-up's linking.
void WatchFailedSaves();

// Forgets which notices were shown and held (start of a run, tests).
void ResetSaveNotices();

}  // namespace kelp
