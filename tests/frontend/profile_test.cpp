// Profiles and their files: which files load and which are put aside, what a
// save writes and reads back, saves that are cut off or cannot be written,
// "user.dat", and removal by the profile's own file.
#include "frontend/profile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/core/startup_settings.h"
#include "framework/files/log.h"
#include "frontend/profile_file.h"
#include "frontend/save_folder.h"
#include "platform/files.h"
#include "play/player.h"
#include "linked_game.h"
#include "reset_rooms.h"
#include "test_env.h"
#include "world/village_state.h"

namespace kelp {
namespace {

// Little-endian bytes for hand-made files.
struct Bytes {
  // Each method appends to s and returns the builder, so a whole file can be written as one chain
  // of calls.
  std::string s;
  Bytes& Byte(int v) {
    s += static_cast<char>(v);
    return *this;
  }
  Bytes& Int(int32_t v) {
    // The lowest byte is written first. Casting to uint32_t first makes the shift of a negative
    // value well defined: -1 gives four 0xFF bytes, and 0x01020304 gives 04 03 02 01.
    for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& Float(float v) {
    // The float's bit pattern is copied unchanged and written like an int, so 1.5f (0x3FC00000)
    // becomes 00 00 C0 3F.
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return Int(bits);
  }
  Bytes& Short(const std::string& text) {
    // The length goes in a single byte, so this helper describes texts of at most 255 bytes.
    Byte(static_cast<int>(text.size()));
    s += text;
    return *this;
  }
  Bytes& Raw(const std::string& more) {
    s += more;
    return *this;
  }
};

// A header with every field set: mode relaxed, stage 4, level 11, snow, skill
// 0.625, 12345 points, 678 coins, day phase 3, not completed, 2 skips.
Bytes Header(int gameMode = 1, int island = 2, float skill = 0.625f) {
  Bytes b;
  // Nine 4-byte fields and a final byte make the header 37 bytes long.
  b.Int(gameMode).Int(4).Int(11).Int(island).Float(skill).Int(12345).Int(678).Int(3).Int(0).Byte(2);
  return b;
}

// A village block with one villager (housed), one building and one trophy.
std::string SmallVillage() {
  Bytes b;
  b.Int(40);  // ParaziteDamage
  b.Int(1);   // one villager
  // The villager's fields end with a count of 3 and then a name of three two-byte units, each low
  // byte first.
  b.Int(7).Int(100).Int(200).Float(1.5f).Int(3).Raw(std::string("A\0d\0a\0", 6));
  for (int i = 0; i < 8; ++i) b.Int(i);
  // Texts in the village block carry a 4-byte length before the characters, unlike the one-byte
  // lengths of File's version and name.
  b.Int(6).Raw("tavern").Int(0);
  b.Int(1).Int(6).Raw("tavern").Int(0).Int(1).Int(7).Int(1).Int(7);  // one building
  b.Int(1).Int(5).Raw("first").Int(1).Int(0);                         // one trophy
  b.Int(2).Int(3);                                                    // portal, broken gate
  return b.s;
}

// The version and the stored name are written with one-byte lengths, and rest follows unchanged.
std::string File(const std::string& version, const std::string& name, const std::string& rest) {
  Bytes b;
  b.Short(version).Short(name).Raw(rest);
  return b.s;
}

std::string GoodFile(const std::string& name) {
  // The byte after the name says whether game data follows: 1 here, followed by the header and the
  // village block.
  return File("ver. 1.35", name, Bytes().Byte(1).Raw(Header().s).Raw(SmallVillage()).s);
}

class ProfileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetAndLinkTheGame();
    setenv("APPDATA", appdata.path().c_str(), 1);
    Player = New<TPlayer>();
  }
  void TearDown() override { testsupport::ResetAppRooms(); }

  static std::string Folder() { return GetProfileFolder(); }
  static void Put(const std::string& file, const std::string& bytes) { testenv::WriteFile(Folder() + file, bytes); }
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const Ref<TProfile>& p : Profiles) out.push_back(p->name);
    return out;
  }
  static std::string Current() { return Player->Profile ? Player->Profile->name : "-"; }

  testenv::TempDir appdata;
};

struct LoadCase {
  const char* what;
  std::string bytes;
  bool listed;
  const char* aside;  // the suffix the file is put aside with, or "" when it stays
};

