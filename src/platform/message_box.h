#pragma once
// The system's message box, for messages that must reach the user even when
// the game's own dialogs cannot be drawn (before the window opens, without
// the game's data).
#include <functional>
#include <string>

namespace platform {

enum class MessageButtons { Ok, OkCancel, YesNo };

// Shows the box in a small window of its own and waits for the answer: 0 for
// the first button (OK, Yes), 1 for the second (Cancel, No; also closing the
// box). Its wait is a loop of its own that also ends, with the closing answer,
// when a signal asks the program to end (QuitSignal, system.h); once one has,
// boxes are not shown any more. Without a display, or off the main thread,
// the text goes to the message log and the answer is 0.
int MessageBox(const std::string& title, const std::string& text, MessageButtons buttons = MessageButtons::Ok);

// Whether MessageBox would only write its text to the message log (no
// display and no test handler), so a caller that writes the text to the
// standard error itself need not show it again.
bool MessageBoxOnlyLogs();

// Tests answer the boxes themselves; empty restores the system's box.
using MessageBoxHandler = std::function<int(const std::string& title, const std::string& text, MessageButtons)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
// Where boxes go without a display: standard error unless replaced.
void SetMessageLog(std::function<void(const std::string& line)> log);
// Tests: the box's window also on a headless video driver (where no one can
// answer it: only a signal ends it).
void ShowMessageBoxWindowHeadless(bool show);

}  // namespace platform
