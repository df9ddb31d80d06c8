// Every per-user file against every kind of damage, through the game's own
// start-up: the game starts, the damaged file is kept aside and the player
// told in words that say so, nothing else in the per-user folder changes,
// and a file that a link points to is never touched.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "alloc_limit.h"
#include "app/frame_loop.h"
#include "app/startup.h"
#include "app_test_env.h"
#include "framework/files/language.h"
#include "framework/ui/message_box.h"
#include "framework/ui/widget.h"
#include "frontend/level_record.h"
#include "frontend/main_menu.h"
#include "frontend/options.h"
#include "frontend/profile.h"
#include "frontend/profile_file.h"
#include "frontend/save_notice.h"
#include "frontend/scores.h"
#include "platform/events.h"
#include "platform/image.h"
#include "platform/stream.h"
#include "test_env.h"

namespace kelp {
namespace {

namespace fs = std::filesystem;

// A small data set: the game's own string table (the notices' words), a
// resource list with the loading bar, the message box and the menu's sky.
void WriteGameData(const testenv::TempDir& dir) {
  testenv::WriteFile(dir / "data/lang/String.dat",
                     testenv::ReadFile(std::string(KELP_DATA_ROOT) + "/data/lang/String.dat"));
  testenv::WritePng(dir / "data/img/bar.png", 200, 20, 0xFF30C030u);
  testenv::WritePng(dir / "data/img/box.png", 300, 200, 0xFFF0E0C0u);
  testenv::WritePng(dir / "data/img/sky.png", 64, 64, 0xFF2878C8u);
  testenv::WriteFile(dir / "res.xml", R"(<list>
<resources id="Init">
  <image id="IMAGE_LOADING_FULL" path="data/img/bar.png"/>
  <image id="IMAGE_LOADING_EMPTY" path="data/img/bar.png"/>
  <image id="IMAGE_GUI_MESSAGE_BOX" path="data/img/box.png"/>
</resources>
<resources id="Menu">
  <image id="IMAGE_SKY" path="data/img/sky.png"/>
</resources>
</list>
)");
  testenv::WriteFile(dir / "screenbranding/config.xml", "<splash/>");
}

std::string Le32(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

// Sound files of each kind, as the game writes them.
std::string GoodProfile() {
  TGameData d;
  d.Stage = 3;
  d.Level = 5;
  d.Island = 1;
  d.Scores = 4200;
  d.Money = 300;
  d.DayTime = 2;
  return ProfileFileBytes("ver. 1.35", "Ann", &d);
}
std::string GoodScores() {
  for (int r = 0; r < 8; ++r)
    for (int m = 0; m < 2; ++m) {
      HighScores[r][m][0] = "Row" + std::to_string(r);
      HighScores[r][m][1] = std::to_string(900 - 100 * r);
    }
  platform::MemoryStream s;
  TScores::WriteScores(s);
  return std::string(s.Data().begin(), s.Data().end());
}
std::string GoodRecords() {
  std::string out;  // five records: half of it is no whole number of them
  for (int level = 1; level <= 3; ++level)
    for (int mode = 0; mode < (level < 3 ? 2 : 1); ++mode) {
      out += std::string{static_cast<char>(level), static_cast<char>(mode)};
      for (const std::string name : {"Ann", "Bo", "Cy"})
        out += static_cast<char>(name.size()) + name + Le32(1000 * level);
    }
  return out;
}

struct UserFile {
  const char* name;
  std::string rel;  // under the application-data root
  std::function<std::string()> good;
  size_t largest;   // the largest such file the game writes
  SaveNoticeText notice;
  bool emptyIsSound;     // an empty file is one the game writes itself
  const char* replaced;  // what stands at the path after the run: "" nothing, "defaults", "same"
};

const UserFile kFiles[] = {
    {"a player's save", "Kelp/Ann.dat", GoodProfile, static_cast<size_t>(MaxProfileFileSize), NOTICE_DAMAGED_SAVE, false,
     ""},
    {"user.dat", "Kelp/data/user.dat", [] { return UserDatBytes("Ann"); }, 256, NOTICE_DAMAGED_USER, false, ""},
    {"options.dat", "Kelp/data/options.dat", [] { return OptionsBytes(0.25f, 0.75f, 0.5f, 0, 1, 0); }, 15,
     NOTICE_DAMAGED_OPTIONS, false, "defaults"},
    {"scores.dat", "Kelp/data/scores.dat", GoodScores, MaxScoresFileSize, NOTICE_DAMAGED_SCORES, false, "defaults"},
    {"records.dat", "Kelp/data/records.dat", GoodRecords, MaxRecordsFileSize, NOTICE_DAMAGED_RECORDS, true, ""},
};

enum Damage { EMPTY, HALF, RANDOM, TOO_LARGE, FOLDER, LINK_OUTSIDE };
const char* const kDamageNames[] = {"empty", "cut in half", "random bytes", "too large", "a folder",
                                    "a link to a file outside"};

// What stands in the folder, path by path: a file's bytes, a link's target, a folder.
std::map<std::string, std::string> Look(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = it->path().lexically_relative(root).string();
    if (it->is_symlink())
      out[rel] = "link to " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      out[rel] = "folder";
    else if (fs::file_size(it->path()) > (64u << 20))
      out[rel] = "a file of " + std::to_string(fs::file_size(it->path())) + " bytes";
    else
      out[rel] = testenv::ReadFile(it->path());
  }
  return out;
}

// What the game itself rewrites at every start: the log, its style sheet, the lock.
bool StartupOwn(const std::string& rel) {
  const std::string name = fs::path(rel).filename().string();
  return name == "log.xml" || name == "log.xsl" || name.ends_with(".lock");
}

class UserFiles : public ::testing::Test, protected apptest::WholeProgram {
 protected:
  void SetUp() override {
    WriteGameData(program);
    old_cwd = fs::current_path();
    fs::current_path(program.path());
  }
  void TearDown() override { fs::current_path(old_cwd); }

