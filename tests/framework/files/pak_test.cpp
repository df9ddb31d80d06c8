/*
 * Checks the archive writer (TFile::AddFile, then TFile::Pack) and the readers. OpenPakStream
 * looks a name up on disk and then in data/data.pak, and TPak::PakSmall also falls back to the
 * level pack named by LevelPakPath. Archives are built either by the writer or by hand: a
 * little-endian 32-bit count, then for each entry a PakNameLength-byte name with every byte raised
 * by 3, a size and an offset, then the contents. Each test runs in a fresh temporary working
 * folder with debug output captured, so a reported fault shows as a non-empty messages_.
 */
#include "framework/files/pak.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/debug_output.h"
#include "platform/stream.h"
#include "reset_rooms.h"
#include "test_env.h"

using namespace kelp;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;  // archive name, contents

// Packs the files with the game's writer; sources are staged under `stage`.
void BuildPak(const std::string& stage, const std::string& out, const Files& files) {
  // Stages each file as srcN under stage and adds it under its archive name; a refused file stops
  // the test.
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string src = stage + "/src" + std::to_string(i);
    testenv::WriteFile(src, files[i].second);
    ASSERT_TRUE(TFile::AddFile(src, files[i].first)) << files[i].first;
  }
  // Pack empties the list of added files, as the PackFiles.Count() of 0 checked after it shows.
  ASSERT_TRUE(TFile::Pack(out));
}

std::string Int32(int32_t v) {
  std::string s(4, '\0');
  // Writes v little-endian, with byte i holding bits 8i to 8i+7. For example, 220 gives DC 00 00
  // 00, and -5, through the unsigned cast, gives FB FF FF FF.
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
  return s;
}

// One hand-written directory entry; size and offset are signed so a test can store negative or
// far-off values.
struct RawEntry {
  std::string name;
  int32_t size, offset;
};

// A directory written by hand, for archives the writer would never make.
std::string RawPak(int32_t count, const std::vector<RawEntry>& entries, const std::string& tail) {
  // The count is written apart from the entries, so it can claim more or fewer entries than
  // follow.
  std::string s = Int32(count);
  for (const auto& e : entries) {
    std::string name = e.name;
    // Pads the name with blanks to PakNameLength, or cuts it there, since the directory field has
    // that fixed width.
    name.resize(PakNameLength, ' ');
    // Raises every byte by 3, blanks included, matching what the writer is checked to produce.
    for (char& c : name) c = static_cast<char>(c + 3);
    s += name + Int32(e.size) + Int32(e.offset);
  }
  return s + tail;
}

std::optional<std::string> Contents(const platform::StreamRef& s) {
  // A null stream, meaning not found, becomes nullopt, so cases can compare found contents and
  // absence alike.
  if (!s) return std::nullopt;
  const auto bytes = s->ReadAll();
  return std::string(bytes.begin(), bytes.end());
}

// Runs each test in a fresh working folder, as the game runs in its program folder.
class PakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetFilesRooms();
    old_ = std::filesystem::current_path();
    // Archive paths such as data/data.pak are relative, so the test works inside dir_.
    std::filesystem::current_path(dir_.path());
    // Collects debug output so a test can tell whether a fault was reported.
    SetDebugOutputHook([this](const std::string& m) { messages_.push_back(m); });
  }
  void TearDown() override {
    testsupport::ResetFilesRooms();
    // Returns to the old folder before dir_ is removed.
    std::filesystem::current_path(old_);
  }

  testenv::TempDir dir_;
  std::filesystem::path old_;
  std::vector<std::string> messages_;
};

}  // namespace

