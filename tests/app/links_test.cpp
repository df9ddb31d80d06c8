// The start-up check: after the game's own linking (the function GameMain
// calls) every hook in src/ is filled, but for the few named below that the
// game leaves idle, each with its reason. The tables list every field of
// every link struct (a size check fails the build when a field is added and
// not listed), and a scan of the headers fails the test when a hook is
// declared anywhere in src/ that no table names.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/links.h"
#include "framework/core/debug_output.h"
#include "framework/core/startup_settings.h"
#include "framework/files/log.h"
#include "framework/media/resources.h"
#include "framework/media/sound.h"
#include "framework/media/visuals.h"
#include "framework/ui/controls.h"
#include "framework/ui/input_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/widget.h"
#include "frontend/main_menu.h"
#include "frontend/menu_links.h"
#include "frontend/profile.h"
#include "physics/effects_hook.h"
#include "play/dialog_printer.h"
#include "play/game.h"
#include "play/tutorial.h"
#include "platform/files.h"
#include "reset_rooms.h"
#include "test_env.h"
#include "village/story_links.h"
#include "world/level.h"

namespace kelp {
namespace {

// One field of a link struct: its name and whether it is filled.
template <class S>
struct Field {
  // The hook's name exactly as declared in its struct, made by stringizing in KELP_FIELD so it
  // compares with the header scan's "Struct::field" names.
  const char* name;
  // A plain function pointer, so the table can stay constexpr; it reports whether the field
  // converts to true, which for a std::function field means it holds a target.
  bool (*filled)(const S&);
};
// The lambda captures nothing, so it converts to the bool (*)(const S&) that Field holds; #f puts
// the field's own spelling into the table.
#define KELP_FIELD(S, f) \
  Field<S> { #f, [](const S& s) { return static_cast<bool>(s.f); } }

// A struct's table covers it when the struct is exactly its listed hooks.
template <class S, size_t N>
constexpr bool Covers(const std::array<Field<S>, N>&) {
  // Holds only while every field of S is a std::function of the same size as
  // std::function<void()>. For example, three listed fields need sizeof(S) == 3 *
  // sizeof(std::function<void()>); an unlisted field grows S and the static_assert below stops the
  // build.
  return sizeof(S) == N * sizeof(std::function<void()>);
}

// Class template argument deduction makes this std::array<Field<TGameLinks>, 17>, so the count
// that Covers compares against is the number of entries written here.
constexpr std::array kGameLinks = {
    KELP_FIELD(TGameLinks, GetSkill),     KELP_FIELD(TGameLinks, SetSkill),      KELP_FIELD(TGameLinks, ShowOptions),
    KELP_FIELD(TGameLinks, ShowHelp),     KELP_FIELD(TGameLinks, ShowMainMenu),  KELP_FIELD(TGameLinks, ShowVillage),
    KELP_FIELD(TGameLinks, ShowMainMenuWithNotice),
    KELP_FIELD(TGameLinks, DecodeVillageAhead), KELP_FIELD(TGameLinks, PrepareVillageAhead),
    KELP_FIELD(TGameLinks, LetGoVillageAhead),
    KELP_FIELD(TGameLinks, ReloadProfile), KELP_FIELD(TGameLinks, AddScore),     KELP_FIELD(TGameLinks, RecordLevel),
    KELP_FIELD(TGameLinks, SkipsLeft),    KELP_FIELD(TGameLinks, UseSkip),       KELP_FIELD(TGameLinks, RestartSave),
    KELP_FIELD(TGameLinks, ShowCredits),
};
// Checked at compile time, so a missing entry stops the build rather than failing a test run.
static_assert(Covers(kGameLinks), "a field of TGameLinks is missing from its table");

constexpr std::array kLevelLinks = {
    KELP_FIELD(TLevelLinks, LoadVillage),       KELP_FIELD(TLevelLinks, SetPanels),
    KELP_FIELD(TLevelLinks, ProfileProgress),   KELP_FIELD(TLevelLinks, EndLevelSelect),
    KELP_FIELD(TLevelLinks, ShowVillage),
    KELP_FIELD(TLevelLinks, DrawInterface),     KELP_FIELD(TLevelLinks, DrawBackdrop),
    KELP_FIELD(TLevelLinks, SetBackground),     KELP_FIELD(TLevelLinks, UpdateThermometer),
    KELP_FIELD(TLevelLinks, DrawThermometer),   KELP_FIELD(TLevelLinks, GoalPercent),
    KELP_FIELD(TLevelLinks, RedLineMarker),     KELP_FIELD(TLevelLinks, InitLevelFrame),
    KELP_FIELD(TLevelLinks, MakeGaugeBubbles),  KELP_FIELD(TLevelLinks, DropGaugeBubbles),
};
static_assert(Covers(kLevelLinks), "a field of TLevelLinks is missing from its table");

constexpr std::array kVillageSaveLinks = {
    KELP_FIELD(TVillageSaveLinks, Save),
    KELP_FIELD(TVillageSaveLinks, Load),
    KELP_FIELD(TVillageSaveLinks, Erase),
};
static_assert(Covers(kVillageSaveLinks), "a field of TVillageSaveLinks is missing from its table");

constexpr std::array kVillageStory = {
    KELP_FIELD(TVillageStoryLinks, OpenDialog),     KELP_FIELD(TVillageStoryLinks, TutorialHintId),
    KELP_FIELD(TVillageStoryLinks, ShowTutorialHint), KELP_FIELD(TVillageStoryLinks, CreateZeppelin),
    KELP_FIELD(TVillageStoryLinks, CampFireState),  KELP_FIELD(TVillageStoryLinks, SetCampFireState),
    KELP_FIELD(TVillageStoryLinks, EndCampFire),    KELP_FIELD(TVillageStoryLinks, ClearDialogs),
    KELP_FIELD(TVillageStoryLinks, SavedStage),     KELP_FIELD(TVillageStoryLinks, RestoreSaved),
    KELP_FIELD(TVillageStoryLinks, SaveProfile),    KELP_FIELD(TVillageStoryLinks, RunStageScript),
    KELP_FIELD(TVillageStoryLinks, SetGameCompleted),
};
static_assert(Covers(kVillageStory), "a field of TVillageStoryLinks is missing from its table");

constexpr std::array kMenuLinks = {
    KELP_FIELD(TMenuLinks, RebuildGreeting),
    KELP_FIELD(TMenuLinks, SetUserInput),
    KELP_FIELD(TMenuLinks, ShowCredits),
};
static_assert(Covers(kMenuLinks), "a field of TMenuLinks is missing from its table");

constexpr std::array kPhysicsEffects = {
    KELP_FIELD(PhysicsEffectHooks, SpawnDust),
};
static_assert(Covers(kPhysicsEffects), "a field of PhysicsEffectHooks is missing from its table");

constexpr std::array kVisualsHooks = {
    KELP_FIELD(TVisualsHooks, UpdateLights), KELP_FIELD(TVisualsHooks, UpdateElectro),
    KELP_FIELD(TVisualsHooks, DrawLights),   KELP_FIELD(TVisualsHooks, ClearElectro),
    KELP_FIELD(TVisualsHooks, ClearLights),
};
static_assert(Covers(kVisualsHooks), "a field of TVisualsHooks is missing from its table");

#undef KELP_FIELD

// A hook by the name it is declared with (Struct::field for a field), and
// whether the game's linking filled it.
struct Hook {
  std::string name;
  bool filled;
};

// Flattens one table into named results, reading each field of the live `links` object as it
// stands at the time of the call.
template <class S, size_t N>
void AddTable(std::vector<Hook>& out, const char* structName, const std::array<Field<S>, N>& table, const S& links) {
  for (const Field<S>& f : table) out.push_back({std::string(structName) + "::" + f.name, f.filled(links)});
}

// This hook can only be read through its setter, which returns the previous hook. It is swapped
// out for nullptr and moved back, so the check leaves the game's link as it found it.
bool SaveFailureFilled() {
  // Between this line and the one that moves it back, no save failure reaches anyone.
  platform::SaveFailureHook hook = platform::SetSaveFailureHook(nullptr);
  const bool filled = static_cast<bool>(hook);
  platform::SetSaveFailureHook(std::move(hook));
  return filled;
}

// The same swap as for the save failure hook, but the hook is copied, so it can still be put back
// and then tested.
bool DebugOutputFilled() {
  const DebugOutputHook hook = SetDebugOutputHook(nullptr);
  SetDebugOutputHook(hook);
  return static_cast<bool>(hook);
}

// Replaced from a default (which does nothing) by the game's own.
template <class F, class D>
bool Replaced(const F& hook, D* fallback) {
  // target<D*>() is non-null only when the function holds a plain D* exactly; a lambda that calls
  // the default counts as replaced.
  const D* const* target = hook.template target<D*>();
  // An empty hook is not filled, and a hook that still holds the default is not filled either.
  return hook && !(target && *target == fallback);
}

// Every hook the game must fill, as it stands after the game's linking.
std::vector<Hook> LinkedHooks() {
  // Reads the globals as they are at the time of the call, so the first test calls LinkSubsystems
  // before this; the second test needs only the names.
  std::vector<Hook> hooks;
  AddTable(hooks, "TGameLinks", kGameLinks, GameLinks);
  AddTable(hooks, "TLevelLinks", kLevelLinks, LevelLinks);
  AddTable(hooks, "TVillageSaveLinks", kVillageSaveLinks, VillageSaveLinks);
  AddTable(hooks, "TVillageStoryLinks", kVillageStory, VillageStory);
  AddTable(hooks, "TMenuLinks", kMenuLinks, MenuLinks);
  AddTable(hooks, "PhysicsEffectHooks", kPhysicsEffects, PhysicsEffects);
  AddTable(hooks, "TVisualsHooks", kVisualsHooks, VisualsHooks);
  // Each name here must match what DeclaredHooks finds: a variable by its own name, a setter by
  // the Set name, with no struct prefix.
  const std::vector<Hook> single = {
      {"UpdateFrameHook", static_cast<bool>(UpdateFrameHook)},
      {"ExitGameHook", static_cast<bool>(ExitGameHook)},
      {"ClickSoundHook", Replaced(ClickSoundHook, &DefaultClickSoundHook)},
      {"CurrentPlayerName", static_cast<bool>(CurrentPlayerName)},
      {"AudioStreamFactory", static_cast<bool>(AudioStreamFactory)},
      {"TutorialButton", static_cast<bool>(TutorialButton)},
      {"ProfileNameTakenHook", static_cast<bool>(ProfileNameTakenHook)},
      {"CreateProfileHook", static_cast<bool>(CreateProfileHook)},
      {"NameBoxClosedHook", static_cast<bool>(NameBoxClosedHook)},
      {"ShowUserOptionsHook", static_cast<bool>(ShowUserOptionsHook)},
      {"SetDebugOutputHook", DebugOutputFilled()},
      {"SetSaveFailureHook", SaveFailureFilled()},
      {"LoopStartHook", Replaced(LoopStartHook, &DefaultLoopStartHook)},
      {"LoopHook", Replaced(LoopHook, &DefaultLoopHook)},
      {"CloseHook", Replaced(CloseHook, &DefaultCloseHook)},
  };
  hooks.insert(hooks.end(), single.begin(), single.end());
  return hooks;
}

// Hooks the game leaves as they are, and why. The first two can be read and
// must stay empty; the platform's keep their own behaviour while unset.
struct Idle {
  const char* name;
  const char* why;
};
// Names here join the listed set in EveryHookInTheSourcesIsListed, so each must still be declared
// in src/, or that test fails the other way.
const Idle kIdle[] = {
    {"FrameProbe", "tests watch the frame loop through it; the game has nothing to watch"},
    {"TResManager::DrawLoading", "set by the loading screen only while the resource scopes load behind its bar"},
    {"SetRaiseHandler", "a second start raises the first window, the platform's own answer while unset"},
    {"SetMessageBoxHandler", "tests answer message boxes through it; the game shows the system's box"},
    {"SetMessageLog", "where a message box goes without a display; standard error while unset"},
    {"SetMillisecsSource", "tests set the clock through it; the game reads the system's"},
    {"SetFrameWaitHook", "tests and the headless run (--frames) skip the frame timer's wait with it"},
    {"SetFrameWaitObserver", "the road benchmark times each frame's work with it; the game sets none"},
    {"SetExitFunction", "tests keep the process through it; the game ends it"},
    {"SetSaveStageHook", "the save-kill soak stops a save half way through it; the game saves straight through"},
    {"SetFileRemovalHook", "the save-kill soak lists through it the files the game deletes or puts aside; the game tells no one"},
    {"SetStreamTick", "the music module's stream timer, started with the module, not a link"},
};

// Declared as std::function but no link between rooms.
const Idle kNotHooks[] = {
    {"TrkModLoader::Func", "each entry of the music loader registry carries its reading function"},
};

// Every hook declared in a header under src/: variables and fields whose type
// is std::function (or a name for one), and setters that take one.
std::set<std::string> DeclaredHooks() {
  namespace fs = std::filesystem;
  // Only .h files are scanned; a hook declared only in a .cpp is not seen.
  std::vector<fs::path> headers;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(KELP_SOURCE_ROOT) / "src"))
    if (entry.path().extension() == ".h") headers.push_back(entry.path());
  // A first full pass gathers every alias of std::function, because an alias may be declared in
  // one header and used in another.
  std::vector<std::string> aliases;
  const std::regex alias(R"(^\s*using\s+(\w+)\s*=\s*std::function<)");
  for (const fs::path& h : headers) {
    std::ifstream in(h);
    for (std::string line; std::getline(in, line);)
      if (std::smatch m; std::regex_search(line, m, alias)) aliases.push_back(m[1]);
  }
  // Builds "std::function<.*>|Alias1|Alias2…", an alternation that the two patterns below embed.
  std::string types = R"(std::function<.*>)";
  for (const std::string& a : aliases) types += "|" + a;
  // Needs the type's name and its opening brace on one line; [^;]* keeps forward declarations such
  // as "class X;" out.
  const std::regex scope(R"(^(?:struct|class)\s+(\w+)[^;]*\{)");
  // For example, "extern std::function<void()> ExitGameHook;" yields ExitGameHook, and "
  // std::function<int()> GetSkill;" inside a struct TGameLinks block yields TGameLinks::GetSkill
  // once the scope is prefixed.
  const std::regex variable(R"(^\s*(?:extern\s+|static\s+|inline\s+)*(?:)" + types + R"()\s+(\w+)\s*(?:=[^;]*)?;)");
  // The substr drops the leading std::function alternative, leaving only aliases. When there are
  // none, find gives npos and npos + 1 wraps to 0, so the whole string is kept. A setter is a
  // Set-named function whose line holds std::function< or an alias as a whole word.
  const std::regex setter(R"(^\s*[\w:<>]+\s+(Set\w+)\(.*(?:std::function<|\b(?:)" + types.substr(types.find('|') + 1) + R"()\b))");
  std::set<std::string> found;
  for (const fs::path& h : headers) {
    std::ifstream in(h);
    // The struct or class being read; it is set only by declarations starting at column 0 and
    // cleared by a "};" at column 0.
    std::string within;
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      // rfind with position 0 is a starts-with test, so the regex runs only on lines that begin a
      // type.
      if ((line.rfind("struct ", 0) == 0 || line.rfind("class ", 0) == 0) && std::regex_search(line, m, scope))
        within = m[1];
      if (line.rfind("};", 0) == 0) within.clear();
      // Only lines that name a hook type can declare one (std::regex is slow).
      const bool named = line.find("function<") != std::string::npos ||
                         std::any_of(aliases.begin(), aliases.end(),
                                     [&line](const std::string& a) { return line.find(a) != std::string::npos; });
      if (!named) continue;
      // A line counts as a variable only if it has no '(' or its std::function< comes first. This
      // keeps function declarations that take a hook as a parameter out, while
      // std::function<void(int)>, whose parenthesis comes after the template's start, stays in.
      if (line.find('(') == std::string::npos || line.find("std::function<") < line.find('(')) {
        if (std::regex_search(line, m, variable)) found.insert(within.empty() ? m[1].str() : within + "::" + m[1].str());
      }
      // Setters are recorded bare, without the enclosing type, matching the names that LinkedHooks
      // and kIdle give them.
      if (std::regex_search(line, m, setter)) found.insert(m[1]);
    }
  }
  return found;
}

