// "records.dat": the three best results of each level and game mode.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/random.h"
#include "framework/files/strings.h"
#include "frontend/level_record.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "alloc_limit.h"
#include "reset_rooms.h"
#include "test_env.h"

namespace kelp {
namespace {

// Lays out one record byte for byte as the tests expect the file to hold it: the id byte, the mode
// byte, then for each of the three entries a length byte, the name's bytes and the score written
// with WriteInt.
std::string Record(int id, int mode, const std::string (&names)[3], const int (&scores)[3]) {
  platform::MemoryStream s;
  s.WriteByte(static_cast<uint8_t>(id));
  s.WriteByte(static_cast<uint8_t>(mode));
  for (int i = 0; i < 3; ++i) {
    s.WriteByte(static_cast<uint8_t>(names[i].size()));
    s.WriteBytes(names[i]);
    s.WriteInt(scores[i]);
  }
  return std::string(s.Data().begin(), s.Data().end());
}

class LevelRecordFile : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary APPDATA folder and a fixed random seed, so that invented
  // tables come out the same on every run, with names drawn only from the three given here.
  void SetUp() override {
    testsupport::ResetFrontendRooms();
    setenv("APPDATA", appdata.path().c_str(), 1);
    SeedRnd(7);
    PhraseBank = New<TStrings>();
    PhraseBank->NamesArray = {"Pip", "Moss", "Wren"};
  }
  void TearDown() override { testsupport::ResetFrontendRooms(); }

  // Goes through GetRecord, so asking about a level and mode with no table invents one first, as
  // the test of a first look shows.
  static std::vector<int> Scores(int id, int mode) {
    const Ref<TLevelRecord> r = TLevelRecord::GetRecord(id, mode);
    return {r->scores[0], r->scores[1], r->scores[2]};
  }
  // Overwrites every entry, names included ("old0" to "old2"), so any entry named "Neo" afterwards
  // can only have come from SetRecord.
  static void Table(int id, int mode, std::vector<int> scores) {
    const Ref<TLevelRecord> r = TLevelRecord::GetRecord(id, mode);
    for (int i = 0; i < 3; ++i) {
      r->scores[i] = scores[static_cast<size_t>(i)];
      r->name[i] = "old" + std::to_string(i);
    }
  }

  testenv::TempDir appdata;
};

TEST_F(LevelRecordFile, ANewResultTakesItsPlaceAndTheOnesBelowMoveDown) {
  struct Case {
    const char* what;
    std::vector<int> table;
    int score;
    std::vector<int> want;
    int at;  // the entry that now holds the new name, -1 none
  };
  const Case cases[] = {
      {"at the top", {1500, 1000, 500}, 2000, {2000, 1500, 1000}, 0},
      {"in the middle", {1500, 1000, 500}, 1200, {1500, 1200, 1000}, 1},
      {"at the bottom", {1500, 1000, 500}, 700, {1500, 1000, 700}, 2},
      {"off the table", {1500, 1000, 500}, 400, {1500, 1000, 500}, -1},
      {"an equal score stays below", {1500, 1000, 500}, 1000, {1500, 1000, 1000}, 2},
      {"a table of zeros", {0, 0, 0}, 10, {10, 0, 0}, 0},
  };
  // All cases share level 4 in mode 0; Table resets its three entries before each, so no case sees
  // the one before. With 1500, 1000, 500 and a new 1000, the new score goes below the equal one at
  // entry 2 and 500 drops off.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table(4, 0, c.table);
    TLevelRecord::SetRecord(4, 0, "Neo", c.score);
    EXPECT_EQ(Scores(4, 0), c.want);
    const Ref<TLevelRecord> r = TLevelRecord::GetRecord(4, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r->name[i] == "Neo", i == c.at) << "entry " << i;
  }
  // Every case used the same level and mode, so each SetRecord and GetRecord landed on one shared
  // table.
  EXPECT_EQ(LevelRecords.Count(), 1u) << "one table per level and mode";
}