TEST_F(PakTest, WriterPlacesContentsBehindDirectoryAndEncodesNames) {
  BuildPak("stage", "out.pak", {{"Data/Ten.bin", std::string(10, 'a')}, {"data/twenty.bin", std::string(20, 'b')}});
  const std::string pak = testenv::ReadFile("out.pak");
  // The 250 bytes are the count (4), two directory entries and 30 bytes of contents. The contents
  // start at 220, so each entry is 108 bytes: 100 for the name and 4 each for size and offset.
  ASSERT_EQ(pak.size(), 250u);

  auto s = platform::OpenMemory(pak);
  EXPECT_EQ(s->ReadInt(), 2);
  const std::string raw = s->ReadBytes(PakNameLength);
  EXPECT_EQ(raw[0], static_cast<char>('d' + 3));  // lower-cased, code + 3
  // The name's last byte is a padding blank, 32 raised by 3.
  EXPECT_EQ(raw[99], static_cast<char>(35));      // a blank
  s->Seek(4);
  // Rereads the first name decoded: lower-cased, and padded with 88 blanks after the 12 characters
  // of data/ten.bin.
  EXPECT_EQ(ReadPakName(*s, PakNameLength), PakKey("data/ten.bin") + std::string(100 - 12, ' '));
  EXPECT_EQ(s->ReadInt(), 10);
  EXPECT_EQ(s->ReadInt(), 220);
  // Skips the count, the whole first entry and the second entry's name, landing on that entry's
  // size and offset.
  s->Seek(4 + PakEntrySize + PakNameLength);
  EXPECT_EQ(s->ReadInt(), 20);
  EXPECT_EQ(s->ReadInt(), 230);
  EXPECT_EQ(pak.substr(220, 10), std::string(10, 'a'));
  EXPECT_EQ(pak.substr(230, 20), std::string(20, 'b'));
  EXPECT_EQ(PackFiles.Count(), 0u);
}

TEST_F(PakTest, WriterRefusesWhatWouldNotReadBack) {
  testenv::WriteFile("stage/file.txt", "x");
  EXPECT_FALSE(TFile::AddFile("missing.txt"));
  EXPECT_FALSE(TFile::AddFile("."));  // a folder
  EXPECT_FALSE(TFile::AddFile("stage/file.txt", std::string(101, 'n')));  // would collide once cut
  EXPECT_TRUE(TFile::AddFile("stage/file.txt", std::string(100, 'n')));
  EXPECT_EQ(PackFiles.Count(), 1u);
}

TEST_F(PakTest, LookupGoesDiskThenArchiveThenLevelPack) {
  // This name is 125 characters, longer than a name field. The archive stores only its first
  // PakNameLength characters, and a lookup with the whole name must still find it.
  const std::string longName = "data/" + std::string(120, 'l');
  // A level pack, then the main archive holding it.
  BuildPak("stage/pack", "stage/level001.lvl",
           {{"data/levels/level001.xml", "pack-level"},
            {"data/levels/level001_floor.xml", "pack-floor"},
            {"data/b.txt", "pack-b"}});
  // The level pack is built first and then stored whole as an entry of the main archive, so
  // reading it means reading inside another entry.
  BuildPak("stage/main", "data/data.pak",
           {{"data/a.txt", "archive-a"},
            {"data/b.txt", "archive-b"},
            {longName.substr(0, PakNameLength), "archive-long"},
            {"data/levels/level001.lvl", testenv::ReadFile("stage/level001.lvl")},
            {"data/c.txt", "archive-c"}});
  testenv::WriteFile("data/a.txt", "disk-a");
  testenv::WriteFile("data/levels/level001_floor.xml", "disk-floor");
  LevelPakPath = "data/levels/level001.lvl";

  struct Case {
    const char* name;
    bool levelPack;  // through TPak::PakSmall
    std::optional<std::string> want;
    bool fromDisk;
  };
  // Names are matched ignoring case, backslashes and trailing blanks. Through PakSmall, the main
  // archive comes before the level pack, so data/b.txt gives archive-b, not pack-b. A disk file
  // such as level001_floor.xml wins over both.
  const Case cases[] = {
      {"data/a.txt", false, "disk-a", true},
      {"data/b.txt", false, "archive-b", false},
      {"DATA/B.TXT", false, "archive-b", false},
      {"data\\b.txt", false, "archive-b", false},
      {"data/b.txt   ", false, "archive-b", false},
      {longName.c_str(), false, "archive-long", false},
      {"data/missing.txt", false, std::nullopt, false},
      {"data", false, std::nullopt, false},  // a folder is not a file
      {"", false, std::nullopt, false},
      {"data/levels/level001.xml", false, std::nullopt, false},  // not in the main archive
      {"data/levels/level001.xml", true, "pack-level", false},
      {"Data\\Levels\\LEVEL001.xml", true, "pack-level", false},
      {"data/levels/level001_floor.xml", true, "disk-floor", true},
      {"data/b.txt", true, "archive-b", false},
      {"data/levels/level001_path.dat", true, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.levelPack ? " (level pack)" : ""));
    // Set to -1 before each lookup, so the check below can tell a disk read, which leaves it 0,
    // from an archive read.
    PakBaseOffset = -1;
    const auto s = c.levelPack ? TPak::PakSmall(c.name) : OpenPakStream(c.name);
    EXPECT_EQ(Contents(s), c.want);
    if (c.want) {
      EXPECT_EQ(PakBaseOffset == 0, c.fromDisk);
    }
  }
  // Five entries are held from the main archive's directory and three from the level pack's, with
  // no fault reported.
  EXPECT_EQ(PakDirectory.Count(), 5u);
  EXPECT_EQ(PakEntries.Count(), 3u);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PakTest, EntryStreamEndsAtTheEntrysEnd) {
  BuildPak("stage", "data/data.pak", {{"data/one.xml", "<one/>"}, {"data/two.xml", "<two/>"}});
  const auto s = OpenPakStream("data/one.xml");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Pos(), 0);
  EXPECT_EQ(s->Size(), 6);
  // Asking for 100 bytes gives only the entry's 6, not the start of two.xml that follows it in the
  // archive; a read past the end then gives 0.
  EXPECT_EQ(s->ReadBytes(100), "<one/>");
  EXPECT_TRUE(s->Eof());
  EXPECT_EQ(s->ReadInt(), 0);
}

