// The main of every test program: the game's process state, headless SDL and
// OpenAL drivers unless the caller chose others, a per-user folder of the
// program's own, then GoogleTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/system.h"

int main(int argc, char** argv) {
  // The process state the game's start-up sets (signals), so that every test
  // runs in the process the game is.
  platform::SetProcessState();
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // OpenAL Soft's silent output: probing the others connects to a sound
  // server, which leaves its runtime link under the caller's HOME.
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("KELP_TEST_DATA", KELP_TEST_DATA_DIR, 0);
  // Whatever the caller's APPDATA, XDG_DATA_HOME or HOME, the game's per-user
  // files go to a fresh folder removed at the end: a test never reads a
  // player's saves nor moves them aside. A test that needs a folder of its
  // own, or the folder's real resolution, sets the variables itself.
  // A death test's child, the program run again by GoogleTest, ends inside
  // the test: it keeps its parent's folder, which the parent removes.
  const bool deathTestChild = std::any_of(argv + 1, argv + argc, [](const char* arg) {
    return std::string_view(arg).starts_with("--gtest_internal_run_death_test");
  });
  std::string own;
  if (!deathTestChild) {
    own = (std::filesystem::temp_directory_path() / "kelp-user-XXXXXX").string();
    if (mkdtemp(own.data()) == nullptr) {
      std::perror("test main: mkdtemp");
      return 1;
    }
    setenv("APPDATA", own.c_str(), 1);
  }
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  if (!own.empty()) std::filesystem::remove_all(own, ignored);
  return result;
}
