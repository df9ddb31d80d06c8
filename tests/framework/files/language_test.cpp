/*
 * Checks that LoadLanguageTables fills GameTexts, TrophyTexts and UpgradeTexts from the files
 * under data/lang. The files may be 8-bit, UTF-8 or UTF-16 text, read from disk or from
 * data/data.pak. A line's first three characters give its entry number and the fourth only
 * separates. The rest, trimmed at the end, is the text, and each table is sized to its highest
 * number plus one. Missing, oversized and negative-numbered input is checked through the tables
 * left behind and through the log or standard error.
 */
#include "framework/files/language.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "framework/files/log.h"
#include "framework/files/pak.h"
#include "lang_files.h"
#include "reset_rooms.h"

using namespace kelp;
using langtest::Encode;

namespace {

// Resets the files globals before and after each test, so no table or archive state passes from
// one test to the next; work is the folder the tests write into and log to.
class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetFilesRooms(); }
  void TearDown() override { testsupport::ResetFilesRooms(); }
  langtest::WorkDir work;
};

// Gaps in the numbering, a line without a number, a short line, trailing
// blanks and a character beyond ASCII.
const std::string kStrings =
    "abc def\n"
    "001 Play\n"
    "003 Caf\xC3\xA9\n"
    "012 word  \n"
    "7 a\n"
    "053\tKelp\n"
    "120 Last one\n";

// Entry 0 holds "def" because a line without a number goes there. Entry 7 is empty because "7 a"
// has no fifth character. The count of 121 is the highest number, 120, plus one, and gaps such as
// 2 and 119 read empty.
void ExpectStringTable(const char* what) {
  EXPECT_EQ(GameTexts.Count(), 121) << what;
  EXPECT_EQ(GameTexts[0], "def") << what;
  EXPECT_EQ(GameTexts[1], "Play") << what;
  EXPECT_EQ(GameTexts[2], "") << what;
  EXPECT_EQ(GameTexts[3], "Caf\xC3\xA9") << what;
  EXPECT_EQ(GameTexts[7], "") << what;
  EXPECT_EQ(GameTexts[12], "word") << what;
  EXPECT_EQ(GameTexts[53], "Kelp") << what;
  EXPECT_EQ(GameTexts[119], "") << what;
  EXPECT_EQ(GameTexts[120], "Last one") << what;
}

}  // namespace

TEST_F(LanguageTest, TheSameTableFromEveryEncoding) {
  const struct {
    const char* what;
    int encoding;
    bool mark;
  } cases[] = {
      {"8-bit", TextFileReader::LATIN1, false},    {"UTF-8 without mark", TextFileReader::UTF8, false},
      {"UTF-8 with mark", TextFileReader::UTF8, true}, {"UTF-16 LE", TextFileReader::UTF16LE, true},
      {"UTF-16 BE", TextFileReader::UTF16BE, true},
  };
  for (const auto& c : cases) {
    // Clears the tables between encodings, so one encoding's result cannot satisfy the next case.
    ResetFilesGlobals();
    work.Write("data/lang/String.dat", Encode(kStrings, c.encoding, c.mark));
    // These lines end in CRLF, and the expected "Tower" shows the carriage return is dropped; the
    // count of 3 is the highest number, 2, plus one.
    work.Write("data/lang/Trophy.dat", Encode("001 First box\r\n002 Tower\r\n", c.encoding, c.mark));
    work.Write("data/lang/Upgrades.dat", Encode("024 Well\n", c.encoding, c.mark));
    LoadLanguageTables();
    ExpectStringTable(c.what);
    EXPECT_EQ(TrophyTexts.Count(), 3) << c.what;
    EXPECT_EQ(TrophyTexts[1], "First box") << c.what;
    EXPECT_EQ(TrophyTexts[2], "Tower") << c.what;
    EXPECT_EQ(UpgradeTexts.Count(), 25) << c.what;
    EXPECT_EQ(UpgradeTexts[24], "Well") << c.what;
  }
}