  // One start of the game on the folder: the message boxes standing at the
  // end, and the words of `notice` in the game's string table.
  std::vector<std::string> Run(const std::string& appdata, SaveNoticeText notice, std::string& words) {
    setenv("APPDATA", appdata.c_str(), 1);
    exit_codes.clear();
    Start(120);
    std::vector<std::string> boxes;
    FrameProbe = [&](int pass) {
      if (pass == 60) ShowScores();  // the player looks at the high scores
      if (pass != 119) return;
      words = GameTexts[notice];
      for (const Ref<TWidget>& w : WidgetManager->WidgetsList)
        if (const auto box = std::dynamic_pointer_cast<TMessageBox>(w)) boxes.push_back(box->Text);
    };
    GameMain();
    FrameProbe = nullptr;
    EXPECT_EQ(exit_codes, std::vector<int>{0}) << "ended by the frame limit, not before";
    Stop();
    return boxes;
  }

  testenv::TempDir program;
  fs::path old_cwd;
};

TEST_F(UserFiles, EachDamagedFileIsKeptAsideToldAndNothingElseChanges) {
  // Start-up runs under a 64 MiB limit on any single allocation: a 2 GB
  // sparse records.dat among them.
  const bool limited = testenv::AllocationLimit::Available();
  const std::string precious = "root:x:0:0:root:/root:/bin/bash\n";
  for (const UserFile& file : kFiles) {
    for (const Damage damage : {EMPTY, HALF, RANDOM, TOO_LARGE, FOLDER, LINK_OUTSIDE}) {
      SCOPED_TRACE(std::string(file.name) + ", " + kDamageNames[damage]);
      testenv::TempDir root, outside;
      for (const UserFile& f : kFiles) testenv::WriteFile(root / f.rel, f.good());
      const std::string path = root / file.rel, victim = outside / "passwd";
      testenv::WriteFile(victim, precious);
      const std::string good = file.good();
      std::string bytes;
      switch (damage) {
        case EMPTY:
          testenv::WriteFile(path, "");
          break;
        case HALF:
          testenv::WriteFile(path, good.substr(0, good.size() / 2));
          break;
        case RANDOM: {
          std::mt19937 rng(4241);
          bytes.resize(good.size());
          for (char& c : bytes) c = static_cast<char>(rng());
          testenv::WriteFile(path, bytes);
          break;
        }
        case TOO_LARGE:
          testenv::WriteFile(path, good);
          // records.dat: 2 GB, sparse; the others one byte past their largest.
          fs::resize_file(path, file.notice == NOTICE_DAMAGED_RECORDS ? uint64_t{2} << 30 : file.largest + 1);
          break;
        case FOLDER:
          fs::remove(path);
          testenv::WriteFile(path + "/inside.txt", "someone's");
          break;
        case LINK_OUTSIDE:
          fs::remove(path);
          ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
          break;
      }
      const auto before = Look(root.path());
      std::vector<std::string> boxes;
      std::string words;
      {
        testenv::AllocationLimit limit(64u << 20);
        boxes = Run(root.path(), file.notice, words);
        if (limited) EXPECT_EQ(limit.Refused(), 0) << limit.Largest();
      }
      const auto after = Look(root.path());
      EXPECT_EQ(testenv::ReadFile(victim), precious) << "what a link points to is untouched";

      const std::string rel = file.rel, aside = rel + ".damaged";
      const bool sound = damage == EMPTY && file.emptyIsSound;
      for (const auto& [name, was] : before) {
        if (StartupOwn(name) || name.rfind(rel, 0) == 0) continue;
        EXPECT_EQ(after.count(name) ? after.at(name) : "(gone)", was) << name << " changed";
      }
      for (const auto& [name, now] : after)
        if (!before.count(name) && !StartupOwn(name) && name.rfind(rel, 0) != 0) ADD_FAILURE() << name << " appeared";
      if (sound) {
        EXPECT_EQ(after.at(rel), "") << "an empty records.dat is one the game writes";
        EXPECT_FALSE(after.count(aside));
        continue;
      }
      // Kept aside as it was: the bytes, the folder with what it holds, the link itself.
      ASSERT_TRUE(after.count(aside)) << "nothing at " << aside;
      EXPECT_EQ(after.at(aside), before.at(rel));
      if (damage == FOLDER) EXPECT_EQ(after.at(aside + "/inside.txt"), "someone's");
      const std::string replaced = file.replaced;
      if (replaced.empty()) {
        EXPECT_FALSE(after.count(rel)) << "nothing is written in its place";
      } else {
        ASSERT_TRUE(after.count(rel));
        if (file.notice == NOTICE_DAMAGED_OPTIONS) EXPECT_EQ(after.at(rel), OptionsBytes(0.8f, 0.5f, 0.5f, 1, 1, 0));
        if (file.notice == NOTICE_DAMAGED_SCORES) {
          const auto table = platform::OpenMemory(after.at(rel));
          EXPECT_TRUE(TScores::ReadScores(*table)) << "a whole default table";
          EXPECT_EQ(HighScores[0][0][1], "1000");
        }
      }
      // Told once, in the words of its notice, with the name it is kept under.
      ASSERT_FALSE(words.empty());
      int told = 0;
      for (const std::string& text : boxes)
        if (text.find(words) != std::string::npos) {
          ++told;
          EXPECT_NE(text.find(fs::path(aside).filename().string()), std::string::npos) << text;
        }
      EXPECT_EQ(told, 1) << "boxes: " << boxes.size();
      const std::string log = testenv::ReadFile(root / "Kelp/data/log.xml");
      EXPECT_NE(log.find(fs::path(rel).filename().string() + " cannot be read whole"), std::string::npos) << log;
    }
  }
}

// A per-user folder that takes no saves (read-only, or the disk full): the
// player is told once, in the game's own box, what is not kept and why;
// however many saves fail after it, no second box comes.
TEST_F(UserFiles, ASaveThatCannotBeWrittenIsToldOnce) {
  enum class Fault { ReadOnly, DiskFull };
  struct Case {
    const char* name;
    Fault fault;
    const char* what;  // the first save that fails
    const char* why;
  };
  const Case cases[] = {
      // Start-up keeps the level records first.
      {"read-only folder", Fault::ReadOnly, "the level records (records.dat)", "the save folder is read-only"},
      // The options are written at start-up when there are none: that save fails first.
      {"disk full", Fault::DiskFull, "your options (options.dat)", "the disk is full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::TempDir root;
    if (c.fault == Fault::ReadOnly)
      for (const UserFile& f : kFiles) testenv::WriteFile(root / f.rel, f.good());
    const auto before = Look(root.path());
    if (c.fault == Fault::ReadOnly)
      for (const char* dir : {"Kelp/data", "Kelp"}) chmod((root / dir).c_str(), 0555);
    int pipeFds[2];  // the boxes seen; a file would be held to the size limit too
    ASSERT_EQ(pipe(pipeFds), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      close(pipeFds[0]);
      // Root writes into read-only folders unless it gives that up.
      if (c.fault == Fault::ReadOnly && !testenv::DropRootsFileOverride()) _exit(99);
      if (c.fault == Fault::DiskFull) {
        // GameMain leaves the process ignoring SIGXFSZ: the writes fail as on a full disk.
        const rlimit lim{8, 8};
        setrlimit(RLIMIT_FSIZE, &lim);
      }
      setenv("APPDATA", root.path().c_str(), 1);
      Start(120);
      std::string seen;
      FrameProbe = [&](int pass) {
        if (pass == 40) {
          // The player's play is kept twice over: the scores, then the level records.
          TScores::WriteScores();
          TLevelRecord::Save();
        }
        if (pass == 80) TScores::WriteScores();
        if (pass != 119) return;
        for (const Ref<TWidget>& w : WidgetManager->WidgetsList)
          if (const auto box = std::dynamic_pointer_cast<TMessageBox>(w)) seen += box->Text + "\n--\n";
      };
      GameMain();
      FrameProbe = nullptr;
      const bool written = write(pipeFds[1], seen.data(), seen.size()) == static_cast<ssize_t>(seen.size());
      _exit(written ? 0 : 98);
    }
    close(pipeFds[1]);
    const std::string boxes = testenv::ReadUntilClosed(pipeFds[0]);
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (const char* dir : {"Kelp/data", "Kelp"}) chmod((root / dir).c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string words = testenv::ReadFile(std::string(KELP_DATA_ROOT) + "/data/lang/String.dat");
    const std::string notice = "Your progress cannot be saved";
    ASSERT_NE(words.find(notice), std::string::npos);
    size_t told = 0;
    for (size_t at = boxes.find(notice); at != std::string::npos; at = boxes.find(notice, at + 1)) ++told;
    EXPECT_EQ(told, 1u) << boxes;
    EXPECT_NE(boxes.find(std::string(c.what) + ": " + c.why), std::string::npos) << boxes;
    if (c.fault == Fault::ReadOnly) {
      const auto after = Look(root.path());
      for (const auto& [name, was] : before)
        EXPECT_EQ(after.count(name) ? after.at(name) : "(gone)", was) << name << " changed";
    }
  }
}

// A player starts the game and quits from the menu, again and again. What
// the game wrote itself (an empty records.dat when no level was played, the
// high scores, the options) is read back whole by the next start and
// replaced by the next save: nothing piles up beside it.
TEST_F(UserFiles, WhatTheGameWroteIsReadBackWholeStartAfterStart) {
  testenv::TempDir root;
  testenv::WriteFile(root / "Kelp/Ann.dat", GoodProfile());
  testenv::WriteFile(root / "Kelp/data/user.dat", UserDatBytes("Ann"));
  const std::vector<std::string> kept = {"Kelp",
                                         "Kelp/Ann.dat",
                                         "Kelp/data",
                                         "Kelp/data/options.dat",
                                         "Kelp/data/records.dat",
                                         "Kelp/data/scores.dat",
                                         "Kelp/data/user.dat"};
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    setenv("APPDATA", root.path().c_str(), 1);
    exit_codes.clear();
    Start(200);
    FrameProbe = [](int pass) {
      if (pass == 60) platform::InjectAppEvent(platform::AppEvent::CloseRequest);
    };
    GameMain();
    FrameProbe = nullptr;
    EXPECT_EQ(exit_codes, std::vector<int>{0}) << "quit through the exit";
    Stop();
    std::vector<std::string> names;
    for (const auto& [name, bytes] : Look(root.path()))
      if (!StartupOwn(name)) names.push_back(name);
    EXPECT_EQ(names, kept);
    EXPECT_EQ(testenv::ReadFile(root / "Kelp/data/records.dat"), "") << "no level was played";
  }
}

}  // namespace
}  // namespace kelp
