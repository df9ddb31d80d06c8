// The tracker's song data: cell text, sample conversion, envelopes, and the
// module file saved and loaded again.
#include <gtest/gtest.h>

#include "music/trk_mixer.h"
#include "platform/stream.h"
#include "tracker_fixtures.h"

using namespace kelp;

namespace {

Ref<TrkMod_Track> OneLine(int note, int inst, int vol, int fx, int fxv) {
  auto t = TrkMod_Track::Create(1);
  t->Note[0] = note;
  t->Inst[0] = inst;
  t->Vol[0] = vol;
  t->FX[0] = fx;
  t->FXV[0] = fxv;
  return t;
}

// A song that uses every column combination, two instruments (one with an
// envelope and two samples), and an order list whose last entry matters.
Ref<TrkMod_Mixer> RichSong() {
  auto m = New<TrkMod_Mixer>();
  m->SongName = "rich";
  // The 3 given to Init is the channel count that the round trip expects back as ActiveChannels.
  m->Init(3);
  m->ActiveSamples = 2;
  for (int i = 1; i <= 2; ++i) {
    auto in = New<TrkMod_Instrument>();
    in->Name = "inst" + std::to_string(i);
    // Instrument 1 holds one sample and instrument 2 holds two.
    in->SampleCount = i;
    for (int k = 0; k < i; ++k) {
      auto s = New<TrkMod_Sample>();
      s->Name = "s" + std::to_string(k);
      // The first sample gets loop type 1 and the second loop type 2, so both are saved.
      s->Loop = k == 0 ? 1 : 2;
      s->LoopStart = 2;
      s->LoopLength = 3;
      // Twelve bytes at width 2 are six 16-bit samples, so the loop set above (start 2, length 3)
      // fits inside them. The loop is set before the conversion because ConvertSampleFromBank
      // holds loops inside the sample.
      s->ConvertSampleFromBank({1, 0, 0xFF, 0x7F, 0x00, 0x80, 5, 0, 6, 0, 7, 0}, 2);
      s->Volume = 0.5f;
      s->FineTune = -0.25;
      s->RelativeNote = -12;
      s->Pan = -64;
      in->Sample.push_back(s);
    }
    // Note 1 picks sample 0 of instrument 1 and sample 1 of instrument 2.
    in->NoteSample[1] = i - 1;
    if (i == 2) {
      // Instrument 2 alone gets an envelope with a sustain point, a loop and a fadeout, so the
      // round trip carries every envelope field.
      in->VolType = 7;
      in->AddVolumeEnvelopePoint(0, 64);
      in->AddVolumeEnvelopePoint(10, 32);
      in->AddVolumeEnvelopePoint(20, 0);
      // These point numbers count from 1. Sustain 2 is the point at tick 10, and the loop runs
      // from point 1 to point 3 at tick 20. LoadKeepsTheStoredTempoAndSpeed expects exactly those
      // array slots back.
      in->SetVolSustainPoint(2);
      in->SetVolLoopPoints(1, 3);
      in->VolFadeout = 300;
    }
    m->Instrument[static_cast<size_t>(i)] = in;
  }
  for (int p = 0; p < 2; ++p) {
    auto pat = TrkMod_Pattern::Create(3, 32);
    pat->Title = "P" + std::to_string(p);
    for (int l = 0; l < 32; ++l) {
      for (int c = 0; c < 3; ++c) {
        TrkMod_Track& t = *pat->Track[static_cast<size_t>(c)];
        const int bits = l + c;  // every subset of the five columns somewhere
        t.Note[static_cast<size_t>(l)] = bits & 1 ? 40 + c : 0;
        // The instrument alternates between 1 and 2 by channel, and both are defined above.
        t.Inst[static_cast<size_t>(l)] = bits & 2 ? 1 + c % 2 : 0;
        t.Vol[static_cast<size_t>(l)] = bits & 4 ? 0x40 : 0;
        t.FX[static_cast<size_t>(l)] = bits & 8 ? 14 : 0;
        t.FXV[static_cast<size_t>(l)] = bits & 16 ? 0xA3 : 0;
      }
    }
    m->Pattern[static_cast<size_t>(p)] = pat;
  }
  m->SongPattern[0] = 0;
  m->SongPattern[1] = 1;
  m->SongPattern[2] = 1;
  // ActiveSongPatterns holds the last position, not a count, so 2 means three positions: 0, 1, 1.
  m->ActiveSongPatterns = 2;
  return m;
}

// Saves into a memory stream and returns its bytes. A failing Save marks the test failed without
// stopping it.
std::vector<uint8_t> Saved(const TrkMod_Mixer& m) {
  platform::MemoryStream out;
  EXPECT_TRUE(m.Save(out));
  return out.Data();
}

}  // namespace

