// Every tool's command line, each tool run as a child process: --help prints
// the usage on the standard output and exits 0, an option the tool does not
// know is refused on the standard error with a non-zero code, and neither
// does any of the tool's work, even with the operands that make it work:
// nothing is written, nothing played. docs/tools.md shows each help as the
// tool prints it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "test_env.h"

namespace fs = std::filesystem;

namespace {

const std::string kBuild = KELP_BUILD_ROOT;
const std::string kSource = KELP_SOURCE_ROOT;

// A tool and operands that set it to work, writing into "{out}" (the
// folder the test watches). The bot and the soak play in the build folder.
struct Tool {
  const char* name;
  std::vector<std::string> command;  // the program, and an interpreter before it for a script
  std::vector<std::string> work;
  bool in_build = false;
};

const std::vector<Tool>& Tools() {
  static const std::vector<Tool> tools = {
      {"kelp_bot", {KELP_TOOL_KELP_BOT}, {"--levels", "2", "--seeds", "1", "--report", "{out}/report.md"}, true},
      {"soak", {KELP_TOOL_SOAK}, {"--frames", "50", "--work", "{out}/work"}, true},
      {"level_tool", {KELP_TOOL_LEVEL_TOOL}, {"stage", kSource + "/levels/level002", "{out}/staged"}},
      {"render_level", {KELP_TOOL_RENDER_LEVEL}, {kBuild, "2", "1", "{out}/level.png"}},
      {"level_thumbs", {KELP_TOOL_LEVEL_THUMBS}, {kBuild, "{out}"}},
      {"render_village", {KELP_TOOL_RENDER_VILLAGE}, {kBuild, "1", "1", "0", "1", "{out}/village.png"}},
      {"pak_tool", {KELP_TOOL_PAK_TOOL}, {"build", kSource + "/levels/level002", "{out}/level.pak"}},
      {"contact_sheet",
       {KELP_TOOL_CONTACT_SHEET},
       {"--manifest", kBuild + "/data-gen/art_manifest.tsv", "--root", kBuild, "--out", "{out}/sheet.png"}},
      {"gen_art",
       {KELP_TOOL_GEN_ART},
       {"--out", "{out}", "--manifest", "{out}/art.tsv", "--villages", kSource + "/villages"}},
      {"gen_audio", {KELP_TOOL_GEN_AUDIO}, {"{out}", "{out}/sounds.tsv"}},
      {"gen_music", {KELP_TOOL_GEN_MUSIC}, {"{out}", "{out}/music.tsv"}},
      {"gen_effects", {KELP_TOOL_GEN_EFFECTS}, {"{out}", "{out}/effects.tsv"}},
      {"gen_fonts", {KELP_TOOL_GEN_FONTS}, {KELP_DEJAVU, "{out}", "{out}/fonts.tsv"}},
      {"gen_nodes", {KELP_TOOL_GEN_NODES}, {kSource + "/villages/desert/nodes1.txt", "{out}/nodes.dat"}},
      {"gen_res",
       {KELP_TOOL_GEN_RES},
       {"{out}", kSource + "/tools/gen_res/scopes.tsv", kBuild + "/data-gen/art_manifest.tsv",
        kBuild + "/data-gen/fonts_manifest.tsv", kBuild + "/data-gen/audio_manifest.tsv",
        kBuild + "/data-gen/effects_manifest.tsv"}},
      {"campaign.py", {"python3", kSource + "/tools/levels/campaign.py"}, {"{out}"}},
      {"difficulty_table.py",
       {"python3", kSource + "/tools/bot/difficulty_table.py"},
       {"--levels-root", kSource + "/levels", kSource + "/docs/campaign-report.md"}},
  };
  return tools;
}

struct Ran {
  int status = -1;  // the wait status; -1 when it had to be killed (at work, or hung)
  std::string out, err;
};

std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().string());
  return names;
}

