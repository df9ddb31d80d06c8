// XM files: header, packed and unpacked cells, patterns the order list names
// but the file lacks, instruments with envelopes and keymaps, delta-coded
// samples, and damaged headers.
#include <gtest/gtest.h>

#include "framework/files/log.h"
#include "music/loader_registry.h"
#include "music/music_module.h"
#include "music/trk_loaders.h"
#include "platform/stream.h"
#include "reset_rooms.h"
#include "test_env.h"
#include "tracker_fixtures.h"

using namespace kelp;
using namespace trackertest;

namespace {

// Offsets in a file of the writer: the header fields, and the first pattern.
constexpr size_t kVersion = 58, kSongLength = 64, kChannels = 68, kPatterns = 70, kInstruments = 72, kSpeed = 76, kTempo = 78;
constexpr size_t kFirstPattern = 60 + 276;

// Writes v as two little-endian bytes at `at` and `at + 1`, for example 300 (0x12C) as 0x2C then
// 0x01; only the low 16 bits of v are kept.
void Patch16(std::string& b, size_t at, int v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

TEST(TrackerXm, HeaderAndEveryEffect) {
  // Every effect the player knows, one row each on channel 2 of an 8-channel song.
  const std::pair<int, int> effects[] = {{0, 0x37}, {1, 4},     {2, 4},     {3, 8},     {4, 0x46},  {5, 2},
                                         {6, 0x20}, {7, 0x48},  {8, 0xC0},  {9, 2},     {10, 0x0F}, {11, 0},
                                         {12, 0x20}, {13, 0x10}, {14, 0x12}, {14, 0x5F}, {14, 0x84}, {14, 0x93},
                                         {14, 0xC3}, {14, 0xD2}, {14, 0xE1}, {15, 0x03}, {15, 0x7D}, {20, 3},
                                         {33, 0x12}, {33, 0x22}};
  modwrite::Song song = Basic(8);
  song.name = "  xm fixture  ";
  song.speed = 5;
  song.tempo = 140;
  int row = 0;
  for (auto [fx, param] : effects) {
    // Row n of channel 2 takes the n-th effect, so the 26 effects fill rows 0 to 25, and each
    // loaded row can be matched back to its effect by index.
    Cell& c = song.patterns[0].At(row++, 2);
    c.note = 49;
    c.inst = 1;
    // row has already been incremented here, so row 0 gets volume 0x11; the check loop increments
    // the same way before comparing.
    c.vol = 0x10 + row;
    c.fx = fx;
    c.param = param;
  }
  // Note 97 is written on channel 3 and loads as 96 (checked at the end of the test).
  song.patterns[0].At(40, 3).note = 97;  // key-off
  auto m = LoadXmBytes(modwrite::WriteXm(song));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->SongName, "xm fixture");
  EXPECT_EQ(m->TrackerName, "KelpGen");
  EXPECT_EQ(m->ActiveChannels, 8);
  EXPECT_EQ(m->ActiveSamples, 1);
  EXPECT_EQ(m->DefaultSpeed, 5);
  EXPECT_EQ(m->DefaultTempo, 140);
  EXPECT_EQ(m->PeriodMode, 1);
  EXPECT_FLOAT_EQ(m->MixLevel, 0.25f);
  // {11, 0} is the twelfth effect, so rows 0 to 11 play, each at speed 5, before the break ends
  // the song.
  EXPECT_EQ(m->STREAM_SIZE, 12 * 5 * 787) << "measured at load: B00 on row 11 ends the song";
  const TrkMod_Track& t = *m->Pattern[0]->Track[2];
  row = 0;
  for (auto [fx, param] : effects) {
    const size_t l = static_cast<size_t>(row++);
    // Every written note 49 loads one lower, as 48.
    EXPECT_EQ(t.Note[l], 48) << row;
    EXPECT_EQ(t.Inst[l], 1) << row;
    EXPECT_EQ(t.Vol[l], 0x10 + row) << row;
    EXPECT_EQ(t.FX[l], fx) << row;
    // Only effect 13 is converted: its parameter 0x10 loads as (1 * 10) + 0 = 10, and 0x37 would
    // load as 37.
    EXPECT_EQ(t.FXV[l], fx == 13 ? (param >> 4) * 10 + (param & 15) : param) << row << ": breaks in decimal";
  }
  EXPECT_EQ(m->Pattern[0]->Track[3]->Note[40], 96);
}

TEST(TrackerXm, Cells) {
  // Packed 0x81 49: note 48 only; unpacked cells take 5 bytes, note byte 0 is no note.
  modwrite::Song song = Basic(2);
  song.patterns[0].rows = 2;
  song.patterns[0].At(0, 0) = {};  // written empty: its cells are put in below
  std::string b = modwrite::WriteXm(song);
  // The four cells, in row order across the 2 channels: a packed cell with only the note bit (0x31
  // is note 49); an unpacked cell whose note byte is 0; an unpacked cell with note byte 0x62; and
  // a packed cell 0x9F with all five fields (key-off 0x61, instrument 2, volume 0x30, effect 14,
  // parameter 0x61).
  const std::string cells = std::string("\x81\x31", 2) + std::string("\x00\x01\x20\x0C\x10", 5) +
                            std::string("\x62\x01\x00\x00\x00", 5) + std::string("\x9F\x61\x02\x30\x0E\x61", 6);
  std::string pattern;
  // The 9-byte pattern header: header length 9 (4 bytes), packing 0, 2 rows, then the 2-byte
  // packed size, whose low byte and zero high byte are appended below.
  pattern += std::string("\x09\x00\x00\x00\x00\x02\x00", 7);
  // The cells come to 2 + 5 + 5 + 6 = 18 bytes, which fits in the low byte.
  pattern += static_cast<char>(cells.size());
  pattern += '\0';
  pattern += cells;
  // Only the writer's 9 header bytes are replaced, so the 18 cell bytes are inserted ahead of the
  // instrument, and the loader has to step over them to find it.
  b.replace(kFirstPattern, 9, pattern);
  auto m = LoadXmBytes(b);
  ASSERT_TRUE(m);
  const TrkMod_Track& a = *m->Pattern[0]->Track[0];
  const TrkMod_Track& c = *m->Pattern[0]->Track[1];
  EXPECT_EQ(a.Note[0], 48);
  // A packed cell with only the note bit leaves instrument, volume, effect and parameter at zero.
  EXPECT_EQ(a.Inst[0] + a.Vol[0] + a.FX[0] + a.FXV[0], 0);
  EXPECT_EQ(c.Note[0], 0);
  EXPECT_EQ(c.Inst[0], 1);
  EXPECT_EQ(c.Vol[0], 0x20);
  EXPECT_EQ(c.FX[0], 12);
  EXPECT_EQ(c.FXV[0], 0x10);
  EXPECT_EQ(a.Note[1], 0) << "0x62 is past key-off: no note";
  EXPECT_EQ(a.Inst[1], 1);
  EXPECT_EQ(c.Note[1], 96);
  EXPECT_EQ(c.Inst[1], 2);
  EXPECT_EQ(c.Vol[1], 0x30);
  EXPECT_EQ(c.FX[1], 14);
  EXPECT_EQ(c.FXV[1], 0x61);
  // The instrument after the pattern is still found.
  ASSERT_TRUE(m->Instrument[1]);
  EXPECT_EQ(m->Instrument[1]->Name, "square");
}

TEST(TrackerXm, PatternsTheFileLacksOrPacksOtherwise) {
  modwrite::Song song = Basic(2);
  song.patterns.resize(3);
  song.patterns[0].At(5, 1).note = 30;
  song.patterns[2].At(0, 0).note = 50;
  song.patterns[2].At(0, 0).inst = 1;
  song.order = {0, 1, 2, 5};  // 1 is empty (no data), 5 is not in the file
  std::string b = modwrite::WriteXm(song);
  // Pattern 0 gets an unknown packing: it is left empty, and what follows still reads.
  b[kFirstPattern + 4] = 1;
  auto m = LoadXmBytes(b);
  ASSERT_TRUE(m);
  // Pattern 5 is named only in the order list, so the loader must still create entries up to index
  // 5.
  ASSERT_GE(m->Pattern.size(), 6u);
  for (int p : {0, 1, 5}) {
    ASSERT_TRUE(m->Pattern[static_cast<size_t>(p)]) << p;
    // Patterns that are absent, empty or unreadable each get 64 empty lines.
    EXPECT_EQ(m->Pattern[static_cast<size_t>(p)]->LineCount, 64) << p;
  }
  EXPECT_EQ(m->Pattern[0]->Track[1]->Note[5], 0);
  EXPECT_EQ(m->Pattern[2]->Track[0]->Note[0], 49);
  // The instrument's 256-byte sample is still read after the pattern with the unknown packing.
  EXPECT_EQ(m->Instrument[1]->Sample[0]->Length, 256);
  // All four order positions play 64 rows each, including pattern 5, which the file lacks.
  EXPECT_EQ(m->STREAM_SIZE, 4 * 64 * 6 * 882) << "every order position plays";
}

TEST(TrackerXm, InstrumentsEnvelopesAndSamples) {
  modwrite::Song song = Basic(2);
  modwrite::Instrument empty;
  empty.name = "nothing";
  modwrite::Instrument multi;
  multi.name = "multi";
  modwrite::Sample eight = Square(16, 4, 12000);
  eight.loopType = 2;
  eight.loopStart = 8;
  eight.loopLength = 40;
  // 70 is above 64, and it loads as full volume 1.0.
  eight.volume = 70;
  // Loads as -64 / 128 = -0.5.
  eight.finetune = -64;
  // Pan 255 loads as 255 - 128 = 127, and pan 0 on the 16-bit sample loads as -128.
  eight.pan = 255;
  eight.relativeNote = -12;
  modwrite::Sample sixteen;
  sixteen.sixteenBit = true;
  // (i * 977) % 60000 - 30000 stays within -30000..29999, so every value fits int16_t and must
  // come back exactly.
  for (int i = 0; i < 500; ++i) sixteen.data.push_back(static_cast<int16_t>((i * 977) % 60000 - 30000));
  sixteen.loopType = 1;
  sixteen.loopStart = 100;
  sixteen.loopLength = 300;
  sixteen.pan = 0;
  multi.samples = {eight, sixteen};
  // Keys 0 to 47 play sample 0 and keys 48 to 95 play sample 1.
  for (int k = 0; k < 96; ++k) multi.keymap[static_cast<size_t>(k)] = k < 48 ? 0 : 1;
  multi.volume.on = true;
  multi.volume.points = {{0, 0}, {4, 64}, {10, 32}, {20, 16}};
  multi.volume.sustain = 1;
  multi.volume.loopStart = 0;
  multi.volume.loopEnd = 2;
  multi.fadeout = 512;
  // Loaded instruments are numbered from 1, so "nothing" is Instrument[2] and "multi" is
  // Instrument[3].
  song.instruments = {song.instruments[0], empty, multi};
  auto m = LoadXmBytes(modwrite::WriteXm(song));
  ASSERT_TRUE(m);
  const TrkMod_Instrument& e = *m->Instrument[2];
  EXPECT_EQ(e.Name, "nothing");
  EXPECT_EQ(e.SampleCount, 0);
  EXPECT_TRUE(e.VolEnvList.empty());
  const TrkMod_Instrument& in = *m->Instrument[3];
  EXPECT_EQ(in.SampleCount, 2);
  // 7 combines the on, sustain and loop flags (1, 2 and 4), which are all set above.
  EXPECT_EQ(in.VolType, 7);
  ASSERT_EQ(in.VolEnvList.size(), 4u) << "only the points in use";
  EXPECT_EQ(in.VolEnvList[2]->Tick, 10);
  EXPECT_FLOAT_EQ(in.VolEnvList[1]->Value, 1.0f) << "64 is full";
  EXPECT_EQ(in.VolSustain, 1);
  EXPECT_EQ(in.VolLoopStart, 0);
  EXPECT_EQ(in.VolLoopEnd, 2);
  EXPECT_EQ(in.VolFadeout, 512);
  // XM note 48 (B-3) is stored as 47 and plays the keymap's entry for it.
  EXPECT_EQ(in.GetSample(47), in.Sample[0].get());
  EXPECT_EQ(in.GetSample(48), in.Sample[1].get());
  const TrkMod_Sample& a = *in.Sample[0];
  EXPECT_EQ(a.Length, 64);
  EXPECT_EQ(a.SoundData[0], 46 * 256);  // written as 8-bit
  EXPECT_EQ(a.SoundData[9], -47 * 256 + 1) << "negative 8-bit values round up by a half and cut toward zero";
  EXPECT_EQ(a.Loop, 2);
  EXPECT_EQ(a.LoopStart, 8);
  EXPECT_EQ(a.LoopLength, 40);
  EXPECT_FLOAT_EQ(a.Volume, 1.0f);
  EXPECT_DOUBLE_EQ(a.FineTune, -0.5);
  EXPECT_EQ(a.Pan, 127);
  EXPECT_EQ(a.RelativeNote, -12);
  const TrkMod_Sample& b = *in.Sample[1];
  // 1000 bytes of 16-bit data give 500 samples.
  ASSERT_EQ(b.Length, 500) << "1000 bytes of 16-bit data";
  for (int i = 0; i < 500; ++i) ASSERT_EQ(b.SoundData[static_cast<size_t>(i)], sixteen.data[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(b.LoopStart, 100);
  EXPECT_EQ(b.LoopLength, 300);
  EXPECT_EQ(b.Pan, -128);
}

TEST(TrackerXm, DamagedHeaders) {
  const std::string good = modwrite::WriteXm(Basic(4));
  struct Case {
    const char* name;
    size_t at;
    int value;
    bool loads;
  } cases[] = {
      {"no channels", kChannels, 0, false},
      {"100 channels", kChannels, 100, false},
      {"300 instruments", kInstruments, 300, false},
      {"300 patterns", kPatterns, 300, false},
      {"song length 0", kSongLength, 0, true},
      {"song length 300", kSongLength, 300, true},
      {"speed 0", kSpeed, 0, true},
      {"tempo 0", kTempo, 0, true},
      {"tempo 65535", kTempo, 65535, true},
      {"a huge pattern header: the notes and the instrument past the end", kFirstPattern, 0xFFFF, false},
  };
  for (const Case& c : cases) {
    std::string b = good;
    // Each case patches one 16-bit header field of a fresh copy of the good file.
    Patch16(b, c.at, c.value);
    auto m = LoadXmBytes(b);
    EXPECT_EQ(m != nullptr, c.loads) << c.name;
    if (m) {
      // Any header that is accepted must still give a song with a positive measured length.
      EXPECT_GT(m->STREAM_SIZE, 0) << c.name;
    }
  }
  // A header's speed is held to 255 ticks a line: 65535 would make a line
  // of 22 minutes.
  std::string slow = good;
  Patch16(slow, kSpeed, 65535);
  const auto held = LoadXmBytes(slow);
  ASSERT_TRUE(held);
  // 64 rows, each held to 255 ticks.
  EXPECT_EQ(held->STREAM_SIZE, 64 * 255 * 882);
  std::string samples = good;
  // Counts back from the end of the file over the 256 bytes of sample data, the 40-byte sample
  // header and the 263-byte instrument header, which gives the start of the last instrument.
  const size_t instrument = good.size() - 256 - 40 - 263;
  Patch16(samples, instrument + 27, 200);  // sample count
  EXPECT_FALSE(LoadXmBytes(samples));
  // A string holding only the start of the signature, with no header after it, is refused.
  EXPECT_FALSE(LoadXmBytes("Extended Modulo: "));

  // Cut anywhere: refused, or a song of the header's channels that plays to
  // the end its measure gives; cut only in the instruments, the whole song.
  modwrite::Song song = Basic(4);
  // One tick per row at tempo 255 keeps the measured length short, so playing it for each of the
  // many cuts stays cheap.
  song.speed = 1;
  song.tempo = 255;
  song.patterns.resize(2);
  // Pattern 0 plays twice; its D10 on row 20 and the 0A04 in pattern 1 both shape the measured
  // length.
  song.order = {0, 1, 0};
  song.patterns[0].At(0, 0) = {49, 1, 0, 0, 0};
  song.patterns[0].At(20, 2) = {0, 0, 0, 13, 0x10};
  song.patterns[1].At(12, 1) = {52, 1, 0x30, 10, 0x04};
  const std::string full = modwrite::WriteXm(song);
  const auto whole = LoadXmBytes(full);
  ASSERT_TRUE(whole);
  const size_t instruments = full.size() - 256 - 40 - 263;
  int refused = 0;
  // Every seventh prefix length is tried, from the empty string up to the whole file.
  for (size_t n = 0; n < full.size(); n += 7) {
    auto m = LoadXmBytes(full.substr(0, n));
    // The channel count occupies bytes 68 and 69, so any prefix shorter than 70 bytes must be
    // refused.
    if (n < kChannels + 2) EXPECT_FALSE(m) << n << ": cut before the channel count";
    if (!m) {
      ++refused;
      continue;
    }
    EXPECT_EQ(m->ActiveChannels, 4) << n;
    // Once the cut falls inside the instruments, all patterns are complete and must match the
    // whole file's patterns.
    if (n >= instruments) {
      EXPECT_EQ(m->STREAM_SIZE, whole->STREAM_SIZE) << n;
      for (int p = 0; p < 2; ++p)
        for (int c = 0; c < 4; ++c)
          EXPECT_TRUE(m->Pattern[static_cast<size_t>(p)]->Track[static_cast<size_t>(c)]->IsIdentical(
              *whole->Pattern[static_cast<size_t>(p)]->Track[static_cast<size_t>(c)]))
              << n << " " << p << "/" << c;
    }
    const int length = m->STREAM_SIZE;
    // With looping off, playing past the measured end must leave PlayStatus at 0.
    m->STREAM_LOOP = 0;
    m->PlayStatus = 1;
    // Stereo 16-bit output uses 4 bytes per frame; the 2 extra values hold the single frame
    // requested afterwards.
    std::vector<int16_t> out(2 * static_cast<size_t>(length) + 2);
    // Asks for exactly the measured number of frames.
    if (length > 0) m->FillBuffer(reinterpret_cast<uint8_t*>(out.data()), 4 * length);
    EXPECT_EQ(m->PlayStatus, length > 0 ? 1 : 0) << n << ": playing at the measured end";
    // One frame past the measured end must stop the song.
    m->FillBuffer(reinterpret_cast<uint8_t*>(out.data()), 4);
    EXPECT_EQ(m->PlayStatus, 0) << n << ": over a frame later";
  }
  // At least one of the cuts must have been refused.
  EXPECT_GT(refused, 0);
}

// What the XM loader shows of each line: every pattern's text, the empty
// patterns' too.
TEST(TrackerXm, LineText) {
  modwrite::Song song = Basic(2);
  song.patterns.resize(2);
  // Pattern 1 holds no notes and pattern 3 is not in the file; both still get line text.
  song.order = {0, 1, 3};
  song.patterns[0].At(1, 1) = {49, 1, 0x40, 13, 0x12};
  song.patterns[0].At(2, 0).note = 97;
  auto m = LoadXmBytes(modwrite::WriteXm(song));
  ASSERT_TRUE(m);
  const TrkMod_Pattern& p = *m->Pattern[0];
  ASSERT_EQ(p.LineText.size(), 65u);
  EXPECT_EQ(p.LineText[0], "C 4 01        ---           ");
  // The break 0x12 loads as decimal 12 and is shown in hex as D0C.
  EXPECT_EQ(p.LineText[1], "---           C 4 01 40 D0C ");
  // The key-off is shown as " |" and an empty cell as "---".
  EXPECT_EQ(p.LineText[2], " |            ---           ");
  for (int e : {1, 3}) {
    ASSERT_EQ(m->Pattern[static_cast<size_t>(e)]->LineText.size(), 65u) << e;
    EXPECT_EQ(m->Pattern[static_cast<size_t>(e)]->LineText[63], "---           ---           ") << e;
  }
}

// Files of versions before 1.04 store their headers and patterns otherwise:
// refused with a log line naming the version, never read as 1.04. The
// registry then finds no loader for them and nothing plays.
TEST(TrackerXm, OtherVersionsAreRefusedWithALogLine) {
  // Resets the music state so that only the tracker loaders registered here are used, then resets
  // it again at the end.
  testsupport::ResetMusicRooms();
  InitTrackerModule();
  testenv::TempDir dir;
  ASSERT_TRUE(OpenLog(dir.path() + "/"));
  const std::string good = modwrite::WriteXm(Basic(4));
  struct Case {
    int version;
    const char* logged;  // nullptr: loads
  } cases[] = {
      {0x0104, nullptr}, {0x0102, "version 1.02"}, {0x0103, "version 1.03"},
      {0x0105, "version 1.05"}, {0x0000, "version 0.00"}, {0x0401, "version 4.01"},
  };
  for (const Case& c : cases) {
    std::string b = good;
    // 0x0104 is version 1.04, the only version that loads.
    Patch16(b, kVersion, c.version);
    // Each version goes both to the XM loader directly and through the registry; the two must
    // agree.
    EXPECT_EQ(LoadXmBytes(b) != nullptr, c.logged == nullptr) << c.version;
    EXPECT_EQ(LoadMusic(platform::OpenMemory(b)) != nullptr, c.logged == nullptr) << c.version;
  }
  CloseLog();
  const std::string log = testenv::ReadFile(dir / "log.xml");
  for (const Case& c : cases) {
    if (c.logged) {
      EXPECT_NE(log.find(std::string("an XM file of ") + c.logged + " cannot be read"), std::string::npos) << log;
    }
  }
  // An accepted file must leave no line in the log.
  EXPECT_EQ(log.find("version 1.04"), std::string::npos) << log;
  testsupport::ResetMusicRooms();
}