TEST_F(LevelRecordFile, AFirstLookInventsResultsToBeat) {
  const Ref<TLevelRecord> relaxed = TLevelRecord::GetRecord(12, 1);
  EXPECT_GE(relaxed->scores[0], 1500);
  EXPECT_LE(relaxed->scores[0], 2100);
  EXPECT_GE(relaxed->scores[1], 1000);
  EXPECT_LE(relaxed->scores[1], 1400);
  EXPECT_GE(relaxed->scores[2], 500);
  EXPECT_LE(relaxed->scores[2], 700);
  EXPECT_FALSE(relaxed->name[0].empty());
  const Ref<TLevelRecord> normal = TLevelRecord::GetRecord(12, 0);
  EXPECT_GE(normal->scores[0], 3000);
  EXPECT_LE(normal->scores[0], 4500);
  EXPECT_EQ(TLevelRecord::GetRecord(12, 1), relaxed);
  // Create, unlike GetRecord, gives a table of zero scores and empty names.
  const Ref<TLevelRecord> other = TLevelRecord::Create(12, 7);
  EXPECT_EQ(other->scores[0], 0);
  EXPECT_EQ(other->name[0], "");
}

TEST_F(LevelRecordFile, SavedTablesComeBackWhole) {
  TLevelRecord::SetRecord(3, 0, "B\xC3\xA9la", 9000);
  TLevelRecord::SetRecord(3, 1, "Cy", 4000);
  // A 300-letter name is saved, and after loading it must come back as its first 255 letters.
  TLevelRecord::SetRecord(67, 0, std::string(300, 'x'), 8000);
  ASSERT_TRUE(TLevelRecord::Save());
  std::vector<std::vector<int>> before;
  // Keys and scores in list order, so the comparison after loading also checks that the order
  // survives.
  for (const auto& r : LevelRecords) before.push_back({r->id, r->GameType, r->scores[0], r->scores[1], r->scores[2]});

  LevelRecords.Clear();
  EXPECT_TRUE(TLevelRecord::Load());
  std::vector<std::vector<int>> after;
  for (const auto& r : LevelRecords) after.push_back({r->id, r->GameType, r->scores[0], r->scores[1], r->scores[2]});
  EXPECT_EQ(after, before);
  EXPECT_EQ(TLevelRecord::GetRecord(3, 0)->name[0], "B\xC3\xA9la") << "one byte per character";
  EXPECT_EQ(TLevelRecord::GetRecord(67, 0)->name[0], std::string(255, 'x')) << "a name is cut to 255";
}