// Only a hang meets this: no tool's usage, nor the soak's few frames, comes
// near it on the slowest machine. A tool at work is told by what it writes.
constexpr auto kHung = std::chrono::minutes(15);

// Runs the command in `cwd` with its standard output and error kept in
// `scratch` until it ends, or until `atWork` (asked of what it has printed
// so far) says it is doing its work: then it is killed with every process
// it started, and so is a hung one.
Ran RunTool(const std::vector<std::string>& command, const std::string& cwd, const std::string& scratch,
            const std::function<bool(const std::string& out)>& atWork = nullptr) {
  const std::string out = scratch + "/out.txt", err = scratch + "/err.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(o, 1);
    dup2(e, 2);
    // The game, should a tool start it, keeps its files in the scratch folder.
    setenv("APPDATA", (scratch + "/appdata").c_str(), 1);
    setenv("COLUMNS", "80", 1);  // the scripts' help is wrapped to the terminal
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  Ran ran;
  const auto bound = std::chrono::steady_clock::now() + kHung;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ran.status = status;
      break;
    }
    if ((atWork && atWork(testenv::ReadFile(out))) || std::chrono::steady_clock::now() > bound) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ran.out = testenv::ReadFile(out);
  ran.err = testenv::ReadFile(err);
  return ran;
}

// The tool's command with `args` ("{out}" standing for `out`).
std::vector<std::string> Command(const Tool& tool, const std::vector<std::string>& args, const std::string& out) {
  std::vector<std::string> command = tool.command;
  for (std::string a : args) {
    if (const size_t at = a.find("{out}"); at != std::string::npos) a.replace(at, 5, out);
    command.push_back(a);
  }
  return command;
}

std::vector<std::string> Plus(std::vector<std::string> args, const std::string& more) {
  args.push_back(more);
  return args;
}

// What a tool at work shows: files in the folder it was to write into, or
// printed output other than the usage (with no usage expected, any output).
std::function<bool(const std::string&)> AtWork(const std::string& folder, const std::string& usage) {
  return [folder, usage](const std::string& out) {
    const bool other = out.size() <= usage.size() ? usage.compare(0, out.size(), out) != 0
                                                  : usage.empty() || out.compare(0, usage.size(), usage) != 0;
    return other || !Listing(folder).empty();
  };
}

TEST(ToolCommandLine, HelpPrintsTheUsageAndDoesNoWork) {
  for (const Tool& tool : Tools()) {
    for (const auto& args : {std::vector<std::string>{"--help"}, Plus(tool.work, "--help")}) {
      testenv::TempDir out, scratch;
      const std::vector<std::string> command = Command(tool, args, out.path());
      SCOPED_TRACE(std::string(tool.name) + " " + command.back());
      const std::string usage = std::string("usage: ") + tool.name;
      const Ran ran =
          RunTool(command, tool.in_build ? kBuild : out.path(), scratch.path(), AtWork(out.path(), usage));
      ASSERT_NE(ran.status, -1) << "at work, or hung\n" << ran.out << ran.err;
      EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0) << ran.status << "\n" << ran.err;
      EXPECT_EQ(ran.out.rfind(usage, 0), 0u) << ran.out;
      EXPECT_EQ(ran.err, "");
      EXPECT_TRUE(Listing(out.path()).empty()) << "it wrote files";
    }
  }
}

TEST(ToolCommandLine, AnUnknownOptionIsRefusedBeforeAnyWork) {
  for (const Tool& tool : Tools()) {
    testenv::TempDir out, scratch;
    const std::vector<std::string> command = Command(tool, Plus(tool.work, "--no-such-option"), out.path());
    SCOPED_TRACE(tool.name);
    const Ran ran = RunTool(command, tool.in_build ? kBuild : out.path(), scratch.path(), AtWork(out.path(), ""));
    ASSERT_NE(ran.status, -1) << "at work, or hung\n" << ran.out << ran.err;
    EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) != 0) << ran.status;
    EXPECT_NE(ran.err.find("--no-such-option"), std::string::npos) << ran.err;
    EXPECT_EQ(ran.out, "");
    EXPECT_TRUE(Listing(out.path()).empty()) << "it wrote files";
  }
}

