// The song's flow and length (ordinary, looping, jumping and broken songs),
// its end or loop while playing, and the mixed output.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tracker_song.h"

using namespace kelp;
using namespace trackertest;

namespace {

constexpr int kTick = 882;  // frames of a tick at tempo 125

// Asks for frames stereo frames, 4 bytes each, in a buffer with one extra frame of 0x5A5A guard
// values. If the first guard changes, the mixer wrote beyond the byte count it was given. The
// guard frame is cut off before the values are returned.
std::vector<int16_t> Render(TrkMod_Mixer& m, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2 + 2, 0x5A5A);
  m.FillBuffer(reinterpret_cast<uint8_t*>(out.data()), frames * 4);
  EXPECT_EQ(out[static_cast<size_t>(frames) * 2], 0x5A5A) << "written past the request";
  out.resize(static_cast<size_t>(frames) * 2);
  return out;
}

}  // namespace

TEST(TrackerSong, FramesPerTickAndTiming) {
  SongBuilder b;
  TrkMod_Mixer& m = *b.m;
  // A tick lasts 110250 frames divided by the tempo, so 125 gives 882 and 32 gives 3445. Tempos
  // below 32, zero and negatives included, come out as 32, and tempos above 255 come out as 255
  // (432 frames).
  for (auto [tempo, frames] : {std::pair{125, 882}, {32, 3445}, {255, 432}, {0, 3445}, {-5, 3445}, {100000, 432}}) {
    m.Tempo = tempo;
    EXPECT_EQ(m.FramesPerTick(), frames) << tempo;
  }
  m.Tempo = 125;
  // SetTiming follows the Fxx rule: values below 32 set the speed, 32 and above set the tempo, and
  // 0 changes neither.
  m.SetTiming(31);
  EXPECT_EQ(m.Speed, 31);
  m.SetTiming(32);
  EXPECT_EQ(m.Tempo, 32);
  m.SetTiming(0);
  EXPECT_EQ(m.Speed, 31);
  EXPECT_EQ(m.Tempo, 32);
}