TEST_F(ProfileFiles, EachFileIsLoadedOrPutAsideWhole) {
  const std::string headerOnly = File("ver. 1.35", "Ann", Bytes().Byte(1).Raw(Header().s).s);
  // The cuts are picked against GoodFile's layout. "ver. 1.35" takes 10 bytes with its length and
  // "Ann" takes 4, so 12 bytes stop after the name's first letter. The has-data byte sits at
  // offset 14 and the header spans offsets 15 to 51, so 30 bytes stop inside the header.
  const std::vector<LoadCase> cases = {
      {"good", GoodFile("Ann"), true, ""},
      {"good without game data", File("ver. 1.35", "Ann", Bytes().Byte(0).s), true, ""},
      {"written by a debug run of this version", File("ver. 1.35 DEBUG", "Ann", Bytes().Byte(0).s), true, ""},
      {"empty", "", false, "damaged"},
      {"cut inside the name", GoodFile("Ann").substr(0, 12), false, "damaged"},
      {"cut inside the header", GoodFile("Ann").substr(0, 30), false, "damaged"},
      {"cut inside the village", GoodFile("Ann").substr(0, GoodFile("Ann").size() - 3), false, "damaged"},
      {"header without its village", headerOnly, false, "damaged"},
      {"bytes after the village", GoodFile("Ann") + "xx", false, "damaged"},
      {"with the visit of its stage", GoodFile("Ann") + Bytes().Int(4).Int(1).Int(0).Int(1).s, true, ""},
      {"its visit cut short", GoodFile("Ann") + Bytes().Int(4).Int(1).s, false, "damaged"},
      {"bytes after a save without data", File("ver. 1.35", "Ann", "\0zz"), false, "damaged"},
      {"has-data neither 0 nor 1", File("ver. 1.35", "Ann", Bytes().Byte(7).s), false, "damaged"},
      {"another version", File("ver. 1.20", "Ann", Bytes().Byte(0).s), true, "other-version"},
      {"random bytes: damage, not another version",
       std::string("\xb7\x3e\x91\x0c\xfa\x55\x12\xe8\x47\x9d\x2a\xc6\x70\x08\xbb\x39\xd4\x61\x1f\xae", 20), false,
       "damaged"},
      {"a version text of control characters", File("\x01\x02\x03\x04", "Ann", Bytes().Byte(0).s), false, "damaged"},
      {"stored name with a path", File("ver. 1.35", "../../x", Bytes().Byte(0).s), false, "damaged"},
      {"stored name with a control character", File("ver. 1.35", "An\x01n", Bytes().Byte(0).s), false, "damaged"},
      {"island 7", File("ver. 1.35", "Ann", Bytes().Byte(1).Raw(Header(1, 7).s).Raw(EmptyVillageBlock()).s), false,
       "damaged"},
      {"game mode 5", File("ver. 1.35", "Ann", Bytes().Byte(1).Raw(Header(5).s).Raw(EmptyVillageBlock()).s), false,
       "damaged"},
      {"skill NaN", File("ver. 1.35", "Ann",
                         Bytes().Byte(1).Raw(Header(1, 2, std::nanf("")).s).Raw(EmptyVillageBlock()).s),
       false, "damaged"},
      {"two billion villagers",
       File("ver. 1.35", "Ann", Bytes().Byte(1).Raw(Header().s).Int(0).Int(0x7fffffff).s), false, "damaged"},
      {"a villager name of two billion units",
       File("ver. 1.35", "Ann",
            Bytes().Byte(1).Raw(Header().s).Int(0).Int(1).Int(1).Int(0).Int(0).Float(1).Int(0x7fffffff).s),
       false, "damaged"},
      {"a negative building count",
       File("ver. 1.35", "Ann", Bytes().Byte(1).Raw(Header().s).Int(0).Int(0).Int(-1).Int(0).Int(0).Int(0).s), false,
       "damaged"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own root, so a file put aside in one case never shows up in the next.
    testenv::TempDir root;
    setenv("APPDATA", root.path().c_str(), 1);
    Put("Ann.dat", c.bytes);
    // Bob's good file is in every case, so a bad Ann.dat must not stop other players from being
    // listed.
    Put("Bob.dat", GoodFile("Bob"));
    EXPECT_EQ(TProfile::LoadProfiles(), 1);
    const std::vector<std::string> expected =
        c.listed ? std::vector<std::string>{"Ann", "Bob"} : std::vector<std::string>{"Bob"};
    EXPECT_EQ(Names(), expected) << "the other players carry on";
    if (*c.aside) {
      EXPECT_FALSE(platform::IsFile(Folder() + "Ann.dat"));
      EXPECT_EQ(testenv::ReadFile(Folder() + "Ann.dat." + c.aside), c.bytes) << "kept aside, byte for byte";
    } else {
      EXPECT_EQ(testenv::ReadFile(Folder() + "Ann.dat"), c.bytes);
    }
    const Ref<TProfile> ann = TProfile::SearchByName("Ann");
    // rfind with position 0 tests whether the bytes begin with the good file. The good file and
    // the one with a visit after it must keep level 11 and island 2. Any other listed Ann (no
    // data, a debug run, another version) must read as a new game.
    if (ann && c.bytes.rfind(GoodFile("Ann"), 0) == 0) {  // the good file, with its visit or without
      EXPECT_EQ(ann->data->Level, 11);
      EXPECT_EQ(ann->data->Island, 2);
    } else if (ann) {
      EXPECT_EQ(ann->data->Level, 0) << "a new game";
      EXPECT_EQ(ann->data->Skips, 3);
    }
  }
}

// What stands where a save or "user.dat" should be and is no file that can be
// read whole (a folder, a link to nothing, a link to someone else's file) is
// moved aside and logged; what a link points to is never touched, and no byte
// of a damaged file reaches the log.
TEST_F(ProfileFiles, FoldersAndLinksInTheWayGoAsideAndTheLogGetsNoGarbage) {
  testenv::TempDir outside;
  const std::string victim = outside / "passwd";
  const std::string precious = "root:x:0:0:root:/root:/bin/bash\n";
  testenv::WriteFile(victim, precious);
  Put("Bob.dat", GoodFile("Bob"));
  ASSERT_TRUE(platform::CreateFolder(Folder() + "Dir.dat/inside"));
  // Both links stand where saves are looked for: one leads to a real file outside the profile
  // folder, the other to a path that does not exist.
  ASSERT_EQ(symlink(victim.c_str(), (Folder() + "Lnk.dat").c_str()), 0);
  ASSERT_EQ(symlink((outside / "nothing").c_str(), (Folder() + "Gone.dat").c_str()), 0);
  std::string garbage(600, '\0');
  // The filler repeats a fixed pattern across all 256 byte values, including control bytes, so the
  // log check below can catch any byte that leaks through.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 89 + 7) % 256);
  garbage[0] = static_cast<char>(199);  // a version text of 199 bytes
  Put("Junk.dat", garbage);
  // A folder at user.dat's path checks that user.dat is put aside like a save.
  ASSERT_TRUE(platform::CreateFolder(UserDatPath()));
  OpenLog(appdata / "Kelp/data/");
  EXPECT_EQ(TProfile::LoadProfiles(), 1);
  CloseLog();
  EXPECT_EQ(Names(), std::vector<std::string>{"Bob"});
  EXPECT_EQ(Current(), "Bob");
  EXPECT_TRUE(platform::IsFolder(Folder() + "Dir.dat.damaged/inside"));
  for (const char* link : {"Lnk.dat.damaged", "Gone.dat.damaged"})
    EXPECT_EQ(platform::WhatStands(Folder() + link), platform::Standing::Link) << link;
  EXPECT_EQ(testenv::ReadFile(victim), precious) << "what a link points to is untouched";
  EXPECT_EQ(testenv::ReadFile(Folder() + "Junk.dat.damaged"), garbage);
  EXPECT_TRUE(platform::IsFolder(UserDatPath() + ".damaged"));
  const std::string log = testenv::ReadFile(appdata / "Kelp/data/log.xml");
  for (const char* said : {"Dir.dat cannot be read whole (a folder stands in its place)",
                           "Gone.dat cannot be read whole (it is a link that leads to no file)",
                           "Junk.dat cannot be read whole (it does not begin with a version of the game)",
                           "user.dat cannot be read whole (a folder stands in its place)"})
    EXPECT_NE(log.find(said), std::string::npos) << said << "\n" << log;
  // Random bytes must be reported as damage, never logged as a save of another version.
  EXPECT_EQ(log.find("Save file version"), std::string::npos) << "random bytes are not another version";
  // Only printable ASCII, tab, CR and LF may appear in the log, so no byte of Junk.dat can have
  // reached it.
  for (const char c : log) EXPECT_TRUE(c == '\t' || c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);

  // Saving a player whose file went aside writes a new file and leaves the aside one.
  Player->Profile->SetUser();
  EXPECT_EQ(testenv::ReadFile(UserDatPath()), Bytes().Short("Bob").s);
  EXPECT_TRUE(platform::IsFolder(UserDatPath() + ".damaged/"));
}

TEST_F(ProfileFiles, ASaveReadsBackFieldForField) {
  const Ref<TProfile> p = TProfile::Create("Cleo", 0);
  ASSERT_TRUE(p);
  TGameData& d = *p->data;
  d.GameMode = 1;
  d.Stage = 9;
  d.Level = 27;
  CurrentVillage = 2;  // the island is the village's
  d.Skill = 0.3125f;
  d.DayTime = 5;
  d.GameCompleted = 1;
  d.Skips = 1;
  // Save takes the village block from this link, not from d.VillageBlock, so this block is what
  // should read back.
  VillageSaveLinks.Save = [] { return SmallVillage(); };  // the live village's block
  Player->scores = 99887;
  Player->money = 4321;
  ASSERT_EQ(p->Save(), 1);

  ASSERT_EQ(TProfile::LoadProfiles(), 1);
  // Looking up "cleo" finds "Cleo", so the search by name ignores letter case.
  const Ref<TProfile> back = TProfile::SearchByName("cleo");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "Cleo");
  const TGameData& b = *back->data;
  EXPECT_EQ(b.GameMode, 1);
  EXPECT_EQ(b.Stage, 9);
  EXPECT_EQ(b.Level, 27);
  EXPECT_EQ(b.Island, 2);
  EXPECT_EQ(b.Skill, 0.3125f);
  EXPECT_EQ(b.Scores, 99887) << "the player's live score is what is saved";
  EXPECT_EQ(b.Money, 4321);
  EXPECT_EQ(b.DayTime, 5);
  EXPECT_EQ(b.GameCompleted, 1);
  EXPECT_EQ(b.Skips, 1);
  EXPECT_EQ(b.VillageBlock, SmallVillage());
  // Writing the loaded data again with ProfileFileBytes must give the file's exact bytes, so no
  // field is lost or changed on the way through.
  EXPECT_EQ(ProfileFileBytes(GameVersion, "Cleo", &b), testenv::ReadFile(back->path)) << "written again the same";

  Player->money = 0;
  back->LoadData();  // no village is loaded here to take the block; the rest is applied all the same
  EXPECT_EQ(Player->money, 4321);
  EXPECT_EQ(Player->scores, 99887);
}

