// The options file: defaults, damaged files and a folder that cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "framework/media/canvas_placement.h"
#include "framework/media/sound.h"
#include "framework/ui/mouse.h"
#include "frontend/options.h"
#include "alloc_limit.h"
#include "reset_rooms.h"
#include "test_env.h"

namespace kelp {
namespace {

class OptionsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetFrontendRooms();
    setenv("APPDATA", appdata.path().c_str(), 1);
    path = appdata / "Kelp/data/options.dat";
  }
  void TearDown() override { testsupport::ResetFrontendRooms(); }
  void ExpectOptions(float sound, float music, float sens, int full, int wide, int cursor) {
    EXPECT_FLOAT_EQ(SoundVolume, sound);
    EXPECT_FLOAT_EQ(MusicVolume, music);
    EXPECT_FLOAT_EQ(MouseSensitivity, sens);
    EXPECT_EQ(FullScreen, full);
    EXPECT_EQ(WideScreen, wide);
    EXPECT_EQ(CustomCursor, cursor);
  }
  testenv::TempDir appdata;
  std::string path;
};

const std::string kDefaults = OptionsBytes(0.8f, 0.5f, 0.5f, 1, 1, 0);

// A file is read whole or moved aside ("options.dat.damaged", byte for byte)
// and replaced by the defaults: only the 15 bytes the game writes, each value
// within its range, are taken.
TEST_F(OptionsFileTest, FileContentsAndWhatIsRead) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::string mine = OptionsBytes(0.25f, 0.75f, 1.0f, 0, 0, 1);
  const struct {
    const char* name;
    bool present;
    std::string bytes;
    bool taken;  // read as it is; else put aside and the defaults used
  } cases[] = {
      {"missing: the defaults are written", false, "", false},
      {"15 bytes", true, mine, true},
      {"the edges of the ranges", true, OptionsBytes(0.0f, 1.0f, 0.0f, 1, 1, 0), true},
      {"empty", true, "", false},
      {"14 bytes", true, mine.substr(0, 14), false},
      {"16 bytes", true, mine + "x", false},
      {"a flag of 7", true, OptionsBytes(0.5f, 0.5f, 0.5f, 7, 1, 0), false},
      {"a flag of 255", true, OptionsBytes(0.5f, 0.5f, 0.5f, 1, 255, 0), false},
      {"a volume of 5", true, OptionsBytes(5.0f, 0.5f, 0.5f, 1, 1, 0), false},
      {"a volume below 0", true, OptionsBytes(0.5f, -1.0f, 0.5f, 1, 1, 0), false},
      {"a sensitivity of NaN", true, OptionsBytes(0.5f, 0.5f, nan, 1, 1, 0), false},
      {"15 random bytes", true, std::string("\x8e\x13\xf2\x5c\x71\xa0\x09\xd4\x3b\xee\x60\x27\x95\x4a\xc1", 15),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::TempDir root;
    setenv("APPDATA", root.path().c_str(), 1);
    path = root / "Kelp/data/options.dat";
    if (c.present) testenv::WriteFile(path, c.bytes);
    SoundVolume = MusicVolume = MouseSensitivity = 0.3f;
    EXPECT_EQ(TOptions::LoadOptions(), 1);
    if (c.taken) {
      EXPECT_EQ(OptionsBytes(SoundVolume, MusicVolume, MouseSensitivity, FullScreen, WideScreen, CustomCursor), c.bytes);
      EXPECT_EQ(testenv::ReadFile(path), c.bytes) << "untouched";
      EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
      continue;
    }
    ExpectOptions(0.8f, 0.5f, 0.5f, 1, 1, 0);
    EXPECT_EQ(testenv::ReadFile(path), kDefaults);
    if (c.present)
      EXPECT_EQ(testenv::ReadFile(path + ".damaged"), c.bytes) << "kept aside, byte for byte";
    else
      EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
  }
}

// The layout itself, not only a round trip: three little-endian singles, then three bytes.
TEST_F(OptionsFileTest, DefaultFileBytes) {
  std::filesystem::remove(path);
  ASSERT_EQ(TOptions::CreateDefaultConfig(), 1);
  EXPECT_EQ(testenv::ReadFile(path), std::string("\xCD\xCC\x4C\x3F"
                                                 "\x00\x00\x00\x3F"
                                                 "\x00\x00\x00\x3F"
                                                 "\x01\x01\x00",
                                                 15));
}

TEST_F(OptionsFileTest, SavedOptionsReadBack) {
  SoundVolume = 0.125f;
  MusicVolume = 0.0f;
  MouseSensitivity = 0.75f;
  FullScreen = 0;
  WideScreen = 1;
  CustomCursor = 1;
  ASSERT_EQ(TOptions::SaveOptions(), 1);
  SoundVolume = MusicVolume = MouseSensitivity = 0.3f;
  ASSERT_EQ(TOptions::LoadOptions(), 1);
  ExpectOptions(0.125f, 0.0f, 0.75f, 0, 1, 1);
}

// A folder where the file should be is moved aside like a damaged file.
// Where nothing can be read or written (the save folder's place is taken by
// a file), start-up must not keep rewriting and re-reading: the defaults are
// used in memory and start-up goes on.
TEST_F(OptionsFileTest, AFolderInTheWayGoesAsideAndAnUnwritableFolderGivesTheDefaultsInMemory) {
  std::filesystem::create_directories(path + "/inside");
  EXPECT_EQ(TOptions::LoadOptions(), 1);
  EXPECT_TRUE(std::filesystem::is_directory(path + ".damaged/inside"));
  EXPECT_EQ(testenv::ReadFile(path), kDefaults);

  testenv::TempDir root;
  setenv("APPDATA", root.path().c_str(), 1);
  testenv::WriteFile(root / "Kelp/data", "not a folder");
  SoundVolume = 0.1f;
  FullScreen = 0;
  EXPECT_EQ(TOptions::LoadOptions(), 0);
  ExpectOptions(0.8f, 0.5f, 0.5f, 1, 1, 0);
  EXPECT_EQ(TOptions::SaveOptions(), 0);
  EXPECT_EQ(testenv::ReadFile(root / "Kelp/data"), "not a folder");
}

// The size is looked at before anything is read: an 8 GiB sparse file costs
// no memory, and it is put aside like any file the game never wrote.
TEST_F(OptionsFileTest, AHugeFileIsRefusedInBoundedMemory) {
  if (!testenv::AllocationLimit::Available()) GTEST_SKIP() << "no allocation limit under AddressSanitizer";
  testenv::WriteFile(path, OptionsBytes(0.25f, 0.75f, 1.0f, 0, 0, 1));
  std::filesystem::resize_file(path, uint64_t{8} << 30);
  testenv::AllocationLimit limit(1 << 20);
  EXPECT_EQ(TOptions::LoadOptions(), 1);
  EXPECT_EQ(limit.Refused(), 0);
  ExpectOptions(0.8f, 0.5f, 0.5f, 1, 1, 0);
  EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), uint64_t{8} << 30);
}

}  // namespace
}  // namespace kelp
