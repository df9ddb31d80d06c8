// A level's picture that cannot be used, as a player meets it: "kelp debug 2"
// on the game's data set whose level pack lacks the level's picture or holds
// it damaged, the pack inside the data archive or loose on disk. The log says
// which, once, and the level plays on without the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/frame_loop.h"
#include "app/startup.h"
#include "app_test_env.h"
#include "framework/core/frame_clock.h"
#include "framework/core/startup_settings.h"
#include "framework/files/pak.h"
#include "pak_bytes.h"
#include "play/game.h"
#include "test_env.h"
#include "world/block.h"
#include "world/game_state.h"
#include "world/world.h"

namespace kelp {
namespace {

namespace fs = std::filesystem;

const std::string kPack = "data/levels/level002.lvl";
const std::string kArt = "data/levels/level002_art.png";

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct Case {
  const char* name;
  bool packed;       // every file of "data/" in "data/data.pak", else loose
  bool damaged;      // 200 bytes in its middle changed, else its entry named away
  const char* said;  // after the picture's name
  const char* notSaid;
};

// The game's data set as the build made it, in `root`, level 2's picture
// changed inside its pack.
void Install(const std::string& root, const Case& c) {
  const fs::path built = KELP_DATA_ROOT;
  fs::copy_file(built / "res.xml", root + "/res.xml");
  fs::copy(built / "screenbranding", root + "/screenbranding", fs::copy_options::recursive);
  std::string file = root + "/" + kPack;
  if (c.packed) {
    PackFiles.Clear();
    for (const auto& e : fs::recursive_directory_iterator(built / "data")) {
      if (!e.is_regular_file()) continue;
      ASSERT_TRUE(TFile::AddFile(e.path().string(), fs::relative(e.path(), built).string()));
    }
    ASSERT_TRUE(TFile::Pack(root + "/data/data.pak"));
    file = root + "/data/data.pak";
  } else {
    fs::copy(built / "data", root + "/data", fs::copy_options::recursive);
  }
  std::string bytes = testenv::ReadFile(file);
  const int64_t pack = c.packed ? pakbytes::Find(bytes, 0, kPack).at : 0;
  const pakbytes::Entry art = pakbytes::Find(bytes, pack, kArt);
  ASSERT_GT(art.size, 200);
  if (c.damaged)
    pakbytes::Damage(bytes, art);
  else
    pakbytes::Rename(bytes, art, "data/levels/level002_gone.png");
  testenv::WriteFile(file, bytes);
}

class LevelPictureFault : public ::testing::Test, protected apptest::WholeProgram {
 protected:
  void SetUp() override { old_cwd = fs::current_path(); }
  void TearDown() override {
    Stop();
    fs::current_path(old_cwd);
  }
  fs::path old_cwd;
};

TEST_F(LevelPictureFault, TheLogSaysMissingOrDamagedOnceAndTheLevelPlaysOn) {
  const Case cases[] = {
      {"damaged in the archive", true, true, " is damaged", " not found"},
      {"missing from the archive", true, false, " not found", " is damaged"},
      {"damaged on disk", false, true, " is damaged", " not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::TempDir program, appdata;
    ASSERT_NO_FATAL_FAILURE(Install(program.path(), c));
    fs::current_path(program.path());
    setenv("APPDATA", appdata.path().c_str(), 1);
    Start(4000);
    AppArguments = {"kelp", "debug", "2"};
    int played = 0;
    FrameProbe = [&](int) {
      if (GameScreen && GameScreen->Visible && ++played >= 150) AppRunning = 0;
    };
    testing::internal::CaptureStderr();
    GameMain();
    testing::internal::GetCapturedStderr();
    FrameProbe = nullptr;

    EXPECT_TRUE(exit_codes.empty());
    EXPECT_GE(played, 150) << "the level was not played";
    EXPECT_TRUE(GameState && GameState->Level == 2);
    EXPECT_FALSE(BlockList.IsEmpty()) << "the level's boxes";
    for (const auto& w : WorldImages) EXPECT_NE(w->path, kArt);
    const std::string log = testenv::ReadFile(appdata / "Kelp/data/log.xml");
    EXPECT_EQ(Count(log, kArt + c.said), 1u) << log;
    EXPECT_EQ(Count(log, kArt + c.notSaid), 0u) << log;
    Stop();
    fs::current_path(old_cwd);
  }
}

}  // namespace
}  // namespace kelp