TEST_F(ProfileFiles, TheVillageBlockGoesThroughTheVillagesLinks) {
  std::string given;
  VillageSaveLinks.Save = [] { return SmallVillage(); };
  // The link records the block it is given and accepts it, so the test can compare the block
  // LoadData passed on.
  VillageSaveLinks.Load = [&](const std::string& block) {
    given = block;
    return true;
  };
  const Ref<TProfile> p = TProfile::Create("Dot", 1);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->LoadData(), 1);
  EXPECT_EQ(given, SmallVillage());
  // From here on the link refuses any block, which LoadData must report as 0.
  VillageSaveLinks.Load = [](const std::string&) { return false; };
  const std::string file = testenv::ReadFile(p->path);
  EXPECT_EQ(p->LoadData(), 0) << "a refused block is reported";
  // The file the village could not take is kept; the fresh village's save does not replace it.
  EXPECT_EQ(testenv::ReadFile(p->path + ".damaged"), file);
  ASSERT_EQ(p->Save(), 1);
  EXPECT_EQ(testenv::ReadFile(p->path + ".damaged"), file);
}

TEST_F(ProfileFiles, ASaveKilledBeforeItsRenameKeepsTheOldSave) {
  const Ref<TProfile> p = TProfile::Create("Eve", 0);
  p->data->Level = 3;
  ASSERT_EQ(p->Save(), 1);
  const std::string old = testenv::ReadFile(p->path);
  p->data->Level = 4;
  // The child writes half of the new file, flushes it and exits from inside the write callback,
  // before SaveFileAtomic can rename anything. The parent checks for exit code 0, which only that
  // path returns, because _exit(1) runs only if the callback returns.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string bytes = ProfileFileBytes(GameVersion, "Eve", p->data.get());
    platform::SaveFileAtomic(p->path, [&](platform::Stream& s) {
      s.WriteBytes(bytes.substr(0, bytes.size() / 2));
      s.Flush();
      _exit(0);  // the process dies here, before the rename
      return true;
    });
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child died where it was meant to";
  EXPECT_EQ(testenv::ReadFile(p->path), old);
  ASSERT_EQ(TProfile::LoadProfiles(), 1);
  ASSERT_EQ(Names(), std::vector<std::string>{"Eve"});
  // Level 3 is the old save's, so the half-written file never took its place.
  EXPECT_EQ(Profiles.First()->data->Level, 3);
}