TEST_F(PakTest, LevelPackOnDiskAndChangeOfPack) {
  BuildPak("stage/1", "data/levels/level001.lvl", {{"data/levels/level001.xml", "one"}});
  BuildPak("stage/2", "data/levels/level002.lvl",
           {{"data/levels/level002.xml", "two"}, {"data/levels/level002_world.xml", "world"}});
  LevelPakPath = "data/levels/level001.lvl";
  EXPECT_EQ(Contents(TPak::PakSmall("data/levels/level001.xml")), "one");
  EXPECT_EQ(LevelPakReady, 1);
  EXPECT_EQ(LevelPackState(), PakArchiveState::Whole);
  // The pack was read from disk, not from an archive, so the base offset is 0.
  EXPECT_EQ(PakBaseOffset, 0);  // the pack itself came from disk

  // The level loader moves to the next pack: the old pack's entries go.
  LevelPakPath = "data/levels/level002.lvl";
  // Clearing LevelPakReady makes the next PakSmall load the pack now named. Afterwards only
  // level002's two entries are held, and level001's names are no longer found.
  LevelPakReady = 0;
  EXPECT_EQ(Contents(TPak::PakSmall("data/levels/level002_world.xml")), "world");
  EXPECT_EQ(PakEntries.Count(), 2u);
  EXPECT_EQ(TPak::PakSmall("data/levels/level001.xml"), nullptr);

  // A pack that is nowhere leaves the reader ready to try again.
  LevelPakPath = "data/levels/level009.lvl";
  LevelPakReady = 0;
  EXPECT_EQ(TPak::PakSmall("data/levels/level009.xml"), nullptr);
  // A failed load leaves LevelPakReady at 0, so a later call tries again, and the failure is
  // reported.
  EXPECT_EQ(LevelPakReady, 0);
  EXPECT_EQ(LevelPackState(), PakArchiveState::Absent);
  EXPECT_FALSE(messages_.empty());
}

TEST_F(PakTest, MissingArchiveLeavesDiskOnly) {
  testenv::WriteFile("data/a.txt", "disk");
  EXPECT_EQ(Contents(OpenPakStream("data/a.txt")), "disk");
  EXPECT_EQ(OpenPakStream("data/b.txt"), nullptr);
  // The archive counts as looked for even though it is absent; its directory stays empty and disk
  // files still open.
  EXPECT_EQ(PakDirectoryLoaded, 1);
  EXPECT_EQ(PakDirectory.Count(), 0u);
}