TEST(TrackerSong, Length) {
  struct Case {
    const char* name;
    int patterns;
    std::function<void(SongBuilder&)> setup;
    int64_t frames;
  } cases[] = {
      {"ordinary", 2, [](SongBuilder&) {}, 128 * 6 * kTick},
      {"loops on itself at its end", 1, [](SongBuilder& b) { b.Cell(0, 63, 0, 0, 0, 0, 11, 0); }, 64 * 6 * kTick},
      {"loops on itself midway", 1, [](SongBuilder& b) { b.Cell(0, 16, 0, 0, 0, 0, 11, 0); }, 17 * 6 * kTick},
      {"breaks past its last position", 1, [](SongBuilder& b) { b.Cell(0, 16, 0, 0, 0, 0, 13, 20); }, 17 * 6 * kTick},
      {"loops back from its second pattern", 2, [](SongBuilder& b) { b.Cell(1, 63, 0, 0, 0, 0, 11, 1); },
       128 * 6 * kTick},
      {"jumps forward", 3, [](SongBuilder& b) { b.Cell(0, 0, 0, 0, 0, 0, 11, 2); }, 65 * 6 * kTick},
      {"breaks to a line", 2, [](SongBuilder& b) { b.Cell(0, 10, 0, 0, 0, 0, 13, 5); }, (11 + 59) * 6 * kTick},
      {"breaks to the line count", 2, [](SongBuilder& b) { b.Cell(0, 0, 0, 0, 0, 0, 13, 64); }, 65 * 6 * kTick},
      {"jump and break on a line", 3,
       [](SongBuilder& b) { b.Cell(0, 3, 0, 0, 0, 0, 11, 2).Cell(0, 3, 1, 0, 0, 0, 13, 10); }, (4 + 54) * 6 * kTick},
      {"break and jump on a line", 3,
       [](SongBuilder& b) { b.Cell(0, 3, 0, 0, 0, 0, 13, 10).Cell(0, 3, 1, 0, 0, 0, 11, 2); }, (4 + 54) * 6 * kTick},
      {"jumps past the order list", 1, [](SongBuilder& b) { b.Cell(0, 5, 0, 0, 0, 0, 11, 0x7F); }, 6 * 6 * kTick},
      {"pattern loop", 1, [](SongBuilder& b) { b.Cell(0, 4, 0, 0, 0, 0, 14, 0x60).Cell(0, 7, 0, 0, 0, 0, 14, 0x62); },
       72 * 6 * kTick},
      {"pattern loop of line 0", 1, [](SongBuilder& b) { b.Cell(0, 0, 0, 0, 0, 0, 14, 0x61); }, 65 * 6 * kTick},
      {"pattern loop after a break", 2,
       [](SongBuilder& b) { b.Cell(0, 0, 0, 0, 0, 0, 13, 0).Cell(1, 2, 0, 0, 0, 0, 14, 0x61); }, 68 * 6 * kTick},
      {"pattern delay", 1, [](SongBuilder& b) { b.Cell(0, 0, 0, 0, 0, 0, 14, 0xE2); }, 66 * 6 * kTick},
      {"speed 3", 1, [](SongBuilder& b) { b.Cell(0, 0, 0, 0, 0, 0, 15, 3); }, 64 * 3 * kTick},
      {"tempo 32", 1, [](SongBuilder& b) { b.Cell(0, 0, 0, 0, 0, 0, 15, 32); }, 64 * 6 * 3445},
      {"speed 0 in the header", 1, [](SongBuilder& b) { b.m->DefaultSpeed = 0; }, 64 * kTick},
      {"tempo 0 in the header", 1, [](SongBuilder& b) { b.m->DefaultTempo = 0; }, 64 * 6 * 3445},
      {"steps back a line at a time", 1,
       [](SongBuilder& b) {
         // Lines 0, 1, 2, 63, 62 .. 3: then line 2 again is the song starting over.
         b.Cell(0, 2, 0, 0, 0, 0, 11, 0).Cell(0, 2, 1, 0, 0, 0, 13, 63);
         for (int l = 63; l >= 3; --l) b.Cell(0, l, 0, 0, 0, 0, 11, 0).Cell(0, l, 1, 0, 0, 0, 13, l - 1);
       },
       64 * 6 * kTick},
      {"a second pattern loop reaches further back", 1,
       [](SongBuilder& b) {
         // 0..8, 4..8, 9..12, then the second loop: 4..12 once more, and on.
         b.Cell(0, 4, 0, 0, 0, 0, 14, 0x60).Cell(0, 8, 0, 0, 0, 0, 14, 0x61).Cell(0, 12, 1, 0, 0, 0, 14, 0x61);
       },
       78 * 6 * kTick},
      {"order names a missing pattern", 1, [](SongBuilder& b) { b.Order({0, 7}); }, 64 * 6 * kTick},
      {"order past the patterns", 1, [](SongBuilder& b) { b.Order({300, 0}); }, 0},
      {"no order entry at all", 1, [](SongBuilder& b) { b.m->SongPattern.clear(); }, 0},
  };
  for (const Case& c : cases) {
    SongBuilder b(2, c.patterns, 64);
    c.setup(b);
    b.m->CalcSize();
    EXPECT_EQ(b.m->STREAM_SIZE, c.frames) << c.name;
    // The measure must leave the song at order entry 0, so that playing after CalcSize starts from
    // the beginning.
    EXPECT_EQ(b.m->CurrentSongPattern, 0) << c.name << ": back at the start";
    EXPECT_EQ(b.m->Geti(PROP_STREAM_SIZE), c.frames) << c.name;
  }
}

