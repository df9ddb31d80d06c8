// The real program as a player starts it (the built executable in a process
// of its own, without a display): a data archive that is missing or cannot be
// read whole, and the signals that end it at the menu or under a message box.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/files/pak.h"
#include "frontend/profile.h"
#include "frontend/profile_file.h"
#include "platform/image.h"
#include "test_env.h"

extern char** environ;

namespace kelp {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// One run of the program: started in its own process with its own per-user
// folder and the dummy drivers; its standard output and error go to files.
// With a file-size limit (bytes) it runs as after "ulimit -f": its output
// then reaches the files through pipes, which the limit does not hold.
class Program {
 public:
  Program(const std::string& exe, const std::string& appdata, const std::vector<std::string>& args,
          const std::string& outDir, std::optional<rlim_t> fileLimit = std::nullopt)
      : out_(outDir + "/stdout.txt"), err_(outDir + "/stderr.txt") {
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "APPDATA=" + appdata};
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("SDL_VIDEODRIVER=", 0) != 0 && v.rfind("SDL_AUDIODRIVER=", 0) != 0 && v.rfind("APPDATA=", 0) != 0 &&
          v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0)
        env.push_back(v);
    }
    std::vector<std::string> argv = {exe};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    int pipes[2][2] = {{-1, -1}, {-1, -1}};
    if (fileLimit) {
      for (int i = 0; i < 2; ++i) {
        if (pipe2(pipes[i], O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_adddup2(&files, pipes[i][1], i + 1);
      }
    } else {
      posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // The child takes the limit with it; this process gets its own back at once.
    rlimit own{};
    getrlimit(RLIMIT_FSIZE, &own);
    if (fileLimit) {
      rlimit lowered = own;
      lowered.rlim_cur = *fileLimit;
      setrlimit(RLIMIT_FSIZE, &lowered);
    }
    if (posix_spawn(&pid_, exe.c_str(), &files, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
    setrlimit(RLIMIT_FSIZE, &own);
    posix_spawn_file_actions_destroy(&files);
    if (!fileLimit) return;
    const std::string* names[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
      close(pipes[i][1]);
      drains_.emplace_back([fd = pipes[i][0], path = *names[i]] {
        testenv::WriteFile(path, testenv::ReadUntilClosed(fd));
        close(fd);
      });
    }
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (std::thread& t : drains_) t.join();
  }

  bool Started() const { return pid_ > 0; }
  void Signal(int signal) const { kill(pid_, signal); }

  // Waits until `ready` holds or the program ends; false when it did not come.
  bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit) const {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if (ready()) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) return ready();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The exit code, 128 + the signal for a program killed by one, or -1 when
  // it had not ended within the limit (it is then killed).
  int Wait(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    int status = 0;
    for (;;) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) break;
      if (Clock::now() > end) return -1;  // the destructor kills it
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    for (std::thread& t : drains_) t.join();  // the output is in its files
    drains_.clear();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string Stdout() const { return testenv::ReadFile(out_); }
  std::string Stderr() const { return testenv::ReadFile(err_); }

 private:
  std::string out_, err_;
  pid_t pid_ = -1;
  std::vector<std::thread> drains_;
};

// An installed game whose data lies in its archive: the program, the resource
// list and the splash description beside it, everything else in
// "data/data.pak" (built from a staging folder), but `leftOut`.
void InstallPacked(const std::string& root, const std::string& leftOut) {
  fs::copy_file(KELP_PROGRAM, root + "/kelp");
  fs::permissions(root + "/kelp", fs::perms::owner_all);
  const std::string stage = root + "/stage";
  testenv::WriteFile(stage + "/data/lang/String.dat",
                     testenv::ReadFile(std::string(KELP_DATA_ROOT) + "/data/lang/String.dat"));
  testenv::WritePng(stage + "/data/img/bar.png", 200, 20, 0xFF30C030u);
  testenv::WritePng(stage + "/data/img/box.png", 300, 200, 0xFFF0E0C0u);
  testenv::WritePng(stage + "/data/img/sky.png", 64, 64, 0xFF2878C8u);
  testenv::WritePng(stage + "/data/img/sea.png", 64, 64, 0xFF2050A0u);
  testenv::WriteFile(root + "/res.xml", R"(<list>
<resources id="Init">
  <image id="IMAGE_LOADING_FULL" path="data/img/bar.png"/>
  <image id="IMAGE_LOADING_EMPTY" path="data/img/bar.png"/>
  <image id="IMAGE_GUI_MESSAGE_BOX" path="data/img/box.png"/>
</resources>
<resources id="Menu">
  <image id="IMAGE_SKY" path="data/img/sky.png"/>
  <image id="IMAGE_SEA" path="data/img/sea.png"/>
</resources>
</list>
)");
  testenv::WriteFile(root + "/screenbranding/config.xml", "<splash/>");
  PackFiles.Clear();
  for (const char* name :
       {"data/lang/String.dat", "data/img/bar.png", "data/img/box.png", "data/img/sky.png", "data/img/sea.png"})
    if (leftOut != name) {
      ASSERT_TRUE(TFile::AddFile(stage + "/" + name, name));
    }
  ASSERT_TRUE(TFile::Pack(root + "/data/data.pak"));
  fs::remove_all(stage);
}

// A data archive the game cannot do without: one message that names it, on
// the standard error and in the log, and the program ends with code 2, where
// it once showed a box for each of its files and went on. A single picture
// missing from a whole archive is still only that picture's box (the sky, of
// a scope read ahead on the picture worker while the splash shows).
TEST(ProgramRun, DataArchiveMissingOrUnreadableEndsWithOneMessage) {
  struct Case {
    const char* name;
    const char* leftOut;                                      // a file not packed
    std::function<void(const std::string& pak)> damage;      // done to the archive after packing
    int code;
  };
  const auto cut = [](const std::string& pak) { fs::resize_file(pak, fs::file_size(pak) / 2); };
  const Case cases[] = {
      {"whole", "", nullptr, 0},
      {"one picture not in it", "data/img/sky.png", nullptr, 0},
      {"moved away", "", [](const std::string& pak) { fs::rename(pak, pak + ".away"); }, 2},
      {"empty", "", [](const std::string& pak) { testenv::WriteFile(pak, ""); }, 2},
      {"cut in half", "", cut, 2},
      {"cut to its directory", "", [](const std::string& pak) { fs::resize_file(pak, 4 + 5 * PakEntrySize); }, 2},
      {"random bytes",
       "",
       [](const std::string& pak) {
         std::mt19937 rng(55);
         std::string bytes(fs::file_size(pak), '\0');
         for (char& c : bytes) c = static_cast<char>(rng());
         testenv::WriteFile(pak, bytes);
       },
       2},
      {"a folder in its place", "",
       [](const std::string& pak) {
         fs::remove(pak);
         fs::create_directory(pak);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::TempDir root, appdata;
    InstallPacked(root.path(), c.leftOut);
    const std::string pak = root / "data/data.pak";
    if (c.damage) c.damage(pak);
    Program run(root / "kelp", appdata.path(), {"--headless", "--frames", "20"}, root.path());
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Wait(std::chrono::seconds(60)), c.code);
    const std::string err = run.Stderr();
    const std::string log = testenv::ReadFile(appdata / "Kelp/data/log.xml");
    if (c.code == 0) {
      EXPECT_EQ(Count(err, "cannot start"), 0u) << err;
      // A resource's box, without a display, is a line "Error: <file> not found".
      EXPECT_EQ(Count(err, "Error: "), std::string(c.leftOut).empty() ? 0u : 1u) << err;
      if (*c.leftOut) {
        EXPECT_EQ(Count(err, "Error: " + std::string(c.leftOut) + " not found"), 1u) << err;
      }
      continue;
    }
    EXPECT_EQ(Count(err, "The game's data archive \"data/data.pak\""), 1u) << err;
    EXPECT_EQ(Count(err, "The game cannot start without it"), 1u) << err;
    EXPECT_EQ(Count(err, "Error: "), 0u) << "no box for each of its files:\n" << err;
    EXPECT_EQ(Count(log, "The game cannot start without it"), 1u) << log;
    EXPECT_NE(log.find("</log>"), std::string::npos) << "the log is closed";
  }
}

// The game's own data set installed as a player has it: the program, the
// resource list and the splash description beside it, every file of "data/"
// in "data/data.pak". The archive's entries come back in its order.
std::vector<std::pair<std::string, int64_t>> InstallGamePacked(const std::string& root) {
  const fs::path built = KELP_DATA_ROOT;
  fs::copy_file(KELP_PROGRAM, root + "/kelp");
  fs::permissions(root + "/kelp", fs::perms::owner_all);
  fs::copy_file(built / "res.xml", root + "/res.xml");
  fs::copy(built / "screenbranding", root + "/screenbranding", fs::copy_options::recursive);
  std::vector<std::pair<std::string, int64_t>> entries;
  PackFiles.Clear();
  for (const auto& e : fs::recursive_directory_iterator(built / "data")) {
    if (!e.is_regular_file()) continue;
    const std::string name = fs::relative(e.path(), built).string();
    EXPECT_TRUE(TFile::AddFile(e.path().string(), name)) << name;
    entries.emplace_back(name, static_cast<int64_t>(e.file_size()));
  }
  EXPECT_TRUE(TFile::Pack(root + "/data/data.pak"));
  return entries;
}

void FlipBytes(const std::string& path, const std::vector<int64_t>& at) {
  std::string bytes = testenv::ReadFile(path);
  for (const int64_t i : at) bytes[static_cast<size_t>(i)] = static_cast<char>(~bytes[static_cast<size_t>(i)]);
  testenv::WriteFile(path, bytes);
}

// Damage inside a data archive that stands there whole: bytes changed in its
// files, or a directory that lost entries. One message says the archive is
// damaged and the program ends with code 2 once start-up's reads show it,
// where the game showed a box for each of hundreds of files, each saying
// "not found" of a file that is there. A single damaged picture in a good
// archive keeps its own box, which says so.
TEST(ProgramRun, ADataArchiveDamagedInsideEndsWithOneMessage) {
  const std::string picture = "data/img/gui/loading/bar.png";  // the loading bar, read at every start
  struct Case {
    const char* name;
    std::function<void(const std::string& pak, const std::vector<std::pair<std::string, int64_t>>& entries)> damage;
    int code;
  };
  const Case cases[] = {
      {"whole", nullptr, 0},
      {"one picture's bytes changed",
       [&](const std::string& pak, const std::vector<std::pair<std::string, int64_t>>& entries) {
         int64_t at = 4 + PakEntrySize * static_cast<int64_t>(entries.size());
         for (const auto& [name, size] : entries) {
           if (name == picture) {
             FlipBytes(pak, {at + size / 2, at + size / 2 + 1});
             return;
           }
           at += size;
         }
         ADD_FAILURE() << picture << " is not in the archive";
       },
       0},
      {"2,000 bytes changed past its first 100,000",
       [](const std::string& pak, const std::vector<std::pair<std::string, int64_t>>&) {
         std::mt19937 rng(63);
         const int64_t size = static_cast<int64_t>(fs::file_size(pak));
         std::uniform_int_distribution<int64_t> where(100000, size - 1);
         std::vector<int64_t> at(2000);
         for (int64_t& i : at) i = where(rng);
         FlipBytes(pak, at);
       },
       2},
      {"its entry count lowered",
       [](const std::string& pak, const std::vector<std::pair<std::string, int64_t>>& entries) {
         std::string bytes = testenv::ReadFile(pak);
         const int32_t count = static_cast<int32_t>(entries.size() * 512 / 873);
         for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(static_cast<uint32_t>(count) >> (8 * i));
         testenv::WriteFile(pak, bytes);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::TempDir root, appdata;
    const auto entries = InstallGamePacked(root.path());
    const std::string pak = root / "data/data.pak";
    if (c.damage) c.damage(pak, entries);
    Program run(root / "kelp", appdata.path(), {"--headless", "--frames", "20"}, root.path());
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Wait(std::chrono::seconds(300)), c.code);
    const std::string err = run.Stderr();
    const std::string log = testenv::ReadFile(appdata / "Kelp/data/log.xml");
    if (c.code == 0) {
      EXPECT_EQ(Count(err, "cannot start"), 0u) << err;
      // A box, without a display, is a line "Error: <text>".
      const size_t boxes = Count(err, "Error: ");
      EXPECT_EQ(boxes, Count(err, "Error: " + picture + " is damaged")) << err;
      EXPECT_EQ(boxes > 0, c.damage != nullptr) << err;
      continue;
    }
    EXPECT_EQ(Count(err, "The game's data archive \"data/data.pak\""), 1u) << err;
    EXPECT_EQ(Count(err, "damaged"), 1u) << err;
    EXPECT_EQ(Count(err, "Error: "), 0u) << "no box for each of its files:\n" << err;
    EXPECT_EQ(Count(log, "The game cannot start without it"), 1u) << log;
  }
}

// A file-size limit ("ulimit -f": 0 bytes, or one block of 1,024) fails the
// game's writes as a full disk does, where SIGXFSZ ended the game at its log:
// the game plays on, the save that does not fit is told as for a full disk,
// the log keeps what fits (well formed, its closing tags after the last entry
// that fitted; the rest on the standard error) and its style sheet is written
// whole or not at all.
TEST(ProgramRun, AFileSizeLimitFailsWritesAsAFullDiskAndPlayGoesOn) {
  const struct {
    rlim_t limit;
    bool saveFits;  // the debug start's save of the player (a few hundred bytes)
  } cases[] = {{0, false}, {1024, true}};
  for (const auto& [limit, saveFits] : cases) {
    SCOPED_TRACE("a limit of " + std::to_string(limit) + " bytes");
    testenv::TempDir appdata, out;
    // A player who has played: a debug start moves their progress and saves it.
    TGameData played;
    played.Stage = 3;
    played.Level = 5;
    played.Money = 300;
    const std::string save = ProfileFileBytes("ver. 1.35", "Ann", &played);
    testenv::WriteFile(appdata / "Kelp/Ann.dat", save);
    testenv::WriteFile(appdata / "Kelp/data/user.dat", UserDatBytes("Ann"));
    Program run(KELP_PROGRAM, appdata.path(), {"debug", "2", "--frames", "100"}, out.path(), limit);
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Wait(std::chrono::seconds(120)), 0) << run.Stderr();
    const std::string err = run.Stderr();
    const std::string log = testenv::ReadFile(appdata / "Kelp/data/log.xml");
    if (saveFits) {
      EXPECT_NE(testenv::ReadFile(appdata / "Kelp/Ann.dat"), save) << "the progress moved to level 2 is saved";
    } else {
      EXPECT_NE((log + err).find("Ann.dat could not be saved: the disk is full"), std::string::npos) << err;
      EXPECT_EQ(testenv::ReadFile(appdata / "Kelp/Ann.dat"), save) << "the old save stands";
    }
    EXPECT_LE(log.size(), limit);
    if (limit > 0) {
      EXPECT_TRUE(log.starts_with("<?xml")) << log;
      EXPECT_TRUE(log.ends_with("</log>\r\n")) << log;
    }
    const std::string sheet = appdata / "Kelp/data/log.xsl";
    if (fs::exists(sheet)) {
      EXPECT_TRUE(testenv::ReadFile(sheet).ends_with("</xsl:stylesheet>\n"));
    }
    for (const auto& entry : fs::recursive_directory_iterator(appdata.path()))
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

// SIGTERM, SIGINT and SIGHUP end the game as Quit ends it, at the menu and
// while a message box waits for the player: the exit code is 0, the log is
// closed after Quit's last entry, the per-user files stand whole and no
// unfinished save is left.
TEST(ProgramRun, SignalsEndTheGameAsQuitDoes) {
  const std::string exe = KELP_PROGRAM;  // beside the data the build made
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (const bool box : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + (box ? ", a message box up" : ", at the menu"));
      testenv::TempDir appdata, out;
      const std::string data = appdata / "Kelp/data/";
      // Options that cannot be read: the game says so in a box over the menu.
      if (box) testenv::WriteFile(data + "options.dat", std::string("\x01\xff\x7f garbage", 11));
      Program run(exe, appdata.path(), {"--frames", "100000000"}, out.path());
      ASSERT_TRUE(run.Started());
      const auto log = [&] { return testenv::ReadFile(data + "log.xml"); };
      ASSERT_TRUE(run.WaitFor([&] { return log().find("Main Menu") != std::string::npos; }, std::chrono::seconds(60)))
          << run.Stderr();
      if (box) {
        EXPECT_NE(log().find("options.dat cannot be read whole"), std::string::npos);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the box slides in
      run.Signal(signal);
      EXPECT_EQ(run.Wait(std::chrono::seconds(10)), 0) << run.Stderr();
      const std::string text = log();
      EXPECT_NE(text.find("Total play time"), std::string::npos) << "Quit's way out was taken";
      EXPECT_TRUE(text.ends_with("</log>\r\n")) << text.substr(text.size() > 200 ? text.size() - 200 : 0);
      EXPECT_EQ(fs::file_size(data + "options.dat"), 15u) << "the options stand whole";
      for (const auto& entry : fs::recursive_directory_iterator(appdata.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
  }
}

}  // namespace
}  // namespace kelp
