/*
 * Runs one tracker channel. On each tick, ApplyCommand reads the row's note, instrument,
 * volume-column and effect values, and Trigger starts or retargets the note. The effects then move
 * Note, Volume, Pan, vibrato and tremolo, and flag SetFrequency and SetPan so that the step and
 * the gains are recomputed once at the end. Mix renders the sample at step Add into the left and
 * right sums, with FixPos folding positions into the sample or its loop. When the sample stops,
 * the last value fades out instead of clicking.
 */
#include "music/trk_channel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "music/trk_mixer.h"

namespace kelp {

namespace {

// Vibrato and tremolo waveforms of 65 points each, built once on first use.
struct WaveTables {
  std::array<double, 65> sine{}, ramp{}, square{};
  WaveTables() {
    for (int i = 0; i < 65; ++i) {
      sine[static_cast<size_t>(i)] = std::sin(2 * M_PI * i / 65);
      // 0, -1/32 .. -1 at 32, then 31/32 down to 1/32 at 63, 0 at 64
      ramp[static_cast<size_t>(i)] = i <= 32 ? -i / 32.0 : i < 64 ? (64 - i) / 32.0 : 0.0;
      square[static_cast<size_t>(i)] = i < 32 ? -1.0 : 1.0;
    }
  }
};

// Slides stop here: far above hearing, and the step stays a sane number.
constexpr double kHighest = 160;

const WaveTables& Tables() {
  static const WaveTables t;
  return t;
}

}  // namespace

double TrkWaveTable(int waveform, int index) {
  // Indexes outside 0..64 are clamped to the ends. Waveform 3 gives the square here, because the
  // vibrato and tremolo code makes its random values itself.
  const size_t i = static_cast<size_t>(std::clamp(index, 0, 64));
  switch (waveform & 3) {
    case 0: return Tables().sine[i];
    case 1: return Tables().ramp[i];
    default: return Tables().square[i];
  }
}

void TrkMod_Channel::CalcPanGains(double pan, double separation, double& left, double& right) {
  // Separation scales the pan before it is clamped. The near side stays at 1 and the far side
  // drops: p 0.5 gives left 0.5 and right 1.
  const double p = std::clamp(pan * separation, -1.0, 1.0);
  left = std::min(1.0, 1.0 - p);
  right = std::min(1.0, 1.0 + p);
}

double CosineInterpolate(double a, double b, double t) {
  // Only the fractional part of t counts, so t 0.5 and t 2.5 both give the midpoint of a and b.
  const double f = t - std::floor(t);
  return a + (b - a) * (1 - std::cos(M_PI * f)) / 2;
}

void TrkMod_Channel::EnableScope(int size) {
  // A size of zero or less turns the scope off (ScopePtr null), which makes Mix choose the
  // scopeless run.
  Scope.assign(static_cast<size_t>(std::max(0, size)), 0.0f);
  ScopePtr = Scope.empty() ? nullptr : Scope.data();
  ScopeFillPos = 0;
}

void TrkMod_Channel::Silence() {
  Instrument = nullptr;
  Sample = nullptr;
  Add = 0;
  Pos = 0;
}

void TrkMod_Channel::SetFreq(double extra) {
  const double s = Add < 0 ? -1.0 : 1.0;
  const double rel = Sample ? Sample->RelativeNote : 0;
  // Note 77 with no offsets gives a step of 1, and every 12 above doubles it, so Note 89 steps
  // 2.0. The sign of Add is kept so a ping-pong sample keeps its direction; an Add of zero counts
  // as forward.
  Add = s * std::exp2((Note + extra + FineTune + VibratoValue + rel - 77) / 12.0);
}

void TrkMod_Channel::CalcKeyOff() {
  // Fade-out per tick as the XM format counts it (65536 = full volume, the
  // instrument's value doubled each tick).
  const int fade = Instrument ? Instrument->VolFadeout : 0;
  // A fadeout of 0 gives a step of 1, which cuts the note at the next ApplyKeyOff. A fadeout of
  // 1024 gives 2048/65536 = 1/32, silent after 32 ticks.
  KeyOffStep = fade < 1 ? 1.0 : fade * 2.0 / 65536.0;
}

void TrkMod_Channel::ApplyKeyOff() {
  if (!KeyOff) return;
  KeyOffValue -= KeyOffStep;
  // Reaching zero stops the channel as well as silencing it.
  if (KeyOffValue <= 0) {
    Add = 0;
    KeyOffValue = 0;
  }
  MixerVolume *= KeyOffValue;
}

void TrkMod_Channel::PreCalc() { Env = Instrument ? Instrument->GetEnvelopeVolume(Tick, VolumeEnvelopeIndex, KeyOff != 0) : 1.0; }

void TrkMod_Channel::EFFECT_VolumeSlide(int tick, int up, int down) {
  // Tick 0 only chooses the slide: with both nibbles set the previous slide is kept, and with
  // neither it becomes 0. Later ticks apply it, clamped to 0..1.
  if (tick == 0) {
    if (up == 0 || down == 0) VolumeSlide = up ? up * volumestep : down ? -down * volumestep : 0;
    return;
  }
  Volume = std::clamp(Volume + VolumeSlide, 0.0, 1.0);
}

void TrkMod_Channel::DoNotePortamento() {
  // Only a sounding channel that has a target moves. Each step stops exactly on the target, never
  // past it.
  if (Add == 0 || TonePortamentoNote <= 0) return;
  const double before = Note;
  if (Note < TonePortamentoNote) {
    Note = std::min(TonePortamentoNote, Note + TonePortamentoValue);
  } else if (Note > TonePortamentoNote) {
    Note = std::max(TonePortamentoNote, Note - TonePortamentoValue);
  }
  if (Note != before) SetFrequency = 1;
}

void TrkMod_Channel::DoVibrato() {
  if (Add == 0) return;
  // Counts above 64 wrap around; 64 itself is a valid table index.
  if (VibratoCount > 64) VibratoCount %= 64;
  double w;
  if ((VibratoWaveForm & 3) == 3) {
    // Waveform 3 takes a fresh pseudo-random value each tick from a linear congruential step
    // instead of reading a table.
    seed = seed * 1664525u + 1013904223u;
    w = (seed >> 8) / 8388608.0 - 1.0;
  } else {
    w = TrkWaveTable(VibratoWaveForm, VibratoCount);
  }
  VibratoValue = slidestep * w * VibratoDepth;
  SetFrequency = 1;
  VibratoCount += VibratoSpeed;
}

void TrkMod_Channel::DoTremolo() {
  if (Add == 0) return;
  if (TremoloCount > 64) TremoloCount %= 64;
  double w;
  if ((TremoloWaveForm & 3) == 3) {
    seed = seed * 1664525u + 1013904223u;
    w = (seed >> 8) / 8388608.0 - 1.0;
  } else {
    w = TrkWaveTable(TremoloWaveForm, TremoloCount);
  }
  // Depth 16 gives a swing of ±0.25, which Mix adds to Volume before clamping.
  TremoloValue = w * TremoloDepth / 64.0;
  TremoloCount += TremoloSpeed;
}

void TrkMod_Channel::ApplyVolume(int tick, int b) {
  // Volume-column ranges: 16..80 sets the volume, 96..127 slides it down or up on later ticks, and
  // 128..159 makes a fine step down or up on tick 0. Then 160..175 sets the vibrato speed,
  // 192..207 the pan, 208..239 slides the pan, and 240 upward is tone portamento. For example, 48
  // sets 32 volume steps.
  if (b >= 16 && b <= 80) {
    if (tick == 0) Volume = (b - 16) * volumestep;
  } else if (b >= 96 && b <= 111) {
    if (tick != 0) Volume -= (b - 96) * volumestep;
  } else if (b >= 112 && b <= 127) {
    if (tick != 0) Volume = std::min(1.0, Volume + (b - 112) * volumestep);
  } else if (b >= 128 && b <= 143) {
    if (tick == 0) Volume -= (b - 128) * volumestep;
  } else if (b >= 144 && b <= 159) {
    if (tick == 0) Volume = std::min(1.0, Volume + (b - 144) * volumestep);
  } else if (b >= 160 && b <= 175) {
    if (tick == 0) VibratoSpeed = b - 160;
  } else if (b >= 192 && b <= 207) {
    if (tick == 0) {
      // 192 gives −128/128 = −1 (full left), 200 gives 0, and 207 gives 112/128 = 0.875.
      Pan = std::clamp((b - 200) * 16, -128, 128) / 128.0;
      SetPan = 1;
    }
  } else if (b >= 208 && b <= 239) {
    if (tick != 0) {
      // Below 224 the pan slides left, from 224 it slides right, by the low nibble in 1/128 steps
      // on each later tick.
      Pan = std::clamp(Pan + (b < 224 ? -1 : 1) * (b & 15) / 128.0, -1.0, 1.0);
      SetPan = 1;
    }
  } else if (b >= 240) {
    if (tick == 0) {
      // Only a real note becomes the target; 240 exactly keeps the previous speed.
      if (linenote > 0 && linenote < kTrkKeyOff) TonePortamentoNote = linenote;
      if (b > 240) TonePortamentoValue = (b - 240) * slidestep;
    }
    DoNotePortamento();
  }
  // Slides down may leave Volume negative, so it is floored here; the upward cases cap it at 1
  // themselves.
  Volume = std::max(0.0, Volume);
}

void TrkMod_Channel::Trigger(TrkMod_Mixer& mixer) {
  // Tone portamento (effects 3 and 5, or a volume byte from 240) glides to the note instead of
  // restarting it.
  const bool porta = fx == 3 || fx == 5 || vol >= 240;
  if (linenote == kTrkKeyOff) {
    KeyOff = 1;
    CalcKeyOff();
    ClickDelay = ClickDelaySize - 1;
  } else if (linenote > 0 && linenote < kTrkKeyOff && !porta) {
    Tick = 0;
    Note = linenote;
    VolumeEnvelopeIndex = 0;
    VibratoCount = 0;
    VibratoValue = 0;
    TremoloCount = 0;
    TremoloValue = 0;
    Pos = 0;
    KeyOff = 0;
    KeyOffValue = 1;
    ClickDelay = ClickDelaySize - 1;
    Arped = 0;
    SetFrequency = 1;
    SetPan = 1;
    if (Add == 0) Add = 1;  // sounding again (SetFreq gives the step)
    // A ping-pong sample left running backward starts forward again.
    if (Add < 0) Add = -Add;
  }
  if (inst > 0) {
    // An instrument number past the list gives no instrument, and the channel falls silent.
    Instrument = inst < static_cast<int>(mixer.Instrument.size()) ? mixer.Instrument[static_cast<size_t>(inst)].get() : nullptr;
    Sample = Instrument ? Instrument->GetSample(static_cast<int>(Note)) : nullptr;
    if (!Sample || Sample->Length <= 0) {
      Sample = nullptr;
      Add = 0;
    } else {
      // A new instrument resets volume, finetune and pan to its sample's values; the sample's pan
      // of −128..128 maps to −1..1.
      Volume = MixerVolume = Sample->Volume;
      FineTune = Sample->FineTune;
      Pan = Sample->Pan / 128.0;
      ClickDelay = ClickDelaySize - 1;
      SetPan = 1;
      // Under portamento, an instrument number revives a note that had been keyed off.
      if (KeyOff && linenote != kTrkKeyOff && porta) {
        KeyOff = 0;
        KeyOffValue = 1;
      }
    }
  } else if (Instrument && linenote > 0 && linenote < kTrkKeyOff && !porta) {
    // A note without an instrument number plays the instrument's sample for that note.
    Sample = Instrument->GetSample(linenote);
    if (!Sample || Sample->Length <= 0) {
      Sample = nullptr;
      Add = 0;
    }
  }
}

void TrkMod_Channel::ApplyCommand(const TrkMod_Track* track, TrkMod_Mixer& mixer) {
  // Tick counts calls since the last trigger and drives the envelope, while tick is the row's tick
  // as given by the mixer.
  Tick += 1;
  const int tick = mixer.MMTick;
  if (tick == 0) {
    line = mixer.CurrentLine;
    // A missing track or a line out of range reads as an empty row.
    const bool ok = track && line >= 0 && line < track->LineCount;
    const size_t l = static_cast<size_t>(line);
    linenote = ok ? track->Note[l] : 0;
    inst = ok ? track->Inst[l] : 0;
    vol = ok ? track->Vol[l] : 0;
    fx = ok ? track->FX[l] : 0;
    fxv = ok ? track->FXV[l] & 0xFF : 0;
    fxvl = fxv >> 4;
    // 0x37 splits into fxvl 3 and fxvr 7.
    fxvr = fxv & 15;
  }
  // A note delay (effect 14, high nibble 13) holds the trigger until tick fxvr; otherwise the row
  // triggers on tick 0.
  const int delay = fx == 14 && fxvl == 13 ? fxvr : 0;
  if (tick == delay && (linenote != 0 || inst != 0)) Trigger(mixer);
  // Without a sample or a note no effect runs, so the code below may use Sample without checking
  // it.
  if (!Sample || Note == 0) return;
  if (vol > 15) ApplyVolume(tick, vol);
  // When the arpeggio ends, the frequency is recomputed once without its extra.
  if (Arped && !(fx == 0 && fxv != 0)) {
    Arped = 0;
    SetFrequency = 1;
  }
  double extra = 0;
  switch (fx) {
    case 0:
      if (fxv != 0) {
        const int k = tick % 3;
        // The arpeggio cycles through offsets of 0, the high nibble and the low nibble in
        // semitones: 0x37 plays +0, +3, +7 and repeats.
        extra = k == 1 ? fxvl : k == 2 ? fxvr : 0;
        Arped = 1;
        SetFrequency = 1;
      }
      break;
    case 1:
      // A zero value reuses the last speed. The slide also runs on tick 0, and it stops at
      // kHighest (or at 1 for effect 2).
      if (tick == 0 && fxv) PortamentoUp = fxv;
      Note = std::min(kHighest, Note + PortamentoUp * slidestep);
      SetFrequency = 1;
      break;
    case 2:
      if (tick == 0 && fxv) PortamentoDown = fxv;
      Note = std::max(1.0, Note - PortamentoDown * slidestep);
      SetFrequency = 1;
      break;
    case 3:
    case 5:
      if (tick == 0) {
        if (linenote > 0 && linenote < kTrkKeyOff) TonePortamentoNote = linenote;
        // Effect 5 keeps the speed of the last effect 3 and slides the volume alongside the glide.
        if (fx == 3 && fxv) TonePortamentoValue = fxv * slidestep;
        if (fx == 3) {
          KeyOff = 0;
          KeyOffValue = 1;
        }
      }
      DoNotePortamento();
      if (fx == 5) EFFECT_VolumeSlide(tick, fxvl, fxvr);
      break;
    case 4:
    case 6:
      if (fx == 4 && tick == 0) {
        // A zero nibble keeps the previous speed or depth; effect 6 keeps both and slides the
        // volume instead.
        if (fxvl) VibratoSpeed = fxvl;
        if (fxvr) VibratoDepth = fxvr;
      }
      DoVibrato();
      if (fx == 6) EFFECT_VolumeSlide(tick, fxvl, fxvr);
      break;
    case 7:
      if (tick == 0) {
        if (fxvl) TremoloSpeed = fxvl;
        if (fxvr) TremoloDepth = fxvr;
      }
      DoTremolo();
      break;
    case 8:
      if (tick == 0) {
        // 0 gives −1, 128 gives the centre, and 255 gives about 0.99.
        Pan = (fxv - 128) / 128.0;
        SetPan = 1;
      }
      break;
    case 9:
      // The offset is in 256-frame units and is ignored past the sample's end: 0x10 starts at
      // 4096.
      if (tick == 0 && fxv * 256 < Sample->Length) Pos = fxv * 256;
      break;
    case 10: EFFECT_VolumeSlide(tick, fxvl, fxvr); break;
    case 12:
      // 0..64 is scaled to 0..1, so 32 gives 0.5.
      if (tick == 0) Volume = std::clamp(fxv / 64.0, 0.0, 1.0);
      break;
    case 14:
      switch (fxvl) {
        case 1:
        case 2:
          if (tick == 0 && fxvr) {
            // Fine slides act once, on tick 0, and clear any vibrato offset.
            Note = std::clamp(Note + (fxvl == 1 ? 1 : -1) * fxvr * slidestep, 1.0, kHighest);
            VibratoValue = 0;
            SetFrequency = 1;
          }
          break;
        case 4:
          if (tick == 0) VibratoWaveForm = fxvr;
          break;
        case 5:
          if (tick == 0) {
            // The nibble is signed: 15 gives −1, and 8 gives −8, which is clamped to −7. Each unit
            // is an eighth, so 4 gives 0.5.
            const int y = std::max(-7, fxvr > 7 ? fxvr - 16 : fxvr);
            FineTune = 0.125 * y;
            SetFrequency = 1;
          }
          break;
        case 7:
          if (tick == 0) TremoloWaveForm = fxvr;
          break;
        case 8:
          if (tick == 0) {
            // 0 gives −1, 8 gives the centre, and 15 gives 0.875.
            Pan = 0.125 * (fxvr - 8);
            SetPan = 1;
          }
          break;
        case 9:
          // Retriggers every fxvr ticks: 3 restarts the note on ticks 0, 3 and 6, and 0 restarts
          // it on tick 0 only.
          if (fxvr == 0 ? tick == 0 : tick % fxvr == 0) {
            Tick = 0;
            Pos = 0;
            VolumeEnvelopeIndex = 0;
            if (Add < 0) Add = -Add;
          }
          break;
        case 10:
          if (tick == 0) Volume = std::min(1.0, Volume + fxvr * volumestep);
          break;
        case 11:
          if (tick == 0) Volume = std::max(0.0, Volume - fxvr * volumestep);
          break;
        case 12:
          // The volume drops to 0 at tick fxvr while the sample keeps running silently.
          if (tick == fxvr) Volume = 0;
          break;
        default: break;
      }
      break;
    case 20:
      // Keys off at the tick given by the whole effect value.
      if (tick == fxv) {
        KeyOff = 1;
        CalcKeyOff();
      }
      break;
    case 33:
      if (tick == 0 && (fxvl == 1 || fxvl == 2)) {
        // High nibble 1 slides up and 2 slides down, by a quarter of the fine step, once on tick
        // 0.
        Note = std::clamp(Note + (fxvl == 1 ? 1 : -1) * fxvr * slidestep / 4, 1.0, kHighest);
        SetFrequency = 1;
      }
      break;
    default: break;
  }
  // All changes flagged above meet in one frequency and one pan computation; the arpeggio extra is
  // applied without being stored in Note.
  if (SetFrequency || extra != 0) {
    SetFreq(extra);
    SetFrequency = 0;
  }
  if (SetPan) {
    CalcPanGains(Pan, mixer.StereoSeperation, LPanCalc, RPanCalc);
    FinalPan = Pan;
    SetPan = 0;
  }
}

// Gives the position to read, or −1 with step zeroed when the sample cannot play on. The length
// used is the smaller of Length and the stored data. A loop counts only when its length is
// positive and its start lies inside that length.
double TrkMod_Channel::FixPos(double pos, double& step) const {
  if (!Sample || step == 0 || Sample->Length <= 0 || !std::isfinite(pos) || !std::isfinite(step)) return -1;
  const TrkMod_Sample& s = *Sample;
  const double len = std::min<double>(s.Length, static_cast<double>(s.SoundData.size()));
  const bool loop = s.Loop != 0 && s.LoopLength > 0 && s.LoopStart >= 0 && s.LoopStart < len;
  if (!loop) {
    if (pos < 0 || pos >= len) {
      step = 0;
      return -1;
    }
    return pos;
  }
  const double start = s.LoopStart;
  const double end = std::min(len, start + s.LoopLength);
  const double span = end - start;
  if (s.Loop == 2) {
    // Mirror at both ends; loops shorter than the step fold as often as needed.
    for (int i = 0; i < 64 && (pos >= end || (step < 0 && pos < start)); ++i) {
      if (pos >= end) {
        // Ping-pong: position 152 with the end at 150 folds to just under 148, and the step turns
        // negative.
        pos = end - (pos - end) - 1e-9;
        step = -std::fabs(step);
      } else {
        pos = start + (start - pos);
        step = std::fabs(step);
      }
    }
    return std::clamp(pos, 0.0, end - 1e-9);
  }
  // Forward loop: with start 100 and length 50, position 162 wraps to 100 + fmod(62, 50) = 112.
  if (pos >= end) pos = start + std::fmod(pos - start, span);
  if (pos < 0) {
    step = 0;
    return -1;
  }
  return pos;
}

double TrkMod_Channel::Fetch(double pos) const {
  const TrkMod_Sample& s = *Sample;
  const int n = static_cast<int>(s.SoundData.size());
  const int i = static_cast<int>(pos);
  const double f = pos - i;
  // Linear interpolation: at 10.25 between 100 and 200 it gives 125. A forward loop takes the
  // neighbour from its start, and past the data the value itself is used as its own neighbour.
  const int a = s.SoundData[static_cast<size_t>(i)];
  int next = i + 1;
  if (s.Loop == 1 && s.LoopLength > 0 && next >= s.LoopStart + s.LoopLength) next = s.LoopStart;
  const int b = next < n ? s.SoundData[static_cast<size_t>(next)] : a;
  return a + (b - a) * f;
}

// Inner loop for a run that Mix has measured, so every index and its neighbour lie inside the data
// and no bounds or loop tests are needed. The first loop handles the samples still under the click
// crossfade, the second the plain ones.
template <bool kScope>
void TrkMod_Channel::MixRun(const int32_t* d, double vol, int32_t* left, int32_t* right, int n, double& sum) {
  double pos = Pos;
  const double add = Add;
  const double gl = LPanCalc, gr = RPanCalc;
  double v = 0;
  int i = 0;
  for (; i < n && ClickDelay > 0; ++i) {
    const int k = static_cast<int>(pos);
    v = (d[k] + (d[k + 1] - d[k]) * (pos - k)) * vol;
    pos += add;
    // Blends toward the last output by ClickDelay × ClickFrac, a weight that shrinks as ClickDelay
    // counts down.
    v += (LastAV - v) * (ClickDelay * ClickFrac);
    --ClickDelay;
    LastAV = static_cast<int>(v);
    if constexpr (kScope) ToScope(v);
    left[i] += static_cast<int32_t>(v * gl);
    right[i] += static_cast<int32_t>(v * gr);
    sum += std::fabs(v);
  }
  for (; i < n; ++i) {
    const int k = static_cast<int>(pos);
    v = (d[k] + (d[k + 1] - d[k]) * (pos - k)) * vol;
    pos += add;
    if constexpr (kScope) ToScope(v);
    left[i] += static_cast<int32_t>(v * gl);
    right[i] += static_cast<int32_t>(v * gr);
    sum += std::fabs(v);
  }
  LastAV = static_cast<int>(v);
  Pos = pos;
}

void TrkMod_Channel::Mix(int32_t* left, int32_t* right, int n) {
  // Tremolo is added to the volume before the 0..1 clamp; the envelope and the key-off fade then
  // scale the result.
  MixerVolume = std::clamp(Volume + TremoloValue, 0.0, 1.0) * Env * KeyOffValue;
  LevelL = LevelR = 0;
  double sum = 0;
  const double gl = LPanCalc, gr = RPanCalc;
  int i = 0;
  if (Sample && Add != 0 && !Mute && !Sample->SoundData.empty()) {
    const double vol = MixerVolume;
    const int32_t* d = Sample->SoundData.data();
    const TrkMod_Sample& smp = *Sample;
    const int len = std::min(smp.Length, static_cast<int>(smp.SoundData.size()));
    const bool loop = smp.Loop != 0 && smp.LoopLength > 0 && smp.LoopStart >= 0 && smp.LoopStart < len;
    // Between these the neighbour of every position is the next stored value.
    const int hi = loop ? std::min(len, smp.LoopStart + smp.LoopLength) : len;
    const int lo = loop && smp.Loop == 2 ? smp.LoopStart : 0;
    while (i < n) {
      // Each pass folds Pos into the sample or its loop; −1 means the sample has ended.
      const double p = FixPos(Pos, Add);
      if (p < 0) break;
      Pos = p;
      // A run of positions that need no loop handling, or one that does.
      int run = 0;
      if (static_cast<int>(Pos) + 1 < hi) {
        // Forward, the count keeps k+1 below hi: with hi 1000, Pos 990.5 and step 2 it gives 4.25,
        // so a run of 4. Backward, it counts down toward lo and includes the current step.
        const double steps = Add > 0 ? (hi - 1 - Pos) / Add : (Pos - lo) / -Add + 1;
        run = static_cast<int>(std::clamp(steps, 0.0, static_cast<double>(n - i)));
      }
      // Near an edge a single sample is done the slow way, with Fetch choosing the neighbour and
      // FixPos folding the position on the next pass.
      if (run == 0) {
        double v = Fetch(Pos) * vol;
        Pos += Add;
        if (ClickDelay > 0) {
          v += (LastAV - v) * (ClickDelay * ClickFrac);
          --ClickDelay;
        }
        LastAV = static_cast<int>(v);
        ToScope(v);
        left[i] += static_cast<int32_t>(v * gl);
        right[i] += static_cast<int32_t>(v * gr);
        sum += std::fabs(v);
        ++i;
        continue;
      }
      if (ScopePtr) {
        MixRun<true>(d, vol, left + i, right + i, run, sum);
      } else {
        MixRun<false>(d, vol, left + i, right + i, run, sum);
      }
      i += run;
    }
    // Add 0 sends later calls straight to the decay.
    if (i < n) Add = 0;  // the sample has run out
  }
  // Silent or run out: the last value dies away rather than click.
  for (; i < n && LastAV != 0; ++i) {
    // Each output falls to 0.8 of the previous one (1000, 800, 640, …) until integer truncation
    // reaches 0.
    LastAV = static_cast<int>(LastAV * 0.8);
    left[i] += static_cast<int32_t>(LastAV * gl);
    right[i] += static_cast<int32_t>(LastAV * gr);
  }
  if (n > 0) {
    // The mean absolute value per output sample, scaled by the side's pan gain and divided by
    // 32767 as the 16-bit full scale.
    LevelL = sum * gl / n / 32767;
    LevelR = sum * gr / n / 32767;
  }
}

}  // namespace kelp