TEST_F(ProfileFiles, ASaveThatCannotBeWrittenWholeKeepsTheOldSave) {
  const Ref<TProfile> p = TProfile::Create("Fay", 0);
  ASSERT_EQ(p->Save(), 1);
  const std::string old = testenv::ReadFile(p->path);
  p->data->VillageBlock = SmallVillage();
  // A disk that fills up after 40 bytes (SIGXFSZ ignored as the game's start-up has it).
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // 40 bytes is less than the 37-byte header plus the version, name and village block, so the save
  // must fail partway.
  small.rlim_cur = 40;
  setrlimit(RLIMIT_FSIZE, &small);
  const int result = p->Save();
  // The limit is restored right after the failed save, so later writes in this process are not cut
  // off.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(result, 0) << "a failed save says so";
  EXPECT_EQ(testenv::ReadFile(p->path), old);
  EXPECT_EQ(p->Save(), 1) << "and the next one goes through";
}

TEST_F(ProfileFiles, AnUnwritableSaveFolderLeavesTheGameRunningUnsaved) {
  // The profile folder's place is taken by a file: nothing can be made there.
  testenv::WriteFile(appdata / "Kelp", "not a folder");
  // LoadProfiles returns 0 when the profile folder cannot be made, yet Create still returns a
  // profile. Save then reports 0, while SetUser still returns 1.
  EXPECT_EQ(TProfile::LoadProfiles(), 0);
  const Ref<TProfile> p = TProfile::Create("Gus", 1);
  ASSERT_TRUE(p) << "the player can still play";
  EXPECT_EQ(p->Save(), 0);
  EXPECT_EQ(p->SetUser(), 1);
}

