// Each channel effect over the six ticks of a row: pitch, volume, pan.
// Row 0 starts note 48 (C-4) on instrument 1 at full volume, centred; row 1
// holds the effect under test.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tracker_song.h"

using namespace kelp;
using namespace trackertest;

namespace {

// The cases scale this by the effect's parameter: portamento up by 4 moves 4 * s semitones each
// tick.
constexpr double s = 4.0 / 85;  // one slide unit, in semitones

// Chooses which channel field Measure reads.
enum What { kPitch, kVolume, kPan, kTick, kKeyOff, kPos };

// One table row: the cells of rows 0 and 1, what to measure, and the expected value.
struct Case {
  const char* name;
  int row0Vol;                        // volume column of row 0 (0: none)
  int note, vol, fx, fxv;             // row 1
  What what;
  // Takes the tick within row 1, 0 for the row's first tick.
  std::function<double(int)> want;    // by tick 0..5
};

// Pitch turns the step Add into a note number with Add 1.0 as note 77, so 0.5 is 65 and 2.0 is 89;
// the sign of Add is dropped. Volume includes the tremolo offset, clamped to 0..1.
double Measure(const TrkMod_Channel& c, What what) {
  switch (what) {
    case kPitch: return 77 + 12 * std::log2(std::fabs(c.Add));
    case kVolume: return std::clamp(c.Volume + c.TremoloValue, 0.0, 1.0);
    case kPan: return c.Pan;
    case kTick: return c.Tick;
    case kKeyOff: return c.KeyOff;
    case kPos: return c.Pos;
  }
  // Reached only with a value outside the enumerators.
  return 0;
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

TEST(TrackerEffects, OverTheTicksOfARow) {
  const double pi = std::acos(-1.0);
  // Arpeggio 0x37 adds 0, 3 and 7 semitones in turn by tick % 3, so tick 4 is 51. Tone portamento
  // 0x10 slides 16 * s, about 0.753 semitones a tick, toward 51: 48 + 4 * 0.753 passes 51, so it
  // is capped from tick 3. Volume slide 0x0F falls 15/64 per tick from tick 1 and is clamped at 0
  // by tick 5. Sample offset 0x02 expects Pos 512, that is 2 * 256.
  const Case cases[] = {
      {"arpeggio", 0, 0, 0, 0, 0x37, kPitch, [](int t) { return 48.0 + (t % 3 == 1 ? 3 : t % 3 == 2 ? 7 : 0); }},
      {"portamento up", 0, 0, 0, 1, 4, kPitch, [](int t) { return 48 + 4 * s * (t + 1); }},
      {"portamento down", 0, 0, 0, 2, 4, kPitch, [](int t) { return 48 - 4 * s * (t + 1); }},
      {"tone portamento", 0, 51, 0, 3, 0x10, kPitch, [](int t) { return std::min(51.0, 48 + 16 * s * (t + 1)); }},
      {"vibrato", 0, 0, 0, 4, 0x48, kPitch, [&](int t) { return 48 + s * 8 * std::sin(2 * pi * 4 * t / 65); }},
      {"tone portamento and slide", 0, 51, 0, 5, 0x01, kVolume, [](int t) { return 1 - t / 64.0; }},
      {"vibrato and slide", 0, 0, 0, 6, 0x01, kVolume, [](int t) { return 1 - t / 64.0; }},
      {"tremolo", 0x30, 0, 0, 7, 0x48, kVolume, [&](int t) { return 0.5 + std::sin(2 * pi * 4 * t / 65) * 8 / 64; }},
      {"set pan", 0, 0, 0, 8, 0xC0, kPan, [](int) { return 0.5; }},
      {"sample offset", 0, 48, 0, 9, 0x02, kPos, [](int) { return 512.0; }},
      {"sample offset past the end", 0, 48, 0, 9, 0x10, kPos, [](int) { return 0.0; }},
      {"volume slide down", 0, 0, 0, 10, 0x0F, kVolume, [](int t) { return Clamp01(1 - 15.0 * t / 64); }},
      {"volume slide up", 0x30, 0, 0, 10, 0x20, kVolume, [](int t) { return Clamp01(0.5 + 2.0 * t / 64); }},
      {"set volume", 0, 0, 0, 12, 0x20, kVolume, [](int) { return 0.5; }},
      {"fine portamento up", 0, 0, 0, 14, 0x12, kPitch, [](int) { return 48 + 2 * s; }},
      {"fine portamento down", 0, 0, 0, 14, 0x22, kPitch, [](int) { return 48 - 2 * s; }},
      {"fine tune", 0, 0, 0, 14, 0x5F, kPitch, [](int) { return 48 - 0.125; }},
      {"set pan (fine)", 0, 0, 0, 14, 0x84, kPan, [](int) { return -0.5; }},
      {"retrigger", 0, 0, 0, 14, 0x93, kTick, [](int t) { return static_cast<double>(t % 3); }},
      {"fine volume up", 0x30, 0, 0, 14, 0xA2, kVolume, [](int) { return 0.5 + 2 / 64.0; }},
      {"fine volume down", 0, 0, 0, 14, 0xB2, kVolume, [](int) { return 1 - 2 / 64.0; }},
      {"note cut", 0, 0, 0, 14, 0xC3, kVolume, [](int t) { return t < 3 ? 1.0 : 0.0; }},
      {"note delay", 0, 51, 0, 14, 0xD2, kPitch, [](int t) { return t < 2 ? 48.0 : 51.0; }},
      {"key off", 0, 0, 0, 20, 2, kKeyOff, [](int t) { return t < 2 ? 0.0 : 1.0; }},
      {"extra fine portamento", 0, 0, 0, 33, 0x12, kPitch, [](int) { return 48 + 2 * s / 4; }},
      {"volume column: set", 0, 0, 0x30, 0, 0, kVolume, [](int) { return 0.5; }},
      {"volume column: slide down", 0, 0, 0x65, 0, 0, kVolume, [](int t) { return 1 - 5.0 * t / 64; }},
      {"volume column: slide up", 0x30, 0, 0x75, 0, 0, kVolume, [](int t) { return 0.5 + 5.0 * t / 64; }},
      {"volume column: fine down", 0, 0, 0x85, 0, 0, kVolume, [](int) { return 1 - 5 / 64.0; }},
      {"volume column: fine up", 0x30, 0, 0x95, 0, 0, kVolume, [](int) { return 0.5 + 5 / 64.0; }},
      {"volume column: no command", 0x30, 0, 0x55, 0, 0, kVolume, [](int) { return 0.5; }},
      {"volume column: pan", 0, 0, 0xC4, 0, 0, kPan, [](int) { return -0.5; }},
      {"volume column: pan left", 0, 0, 0xD2, 0, 0, kPan, [](int t) { return -2.0 * t / 128; }},
      {"volume column: pan right", 0, 0, 0xE2, 0, 0, kPan, [](int t) { return 2.0 * t / 128; }},
      {"volume column: tone portamento", 0, 51, 0xF8, 0, 0, kPitch, [](int t) { return std::min(51.0, 48 + 8 * s * (t + 1)); }},
  };
  for (const Case& c : cases) {
    SongBuilder b(1, 1, 8);
    b.Cell(0, 0, 0, 48, 1, c.row0Vol);
    b.Cell(0, 1, 0, c.note, 0, c.vol, c.fx, c.fxv);
    TrkMod_Mixer& m = b.Start();
    for (int t = 0; t < 6; ++t) m.Do_Player();
    ASSERT_EQ(m.CurrentLine, 1);
    const TrkMod_Channel& ch = *m.MMC_Channel[0];
    // Each expected value is compared after that tick's Do_Player.
    for (int t = 0; t < 6; ++t) {
      m.Do_Player();
      EXPECT_NEAR(Measure(ch, c.what), c.want(t), 1e-9) << c.name << ", tick " << t;
    }
  }
}

// Arpeggio and retrigger step by the line's ticks, as MOD and XM players
// play them; at a speed that is no multiple of 3, counting the ticks since
// the note would start each line on another step.
TEST(TrackerEffects, ArpeggioAndRetriggerCountTheLinesTicks) {
  // Only the effects whose step depends on the tick within the line.
  const Case cases[] = {
      {"arpeggio", 0, 0, 0, 0, 0x37, kPitch, [](int t) { return 48.0 + (t % 3 == 1 ? 3 : t % 3 == 2 ? 7 : 0); }},
      {"retrigger", 0, 0, 0, 14, 0x93, kTick, [](int t) { return static_cast<double>(t % 3); }},
  };
  // Neither speed is a multiple of 3: at speed 4, row 1 begins 4 ticks after the note, so counting
  // from the note would start it on step 1 rather than 0.
  for (const int speed : {4, 5})
    for (const Case& c : cases) {
      SongBuilder b(1, 1, 8);
      b.Cell(0, 0, 0, 48, 1, c.row0Vol);
      b.Cell(0, 1, 0, c.note, 0, c.vol, c.fx, c.fxv);
      // Set before Start so that row 0 also lasts `speed` ticks.
      b.m->DefaultSpeed = speed;
      TrkMod_Mixer& m = b.Start();
      for (int t = 0; t < speed; ++t) m.Do_Player();
      ASSERT_EQ(m.CurrentLine, 1);
      const TrkMod_Channel& ch = *m.MMC_Channel[0];
      for (int t = 0; t < speed; ++t) {
        m.Do_Player();
        EXPECT_NEAR(Measure(ch, c.what), c.want(t), 1e-9) << c.name << ", speed " << speed << ", tick " << t;
      }
    }
}

TEST(TrackerEffects, PitchOfNotesAndSamples) {
  struct Case {
    int note;
    double fine;
    int relative;
    double add;
  } cases[] = {{77, 0, 0, 1.0}, {65, 0, 0, 0.5}, {89, 0, 0, 2.0}, {65, 0, 12, 1.0}, {77, 0.5, 0, std::exp2(0.5 / 12)}};
  for (const Case& c : cases) {
    SongBuilder b(1, 1, 4);
    b.m->Instrument[1]->Sample[0]->FineTune = c.fine;
    b.m->Instrument[1]->Sample[0]->RelativeNote = c.relative;
    b.Cell(0, 0, 0, c.note, 1);
    TrkMod_Mixer& m = b.Start();
    // One tick starts row 0's note.
    m.Do_Player();
    EXPECT_NEAR(m.MMC_Channel[0]->Add, c.add, 1e-12) << c.note;
  }
}

// Row 1's note 96 is the key-off. With fadeout 2048 each tick takes 2048 * 2 / 65536 = 0.0625 from
// KeyOffValue, so 1 step leaves 0.9375 and 6 steps leave 0.625; with fadeout 0 the channel goes
// silent at once.
TEST(TrackerEffects, KeyOffFadesAtTheInstrumentsRate) {
  for (int fadeout : {0, 2048}) {
    SongBuilder b(1, 1, 4);
    b.m->Instrument[1]->VolFadeout = fadeout;
    b.Cell(0, 0, 0, 48, 1).Cell(0, 1, 0, 96);
    TrkMod_Mixer& m = b.Start();
    for (int t = 0; t < 7; ++t) m.Do_Player();
    const TrkMod_Channel& ch = *m.MMC_Channel[0];
    if (fadeout == 0) {
      EXPECT_EQ(ch.Add, 0) << "silent from the key-off's tick";
    } else {
      EXPECT_NEAR(ch.KeyOffValue, 1 - 2048 * 2 / 65536.0, 1e-12);
      for (int t = 0; t < 5; ++t) m.Do_Player();
      EXPECT_NEAR(ch.KeyOffValue, 1 - 6 * 2048 * 2 / 65536.0, 1e-12);
    }
  }
}

TEST(TrackerEffects, EnvelopeSteersTheVolumeTickByTick) {
  SongBuilder b(1, 1, 8);
  TrkMod_Instrument& in = *b.m->Instrument[1];
  in.VolType = 3;  // on, with a sustain
  // The level falls from 64 to 32 over 4 ticks, 8 a tick, which is 0.125 of full scale in Env.
  for (auto [tick, v] : {std::pair{0, 64}, {4, 32}, {8, 0}}) in.AddVolumeEnvelopePoint(tick, v);
  in.SetVolSustainPoint(2);
  in.VolFadeout = 100;  // slow: the envelope shows after the key-off
  b.Cell(0, 0, 0, 48, 1).Cell(0, 2, 0, 96);
  TrkMod_Mixer& m = b.Start();
  const TrkMod_Channel& ch = *m.MMC_Channel[0];
  std::vector<double> env;
  for (int t = 0; t < 18; ++t) {
    m.Do_Player();
    // Env is read after each tick, so entry t is tick t.
    env.push_back(ch.Env);
  }
  // Falls to the sustain point, holds it until the key-off on row 2 (tick 12), then falls on.
  const std::vector<double> want = {1.0, 0.875, 0.75, 0.625, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5,
                                    0.375, 0.25, 0.125, 0.0, 0.0, 0.0};
  ASSERT_EQ(env.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(env[i], want[i], 1e-9) << "tick " << i;
}

// A looped sample's position stays inside its loop, however far a step
// overshoots: a forward loop wraps from its own start, a ping-pong loop turns
// at both ends (folding again when its loop is shorter than a step), and an
// unlooped sample ends.
TEST(TrackerEffects, LoopedSamplesWrapInsideTheirLoop) {
  // A position and step are given to FixPos, with the position and the possibly reversed step it
  // should return.
  struct Case {
    const char* name;
    int loop, start, length;
    double pos, step;
    double wantPos, wantStep;  // wantPos -1: ended
  } cases[] = {
      {"forward, inside", 1, 40, 20, 59.5, 1, 59.5, 1},
      {"forward, at the loop end", 1, 40, 20, 60, 1, 40, 1},
      {"forward, past the loop end", 1, 40, 20, 65, 1, 45, 1},
      {"forward, a step over many loops", 1, 40, 20, 125, 70, 45, 70},
      {"ping-pong, past the end", 2, 40, 20, 61, 1, 59, -1},
      {"ping-pong, back before the start", 2, 40, 20, 39, -1, 41, 1},
      {"ping-pong, one sample at the start", 2, 0, 1, 3, 3, 0.5, -3},
      {"no loop, at the end", 0, 0, 0, 100, 1, -1, 0},
  };
  for (const Case& c : cases) {
    TrkMod_Sample s;
    s.Loop = c.loop;
    s.LoopStart = c.start;
    s.LoopLength = c.length;
    // Gives the sample 100 bytes of data, so the unlooped case has an end to reach.
    s.ConvertSampleFromBank(std::vector<uint8_t>(100, 1), 1);
    TrkMod_Channel ch;
    ch.Sample = &s;
    double step = c.step;
    // The step is passed by reference: a ping-pong turn flips its sign, as in 61 with step 1
    // becoming 59 with step -1. Forward: 125 lies 85 past the start 40, and 85 % 20 = 5 gives 45.
    const double pos = ch.FixPos(c.pos, step);
    if (c.wantPos < 0) {
      EXPECT_EQ(pos, -1) << c.name;
    } else if (c.loop == 2 && c.length == 1) {
      EXPECT_GE(pos, 0) << c.name;
      EXPECT_LT(pos, 1) << c.name;
    } else {
      EXPECT_NEAR(pos, c.wantPos, 1e-6) << c.name;
    }
    EXPECT_EQ(step, c.wantStep) << c.name;
  }
}
