/*
 * Builds, shows and plays back the song data that the loaders fill. A track keeps five parallel
 * per-line columns, and a pattern holds tracks and caches one text row per line through
 * UpdateText. A sample turns raw bytes into values on the 16-bit scale and keeps its loop inside
 * them. An instrument steps through a volume envelope: the sustain and loop indices must be set
 * before LinkVolPoints turns them into point objects. GetEnvelopeVolume reads those objects and
 * leaves its position in Point, NextPoint and stp.
 */
#include "music/trk_model.h"

#include <algorithm>
#include <cstdio>

namespace kelp {

namespace {

// Masking to the low byte keeps the text at exactly two hex digits: -1 prints "FF" and 0x1AB
// prints "AB".
std::string Hex2(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

}  // namespace

Ref<TrkMod_Track> TrkMod_Track::Create(int lines) {
  auto t = New<TrkMod_Track>();
  // A negative line count gives an empty track rather than a vector sized from a negative number.
  t->LineCount = std::max(0, lines);
  const size_t n = static_cast<size_t>(t->LineCount);
  t->Note.assign(n, 0);
  t->Inst.assign(n, 0);
  t->Vol.assign(n, 0);
  t->FX.assign(n, 0);
  t->FXV.assign(n, 0);
  return t;
}

std::string TrkMod_Track::GetNoteTag(int note) {
  static const char* kNames[12] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
  if (note < 0) return "<<<";
  if (note < 1 || note >= 108) return ">>>";
  // The octave digit is note / 12 and the name is note % 12, so note 12 gives "C 1".
  return std::string(kNames[note % 12]) + static_cast<char>('0' + note / 12);
}

std::string TrkMod_Track::GetText(int line) const {
  if (line < 0 || line >= LineCount) return "";
  const size_t i = static_cast<size_t>(line);
  std::string s;
  // Only notes 1..95 are named. Key-off shows as " |  " and anything else, 0 included, as "--- ",
  // each four characters wide so the columns line up.
  if (Note[i] >= 1 && Note[i] <= 95) {
    s = GetNoteTag(Note[i]) + " ";
  } else if (Note[i] == kTrkKeyOff) {
    s = " |  ";
  } else {
    s = "--- ";
  }
  // Zero or negative values leave three blanks, the width of a filled "01 " cell; the volume
  // column below does the same.
  s += Inst[i] < 1 ? "   " : Hex2(Inst[i]) + " ";
  s += Vol[i] < 1 ? "   " : Hex2(Vol[i]) + " ";
  if (FX[i] == 0 && FXV[i] == 0) {
    s += "   ";
  } else {
    const int fx = FX[i];
    // Effects above 15 continue as letters: 16 + 55 is 'G'.
    s += fx >= 0 && fx <= 15 ? "0123456789ABCDEF"[fx] : static_cast<char>(fx + 55);
    s += Hex2(FXV[i]);
  }
  return s;
}

int TrkMod_Track::GetBVal(int line) const {
  if (line < 0 || line >= LineCount) return 0;
  const size_t i = static_cast<size_t>(line);
  // Bit 0 is the note, 1 the instrument, 2 the volume, 3 the effect and 4 its value. Note and
  // instrument alone give 0x83, and an empty line gives 0x80.
  const int cols[5] = {Note[i], Inst[i], Vol[i], FX[i], FXV[i]};
  int v = 0x80;
  bool all = true;
  for (int c = 0; c < 5; ++c) {
    if (cols[c] != 0) {
      v |= 1 << c;
    } else {
      all = false;
    }
  }
  return all ? 0 : v;
}

bool TrkMod_Track::IsIdentical(const TrkMod_Track& o) const {
  // Vector equality compares sizes and every value, so tracks match only line for line.
  return LineCount == o.LineCount && Note == o.Note && Inst == o.Inst && Vol == o.Vol && FX == o.FX && FXV == o.FXV;
}

Ref<TrkMod_Pattern> TrkMod_Pattern::Create(int tracks, int lines) {
  auto p = New<TrkMod_Pattern>();
  p->TrackCount = std::max(0, tracks);
  p->LineCount = std::max(0, lines);
  for (int i = 0; i < p->TrackCount; ++i) p->Track.push_back(TrkMod_Track::Create(p->LineCount));
  return p;
}

Ref<TrkMod_Pattern> TrkMod_Pattern::SameTracks(const TrkMod_Pattern& model) {
  auto p = New<TrkMod_Pattern>();
  p->TrackCount = model.TrackCount;
  p->LineCount = model.LineCount;
  // Copies the references, so both patterns hold the same track objects and an edit to one shows
  // in the other.
  p->Track = model.Track;
  return p;
}

void TrkMod_Pattern::UpdateText() {
  // One entry more than there are lines; the extra one stays empty.
  LineText.assign(static_cast<size_t>(LineCount) + 1, "");
  for (int l = 0; l < LineCount; ++l) {
    std::string& s = LineText[static_cast<size_t>(l)];
    for (const Ref<TrkMod_Track>& t : Track) s += t->GetText(l) + " ";
  }
}

void TrkMod_Sample::ConvertSampleFromBank(const std::vector<uint8_t>& bank, int kind) {
  SoundData.clear();
  // Any kind other than 1, 2 or 4 leaves SoundData empty and Length 0.
  if (kind == 1) {
    SoundData.reserve(bank.size());
    // 8-bit values spread over the 16-bit scale, rounded half up and cut
    // toward zero: 0x7F is 32512, 0xFF -255, 0x80 -32767.
    for (uint8_t v : bank) SoundData.push_back(static_cast<int32_t>(static_cast<int8_t>(v) * 256 + 0.5));
  } else if (kind == 2) {
    // A trailing odd byte is dropped.
    for (size_t i = 0; i + 1 < bank.size(); i += 2)
      SoundData.push_back(static_cast<int16_t>(bank[i] | (bank[i + 1] << 8)));
  } else if (kind == 4) {
    // Bytes left over after the last whole four-byte frame are dropped.
    for (size_t i = 0; i + 3 < bank.size(); i += 4) {
      const int l = static_cast<int16_t>(bank[i] | (bank[i + 1] << 8));
      const int r = static_cast<int16_t>(bank[i + 2] | (bank[i + 3] << 8));
      // Averages left and right, adding 0.5 before the truncation: l 3 and r 4 give 3.5 + 0.5,
      // stored as 4.
      SoundData.push_back(static_cast<int32_t>(l / 2.0 + r / 2.0 + 0.5));
    }
  }
  // Length is set from the converted values before ClampLoop, so the loop is checked in samples,
  // not bytes.
  Length = static_cast<int>(SoundData.size());
  ClampLoop();
}

void TrkMod_Sample::ClampLoop() {
  if (Loop == 0) return;
  if (LoopStart < 0 || LoopStart >= Length || LoopLength <= 0) {
    Loop = 0;
    LoopStart = LoopLength = 0;
    return;
  }
  // Length 100, LoopStart 90 and LoopLength 20 give a LoopLength of 10.
  LoopLength = std::min(LoopLength, Length - LoopStart);
}

void TrkMod_Instrument::AddVolumeEnvelopePoint(int tick, int value) {
  auto p = New<TrkMod_EnvelopePoint>();
  p->Tick = tick;
  // A value of 32 becomes 0.5.
  p->Value = static_cast<float>(value) / 64.0f;
  VolEnvList.push_back(p);
  // Copying the whole list again keeps the array in step after every append.
  VolEnvArray = VolEnvList;
}

namespace {

// A point number counted from 1 (0 too means the first) as an index into n points.
int PointIndex(int number, int n) {
  // With 4 points, numbers 0 and 1 give index 0 and 3 gives 2, while 9 is clamped to 4 and gives
  // 3. With no points the index is 0 and LinkVolPoints finds no point there.
  number = std::clamp(number, 0, std::max(0, n));
  return number > 0 ? number - 1 : 0;
}

}  // namespace

void TrkMod_Instrument::SetVolSustainPoint(int number) {
  VolSustain = PointIndex(number, static_cast<int>(VolEnvArray.size()));
  LinkVolPoints();
}

void TrkMod_Instrument::SetVolLoopPoints(int start, int end) {
  const int n = static_cast<int>(VolEnvArray.size());
  VolLoopStart = PointIndex(start, n);
  VolLoopEnd = PointIndex(end, n);
  LinkVolPoints();
}

void TrkMod_Instrument::LinkVolPoints() {
  // An index outside the array gives a null point.
  auto at = [&](int i) { return i >= 0 && i < static_cast<int>(VolEnvArray.size()) ? VolEnvArray[static_cast<size_t>(i)] : nullptr; };
  VolSustainPoint = at(VolSustain);
  VolLoopStartPoint = at(VolLoopStart);
  VolLoopEndPoint = at(VolLoopEnd);
}

TrkMod_Sample* TrkMod_Instrument::GetSample(int note) const {
  // Empty notes and key-off have no sample.
  if (note < 1 || note > 95) return nullptr;
  const int s = NoteSample[static_cast<size_t>(note)];
  if (s < 0 || s >= static_cast<int>(Sample.size())) return nullptr;
  return Sample[static_cast<size_t>(s)].get();
}

double TrkMod_Instrument::GetEnvelopeVolume(int& tick, int& index, bool keyOff) {
  const int n = static_cast<int>(VolEnvArray.size());
  // With the envelope off (bit 0 clear) or no points, the volume is full.
  if ((VolType & 1) == 0 || n == 0) return 1.0;
  // A caller's index past the points is pulled back inside before it is used to index.
  index = std::clamp(index, 0, n - 1);
  // While the key is held, the tick is pinned at the sustain point once it is reached, so each
  // later call returns the sustain value with stp 0.
  if ((VolType & 2) && !keyOff && VolSustainPoint && VolSustain < n && index <= VolSustain &&
      tick >= VolSustainPoint->Tick) {
    index = VolSustain;
    tick = VolSustainPoint->Tick;
    Point = VolSustainPoint;
    NextPoint = nullptr;
    stp = 0;
    return std::clamp<double>(Point->Value, 0.0, 1.0);
  }
  // On reaching the loop end the tick and index jump back to the loop start: with loop points at
  // ticks 10 and 30, tick 30 becomes tick 10.
  if ((VolType & 4) && VolLoopStartPoint && VolLoopEndPoint && VolLoopEnd < n && VolLoopStart <= VolLoopEnd &&
      index <= VolLoopEnd && tick >= VolLoopEndPoint->Tick) {
    index = VolLoopStart;
    tick = VolLoopStartPoint->Tick;
  }
  while (index + 1 < n && tick >= VolEnvArray[static_cast<size_t>(index) + 1]->Tick) ++index;
  Point = VolEnvArray[static_cast<size_t>(index)];
  NextPoint = index + 1 < n ? VolEnvArray[static_cast<size_t>(index) + 1] : nullptr;
  // The value moves by stp a tick toward the next point; after the last it holds.
  const int span = NextPoint ? NextPoint->Tick - Point->Tick : 0;
  stp = span > 0 ? (NextPoint->Value - Point->Value) / static_cast<float>(span) : 0.0f;
  double v = Point->Value;
  // Linear between the two points: (0, 1.0) and (20, 0.5) at tick 10 give 1.0 - 0.5 * 10 / 20 =
  // 0.75.
  if (span > 0 && tick > Point->Tick) v = Point->Value + (NextPoint->Value - Point->Value) * (tick - Point->Tick) / span;
  return std::clamp(v, 0.0, 1.0);
}

std::string PadText(const std::string& text, int length) {
  // A negative length gives an empty string.
  const size_t n = static_cast<size_t>(std::max(0, length));
  std::string s = text.substr(0, n);
  s.resize(n, ' ');
  return s;
}

}  // namespace kelp