TEST_F(ProfileFiles, UserDatChoosesThePlayerWhateverTheLetterCase) {
  Put("Ann.dat", GoodFile("Ann"));
  Put("Bob.dat", GoodFile("Bob"));
  Put("Cid.dat", GoodFile("Cid"));
  // user.dat names "bob" in lower case, and Bob.dat's player is chosen.
  testenv::WriteFile(UserDatPath(), Bytes().Short("bob").s);
  TProfile::LoadProfiles();
  EXPECT_EQ(Current(), "Bob");

  platform::DeleteFile(UserDatPath());
  TProfile::LoadProfiles();
  EXPECT_EQ(Current(), "Cid") << "without user.dat, the last by name";

  // Three bad user.dat files: a name with a path, a length byte of 40 followed by only 3 bytes,
  // and a good entry with one extra byte. Each is put aside as .damaged and the last player by
  // name is chosen. The aside copy is deleted so the next round starts clean.
  for (const std::string& bad : {Bytes().Short("../Bob").s, Bytes().Byte(40).Raw("Bob").s, Bytes().Short("Bob").s + "x"}) {
    testenv::WriteFile(UserDatPath(), bad);
    TProfile::LoadProfiles();
    EXPECT_EQ(Current(), "Cid");
    EXPECT_FALSE(platform::IsFile(UserDatPath()));
    EXPECT_TRUE(platform::IsFile(UserDatPath() + ".damaged"));
    platform::DeleteFile(UserDatPath() + ".damaged");
  }

  // Profiles are kept in name order, so First is Ann, and SetUser writes her name as a one-byte
  // length and text.
  Profiles.First()->SetUser();
  EXPECT_EQ(testenv::ReadFile(UserDatPath()), Bytes().Short("Ann").s);
}

TEST_F(ProfileFiles, OnlyPlainDatFilesWithUsableNamesAreListed) {
  Put("Ann.dat", GoodFile("Ann"));
  Put("Bob.DAT", GoodFile("Bob"));         // the extension is compared exactly
  Put("a\\b.dat", GoodFile("a\\b"));       // a name that is a path on other systems
  Put("ann.dat", GoodFile("ann"));         // the same player in another case
  Put("Zed.dat", GoodFile("Someone"));     // a stored name that is not the file's
  platform::CreateFolder(Folder() + "Dir.dat");
  TProfile::LoadProfiles();
  // Bob.DAT has the wrong extension, a\b is refused as a name, ann.dat repeats Ann in another
  // case, and Dir.dat is a folder. Zed.dat is listed under its file's name, even though the name
  // stored inside differs.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Zed"}));
  EXPECT_TRUE(platform::IsFile(Folder() + "ann.dat")) << "skipped, never touched";
}