// The measure walks the song a line at a time without the channels; playing
// goes tick by tick. Both must put the end at the same frame.
TEST(TrackerSong, PlayingEndsWhereTheMeasureSays) {
  struct Case {
    const char* name;
    std::function<void(SongBuilder&)> setup;
  } cases[] = {
      {"notes and effects", [](SongBuilder& b) { b.Cell(0, 0, 0, 77, 1, 0, 10, 0x0F).Cell(0, 2, 1, 60, 1, 0, 4, 0x44); }},
      {"speed, tempo and a delay on one line",
       [](SongBuilder& b) {
         b.Cell(0, 1, 0, 0, 0, 0, 15, 3).Cell(0, 1, 1, 0, 0, 0, 14, 0xE4).Cell(0, 2, 0, 0, 0, 0, 15, 200);
       }},
      {"delay then speed on one line",
       [](SongBuilder& b) { b.Cell(0, 1, 0, 0, 0, 0, 14, 0xE2).Cell(0, 1, 1, 0, 0, 0, 15, 9); }},
      {"speed 0 in the header", [](SongBuilder& b) { b.m->DefaultSpeed = 0; }},
      {"pattern loop", [](SongBuilder& b) { b.Cell(0, 1, 0, 0, 0, 0, 14, 0x60).Cell(0, 3, 0, 0, 0, 0, 14, 0x62); }},
      {"break into the next pattern", [](SongBuilder& b) { b.Cell(0, 2, 0, 0, 0, 0, 13, 1); }},
      {"jump back", [](SongBuilder& b) { b.Cell(1, 3, 1, 0, 0, 0, 11, 0); }},
  };
  for (const Case& c : cases) {
    // Two patterns of six lines keep each walk short while still crossing a pattern boundary.
    SongBuilder b(2, 2, 6);
    c.setup(b);
    b.m->CalcSize();
    const int length = b.m->STREAM_SIZE;
    ASSERT_GT(length, 0) << c.name;
    TrkMod_Mixer& m = b.Start(0);
    // After exactly the measured frames the song must still be playing, and one frame more must
    // stop it.
    Render(m, length);
    EXPECT_EQ(m.PlayStatus, 1) << c.name << ": still playing at the measured end";
    Render(m, 1);
    EXPECT_EQ(m.PlayStatus, 0) << c.name << ": over one frame later";
  }
}

// At speed 255 one pattern runs 64 × 255 × 882 = 14394240 frames. That is far beyond the limit,
// lowered here to one minute (2646000 frames), so the measure stops at the limit.
TEST(TrackerSong, AHopelessSongIsMeasuredUpToTheLimit) {
  SongBuilder b(1, 1, 64);
  b.m->DefaultSpeed = 255;
  // The limit is static and shared by every mixer, so it is saved and restored around the test.
  const int saved = TrkMod_Mixer::MaxSongFrames;
  TrkMod_Mixer::MaxSongFrames = 44100 * 60;
  b.m->CalcSize();
  EXPECT_EQ(b.m->STREAM_SIZE, 44100 * 60);
  TrkMod_Mixer::MaxSongFrames = saved;
}