TEST_F(LevelRecordFile, AFileOfBrokenRecordsIsRefusedWhole) {
  const std::string whole = Record(3, 0, {"Ann", "Bo", ""}, {4500, 3000, 10});
  struct Case {
    const char* what;
    std::string bytes;
    size_t records;
  };
  const Case cases[] = {
      {"whole records", whole + Record(12, 1, {"Cy", "Di", "Ed"}, {900, 800, 700}), 2},
      {"a duplicate key: the first stands", whole + Record(3, 0, {"X", "Y", "Z"}, {1, 2, 3}), 1},
      {"cut in the last record", whole + whole.substr(0, 9), 0},
      {"one stray byte", whole + "\x01", 0},
      {"a name longer than the file", whole.substr(0, 2) + "\xFF" + "abc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelRecords.Clear();
    // Clears the copy set aside by the case before, so each case checks only its own.
    std::filesystem::remove(RecordsPath() + ".damaged");
    testenv::WriteFile(RecordsPath(), c.bytes);
    // Load reports success only when at least one record came through; any broken record refuses
    // the whole file.
    EXPECT_EQ(TLevelRecord::Load(), c.records > 0);
    EXPECT_EQ(LevelRecords.Count(), c.records);
    if (c.records > 0) continue;
    // Kept aside byte for byte, never emptied in place.
    EXPECT_FALSE(std::filesystem::exists(RecordsPath()));
    EXPECT_EQ(testenv::ReadFile(RecordsPath() + ".damaged"), c.bytes);
  }
  // After the refused files have been moved aside, asking for a table invents one again.
  EXPECT_EQ(TLevelRecord::GetRecord(3, 0)->scores[0] > 0, true) << "tables are invented again on demand";
  ASSERT_TRUE(TLevelRecord::Save());
  // std::end(cases)[-1] is the last case; a save writes a new records file and leaves that case's
  // damaged copy untouched.
  EXPECT_EQ(testenv::ReadFile(RecordsPath() + ".damaged"), std::end(cases)[-1].bytes) << "a save leaves it aside";
}

// A file larger than every level's tables can be is refused by its size,
// before it is read: a 2 GB sparse file costs no memory.
TEST_F(LevelRecordFile, AFileLargerThanAllTablesIsRefusedUnread) {
  std::string all;
  // 256 ids times 2 modes, each with three 255-byte names: 512 records of the largest size the
  // format allows.
  for (int id = 0; id < 256; ++id)
    for (int mode = 0; mode < 2; ++mode)
      all += Record(id, mode, {std::string(255, 'a'), std::string(255, 'b'), std::string(255, 'c')}, {3, 2, 1});
  ASSERT_EQ(all.size(), MaxRecordsFileSize) << "the largest file the game writes";
  testenv::WriteFile(RecordsPath(), all);
  EXPECT_TRUE(TLevelRecord::Load());
  EXPECT_EQ(LevelRecords.Count(), 512u);

  LevelRecords.Clear();
  // Grows the valid file to 2 GiB; the added bytes are a hole in the file and take no memory until
  // read.
  std::filesystem::resize_file(RecordsPath(), uint64_t{2} << 30);
  {
    const bool limited = testenv::AllocationLimit::Available();
    // Allocations above 1 MiB are refused while the limit lives; Refused is checked only where the
    // limit can be enforced.
    testenv::AllocationLimit limit(1 << 20);
    EXPECT_FALSE(TLevelRecord::Load());
    if (limited) EXPECT_EQ(limit.Refused(), 0) << limit.Largest();
  }
  EXPECT_TRUE(LevelRecords.IsEmpty());
  EXPECT_EQ(std::filesystem::file_size(RecordsPath() + ".damaged"), uint64_t{2} << 30);
}

// With no records file at all, Load succeeds and keeps the table already in memory.
TEST_F(LevelRecordFile, MissingFileChangesNothing) {
  TLevelRecord::Create(9, 1);
  EXPECT_TRUE(TLevelRecord::Load());
  EXPECT_EQ(LevelRecords.Count(), 1u);
}

// A save killed after it has written its temporary file but before the
// rename leaves the old file as it was.
TEST_F(LevelRecordFile, AWriteInterruptedBeforeItsRenameKeepsTheOldFile) {
  TLevelRecord::SetRecord(5, 0, "Old", 7000);
  ASSERT_TRUE(TLevelRecord::Save());
  const std::string old = testenv::ReadFile(RecordsPath());
  TLevelRecord::SetRecord(6, 0, "New", 9000);
  // The child writes the new tables through SaveFileAtomic and exits with 0 from inside the
  // writer, before the write returns. Exit code 1 would mean SaveFileAtomic came back, so the
  // child did not die where the test needs.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::SaveFileAtomic(RecordsPath(), [](platform::Stream& s) {
      TLevelRecord::Write(s);
      s.Flush();
      _exit(0);  // the process dies here, before the rename
      return true;
    });
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child died where it was meant to";
  // The records file still holds only the first save, and loading it brings back level 5's table
  // alone.
  EXPECT_EQ(testenv::ReadFile(RecordsPath()), old);
  LevelRecords.Clear();
  EXPECT_TRUE(TLevelRecord::Load());
  EXPECT_EQ(LevelRecords.Count(), 1u);
  ASSERT_TRUE(TLevelRecord::Save()) << "the next save goes through over the leftover";
}

}  // namespace
}  // namespace kelp