// The bval cases read as 0x80 plus one bit per filled column (note 1, effect 8, effect value 16),
// and as 0 when all five columns are filled.
TEST(TrackerModel, CellText) {
  struct Case {
    int note, inst, vol, fx, fxv;
    const char* text;
    int bval;
  } cases[] = {
      {0, 0, 0, 0, 0, "---          ", 0x80},
      {49, 1, 0x40, 12, 0x20, "C#4 01 40 C20", 0},
      {48, 0, 0, 0, 0, "C 4          ", 0x81},
      {96, 0, 0, 0, 0, " |           ", 0x81},
      {0, 0, 0, 16, 0x05, "---       G05", 0x98},
      {0, 0, 0, 0, 0x10, "---       010", 0x90},
  };
  for (const Case& c : cases) {
    auto t = OneLine(c.note, c.inst, c.vol, c.fx, c.fxv);
    EXPECT_EQ(t->GetText(0), c.text) << c.text;
    EXPECT_EQ(t->GetBVal(0), c.bval) << c.text;
  }
  // Below zero gives <<<, while 0 and 108 give >>>, and 107 is the highest named note, B 8.
  EXPECT_EQ(TrkMod_Track::GetNoteTag(-1), "<<<");
  EXPECT_EQ(TrkMod_Track::GetNoteTag(0), ">>>");
  EXPECT_EQ(TrkMod_Track::GetNoteTag(107), "B 8");
  EXPECT_EQ(TrkMod_Track::GetNoteTag(108), ">>>");
  // Two tracks of one empty line: the line text is each track's empty cell text, one after the
  // other.
  auto p = TrkMod_Pattern::Create(2, 1);
  p->UpdateText();
  EXPECT_EQ(p->LineText[0], "---           ---           ");
}

TEST(TrackerModel, SampleConversion) {
  TrkMod_Sample s;
  s.ConvertSampleFromBank({0x00, 0x7F, 0x80, 0xFF}, 1);
  // 256 x the byte + 0.5, cut toward zero: the negatives come one step nearer 0.
  EXPECT_EQ(s.SoundData, (std::vector<int32_t>{0, 32512, -32767, -255}));
  s.ConvertSampleFromBank({0xFF, 0x7F, 0x00, 0x80, 0x01}, 2);  // the odd byte is dropped
  EXPECT_EQ(s.SoundData, (std::vector<int32_t>{32767, -32768}));
  // Length counts samples, not bytes: five bytes at width 2 give 2, because the odd byte is
  // dropped.
  EXPECT_EQ(s.Length, 2);
  // (1000, -1000), (10001, 0), (-3, 0): half of each + 0.5, cut toward zero.
  s.ConvertSampleFromBank({0xE8, 0x03, 0x18, 0xFC, 0x11, 0x27, 0x00, 0x00, 0xFD, 0xFF, 0x00, 0x00}, 4);
  EXPECT_EQ(s.SoundData, (std::vector<int32_t>{0, 5001, -1}));
}

// A loop running past the end is cut to it (8 + 100 in 10 leaves 2). A loop starting at the end or
// below 0, or of length 0, is dropped to all zeros. Loop type 0 keeps its numbers untouched.
TEST(TrackerModel, LoopsStayInsideTheSample) {
  struct Case {
    int loop, start, length, sampleLength;
    int wantLoop, wantStart, wantLength;
  } cases[] = {
      {1, 2, 4, 10, 1, 2, 4},   {1, 8, 100, 10, 1, 8, 2},  {1, 10, 4, 10, 0, 0, 0},
      {2, -1, 4, 10, 0, 0, 0},  {1, 0, 0, 10, 0, 0, 0},   {0, 5, 5, 10, 0, 5, 5},
  };
  for (const Case& c : cases) {
    TrkMod_Sample s;
    s.Loop = c.loop;
    s.LoopStart = c.start;
    s.LoopLength = c.length;
    // At width 1 each byte is one sample, so sampleLength bytes give that many samples.
    s.ConvertSampleFromBank(std::vector<uint8_t>(static_cast<size_t>(c.sampleLength), 1), 1);
    EXPECT_EQ(s.Loop, c.wantLoop) << c.start << "+" << c.length;
    EXPECT_EQ(s.LoopStart, c.wantStart) << c.start << "+" << c.length;
    EXPECT_EQ(s.LoopLength, c.wantLength) << c.start << "+" << c.length;
  }
}

