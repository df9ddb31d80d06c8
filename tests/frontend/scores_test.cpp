// The high-score table and "scores.dat".
#include "frontend/scores.h"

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
#include "frontend/profile.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "play/game.h"
#include "play/player.h"
#include "reset_rooms.h"
#include "test_env.h"

namespace kelp {
namespace {

// Each test starts from reset frontend state, with APPDATA pointing at its own temporary
// directory, random numbers seeded with a fixed value, and a phrase bank of four names.
class HighScoreTable : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetFrontendRooms();
    // The last argument 1 makes setenv replace any APPDATA value that was already set in the
    // environment.
    setenv("APPDATA", appdata.path().c_str(), 1);
    SeedRnd(11);
    PhraseBank = New<TStrings>();
    PhraseBank->NamesArray = {"Pip", "Moss", "Wren", "Tuft"};
  }
  void TearDown() override { testsupport::ResetFrontendRooms(); }

  // A row is indexed [row][mode][0 for the name, 1 for the score], so this gathers one mode's
  // scores in row order.
  static std::vector<int> Column(int mode) {
    std::vector<int> out;
    for (auto& row : HighScores) out.push_back(std::stoi(row[mode][1]));
    return out;
  }
  // Encodes through WriteString3 into memory, so the tests can compare the raw bytes or damage
  // them.
  static std::string Bytes(const std::string& text) {
    platform::MemoryStream s;
    TScores::WriteString3(s, text);
    return std::string(s.Data().begin(), s.Data().end());
  }
  // The stream is rewound to 0 after writing; without that, ReadString3 would start at the end of
  // the bytes.
  static bool Read(const std::string& bytes, std::string& text) {
    platform::MemoryStream s;
    s.WriteBytes(bytes);
    s.Seek(0);
    return TScores::ReadString3(s, text);
  }

  // As a member it is built before SetUp runs, so its path already exists when APPDATA is set.
  testenv::TempDir appdata;
};

TEST_F(HighScoreTable, AMissingFileIsWrittenWithTheDefaultsFirst) {
  TScores::ReadScores();
  // The defaults are eight rows per mode: mode 0 falls by 100 from 1000, and mode 1 falls by 50
  // from 500.
  EXPECT_EQ(Column(0), (std::vector<int>{1000, 900, 800, 700, 600, 500, 400, 300}));
  EXPECT_EQ(Column(1), (std::vector<int>{500, 450, 400, 350, 300, 250, 200, 150}));
  for (auto& row : HighScores) EXPECT_FALSE(row[0][0].empty());
  EXPECT_TRUE(platform::IsFile(ScoresPath()));
  const std::string first = HighScores[0][0][0];
  // The name is changed only in memory, so getting the old name back proves the second read came
  // from the file.
  HighScores[0][0][0] = "changed";
  TScores::ReadScores();
  EXPECT_EQ(HighScores[0][0][0], first) << "read back from the file";
}

TEST_F(HighScoreTable, AScrambledStringReadsBackWhateverItsBytes) {
  for (const std::string text : {std::string(), std::string("Ann"), std::string("Z\xC3\xA9ta 3 \xE2\x82\xAC"),
                                 std::string(255, 'q')}) {
    const std::string a = Bytes(text), b = Bytes(text);
    std::string back;
    ASSERT_TRUE(Read(a, back));
    EXPECT_EQ(back, text);
    // Only a non-empty text has characters to carry random bytes, so an empty string may encode
    // the same way twice.
    if (!text.empty()) EXPECT_NE(a, b) << "a new random byte per character";
  }
}

TEST_F(HighScoreTable, DamagedStringsAreRefused) {
  const std::string ann = Bytes("Ann");
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Gives a four-byte int32 in host byte order. It is used to replace or fake the count at the
  // front of an encoded string, and ann.substr(4) drops Ann's own count.
  auto count = [](int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); };
  const Case cases[] = {
      {"a huge count", count(0x7fffffff) + ann.substr(4)},
      {"a negative count", count(-1)},
      {"cut inside a character", ann.substr(0, ann.size() - 2)},
      {"a count without its characters", count(3)},
      {"a character out of range", count(1) + std::string("\x05") + count(-40)},
      {"r out of its range", count(1) + std::string("\x00", 1) + count(130)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string back;
    EXPECT_FALSE(Read(c.bytes, back));
  }
}