class StartUpCheck : public ::testing::Test {
 protected:
  // The hooks are globals, so they are reset before and after each test; one test's links cannot
  // then decide another's result.
  void SetUp() override { testsupport::ResetAppRooms(); }
  void TearDown() override { testsupport::ResetAppRooms(); }
};

TEST_F(StartUpCheck, TheGamesLinkingFillsEveryHook) {
  LinkSubsystems();
  for (const Hook& h : LinkedHooks()) EXPECT_TRUE(h.filled) << h.name << " is not filled by LinkSubsystems";
  // Checked after linking, so it shows that LinkSubsystems itself leaves the probe empty.
  EXPECT_FALSE(FrameProbe) << "FrameProbe is idle in the game";
  // A fresh manager, so DrawLoading shows its state outside any loading screen.
  ResManager = New<TResManager>();
  EXPECT_FALSE(ResManager->DrawLoading) << "DrawLoading is idle outside the loading screen";
}

TEST_F(StartUpCheck, EveryHookInTheSourcesIsListed) {
  std::set<std::string> listed;
  for (const Hook& h : LinkedHooks()) listed.insert(h.name);
  for (const Idle& i : kIdle) listed.insert(i.name);
  for (const Idle& i : kNotHooks) listed.insert(i.name);
  const std::set<std::string> declared = DeclaredHooks();
  // Without this floor, a wrong source root would give an empty scan, and the loop below would
  // pass with nothing checked.
  ASSERT_GT(declared.size(), 50u) << "the scan of " << KELP_SOURCE_ROOT << "/src found too little";
  for (const std::string& name : declared)
    EXPECT_TRUE(listed.count(name)) << name << " is declared in src/ but listed neither as filled nor as idle";
  // The reverse check catches table entries whose hook has been removed from the sources.
  for (const std::string& name : listed)
    EXPECT_TRUE(declared.count(name)) << name << " is listed but no longer declared in src/";
}