TEST(TrackerModel, EnvelopeSustainLoopAndEnd) {
  TrkMod_Instrument in;
  in.VolType = 1;
  for (auto [tick, v] : {std::pair{0, 0}, {4, 64}, {8, 32}, {12, 16}}) in.AddVolumeEnvelopePoint(tick, v);
  // Each lookup starts from tick t at index 0, because GetEnvelopeVolume takes tick and index by
  // reference and may change them.
  auto at = [&](int t, bool keyOff = false) {
    int tick = t, index = 0;
    return in.GetEnvelopeVolume(tick, index, keyOff);
  };
  // A point's value is read over 64 and joined in straight lines. Tick 2 is halfway from 0 to 64,
  // giving 0.5, and tick 6 is halfway from 64 to 32, giving 0.75.
  EXPECT_DOUBLE_EQ(at(0), 0.0);
  EXPECT_DOUBLE_EQ(at(2), 0.5);
  EXPECT_DOUBLE_EQ(at(4), 1.0);
  EXPECT_DOUBLE_EQ(at(6), 0.75);
  EXPECT_DOUBLE_EQ(at(40), 0.25);  // after the last point its value holds

  in.VolType = 3;
  in.SetVolSustainPoint(2);  // the point at tick 4
  int tick = 9, index = 0;
  // Tick 9 lies past the sustain point, so the value is that point's 1.0 and tick is set back to
  // 4.
  EXPECT_DOUBLE_EQ(in.GetEnvelopeVolume(tick, index, false), 1.0);
  EXPECT_EQ(tick, 4);  // held there until the key is released
  tick = 6;
  index = 1;
  // With the key released the sustain no longer holds, and tick 6 is interpolated as before.
  EXPECT_DOUBLE_EQ(in.GetEnvelopeVolume(tick, index, true), 0.75);

  in.VolType = 5;
  in.SetVolLoopPoints(2, 3);  // ticks 4 .. 8
  tick = 8;
  index = 1;
  // Reaching the loop end at tick 8 jumps back to the loop start, tick 4, value 1.0, with index
  // left on point 1.
  EXPECT_DOUBLE_EQ(in.GetEnvelopeVolume(tick, index, false), 1.0);
  EXPECT_EQ(tick, 4);
  EXPECT_EQ(index, 1);

  // With VolType 0 the envelope is off, and tick 6 gives full volume instead of 0.75.
  in.VolType = 0;
  EXPECT_DOUBLE_EQ(at(6), 1.0);
}