// A refused option that has been given a value, and a value missing at the
// end: the shared reader's other refusals.
TEST(ToolCommandLine, AValueWhereNoneBelongsOrNoneWhereOneDoesIsRefused) {
  const struct {
    std::vector<std::string> command;
    const char* says;
  } cases[] = {
      {{KELP_TOOL_SOAK, "--frames"}, "--frames wants a value"},
      {{KELP_TOOL_KELP_BOT, "--levels", "2", "--report"}, "--report wants a value"},
      {{KELP_TOOL_RENDER_LEVEL, "--statics=yes", kBuild, "2", "1", "x.png"}, "--statics takes no value"},
      {{KELP_TOOL_SOAK, "-x"}, "unknown option -x"},
      {{KELP_TOOL_SOAK, "stray"}, "takes no operands"},
  };
  for (const auto& c : cases) {
    testenv::TempDir out, scratch;
    SCOPED_TRACE(c.command[1]);
    const Ran ran = RunTool(c.command, out.path(), scratch.path());
    ASSERT_NE(ran.status, -1) << "hung";
    EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 2) << ran.status;
    EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
    EXPECT_TRUE(Listing(out.path()).empty()) << "it wrote files";
  }
}

TEST(ToolCommandLine, TheToolsPageShowsEachHelpAsPrinted) {
  const std::string page = testenv::ReadFile(kSource + "/docs/tools.md");
  ASSERT_FALSE(page.empty());
  for (const Tool& tool : Tools()) {
    testenv::TempDir out, scratch;
    SCOPED_TRACE(tool.name);
    const Ran ran = RunTool(Command(tool, {"--help"}, out.path()), out.path(), scratch.path());
    ASSERT_FALSE(ran.out.empty());
    EXPECT_NE(page.find(ran.out), std::string::npos) << "docs/tools.md lacks this help as printed:\n" << ran.out;
  }
}

// The soak's own work folder goes when the soak passed and stays for a look
// when it failed (a short run cannot reach every screen).
TEST(Soak, AFreshWorkFolderGoesWhenTheSoakPassesAndStaysWhenItFails) {
  const struct {
    std::vector<std::string> args;
    bool passes;
  } cases[] = {{{"--frames", "40"}, true}, {{"--frames", "40", "--every-screen"}, false}};
  for (const auto& c : cases) {
    testenv::TempDir tmp, scratch;
    SCOPED_TRACE(c.passes ? "passes" : "fails");
    std::vector<std::string> command = {KELP_TOOL_SOAK};
    command.insert(command.end(), c.args.begin(), c.args.end());
    setenv("TMPDIR", tmp.path().c_str(), 1);
    const Ran ran = RunTool(command, kBuild, scratch.path());
    unsetenv("TMPDIR");
    ASSERT_NE(ran.status, -1) << "hung\n" << ran.out << ran.err;
    ASSERT_TRUE(WIFEXITED(ran.status)) << ran.status;
    EXPECT_EQ(WEXITSTATUS(ran.status), c.passes ? 0 : 1) << ran.out << ran.err;
    const std::set<std::string> left = Listing(tmp.path());
    if (c.passes) {
      EXPECT_TRUE(left.empty()) << "left: " << (left.empty() ? "" : *left.begin());
      EXPECT_NE(ran.out.find("(removed: the soak passed)"), std::string::npos) << ran.out;
    } else {
      EXPECT_NE(ran.out.find("work folder " + tmp.path() + "/kelp-soak-"), std::string::npos) << ran.out;
      EXPECT_FALSE(left.empty());
    }
  }
}

}  // namespace