// A loader's complaint goes into the log, as a warning when it says so and
// as an error otherwise; a debug start also shows it on the standard error.
TEST_F(StartUpCheck, TheDebugOutputGoesToTheLog) {
  testenv::TempDir dir;
  ASSERT_TRUE(OpenLog(dir.path() + "/"));
  LinkSubsystems();
  // Both lines are logged on each pass; only what reaches the standard error depends on DebugMode.
  for (const int debug : {0, 1}) {
    DebugMode = debug;
    testing::internal::CaptureStderr();
    DebugOutput("[TBlock ERROR : LoadBlocks] The file does not begin with a blocks tag!");
    DebugOutput("[TLevel WARNING : Load] a value out of range " + std::to_string(debug));
    const std::string shown = testing::internal::GetCapturedStderr();
    // Only the error line is looked for, so with debug 0 nothing of it may appear, and with debug
    // 1 it must.
    EXPECT_EQ(shown.find("LoadBlocks") != std::string::npos, debug == 1) << shown;
  }
  // The log is closed before its file is read back.
  CloseLog();
  const std::string log = testenv::ReadFile(dir.path() + "/log.xml");
  EXPECT_NE(log.find("<error>[TBlock ERROR : LoadBlocks] The file does not begin with a blocks tag!</error>"),
            std::string::npos)
      << log;
  // "range 1" comes from the second pass, so finding it shows the log kept the output written with
  // DebugMode set to 1.
  EXPECT_NE(log.find("<warning>[TLevel WARNING : Load] a value out of range 1</warning>"), std::string::npos);
}

}  // namespace
}  // namespace kelp