TEST(TrackerModuleFile, SavedAndLoadedIsEqual) {
  auto m = RichSong();
  const std::vector<uint8_t> bytes = Saved(*m);
  // The saved file begins with the three bytes TKM.
  ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "TKM");
  auto s = platform::OpenMemory(bytes);
  auto back = TrkMod_Mixer::Load(*s);
  ASSERT_TRUE(back);
  // Load names the tracker TrkTracker.
  EXPECT_EQ(back->TrackerName, "TrkTracker");
  EXPECT_EQ(back->SongName, "rich");
  EXPECT_EQ(back->ActiveChannels, 3);
  EXPECT_EQ(back->ActiveSongPatterns, 2);
  // Positions 0 to 2 are compared, so the last of the three order entries is saved too.
  for (int i = 0; i <= 2; ++i) EXPECT_EQ(back->SongPattern[static_cast<size_t>(i)], m->SongPattern[static_cast<size_t>(i)]) << i;
  for (int p = 0; p < 2; ++p) {
    const auto& a = *m->Pattern[static_cast<size_t>(p)];
    const auto& b = *back->Pattern[static_cast<size_t>(p)];
    EXPECT_EQ(b.Title, a.Title);
    ASSERT_EQ(b.Track.size(), a.Track.size());
    for (size_t t = 0; t < a.Track.size(); ++t) EXPECT_TRUE(b.Track[t]->IsIdentical(*a.Track[t])) << p << "/" << t;
  }
  // Only patterns that exist are saved, so slot 2 comes back empty.
  EXPECT_FALSE(back->Pattern[2]);
  for (int i = 1; i <= 2; ++i) {
    const auto& a = *m->Instrument[static_cast<size_t>(i)];
    const auto& b = *back->Instrument[static_cast<size_t>(i)];
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.SampleCount, a.SampleCount);
    EXPECT_EQ(b.NoteSample[1], a.NoteSample[1]);
    EXPECT_EQ(b.VolType, a.VolType);
    EXPECT_EQ(b.VolSustain, a.VolSustain);
    EXPECT_EQ(b.VolLoopStart, a.VolLoopStart);
    EXPECT_EQ(b.VolLoopEnd, a.VolLoopEnd);
    EXPECT_EQ(b.VolFadeout, a.VolFadeout);
    ASSERT_EQ(b.VolEnvList.size(), a.VolEnvList.size());
    for (size_t k = 0; k < a.VolEnvList.size(); ++k) {
      EXPECT_EQ(b.VolEnvList[k]->Tick, a.VolEnvList[k]->Tick);
      EXPECT_FLOAT_EQ(b.VolEnvList[k]->Value, a.VolEnvList[k]->Value);
    }
    for (int k = 0; k < a.SampleCount; ++k) {
      const auto& sa = *a.Sample[static_cast<size_t>(k)];
      const auto& sb = *b.Sample[static_cast<size_t>(k)];
      EXPECT_EQ(sb.SoundData, sa.SoundData);
      EXPECT_EQ(sb.Loop, sa.Loop);
      EXPECT_EQ(sb.LoopStart, sa.LoopStart);
      EXPECT_EQ(sb.LoopLength, sa.LoopLength);
      EXPECT_FLOAT_EQ(sb.Volume, sa.Volume);
      EXPECT_DOUBLE_EQ(sb.FineTune, sa.FineTune);
      EXPECT_EQ(sb.RelativeNote, sa.RelativeNote);
      EXPECT_EQ(sb.Pan, sa.Pan);
    }
  }
  // Saved again, the bytes are the same.
  EXPECT_EQ(Saved(*back), bytes);
}