// A file that is not a whole table goes aside byte for byte, and a default
// table is written in its place; one larger than any table is refused unread.
TEST_F(HighScoreTable, ADamagedFileIsKeptAsideAndTheDefaultsTakeItsPlace) {
  TScores::ReadScores();
  InsertScore(0, "Keeper", 5000);
  ASSERT_TRUE(TScores::WriteScores());
  const std::string good = testenv::ReadFile(ScoresPath());
  std::string badScore, longest;
  {
    platform::MemoryStream s;
    // There are 32 strings: 8 rows, 2 modes, and a name and a score in each. String 1 is the first
    // row's score, and "12x" is not a whole number.
    for (int i = 0; i < 32; ++i) TScores::WriteString3(s, i == 1 ? "12x" : "7");
    badScore.assign(s.Data().begin(), s.Data().end());
    platform::MemoryStream l;
    for (int i = 0; i < 32; ++i) TScores::WriteString3(l, i % 2 ? "123456789" : std::string(300, 'n'));
    longest.assign(l.Data().begin(), l.Data().end());
  }
  // Each name is cut to 255 characters: 16 × (4 + 5 × 255) = 20464 bytes, plus 16 × (4 + 5 × 9) =
  // 784 bytes for the scores, makes 21248 bytes.
  ASSERT_EQ(longest.size(), 16 * (4 + 5 * 255) + 16 * (4 + 5 * 9)) << "a name is written at most 255 long";
  // The cases are half of a good file, a good file with one extra byte, a bad score, a lone byte,
  // an empty file, and one byte over MaxScoresFileSize.
  for (const std::string& bytes : {good.substr(0, good.size() / 2), good + "x", badScore, std::string("\x01"),
                                   std::string(), std::string(MaxScoresFileSize + 1, '\0')}) {
    SCOPED_TRACE(bytes.size());
    // The copy set aside by the previous case is removed, so the check below sees only this case's
    // bytes.
    std::filesystem::remove(ScoresPath() + ".damaged");
    testenv::WriteFile(ScoresPath(), bytes);
    TScores::ReadScores();
    EXPECT_EQ(Column(0)[0], 1000) << "the defaults";
    EXPECT_EQ(testenv::ReadFile(ScoresPath() + ".damaged"), bytes) << "kept aside";
    TScores::ReadScores();
    EXPECT_EQ(Column(0)[0], 1000) << "a whole default table was written";
  }
  testenv::WriteFile(ScoresPath(), longest);
  TScores::ReadScores();
  EXPECT_EQ(HighScores[0][0][0], std::string(255, 'n')) << "the longest table the game writes reads back";
}

TEST_F(HighScoreTable, APlayerGoesAboveTheFirstLowerScore) {
  struct Case {
    const char* what;
    int score;
    int row;  // -1: off the table
  };
  const Case cases[] = {
      {"top", 5000, 0}, {"middle", 650, 4}, {"equal goes below", 600, 5}, {"bottom", 301, 7}, {"off", 300, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TScores::DefaultScores();
    // Row 6 is remembered because any entry above it pushes it down to row 7, the last row.
    const std::string last = HighScores[6][0][0];
    EXPECT_EQ(InsertScore(0, "Neo", c.score), c.row);
    if (c.row < 0) {
      EXPECT_EQ(Column(0), (std::vector<int>{1000, 900, 800, 700, 600, 500, 400, 300}));
      continue;
    }
    EXPECT_EQ(HighScores[c.row][0][0], "Neo");
    EXPECT_EQ(std::stoi(HighScores[c.row][0][1]), c.score);
    const std::vector<int> col = Column(0);
    for (size_t i = 1; i < col.size(); ++i) EXPECT_GE(col[i - 1], col[i]) << "still in order";
    if (c.row < 7) EXPECT_EQ(HighScores[7][0][0], last) << "the eighth row dropped out, the seventh moved down";
    EXPECT_EQ(Column(1)[0], 500) << "the other mode is untouched";
  }
}

TEST_F(HighScoreTable, AddScoreEntersTheCurrentPlayerOnceAndWritesBothFiles) {
  // With no Player there is no profile, so nothing is entered and no file is written.
  AddScore();  // no profile: nothing
  EXPECT_FALSE(platform::IsFile(ScoresPath()));

  Player = New<TPlayer>();
  Player->Profile = New<TProfile>();
  Player->Profile->name = "Ada";
  Player->scores = 850;
  GameScreen = New<TGame>();
  GameScreen->GameMode = TGameState::RELAXED;
  AddScore();
  AddScore();  // the same name and score again: one row
  int rows = 0;
  // Mode 1 is the table used for RELAXED games, so this counts how many rows Ada holds there.
  for (auto& row : HighScores) rows += row[1][0] == "Ada";
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(HighScores[0][1][0], "Ada");
  EXPECT_TRUE(platform::IsFile(RecordsPath()));
  EXPECT_EQ(HighScores[0][0][1], "1000") << "the normal table is untouched";

  LevelRecords.Clear();
  Player->scores = 10;  // below every row: nothing changes, both files are still written
  // The records file is deleted first, so finding it again shows AddScore wrote it even though the
  // score entered nothing.
  platform::DeleteFile(RecordsPath());
  AddScore();
  EXPECT_TRUE(platform::IsFile(RecordsPath()));
}

TEST_F(HighScoreTable, AWriteInterruptedBeforeItsRenameKeepsTheOldFile) {
  TScores::ReadScores();
  const std::string old = testenv::ReadFile(ScoresPath());
  InsertScore(0, "Lost", 99999);
  // The child flushes the new table and then exits with 0 from inside the writer, so
  // SaveFileAtomic never reaches the step after writing. It exits with 1 only if the writer
  // returned.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::SaveFileAtomic(ScoresPath(), [](platform::Stream& s) {
      TScores::WriteScores(s);
      s.Flush();
      _exit(0);
      return true;
    });
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A status of 0 shows the child died inside the writer as planned, and not in the fallback
  // _exit(1).
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(testenv::ReadFile(ScoresPath()), old);
  TScores::ReadScores();
  EXPECT_NE(HighScores[0][0][0], "Lost");
}

}  // namespace
}  // namespace kelp
