/*
 * Tests for the platform layer's message box, process exit, quit-signal handling and local time
 * text. Tests that install a replacement (box handler, message log, exit function) pass nullptr at
 * the end to remove it, so later tests take the default path again. The QuitSignals fixture saves
 * the actions for SIGTERM, SIGINT and SIGHUP before installing the game's handlers, and restores
 * them afterwards. It also clears the noted signal and turns the headless window back off.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/message_box.h"
#include "platform/system.h"

namespace {

using namespace platform;

TEST(MessageBox, HandlerInterceptsTheBoxAndGivesTheAnswer) {
  std::string seen_title, seen_text;
  MessageButtons seen_buttons = MessageButtons::Ok;
  SetMessageBoxHandler([&](const std::string& title, const std::string& text, MessageButtons buttons) {
    seen_title = title;
    seen_text = text;
    seen_buttons = buttons;
    return 1;
  });
  EXPECT_EQ(MessageBox("Kelp", "Quit?", MessageButtons::YesNo), 1);
  EXPECT_EQ(seen_title, "Kelp");
  EXPECT_EQ(seen_text, "Quit?");
  EXPECT_EQ(seen_buttons, MessageButtons::YesNo);
  // This must be reset because the handler captures this test's locals by reference, and a later
  // box would write through dangling references.
  SetMessageBoxHandler(nullptr);
}

TEST(MessageBox, WithoutADisplayTheTextGoesToTheLogAndTheAnswerIsTheFirstButton) {
  // The test needs SDL's dummy video driver in the environment, so that no display is available.
  ASSERT_STREQ(std::getenv("SDL_VIDEODRIVER"), "dummy");
  std::string logged;
  SetMessageLog([&](const std::string& line) { logged += line; });
  // With no display, the answer is 0, the first button (Ok), and the log receives "title: text".
  EXPECT_EQ(MessageBox("Network", "Unable to connect", MessageButtons::OkCancel), 0);
  EXPECT_EQ(logged, "Network: Unable to connect");
  SetMessageLog(nullptr);
}

TEST(System, ExitGoesThroughTheExitFunction) {
  int code = -1;
  SetExitFunction([&](int c) { code = c; });
  ExitProcess(3);
  EXPECT_EQ(code, 3);
  SetExitFunction(nullptr);
}

TEST(SystemDeathTest, ExitEndsTheProcessWithTheCode) {
  // The threadsafe style reruns the test binary up to the death statement in the child, instead of
  // forking the current process state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitProcess(7), testing::ExitedWithCode(7), "");
}

// The game's handlers are in place for a test's length only.
class QuitSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    // Passing a null new action only reads the current action into saved_[i].
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], nullptr, &saved_[i]);
    CatchQuitSignals();
    ClearQuitSignal();
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &saved_[i], nullptr);
    ClearQuitSignal();
    // Turning this off keeps a headless window set by a test from reaching the tests after it.
    ShowMessageBoxWindowHeadless(false);
  }
  static constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
  struct sigaction saved_[3] {};
};

TEST_F(QuitSignals, EachIsNotedAndTheProcessGoesOn) {
  for (const int signal : kSignals) {
    // Clearing first means the check sees only this round's signal.
    ClearQuitSignal();
    ASSERT_EQ(raise(signal), 0);
    EXPECT_EQ(QuitSignal(), signal);
  }
}

// A box waiting for the player is no reason to stay: a signal ends its wait
// with the closing answer, and no box waits after it.
TEST_F(QuitSignals, EndTheMessageBoxWait) {
  ShowMessageBoxWindowHeadless(true);  // a window no one can answer
  const auto start = std::chrono::steady_clock::now();
  // The signal is raised from another thread after 300 ms, while MessageBox blocks on this one.
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    raise(SIGTERM);
  });
  const int answer = MessageBox("Kelp", "Quit?", MessageButtons::YesNo);
  signaller.join();
  EXPECT_EQ(answer, 1) << "the closing answer";
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "the box did wait";
  std::string logged;
  SetMessageLog([&](const std::string& line) { logged += line; });
  // Once a quit signal has come, a box is written to the log instead of shown, and it still
  // answers 1.
  EXPECT_EQ(MessageBox("Kelp", "Later", MessageButtons::YesNo), 1);
  EXPECT_EQ(logged, "Kelp: Later") << "shown no more, written to the log";
  SetMessageLog(nullptr);
}

TEST(System, LocalTimeTextUsesEnglishNamesInAnyLocale) {
  const char* old_tz = std::getenv("TZ");
  // The value is copied because a later setenv may invalidate the pointer that getenv returned.
  const std::string saved = old_tz ? old_tz : "";
  setenv("TZ", "UTC", 1);
  // tzset makes the C library read TZ again, so the timestamp below is formatted as UTC.
  tzset();
  // 2025-03-07 09:05:02 UTC
  EXPECT_EQ(LocalTimeText("%d %b %Y. %H:%M:%S", 1741338302), "07 Mar 2025. 09:05:02");
  if (old_tz) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