// Each saved line is a flag byte with one bit per filled column (note 1, instrument 2, volume 4,
// effect 8, effect value 16), then those columns only. The note takes two bytes, low first (0x150
// is 0x50, 0x01), and the other columns one byte each.
TEST(TrackerModuleFile, ColumnFlags) {
  struct Case {
    int note, inst, vol, fx, fxv;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {0, 0, 0, 0, 0, {0}},
      {0, 0, 0, 0, 0x33, {16, 0x33}},
      {0x150, 2, 0, 0, 0, {3, 0x50, 0x01, 2}},
      {1, 2, 3, 4, 5, {31, 1, 0, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    auto m = New<TrkMod_Mixer>();
    m->MaxPatterns = 1;
    m->Init(1);
    // The pattern is made with no tracks, so the one track is pushed and TrackCount is set by hand
    // to match.
    auto p = TrkMod_Pattern::Create(0, 1);
    p->Track.push_back(OneLine(c.note, c.inst, c.vol, c.fx, c.fxv));
    p->TrackCount = 1;
    m->Pattern[0] = p;
    const std::vector<uint8_t> bytes = Saved(*m);
    // The file ends with the one line of the one track.
    const std::vector<uint8_t> tail(bytes.end() - static_cast<long>(c.bytes.size()), bytes.end());
    EXPECT_EQ(tail, c.bytes) << c.note << " " << c.fxv;
  }
}

TEST(TrackerModuleFile, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = Saved(*RichSong());
  auto loads = [](std::vector<uint8_t> bytes) {
    auto s = platform::OpenMemory(std::move(bytes));
    return TrkMod_Mixer::Load(*s) != nullptr;
  };
  ASSERT_TRUE(loads(good));
  // Cut anywhere: refused.
  for (size_t n = 0; n < good.size(); n += 7) EXPECT_FALSE(loads({good.begin(), good.begin() + static_cast<long>(n)})) << n;
  // Writes v as four little-endian bytes starting at offset at.
  auto patched = [&](size_t at, int32_t v) {
    std::vector<uint8_t> b = good;
    for (int k = 0; k < 4; ++k) b[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
    return b;
  };
  const size_t header = 3 + 1 + 10;  // magic, tracker name
  struct Case {
    size_t at;
    int32_t value;
  } cases[] = {
      {header, -1},                 // MaxPatterns
      {header, 0x7FFFFFFF},         // MaxPatterns
      {header + 4, 0},              // MaxSequences
      {header + 8, 1},              // MaxInstruments below the instruments used
      {header + 40 + 5, 0},         // no channels
      {header + 40 + 5 + 8, 300},   // more order entries than the list holds
  };
  for (const Case& c : cases) EXPECT_FALSE(loads(patched(c.at, c.value))) << c.at << " " << c.value;
  // A file whose third magic byte is wrong is refused.
  EXPECT_FALSE(loads({'T', 'K', 'X'}));
  // A negative envelope point would index before the point list.
  for (int field = 0; field < 3; ++field) {
    auto m = RichSong();
    TrkMod_Instrument& in = *m->Instrument[2];
    (field == 0 ? in.VolSustain : field == 1 ? in.VolLoopStart : in.VolLoopEnd) = -1;
    EXPECT_FALSE(loads(Saved(*m))) << field;
  }
}

// The envelope's points are objects: the list and the array share them, the
// sustain and loop names point at them, and stepping notes where it stands.
TEST(TrackerModel, EnvelopePointObjects) {
  TrkMod_Instrument in;
  in.VolType = 1;
  for (auto [tick, v] : {std::pair{0, 0}, {4, 64}, {8, 32}}) in.AddVolumeEnvelopePoint(tick, v);
  ASSERT_EQ(in.VolEnvArray.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(in.VolEnvArray[k], in.VolEnvList[k]) << k;
  EXPECT_EQ(in.VolEnvArray[1]->Tick, 4);
  // The stored value is the given 64 over 64.
  EXPECT_FLOAT_EQ(in.VolEnvArray[1]->Value, 1.0f);
  // Sustain numbers count from 1, so 3 is the last point, index 2.
  in.SetVolSustainPoint(3);
  EXPECT_EQ(in.VolSustain, 2);
  EXPECT_EQ(in.VolSustainPoint, in.VolEnvArray[2]);
  in.SetVolSustainPoint(9);  // limited to the points there are
  EXPECT_EQ(in.VolSustainPoint, in.VolEnvArray[2]);
  // Loop start 0 lands on the first point, as 1 would, and end 2 is index 1.
  in.SetVolLoopPoints(0, 2);
  EXPECT_EQ(in.VolLoopStartPoint, in.VolEnvArray[0]);
  EXPECT_EQ(in.VolLoopEndPoint, in.VolEnvArray[1]);

  int tick = 6, index = 0;
  // Tick 6 lies between points 1 and 2, so Point and NextPoint are those two, and stp is (0.5 -
  // 1.0) / 4.
  EXPECT_DOUBLE_EQ(in.GetEnvelopeVolume(tick, index, false), 0.75);
  EXPECT_EQ(in.Point, in.VolEnvArray[1]);
  EXPECT_EQ(in.NextPoint, in.VolEnvArray[2]);
  EXPECT_FLOAT_EQ(in.stp, -0.125f) << "half the volume over four ticks";
  tick = 30;
  // Past the last point its 0.5 holds.
  EXPECT_DOUBLE_EQ(in.GetEnvelopeVolume(tick, index, false), 0.5);
  EXPECT_EQ(in.Point, in.VolEnvArray[2]);
  EXPECT_FALSE(in.NextPoint) << "past the last point";
  EXPECT_FLOAT_EQ(in.stp, 0.0f);
}

// Text is padded with spaces or cut to the width, and a width of zero or below gives an empty
// string.
TEST(TrackerModel, PadText) {
  EXPECT_EQ(PadText("C-4", 6), "C-4   ");
  EXPECT_EQ(PadText("Pattern 12", 7), "Pattern");
  EXPECT_EQ(PadText("abc", 3), "abc");
  EXPECT_EQ(PadText("abc", 0), "");
  EXPECT_EQ(PadText("abc", -2), "");
}

// Saved mid-song at another tempo and speed than its defaults, a song loads
// ready to go on at them, from its first position.
TEST(TrackerModuleFile, LoadKeepsTheStoredTempoAndSpeed) {
  auto m = RichSong();
  m->Tempo = 150;
  m->Speed = 3;
  m->CurrentSongPattern = 2;
  m->CurrentLine = 7;
  auto s = platform::OpenMemory(Saved(*m));
  auto back = TrkMod_Mixer::Load(*s);
  ASSERT_TRUE(back);
  // The defaults stay 125 and 6, while Tempo and Speed keep the saved 150 and 3.
  EXPECT_EQ(back->DefaultTempo, 125);
  EXPECT_EQ(back->DefaultSpeed, 6);
  EXPECT_EQ(back->Tempo, 150);
  EXPECT_EQ(back->Speed, 3);
  EXPECT_EQ(back->CurrentSongPattern, 0);
  EXPECT_EQ(back->CurrentLine, 0);
  EXPECT_EQ(back->CurrentPattern, back->SongPattern[0]);
  // Played, the first line lasts 3 ticks of tempo 150.
  back->PlayStatus = 1;
  back->STREAM_LOOP = 0;
  std::vector<int16_t> out(2 * 3 * 735 + 2);
  back->FillBuffer(reinterpret_cast<uint8_t*>(out.data()), 3 * 735 * 4);
  EXPECT_EQ(back->CurrentLine, 1);
  EXPECT_EQ(back->MMTick, 0);
  // The envelope's sustain and loop points come back as points.
  const TrkMod_Instrument& in = *back->Instrument[2];
  ASSERT_EQ(in.VolEnvArray.size(), 3u);
  // These match RichSong's sustain point 2 and its loop from point 1 to point 3.
  EXPECT_EQ(in.VolSustainPoint, in.VolEnvArray[1]);
  EXPECT_EQ(in.VolLoopStartPoint, in.VolEnvArray[0]);
  EXPECT_EQ(in.VolLoopEndPoint, in.VolEnvArray[2]);
}

// An instrument slot without an instrument is the one byte 0; saving and
// loading name every pattern and track on the standard output.
TEST(TrackerModuleFile, EmptyInstrumentSlotsAndTheLinesWritten) {
  auto m = NewModSong();
  // Saving and loading print each pattern and track name, so stdout is captured around both.
  testing::internal::CaptureStdout();
  const std::vector<uint8_t> bytes = Saved(*m);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("saving pattern \"Pattern 0\"\n"), std::string::npos) << said;
  EXPECT_NE(said.find("saving track \"\"\n"), std::string::npos) << said;
  // Magic 3, tracker name 1 + 10, eight numbers, two floats, song name 1,
  // four numbers, two order entries: then the 31 slots.
  const size_t slots = 3 + 11 + 32 + 8 + 1 + 16 + 8;
  ASSERT_GT(bytes.size(), slots + 31 + 4);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + slots, bytes.begin() + slots + 31), std::vector<uint8_t>(31, 0));
  // 512 written as a little-endian four-byte number begins 0x00, 0x02.
  EXPECT_EQ(bytes[slots + 31], 0x00) << "then the pattern array's length, 512";
  EXPECT_EQ(bytes[slots + 32], 0x02);
  testing::internal::CaptureStdout();
  auto s = platform::OpenMemory(bytes);
  auto back = TrkMod_Mixer::Load(*s);
  const std::string loaded = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(back);
  EXPECT_NE(loaded.find("loading pattern \"Pattern 0\"\n"), std::string::npos) << loaded;
  EXPECT_NE(loaded.find("loading track \"\"\n"), std::string::npos) << loaded;
  // Each of the 31 one-byte empty slots comes back with no instrument.
  for (int i = 1; i <= 31; ++i) EXPECT_FALSE(back->Instrument[static_cast<size_t>(i)]) << i;
}
