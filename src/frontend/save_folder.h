#pragma once
// The per-user folders under the application-data root (platform::AppDataFolder:
// $APPDATA, else $XDG_DATA_HOME, else ~/.local/share): the profile folder
// "Kelp/" with one "<name>.dat" per player, and the data folder "Kelp/data/"
// with "user.dat", "options.dat", "scores.dat", "records.dat" and the log.
//
// One rule for every per-user file: it is read whole, within the size of the
// largest such file the game itself writes, or not at all. What cannot be
// read whole (cut short, damaged, too large, a folder or a link to nothing in
// its place) is moved aside to "<file>.damaged", logged and told to the
// player once; it is never overwritten or emptied. A save replaces only a
// file this run read whole or wrote itself; anything else standing at its
// path is moved aside first. A symbolic link is read through, and so written
// through only when what it leads to was read whole and accepted; when not,
// the link itself is moved aside and what it points to stays untouched.
#include <cstddef>
#include <functional>
#include <string>

#include "frontend/save_notice.h"

namespace platform {
class Stream;
}

namespace kelp {

// Root + "/Kelp/data/", created with its parents when missing.
std::string GetSaveFolder();
// Root + "/Kelp/", created with its parents when missing.
std::string GetProfileFolder();

// A player's name that can be a file name in the profile folder: 1 to 64
// bytes of valid UTF-8, no path separator ('/' or '\'), no control
// character, not "." or "..", and each character within Latin-1 (the files
// store names one byte a character).
bool IsFileSafeName(const std::string& name);

// Text from outside (a file name from a listing, a name stored in a file) as
// it may go into the log: printable characters kept, anything else as '?',
// at most 160 characters.
std::string ForLog(const std::string& text);

// Renames `path` to `path` + "." + `tag` (or + "." + tag + "-2", "-3", ...
// when that is taken), so a file the game cannot use is kept for the player
// and never overwritten. Whatever stands at `path` moves: a file, a folder, a
// symbolic link itself. The new path, or "" (logged) when it could not be moved.
std::string PutAside(const std::string& path, const std::string& tag);

enum class UserFileRead {
  Missing,     // nothing stands at the path: the game may write it
  Read,        // `bytes` holds the whole file, for the caller's reader to judge
  Unreadable,  // `why` says what stands there instead of a file that can be read whole
};
// Reads a per-user file whole. Its size is compared with `maxBytes` (the
// largest such file the game writes) before anything is allocated; a folder,
// a link to nothing, anything but a plain file, or a file that does not open
// is Unreadable.
UserFileRead ReadUserFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& why);

// A per-user file the game cannot use: logged with `why`, moved aside as
// "<file>.damaged" and the player told once with `notice` and the new name.
// The path it was moved to, or "" when it could not be moved (it then stays,
// and no save of this run replaces it).
std::string RefuseUserFile(const std::string& path, const std::string& why, SaveNoticeText notice);

// The file at `path` was read whole and accepted: a save may replace it.
void NoteReadWhole(const std::string& path);
// Forgets every file (a new run, tests).
void ForgetUserFiles();

// Writes a per-user file whole through platform::SaveFileAtomic. Whatever
// stands at the path that this run neither read whole nor wrote is moved
// aside as "<file>.old" first (logged). False (logged by the caller) when
// nothing was written; the old file is then as it was.
bool SaveUserFile(const std::string& path, const std::string& bytes);
bool SaveUserFile(const std::string& path, const std::function<bool(platform::Stream&)>& write);

}  // namespace kelp