TEST_F(ProfileFiles, RemoveDeletesThePlayersOwnFileOnly) {
  Put("Ann.dat", GoodFile("Ann"));
  Put("Bob.dat", GoodFile("Bob"));
  Put("Zed.dat", GoodFile("Ann"));  // claims to be Ann
  Put("ann.dat", GoodFile("ann"));  // Ann's name in another case: not listed
  testenv::WriteFile(UserDatPath(), Bytes().Short("Bob").s);
  TProfile::LoadProfiles();
  ASSERT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob", "Zed"}));

  Player->money = 4321;  // Bob's game in play
  // Zed.dat claims to be Ann inside, yet removing Zed deletes only Zed.dat, and Ann.dat stays.
  TProfile::SearchByName("Zed")->Remove();
  EXPECT_FALSE(platform::IsFile(Folder() + "Zed.dat"));
  EXPECT_TRUE(platform::IsFile(Folder() + "Ann.dat"));
  EXPECT_EQ(Current(), "Bob") << "removing another player keeps the current one";
  EXPECT_EQ(Player->money, 4321) << "and the game in play";
  EXPECT_EQ(testenv::ReadFile(UserDatPath()), Bytes().Short("Bob").s);

  TProfile::SearchByName("Bob")->Remove();
  EXPECT_EQ(Current(), "Ann") << "removing the current one makes the last current";
  EXPECT_EQ(testenv::ReadFile(UserDatPath()), Bytes().Short("Ann").s);

  TProfile::SearchByName("Ann")->Remove();
  EXPECT_EQ(Current(), "-");
  EXPECT_TRUE(Profiles.IsEmpty());
  // The folder as it stands (a look-up by path finds a name in another case).
  const std::vector<std::string> left = platform::ListFolder(Folder());
  EXPECT_EQ(std::count(left.begin(), left.end(), "Ann.dat"), 0);
  // Ann.dat is gone while ann.dat stays, so removal deletes only the exact file that was listed.
  EXPECT_EQ(std::count(left.begin(), left.end(), "ann.dat"), 1) << "a save never listed is never deleted";
}

TEST_F(ProfileFiles, ASaveNeverReplacesAFileItDidNotRead) {
  // A file Create did not read as a save is moved to Hal.dat.old before the new profile is
  // written. Hal's own later save then replaces Hal.dat in place.
  Put("Hal.dat", "someone's old save");
  const Ref<TProfile> p = TProfile::Create("Hal", 1);
  ASSERT_TRUE(p);
  EXPECT_EQ(testenv::ReadFile(Folder() + "Hal.dat.old"), "someone's old save");
  ASSERT_EQ(p->Save(), 1);
  EXPECT_FALSE(platform::IsFile(Folder() + "Hal.dat.old-2")) << "its own file is replaced in place";
}

TEST_F(ProfileFiles, NamesThatCannotBeFileNamesMakeNoProfile) {
  // Rejected: empty, the two dot names, either slash, a tab, 65 characters, and bytes that fall
  // outside single-byte letters, whether a multi-byte sequence or a lone 0xFF.
  for (const std::string& bad : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                std::string("a\\b"), std::string("tab\there"), std::string(65, 'x'),
                                std::string("\xE6\x97\xA5"), std::string("\xFF")}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(TProfile::Create(bad, 1));
  }
  EXPECT_TRUE(Profiles.IsEmpty());
  EXPECT_TRUE(TProfile::Create("Zo\xC3\xAB", 1)) << "Latin-1 letters are fine";
}

TEST_F(ProfileFiles, EraseStartsANewGameButKeepsTheCampaignFinished) {
  const Ref<TProfile> p = TProfile::Create("Ivy", 0);
  TGameData& d = *p->data;
  d.Level = 30;
  d.Stage = 12;
  d.GameCompleted = 1;
  d.Skips = 0;
  d.VillageBlock = SmallVillage();
  Player->money = 50;
  // EraseData puts the level and stage back to 0, the island to 1 and skips to 3, empties the
  // village block and sets the player's money to 0. Only GameCompleted keeps its value.
  d.EraseData();
  EXPECT_EQ(d.Level, 0);
  EXPECT_EQ(d.Stage, 0);
  EXPECT_EQ(d.Island, 1);
  EXPECT_EQ(d.Skips, 3);
  EXPECT_EQ(d.GameCompleted, 1);
  EXPECT_TRUE(d.VillageBlock.empty());
  EXPECT_EQ(Player->money, 0);
}

}  // namespace
}  // namespace kelp
