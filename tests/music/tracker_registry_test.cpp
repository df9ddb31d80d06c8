// Tracker files through the music registry: each format finds its loader
// from the bytes alone, whatever the file is called, and plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "framework/files/log.h"
#include "music/loader_registry.h"
#include "music/music_module.h"
#include "music/tracker_loaders.h"
#include "music/trk_mixer.h"
#include "music_test_util.h"
#include "platform/stream.h"
#include "reset_rooms.h"
#include "test_env.h"
#include "tracker_fixtures.h"

using namespace kelp;
using namespace trackertest;

TEST(TrackerRegistry, ModXmAndModuleFilesLoadAndPlay) {
  testsupport::ResetMusicRooms();
  InitAudioStreamModule();
  InitTrackerModule();
  InitOggStreamModule();
  InitMp3StreamModule();
  modwrite::Song song = Basic(4);
  song.patterns[0].At(0, 0) = {49, 1, 0, 0, 0};
  const std::string mod = modwrite::WriteMod(song);
  const std::string xm = modwrite::WriteXm(song);
  platform::MemoryStream tkm;
  LoadModBytes(mod)->Save(tkm);
  struct Case {
    const char* name;
    std::string bytes;
    const char* tracker;
  } cases[] = {
      {"MOD", mod, "Protracker 4 channel"},
      {"XM", xm, "KelpGen"},
      {"module file", std::string(tkm.Data().begin(), tkm.Data().end()), "TrkTracker"},
  };
  for (const Case& c : cases) {
    auto stream = platform::OpenMemory(c.bytes);
    stream->Seek(100);  // the registry rewinds for every loader
    auto m = As<TrkMod_Mixer>(LoadMusic(stream));
    ASSERT_TRUE(m) << c.name;
    EXPECT_EQ(m->TrackerName, c.tracker) << c.name;
    EXPECT_EQ(m->Geti(PROP_STREAM_SIZE), 64 * 6 * 882) << c.name;
    m->STREAM_LOOP = 1;
    m->PlayStatus = 1;
    std::vector<int16_t> out(2 * 4410);
    m->FillBuffer(reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size() * 2));
    int peak = 0;
    for (int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 1000) << c.name << " is heard";
  }
  // Damaged beyond use: refused by every loader, with a log line, and nothing plays.
  std::string broken = xm;
  broken[68] = 0;  // no channels
  EXPECT_FALSE(LoadMusic(platform::OpenMemory(broken)));
  testsupport::ResetMusicRooms();
}

// A tracker module as a sound effect: rendered once through, as the song
// plays; anything else is left to the other sound loaders.
TEST(TrackerRegistry, AModuleAsASound) {
  testsupport::ResetMusicRooms();
  InitAudioStreamModule();
  InitTrackerModule();
  modwrite::Song song = Basic(4);
  song.patterns[0].At(0, 0) = {49, 1, 0, 0, 0};
  song.patterns[0].At(8, 0) = {0, 0, 0, 13, 0};  // nine lines
  const std::string mod = modwrite::WriteMod(song);
  auto played = LoadModBytes(mod);
  ASSERT_TRUE(played);
  const int frames = 9 * 6 * 882;
  ASSERT_EQ(played->STREAM_SIZE, frames);
  played->PlayStatus = 1;
  std::vector<int16_t> ref(2 * static_cast<size_t>(frames));
  played->FillBuffer(reinterpret_cast<uint8_t*>(ref.data()), 4 * frames);

  auto in = platform::OpenMemory(mod);
  platform::SoundRef sound = LoadModSample(*in);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->Rate(), 44100);
  ASSERT_EQ(sound->Frames(), frames);
  EXPECT_TRUE(std::equal(ref.begin(), ref.end(), sound->Data()));
  // The tracker's init adds it to the platform's sound loaders, and the
  // reset takes it out again.
  auto viaPlatform = platform::OpenMemory(mod);
  platform::SoundRef loaded = platform::LoadSound(*viaPlatform, false, "tune.mod");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Frames(), frames);
  testsupport::ResetMusicRooms();
  auto afterReset = platform::OpenMemory(mod);
  EXPECT_FALSE(platform::LoadSound(*afterReset, false, "tune.mod"));

  InitAudioStreamModule();
  InitTrackerModule();
  // Music that is no tracker song, and no music at all.
  auto wav = platform::OpenMemory(musictest::Wav(1, 2, 44100, 16, std::string(4000, '\1')));
  EXPECT_FALSE(LoadModSample(*wav));
  auto noise = platform::OpenMemory(std::string(3000, '\x42'));
  EXPECT_FALSE(LoadModSample(*noise));
  // A song of more than ten minutes is too long for a sound.
  modwrite::Song slow = Basic(4);
  slow.patterns[0].At(0, 1) = {0, 0, 0, 15, 31};
  slow.patterns[0].At(0, 2) = {0, 0, 0, 15, 32};
  slow.order.assign(40, 0);  // 40 x 64 lines of 31 ticks at tempo 32: 1.7 hours, measured as the hour it is held to
  auto long_ = platform::OpenMemory(modwrite::WriteMod(slow));
  EXPECT_FALSE(LoadModSample(*long_));
  testsupport::ResetMusicRooms();
}

