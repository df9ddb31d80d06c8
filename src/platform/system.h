#pragma once
// The process: ending it, the signals that ask it to end, and the local time
// as text.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Ends the process with `code` through the exit function: by default open
// files are flushed, SDL is shut down and the process ends at once, without
// static destructors. Returns only when a test replaced it.
void ExitProcess(int code);
// Empty restores the default.
void SetExitFunction(std::function<void(int code)> exit_fn);

// The process state the game runs in, set first thing by its start-up (and by
// every test program's main, so that tests run as the game does): a write past
// the file-size limit fails with EFBIG, as on a full disk, where SIGXFSZ would
// end the process; the save then says it failed and play goes on.
void SetProcessState();

// SIGTERM, SIGINT and SIGHUP ask the program to end the way Quit does: their
// handler only notes the signal (nothing else is safe there); the frame loop
// and the message box's loop look at the note. Call before SDL starts, which
// then leaves these signals alone.
void CatchQuitSignals();
// The signal that asked the program to end, or 0.
int QuitSignal();
// Forgets it (tests).
void ClearQuitSignal();

// The local time formatted by strftime rules in the C locale (English month
// names whatever the user's locale): "%d %b %Y" gives "07 Mar 2025".
std::string LocalTimeText(const std::string& format);
// The same for a given time, in seconds since 1970.
std::string LocalTimeText(const std::string& format, int64_t unix_seconds);

}  // namespace platform