TEST(TrackerSong, EndsOrLoopsWhilePlaying) {
  for (int loop : {0, 1}) {
    SongBuilder b(1, 1, 4);
    b.Cell(0, 0, 0, 77, 1);
    b.m->CalcSize();
    const int length = b.m->STREAM_SIZE;
    // Four lines at speed 6 and tempo 125: 4 × 6 × 882 = 21168 frames.
    ASSERT_EQ(length, 4 * 6 * kTick);
    TrkMod_Mixer& m = b.Start(loop);
    // Stops 100 frames short of the end, so the next 2000-frame render crosses it.
    Render(m, length - 100);
    EXPECT_EQ(m.PlayStatus, 1);
    const std::vector<int16_t> out = Render(m, 2000);
    if (loop) {
      EXPECT_EQ(m.PlayStatus, 1);
      EXPECT_EQ(m.CurrentSongPattern, 0);
      int loud = 0;
      // The values are interleaved stereo, so value 400 is frame 200, past the end. From there the
      // note that starts the song again must leave over 1000 nonzero values.
      for (size_t i = 400; i < out.size(); ++i) loud += out[i] != 0;
      EXPECT_GT(loud, 1000) << "the note plays again";
    } else {
      EXPECT_EQ(m.PlayStatus, 0);
      // The end falls 100 frames into this render; from frame 200 on, every value on both sides
      // must be zero.
      for (size_t i = 2 * 200; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "silence after the end, at " << i;
    }
  }
}

TEST(TrackerSong, NoPatternIsAnEmptySongThatEnds) {
  auto m = New<TrkMod_Mixer>();
  m->Init(4);
  // With no pattern created the measure is zero frames. Playing must then stop within the render
  // and write only silence.
  m->CalcSize();
  EXPECT_EQ(m->STREAM_SIZE, 0);
  m->PlayStatus = 1;
  const std::vector<int16_t> out = Render(*m, 1000);
  EXPECT_EQ(m->PlayStatus, 0);
  for (int16_t v : out) ASSERT_EQ(v, 0);
}

TEST(TrackerSong, OutputLimitsPanAndPitch) {
  struct Case {
    uint8_t value;
    int16_t want;
  } limits[] = {{0x7F, 32767}, {0x80, -32766}};
  for (const Case& c : limits) {
    SongBuilder b(1, 1, 64);
    // Filling the sample with one byte value gives a constant at the top (0x7F) or bottom (0x80)
    // of the 8-bit range. With MixLevel 4, frame 500 must hold exactly the listed value on both
    // sides.
    b.m->Instrument[1]->Sample[0]->ConvertSampleFromBank(std::vector<uint8_t>(1000, c.value), 1);
    b.Cell(0, 0, 0, 77, 1);
    TrkMod_Mixer& m = b.Start();
    m.MixLevel = 4;
    const std::vector<int16_t> out = Render(m, 1000);
    EXPECT_EQ(out[2 * 500], c.want);
    EXPECT_EQ(out[2 * 500 + 1], c.want);
    // The first samples after the note fade in from silence rather than click.
    EXPECT_LT(std::abs(out[0]), std::abs(c.want) / 16);
  }

  // Hard left: nothing on the right.
  SongBuilder left(1, 1, 64);
  // Effect 8 with parameter 0 sets the panning fully left. In the output, even indices are left
  // and odd indices are right.
  left.Cell(0, 0, 0, 77, 1, 0, 8, 0x00);
  const std::vector<int16_t> l = Render(left.Start(), 2000);
  int rightSum = 0, leftSum = 0;
  for (size_t i = 0; i < l.size(); i += 2) {
    leftSum += std::abs(l[i]);
    rightSum += std::abs(l[i + 1]);
  }
  EXPECT_GT(leftSum, 0);
  EXPECT_EQ(rightSum, 0);

  // The square of 20 samples at note 77 is 2205 Hz, an octave down 1102.5 Hz.
  for (auto [note, hz] : {std::pair{77, 2205.0}, {65, 1102.5}}) {
    SongBuilder b(1, 1, 64);
    b.Cell(0, 0, 0, note, 1);
    const std::vector<int16_t> out = Render(b.Start(), 44100);
    int crossings = 0;
    // Only left values are read (stride 2). A square crosses zero twice per period, so over one
    // second of frames crossings / 2 is the frequency in Hz.
    for (size_t i = 2; i < out.size(); i += 2) crossings += (out[i] >= 0) != (out[i - 2] >= 0);
    EXPECT_NEAR(crossings / 2.0, hz, 2) << note;
  }
}

// The properties the mixer adds to a music source's.
TEST(TrackerSong, Properties) {
  SongBuilder b(2, 3, 8);
  TrkMod_Mixer& m = *b.m;
  m.SongName = "tune";
  struct Case {
    int index, set, get;
    int* field;
  } ints[] = {
      {TRK_TEMPO, 140, 140, &m.Tempo},          {TRK_SPEED, 4, 4, &m.Speed},
      {TRK_INTERPOLATE, 0, 0, &m.Interpolate},  {TRK_EMIT_TICK, 1, 1, &m.EmitTick},
  };
  // Each Seti must report 1, reach the mixer field directly, and read back through Geti.
  for (const Case& c : ints) {
    EXPECT_EQ(m.Seti(c.index, c.set), 1) << c.index;
    EXPECT_EQ(*c.field, c.set) << c.index;
    EXPECT_EQ(m.Geti(c.index), c.get) << c.index;
  }
  EXPECT_EQ(m.Setf(TRK_STEREO_SEPARATION, 0.5f), 1);
  EXPECT_FLOAT_EQ(m.Getf(TRK_STEREO_SEPARATION), 0.5f);
  EXPECT_EQ(m.Setf(TRK_MIX_LEVEL, 0.75f), 1);
  EXPECT_FLOAT_EQ(m.Getf(TRK_MIX_LEVEL), 0.75f);
  EXPECT_EQ(m.GetS(TRK_SONG_NAME), "tune");
  // The read-only ones follow the player.
  m.CurrentLine = 5;
  m.CurrentPattern = 2;
  m.MMTick = 3;
  EXPECT_EQ(m.Geti(TRK_LINE), 5);
  EXPECT_EQ(m.Geti(TRK_PATTERN), 2);
  EXPECT_EQ(m.Geti(TRK_TICK), 3);
  // 111 jumps to an order position and silences every channel.
  b.Cell(0, 0, 0, 77, 1);
  m.Reset();
  m.PlayStatus = 1;
  Render(m, 2 * kTick);
  // Channel 0 must be playing the note before the jump, so the zero Add afterwards shows the jump
  // silenced it.
  ASSERT_NE(m.MMC_Channel[0]->Add, 0);
  // Order entry 1 now names pattern 2, so TRK_PATTERN reading 2 after the jump tells the order
  // position apart from the pattern number.
  b.Order({0, 2, 1});
  EXPECT_EQ(m.Seti(TRK_SONG_POSITION, 1), 1);
  EXPECT_EQ(m.Geti(TRK_SONG_POSITION), 1);
  EXPECT_EQ(m.Geti(TRK_PATTERN), 2);
  EXPECT_EQ(m.Geti(TRK_LINE), 0);
  EXPECT_EQ(m.Geti(TRK_TICK), 0);
  EXPECT_EQ(m.MMC_Channel[0]->Add, 0);
  EXPECT_FALSE(m.MMC_Channel[0]->Sample);
  // Positions outside 0..2 are refused with 0, and the position stays at 1.
  EXPECT_EQ(m.Seti(TRK_SONG_POSITION, 3), 0) << "past the order list";
  EXPECT_EQ(m.Seti(TRK_SONG_POSITION, -1), 0);
  EXPECT_EQ(m.Geti(TRK_SONG_POSITION), 1);
  // 116 gives every channel a scope of that many values.
  EXPECT_EQ(m.Seti(TRK_SCOPES, 64), 1);
  for (const auto& c : m.MMC_Channel) EXPECT_EQ(c->Scope.size(), 64u);
  EXPECT_EQ(m.Seti(TRK_SCOPES, 0), 1);
  // A scope size of 0 leaves every channel without a scope pointer.
  for (const auto& c : m.MMC_Channel) EXPECT_FALSE(c->ScopePtr);
  // The size runs CalcSize, 5 the rate too.
  EXPECT_EQ(m.Seti(PROP_SAMPLE_RATE, 22050), 1);
  // At 22050 Hz a tick at tempo 125 is 441 frames, and the song is 3 patterns × 8 lines × 6 ticks.
  EXPECT_EQ(m.Geti(PROP_STREAM_SIZE), 3 * 8 * 6 * 441);
  EXPECT_EQ(m.Seti(PROP_STREAM_FORMAT, FORMAT_8_MONO), 0) << "the mixer makes 16-bit stereo only";
}

// With EmitTick set, each line played sends the line event once the request
// is filled: the line's number, from this song. A hook may jump the song.
TEST(TrackerSong, LineEvents) {
  SongBuilder b(1, 2, 4);
  b.Cell(0, 0, 0, 77, 1);
  TrkMod_Mixer& m = b.Start(1);
  std::vector<int> lines;
  // The hook checks that each event is a line event from this mixer and records its data, the line
  // number.
  const int id = AddMusicEventHook([&](const TEvent& e) {
    EXPECT_EQ(e.id, kTrkLineEvent);
    EXPECT_EQ(e.source, &m);
    lines.push_back(e.data);
  });
  Render(m, 6 * 6 * kTick);
  EXPECT_TRUE(lines.empty()) << "not without EmitTick";
  m.Seti(TRK_EMIT_TICK, 1);
  Render(m, 6 * 6 * kTick);  // lines 2, 3 of pattern 0, then 0 .. 3 of pattern 1
  EXPECT_EQ(lines, (std::vector<int>{2, 3, 0, 1, 2, 3}));
  lines.clear();
  // The measure plays no line.
  m.CalcSize();
  EXPECT_TRUE(lines.empty());
  RemoveMusicEventHook(id);
  // A hook that jumps back to the start on every line.
  m.Reset();
  m.PlayStatus = 1;
  int heard = 0;
  const int jumper = AddMusicEventHook([&](const TEvent&) {
    ++heard;
    m.Seti(TRK_SONG_POSITION, 0);
  });
  for (int i = 0; i < 10; ++i) Render(m, 6 * kTick);
  EXPECT_EQ(heard, 10);
  EXPECT_EQ(m.Geti(TRK_SONG_POSITION), 0);
  EXPECT_EQ(m.Geti(TRK_LINE), 0);
  RemoveMusicEventHook(jumper);
  m.Seti(TRK_EMIT_TICK, 0);
}

// A channel's scope holds what it added to the mix, on the -1..1 scale,
// until it is full; UpdateScopes starts it again.
TEST(TrackerSong, Scopes) {
  SongBuilder b(1, 1, 64);
  b.Cell(0, 0, 0, 77, 1);
  TrkMod_Mixer& m = b.Start(1);
  // Gives the channel a scope that holds at most 1000 values.
  m.EnableScopes(1000);
  const TrkMod_Channel& c = *m.MMC_Channel[0];
  const std::vector<int16_t> out = Render(m, 800);
  // ScopeFillPos counts the values stored: 800 frames rendered, 800 kept.
  EXPECT_EQ(c.ScopeFillPos, 800);
  // Centred, the channel adds its value to both sides; the mix halves it.
  for (size_t i = 0; i < 800; ++i) {
    ASSERT_NEAR(c.Scope[i] * 32767 * m.MixLevel, out[2 * i], 2.0) << i;  // each cut toward zero on its way
    ASSERT_LE(std::fabs(c.Scope[i]), 1.0f);
  }
  Render(m, 800);
  // Another 800 frames would reach 1600, but filling stops at the capacity of 1000.
  EXPECT_EQ(c.ScopeFillPos, 1000) << "full: the rest is not kept";
  m.UpdateScopes();
  EXPECT_EQ(c.ScopeFillPos, 0);
  const std::vector<int16_t> next = Render(m, 10);
  EXPECT_EQ(c.ScopeFillPos, 10);
  // After UpdateScopes, the first value stored again matches the first frame of the new render.
  EXPECT_NEAR(c.Scope[0] * 32767 * m.MixLevel, next[0], 2.0);
}

TEST(TrackerSong, CosineInterpolate) {
  EXPECT_DOUBLE_EQ(CosineInterpolate(2, 6, 0), 2);
  EXPECT_DOUBLE_EQ(CosineInterpolate(2, 6, 0.5), 4);
  // The weight is (1 − cos(π·t)) / 2. It runs from 0 at t = 0 through 0.5 at t = 0.5 to 1 near t =
  // 1, so the midpoint gives 2 + 4 × 0.5 = 4.
  EXPECT_NEAR(CosineInterpolate(2, 6, 0.25), 2 + 4 * (1 - std::cos(M_PI / 4)) / 2, 1e-12);
  EXPECT_NEAR(CosineInterpolate(2, 6, 7.25), CosineInterpolate(2, 6, 0.25), 1e-12) << "the whole part is left out";
  // Interpolating downward from 6 to 2, a fraction just under 1 lands within 1e-9 of the second
  // value.
  EXPECT_NEAR(CosineInterpolate(6, 2, 0.999999), 2, 1e-9);
}