TEST_F(LanguageTest, LineNumberAndText) {
  const struct {
    std::string line;
    int number;
    std::string text;
  } cases[] = {
      {"012 word  ", 12, "word"},
      {"7 a", 7, ""},             // no fifth character
      {"abc def", 0, "def"},      // no number: entry 0
      {"053Title", 53, "itle"},   // the fourth character only separates
      {"  5 x", 5, "x"},
      {"-01 minus", -1, "minus"},
      {"\xC3\xA9" "12 x", 0, "x"},  // characters, not bytes
      {"005 \xC3\xA9t\xC3\xA9 \x01", 5, "\xC3\xA9t\xC3\xA9"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    // The case that starts with é counts characters, so its first three are é, 1 and 2; that is no
    // number, so the entry is 0. In the "005" case, the control byte after the text is trimmed
    // like a trailing blank.
    EXPECT_EQ(LanguageLineNumber(c.line), c.number) << c.line;
    EXPECT_EQ(LanguageLineText(c.line), c.text) << c.line;
  }
}

TEST_F(LanguageTest, LaterLinesWinAndBlankLinesStoreNothing) {
  work.Write("data/lang/String.dat", "000 zero\n005 old\n005 new\n\n   \n");
  LoadLanguageTables();
  // The count of 6 comes from entry 5, the highest; the empty and all-blank lines leave entry 0 as
  // "zero".
  EXPECT_EQ(GameTexts.Count(), 6);
  EXPECT_EQ(GameTexts[5], "new");
  EXPECT_EQ(GameTexts[0], "zero");
}

TEST_F(LanguageTest, NegativeNumbersAreLoggedAndIgnored) {
  ASSERT_TRUE(OpenLog(work.path()));
  work.Write("data/lang/String.dat", "-01 minus\n002 two\n-99 far\n");
  LoadLanguageTables();
  CloseLog();
  EXPECT_EQ(GameTexts.Count(), 3);
  EXPECT_EQ(GameTexts[2], "two");
  // An index below zero reads as empty rather than failing. The log holds one warning naming the
  // first bad line and the total of 2.
  EXPECT_EQ(GameTexts[-1], "");
  const std::string log = testenv::ReadFile(work.path() + "/log.xml");
  EXPECT_NE(log.find("<warning>data/lang/String.dat line 1: negative entry number; 2 such line(s) ignored"),
            std::string::npos)
      << log;
}

TEST_F(LanguageTest, AMissingFileLeavesItsTableAsItWas) {
  GameTexts.Resize(3);
  GameTexts.Set(2, "kept");
  ::testing::internal::CaptureStderr();  // no log open: the warnings go there
  // With no files written under data/lang, each load fails, and GameTexts keeps the size and entry
  // set before the call.
  LoadLanguageTables();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(GameTexts.Count(), 3);
  EXPECT_EQ(GameTexts[2], "kept");
  EXPECT_EQ(TrophyTexts.Count(), 1);
  EXPECT_EQ(GameTexts[53], "");  // read past the end: empty, not a crash
  EXPECT_NE(err.find("data/lang/Upgrades.dat"), std::string::npos);
}

// A table over the largest text the reader takes is not read, and the log
// says it is too large, not missing.
TEST_F(LanguageTest, AnOversizedTableIsLoggedAsTooLarge) {
  ASSERT_TRUE(OpenLog(work.path()));
  work.Write("data/lang/String.dat", "001 one\n");
  // Grows the file to one byte over TextFileReader::MaxTextFile, so only its size, not its
  // contents, decides the outcome.
  std::filesystem::resize_file(work.path() + "/data/lang/String.dat", TextFileReader::MaxTextFile + 1);
  GameTexts.Resize(3);
  GameTexts.Set(2, "kept");
  LoadLanguageTables();
  CloseLog();
  EXPECT_EQ(GameTexts.Count(), 3);
  EXPECT_EQ(GameTexts[2], "kept");
  const std::string log = testenv::ReadFile(work.path() + "/log.xml");
  EXPECT_NE(log.find("language file data/lang/String.dat is too large (16777217 bytes, at most 16777216)"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("missing language file data/lang/String.dat"), std::string::npos) << log;
}

TEST_F(LanguageTest, ResizingKeepsTheEntriesATableAlreadyHad) {
  GameTexts.Resize(10);
  GameTexts.Set(4, "from before");
  GameTexts.Set(9, "cut off");
  work.Write("data/lang/String.dat", "001 one\n006 six\n");
  LoadLanguageTables();
  // The table becomes 7 entries (6 plus one). Entry 4, absent from the file, keeps its old text,
  // while entry 9 lies past the new end and reads empty.
  EXPECT_EQ(GameTexts.Count(), 7);
  EXPECT_EQ(GameTexts[4], "from before");
  EXPECT_EQ(GameTexts[6], "six");
  EXPECT_EQ(GameTexts[9], "");
}

TEST_F(LanguageTest, TablesLoadFromTheArchiveEachEntryAlone) {
  work.Write("data/lang/String.dat", Encode(kStrings, TextFileReader::UTF16LE, true));
  work.Write("data/lang/Trophy.dat", "200 not a string\n");
  ASSERT_TRUE(TFile::AddFile("data/lang/String.dat"));
  ASSERT_TRUE(TFile::AddFile("data/lang/Trophy.dat"));
  ASSERT_TRUE(TFile::Pack("data/data.pak"));
  std::remove("data/lang/String.dat");
  std::remove("data/lang/Trophy.dat");
  // Clears the archive state so the new data.pak is opened. With the loose files removed, both
  // tables can only come from it, and Trophy's count of 201 shows the entry numbered 200 was read
  // from its own archive entry.
  ResetPakState();
  LoadLanguageTables();
  ExpectStringTable("from the archive");
  EXPECT_EQ(TrophyTexts.Count(), 201);
}