// Archives cut short or with a lying directory: whatever lies wholly inside
// the file is found, the rest is not, and each fault is reported.
TEST_F(PakTest, DamagedArchiveGivesWhatCanBeRead) {
  // This is the offset of the contents in a two-entry archive: 4 + 2 × PakEntrySize, which is 220
  // with 108-byte entries. Entry a takes 3 bytes there and b the 2 after.
  const int32_t dir2 = 4 + 2 * PakEntrySize;
  const std::string good = RawPak(2, {{"data/a.txt", 3, dir2}, {"data/b.txt", 2, dir2 + 3}}, "AAABB");
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::string> a, b;
    bool complains;
  };
  // With the directory cut, even the whole first entry is dropped, while with a count far past the
  // file the entries present are still read. A negative size, or an entry running past the end,
  // loses only that entry.
  const Case cases[] = {
      {"intact", good, "AAA", "BB", false},
      {"empty file", "", std::nullopt, std::nullopt, true},
      {"cut inside the count", good.substr(0, 2), std::nullopt, std::nullopt, true},
      {"cut inside the directory", good.substr(0, 4 + PakEntrySize + 50), std::nullopt, std::nullopt, true},
      {"cut inside the contents", good.substr(0, good.size() - 1), "AAA", std::nullopt, true},
      {"count far beyond the file", RawPak(0x7fffffff, {{"data/a.txt", 3, dir2}, {"data/b.txt", 2, dir2 + 3}}, "AAABB"),
       "AAA", "BB", true},
      {"negative count", RawPak(-5, {{"data/a.txt", 3, dir2}}, "AAA"), std::nullopt, std::nullopt, true},
      {"offset past the end", RawPak(2, {{"data/a.txt", 3, dir2}, {"data/b.txt", 2, 1 << 30}}, "AAABB"), "AAA",
       std::nullopt, true},
      {"negative size", RawPak(2, {{"data/a.txt", -3, dir2}, {"data/b.txt", 2, dir2 + 3}}, "AAABB"), std::nullopt,
       "BB", true},
      {"size running past the end", RawPak(2, {{"data/a.txt", 3, dir2}, {"data/b.txt", 0x7ffffff0, dir2 + 3}}, "AAABB"),
       "AAA", std::nullopt, true},
      // The second entry's bytes then read as contents no entry claims.
      {"count lowered", RawPak(1, {{"data/a.txt", 3, dir2}, {"data/b.txt", 2, dir2 + 3}}, "AAABB"), "AAA",
       std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Forgets the last case's archive, so each case reads its own bytes afresh.
    ResetPakState();
    messages_.clear();
    testenv::WriteFile("data/data.pak", c.bytes);
    EXPECT_EQ(Contents(OpenPakStream("data/a.txt")), c.a);
    EXPECT_EQ(Contents(OpenPakStream("data/b.txt")), c.b);
    EXPECT_EQ(!messages_.empty(), c.complains);
    // Any reported fault must also show as a damaged archive, and a case with no fault as whole.
    EXPECT_EQ(MainArchiveState(), c.complains ? PakArchiveState::Damaged : PakArchiveState::Whole);
  }
}

TEST_F(PakTest, DamagedLevelPackInsideArchiveStaysInsideItsEntry) {
  // The pack's second entry points past the pack, into the archive's next entry.
  const int32_t dir2 = 4 + 2 * PakEntrySize;
  // The second entry claims 4 bytes at dir2 + 2, but the pack holds only "ok" there. Those bytes
  // would fall in the archive's next entry, data/secret.txt.
  const std::string pack =
      RawPak(2, {{"data/levels/level001.xml", 2, dir2}, {"data/levels/level001_world.xml", 4, dir2 + 2}}, "ok");
  BuildPak("stage", "data/data.pak", {{"data/levels/level001.lvl", pack}, {"data/secret.txt", "SECRET"}});
  LevelPakPath = "data/levels/level001.lvl";
  EXPECT_EQ(Contents(TPak::PakSmall("data/levels/level001.xml")), "ok");
  // The lookup is refused rather than read across the pack's end into the next entry.
  EXPECT_EQ(TPak::PakSmall("data/levels/level001_world.xml"), nullptr);
  EXPECT_FALSE(messages_.empty());
  // The pack is told as damaged, where it lies.
  EXPECT_EQ(LevelPackState(), PakArchiveState::Damaged);
  EXPECT_EQ(NoteUnusableFile("data/levels/level001.lvl"), PakFileFault::DamagedInArchive);
}
