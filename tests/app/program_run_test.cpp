// The real program as a player starts it (the built executable in a process
// of its own, without a display): a data archive that is missing or cannot be
// read whole, and the signals that end it at the menu or under a message box.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/files/pak.h"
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
class Program {
 public:
  Program(const std::string& exe, const std::string& appdata, const std::vector<std::string>& args,
          const std::string& outDir)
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
    posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, exe.c_str(), &files, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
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
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string Stdout() const { return testenv::ReadFile(out_); }
  std::string Stderr() const { return testenv::ReadFile(err_); }

 private:
  std::string out_, err_;
  pid_t pid_ = -1;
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