// Files that load yet could only play silence, for as long as their order
// lists run (up to a quarter of an hour), are refused with a log line.
TEST(TrackerRegistry, ASongWithNothingToPlayIsRefusedWithALogLine) {
  testsupport::ResetMusicRooms();
  InitTrackerModule();
  testenv::TempDir dir;
  const std::string mod = modwrite::WriteMod(Basic(4)), xm = modwrite::WriteXm(Basic(4));
  // Text that happens to carry a MOD tag: its name field has no zero, its
  // sample lengths and order list are letters.
  std::string text;
  while (text.size() < 1400) text += "The quick brown fox jumps over the lazy dog. ";
  text.replace(1080, 4, "M.K.");
  modwrite::Song silent = Basic(4);
  for (int16_t& v : silent.instruments[0].samples[0].data) v = 0;
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(std::string&)> change;
    const char* format;  // the log line's; nullptr: plays
  } cases[] = {
      {"MOD", mod, [](std::string&) {}, nullptr},
      {"XM", xm, [](std::string&) {}, nullptr},
      {"MOD whose order list names only patterns it does not hold", mod,
       [](std::string& b) {
         b[950] = static_cast<char>(128);
         std::fill(b.begin() + 952, b.begin() + 1080, '\x7F');
       },
       "a MOD file"},
      {"MOD cut before its samples", mod, [](std::string& b) { b.resize(1084 + 1024); }, "a MOD file"},
      {"MOD of its header alone, naming patterns up to 200", mod,
       [](std::string& b) {
         b.resize(1084);
         b[950] = 3;
         b[953] = 100;
         b[954] = static_cast<char>(200);
       },
       "a MOD file"},
      {"text with a MOD tag", text, [](std::string&) {}, "a MOD file"},
      {"XM whose order count runs over entries naming patterns it does not hold", xm,
       [](std::string& b) {
         b[64] = 94;  // song length
         std::fill(b.begin() + 80, b.begin() + 80 + 94, '\x09');
       },
       "an XM file"},
      {"XM cut after its order list, declaring 200 patterns", xm,
       [](std::string& b) {
         b.resize(60 + 276);
         b[70] = static_cast<char>(200);
         b[81] = static_cast<char>(150);
         b[64] = 2;
       },
       "an XM file"},
      {"XM whose one instrument is silent", modwrite::WriteXm(silent), [](std::string&) {}, "an XM file"},
      {"MOD whose one instrument is silent", modwrite::WriteMod(silent), [](std::string&) {}, "a MOD file"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(c.bytes);
    ASSERT_TRUE(OpenLog(dir.path() + "/"));
    auto m = As<TrkMod_Mixer>(LoadMusic(platform::OpenMemory(c.bytes)));
    CloseLog();
    const std::string log = testenv::ReadFile(dir / "log.xml");
    const bool logged = log.find("with nothing to play") != std::string::npos;
    if (!c.format) {
      ASSERT_TRUE(m);
      EXPECT_EQ(m->STREAM_SIZE, 64 * 6 * 882);
      EXPECT_FALSE(logged) << log;
    } else {
      EXPECT_FALSE(m) << "measured " << (m ? m->STREAM_SIZE / 44100 : 0) << " s";
      EXPECT_NE(log.find(std::string(c.format) + " with nothing to play"), std::string::npos) << log;
    }
  }
  testsupport::ResetMusicRooms();
}
