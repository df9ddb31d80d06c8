/*
 * Runs a tracker song and mixes it to 16-bit stereo. FillBuffer calls Do_Player whenever the
 * current tick's frames are used up, then has every channel add into int32 accumulators and
 * converts them with MixLevel. On a line's first tick, Do_Player applies the song-wide commands
 * (position jump, break, pattern loop, pattern delay, speed or tempo), gives each channel its
 * track, and after the line's Speed ticks hands over to NEXT_LINE. NEXT_LINE moves line and order
 * position, and uses the played_ map to tell a new pass from a pattern loop. CalcSize drives
 * Do_Player in measuring mode, one whole line per call, and then rewinds.
 */
#include "music/trk_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "music/music_log.h"

namespace kelp {

// Counted in frames, so at a SAMPLE_RATE other than 44100 it is a different number of seconds; the
// log line in CalcSize divides by the current rate.
int TrkMod_Mixer::MaxSongFrames = 44100 * 3600;

namespace {

// The value is clamped, then 0.5 is added and the result truncated: 1000.6 gives 1001, while
// -1000.6 gives -1000.1 and so -1000.
int16_t ToSample(double v) {
  if (v >= 32767) v = 32767;
  if (v <= -32767) v = -32767;
  return static_cast<int16_t>(v + 0.5);  // toward zero: the negative limit is -32766
}

// The same arithmetic on every frame: left out of the fuzzers' coverage
// (fuzz/coverage_ignore.txt).
void MixToStereo16(const int32_t* left, const int32_t* right, int16_t* out, int count, double level) {
  // Frame i goes to out[2i] (left) and out[2i+1] (right), so out needs 2 x count values.
  for (int i = 0; i < count; ++i) {
    out[2 * i] = ToSample(level * left[i]);
    out[2 * i + 1] = ToSample(level * right[i]);
  }
}

}  // namespace

void TrkMod_Mixer::Init(int channels) {
  // assign also drops whatever the slots held, and a negative Max field gives an empty array
  // instead of a huge size_t.
  Instrument.assign(static_cast<size_t>(std::max(0, MaxInstruments)), nullptr);
  Pattern.assign(static_cast<size_t>(std::max(0, MaxPatterns)), nullptr);
  SongPattern.assign(static_cast<size_t>(std::max(0, MaxSequences)), 0);
  MMC_Channel.clear();
  for (int i = 0; i < channels; ++i) MMC_Channel.push_back(New<TrkMod_Channel>());
  ActiveChannels = channels;
}

void TrkMod_Mixer::Free() {
  // Channels drop their instrument and sample pointers before the vectors that hold those objects
  // are cleared.
  for (const Ref<TrkMod_Channel>& c : MMC_Channel) c->Silence();
  Instrument.clear();
  Pattern.clear();
  SongPattern.clear();
  MMC_Channel.clear();
  PlayStatus = 0;
}

// Both steps are bounds-checked, so a damaged order entry gives null instead of an index out of
// range.
TrkMod_Pattern* TrkMod_Mixer::PatternAt(int position) const {
  if (position < 0 || position >= static_cast<int>(SongPattern.size())) return nullptr;
  const int p = SongPattern[static_cast<size_t>(position)];
  if (p < 0 || p >= static_cast<int>(Pattern.size())) return nullptr;
  return Pattern[static_cast<size_t>(p)].get();
}

bool TrkMod_Mixer::CanSound() const {
  std::vector<bool> sounding(Instrument.size());
  // Slot 0 is never counted as sounding; an instrument sounds if any of its samples holds a
  // nonzero value.
  for (size_t i = 1; i < Instrument.size() && static_cast<int>(i) <= ActiveSamples; ++i) {
    const TrkMod_Instrument* in = Instrument[i].get();
    sounding[i] = in && std::any_of(in->Sample.begin(), in->Sample.end(), [](const Ref<TrkMod_Sample>& smp) {
                    return smp && std::any_of(smp->SoundData.begin(), smp->SoundData.end(), [](int32_t v) { return v; });
                  });
  }
  bool note = false, instrument = false;
  std::vector<bool> seen(Pattern.size());
  // Each distinct pattern is read once, and the walk stops as soon as both a note and a sounding
  // instrument are found, even on different lines.
  for (int position = 0; position <= ActiveSongPatterns && !(note && instrument); ++position) {
    const TrkMod_Pattern* p = PatternAt(position);
    // PatternAt returned non-null, so the order entry is a valid index into seen.
    if (!p || seen[static_cast<size_t>(SongPattern[static_cast<size_t>(position)])]) continue;
    seen[static_cast<size_t>(SongPattern[static_cast<size_t>(position)])] = true;
    for (const Ref<TrkMod_Track>& t : p->Track) {
      for (int line = 0; t && line < t->LineCount; ++line) {
        const int n = t->Note[static_cast<size_t>(line)], i = t->Inst[static_cast<size_t>(line)];
        note = note || (n > 0 && n < kTrkKeyOff);
        instrument = instrument || (i > 0 && i < static_cast<int>(sounding.size()) && sounding[static_cast<size_t>(i)]);
      }
    }
  }
  return note && instrument;
}

int TrkMod_Mixer::FramesPerTick() const {
  // Tempo outside the formats' 32..255 (0 in a damaged file) would divide by
  // zero or make ticks of no length; such tempos play at the nearest limit.
  const int tempo = std::clamp(Tempo, 32, 255);
  // At 44100 Hz and tempo 125 this is floor(44100 / 50) = 882 frames per tick, or 5292 frames per
  // line at speed 6.
  return std::max(1, static_cast<int>(std::floor(SAMPLE_RATE / (tempo * 0.4))));
}

void TrkMod_Mixer::Halt() {
  PlayStatus = 0;
  for (const Ref<TrkMod_Channel>& c : MMC_Channel) c->Silence();
}

void TrkMod_Mixer::Reset() {
  // Halt leaves PlayStatus 0, so the song stays stopped until a caller sets PlayStatus again.
  // BytesUntilTick 0 makes the next FillBuffer run a tick at once.
  Halt();
  STREAM_POS = 0;
  MMTick = 0;
  CurrentLine = 0;
  CurrentSongPattern = 0;
  CurrentPattern = SongPattern.empty() ? -1 : SongPattern[0];
  Tempo = DefaultTempo;
  Speed = DefaultSpeed;
  BytesUntilTick = 0;
  LineJump = -1;
  MMJump = -1;
  MMJumpLine = 0;
  PatternLoopStart = PatternLoopEnd = 0;
  PatternLoopCount = -1;
  patterndelay = 0;
  endPending_ = false;
  played_.clear();
  loopReach_ = 0;
}

void TrkMod_Mixer::SetCurrentSequence(int position) {
  // Under PatternLock, and for a position outside the order list, the current position is kept.
  if (PatternLock) return;
  if (position < 0 || position >= static_cast<int>(SongPattern.size())) return;
  CurrentSongPattern = position;
  CurrentPattern = SongPattern[static_cast<size_t>(position)];
}

void TrkMod_Mixer::SetTiming(int value) {
  if (value <= 0) return;
  // A value of 6 sets the speed, and 125 sets the tempo unless SpeedTiming is on; 0 is ignored.
  if (value < 32 || SpeedTiming) {
    Speed = value;
  } else {
    Tempo = value;
  }
}

void TrkMod_Mixer::PatternBreak(int line) {
  MMJump = CurrentSongPattern + 1;  // past the last position: the song's end (or its start again)
  MMJumpLine = std::max(0, line);  // checked against the target's length when it is reached
}

void TrkMod_Mixer::PatternLineRepeat(int count) {
  if (count == 0) {
    PatternLoopStart = CurrentLine;
    return;
  }
  LineJump = 1;
  if (PatternLoopCount == -1 && PatternLoopEnd < CurrentLine + 1) {
    // PatternLoopEnd holds the line after the loop's end, so a loop of line 0 works too.
    PatternLoopCount = count;
    PatternLoopEnd = CurrentLine + 1;
  } else if (PatternLoopCount == 0) {
    PatternLoopCount = -1;
    LineJump = -1;
  }
}

void TrkMod_Mixer::EndOfSong() {
  // The tick that ended the song still plays; the next one finds it over.
  endPending_ = true;
}

bool TrkMod_Mixer::PassEnds() {
  // Unlooped, the end is scheduled and true is returned. Looped, the played map is forgotten so
  // the following lines count as a new pass.
  if (STREAM_LOOP != 1) {
    EndOfSong();
    return true;
  }
  played_.clear();
  return false;
}

bool TrkMod_Mixer::Played(int position, int line) const {
  if (position < 0 || position >= static_cast<int>(played_.size())) return false;
  const std::vector<uint8_t>& lines = played_[static_cast<size_t>(position)];
  return line >= 0 && line < static_cast<int>(lines.size()) && lines[static_cast<size_t>(line)] != 0;
}

void TrkMod_Mixer::MarkPlayed() {
  // played_ grows per position and per line only as far as lines are reached, so its rows are
  // ragged.
  if (CurrentSongPattern < 0 || CurrentLine < 0) return;
  const size_t pos = static_cast<size_t>(CurrentSongPattern), line = static_cast<size_t>(CurrentLine);
  if (played_.size() <= pos) played_.resize(pos + 1);
  if (played_[pos].size() <= line) played_[pos].resize(line + 1, 0);
  played_[pos][line] = 1;
}

bool TrkMod_Mixer::Do_Player() {
  // The tick after the song's end resets the song (PlayStatus 0) and reports the end.
  if (endPending_) {
    Reset();
    return false;
  }
  TrkMod_Pattern* pat =
      CurrentPattern >= 0 && CurrentPattern < static_cast<int>(Pattern.size()) ? Pattern[static_cast<size_t>(CurrentPattern)].get()
                                                                                 : nullptr;
  if (!pat) {
    if (!warnedNoPattern_) {
      MusicLog("no pattern!!! (order position " + std::to_string(CurrentSongPattern) + " names pattern " +
               std::to_string(CurrentPattern) + "): the song ends there");
      warnedNoPattern_ = true;
    }
    // STREAM_SIZE is made to cover at least what has been played so far.
    STREAM_SIZE = std::max(STREAM_SIZE, STREAM_POS);
    Reset();
    return false;
  }
  // The smallest of the four counts is used, so no index runs past the channels or the tracks.
  const int channels = std::min({ActiveChannels, pat->TrackCount, static_cast<int>(MMC_Channel.size()),
                                  static_cast<int>(pat->Track.size())});
  // Flow commands are read only on a line's first tick, so they act once per line.
  if (MMTick == 0 && CurrentLine >= 0) {
    MarkPlayed();
    bool jumped = false;  // a position jump on this line keeps its target against a break
    for (int c = 0; c < channels; ++c) {
      const TrkMod_Track* t = pat->Track[static_cast<size_t>(c)].get();
      if (!t || CurrentLine >= t->LineCount) continue;
      const size_t l = static_cast<size_t>(CurrentLine);
      const int fx = t->FX[l], v = t->FXV[l];
      if (fx == 11) {
        MMJump = v;
        jumped = true;
      } else if (fx == 13) {
        // When a jump comes first on the same line, its target survives the break and the break's
        // line is still used. A jump coming after the break simply overwrites MMJump.
        const int jump = MMJump;
        PatternBreak(v);
        if (jumped) MMJump = jump;
      } else if (fx == 14 && (v >> 4) == 6) {
        PatternLineRepeat(v & 15);
      } else if (fx == 14 && (v >> 4) == 14) {
        // EE2 at speed 6 adds 12 ticks, holding the line for two more line lengths.
        patterndelay = (v & 15) * std::max(1, Speed);
      } else if (fx == 15) {
        SetTiming(v);
      }
    }
  }
  // While measuring, the channels are left untouched, since they never change the song's flow.
  for (int c = 0; c < channels && !measuring_; ++c) {
    TrkMod_Channel& ch = *MMC_Channel[static_cast<size_t>(c)];
    ch.ApplyCommand(pat->Track[static_cast<size_t>(c)].get(), *this);
    if (ch.Add != 0) {
      ch.PreCalc();
      ch.ApplyKeyOff();
    }
  }
  BytesUntilTick = FramesPerTick();
  // CalcSize adds this up after every call.
  lastTick_ = BytesUntilTick;
  if (measuring_) {
    // Only a line's first tick changes the timing: the rest of its ticks,
    // and those of a pattern delay, are counted at once.
    lastTick_ *= std::clamp(Speed, 1, 255) + static_cast<int64_t>(std::max(0, patterndelay));
    patterndelay = 0;
    NEXT_LINE();
    LineJump = -1;
    MMTick = 0;
    return PlayStatus != 0;
  }
  MMTick += 1;
  // With speed 6, calls 1 to 5 return here and the sixth finishes the line.
  if (MMTick < std::clamp(Speed, 1, 255)) return true;
  // During a delay MMTick keeps climbing past Speed, so the first-tick commands do not run again,
  // and each extra tick costs one decrement.
  if (patterndelay < 1) {
    if (EmitTick) {
      // Inside FillBuffer the event waits in lineEvents_; otherwise it is sent at once. Its data
      // is the line just finished.
      if (filling_) {
        lineEvents_.push_back(CurrentLine);
      } else {
        TEvent e = TickEvent;
        e.data = CurrentLine;
        EmitMusicEvent(e);
      }
    }
    NEXT_LINE();
    LineJump = -1;
    MMTick = 0;
  } else {
    patterndelay -= 1;
  }
  return PlayStatus != 0;
}

void TrkMod_Mixer::NEXT_LINE() {
  const int position = CurrentSongPattern;
  // A pending pattern loop goes back first. It sets the line to one before the start, because the
  // increment below then lands on PatternLoopStart.
  if (LineJump > 0) {
    if (PatternLoopCount > 0) {
      // Records the furthest line a loop went back from, so lines below it that come round again
      // are not taken for a new pass.
      loopReach_ = std::max(loopReach_, CurrentLine + 1);
      CurrentLine = PatternLoopStart - 1;
      PatternLoopCount -= 1;
    }
    LineJump = -1;
  }
  if (MMJump == -1) {
    CurrentLine += 1;
    TrkMod_Pattern* p = CurrentPattern >= 0 && CurrentPattern < static_cast<int>(Pattern.size())
                            ? Pattern[static_cast<size_t>(CurrentPattern)].get()
                            : nullptr;
    if (!p || CurrentLine >= p->LineCount) {
      CurrentLine = 0;
      PatternLoopStart = PatternLoopEnd = 0;
      PatternLoopCount = -1;
      CurrentSongPattern += 1;
      // Past the last order entry means a whole pass: its length becomes STREAM_SIZE, and a looped
      // song restarts at position 0.
      if (CurrentSongPattern > ActiveSongPatterns || CurrentSongPattern >= static_cast<int>(SongPattern.size())) {
        STREAM_SIZE = STREAM_POS;
        STREAM_POS = 0;
        if (STREAM_LOOP != 1) {
          EndOfSong();
          return;
        }
        CurrentSongPattern = 0;
        played_.clear();
      }
      CurrentPattern = SongPattern.empty() ? 0 : SongPattern[static_cast<size_t>(CurrentSongPattern)];
    }
    // Moving to another position ends any pattern loop's reach.
    if (CurrentSongPattern != position) loopReach_ = 0;
    // A pattern loop plays its lines again on purpose, up to the furthest
    // line one has gone back from; anything else that comes back to a line
    // is the song starting over.
    if (CurrentLine >= loopReach_ && Played(CurrentSongPattern, CurrentLine)) PassEnds();
    return;
  }
  // The jump is consumed here, so it acts only once.
  int target = MMJump;
  const int toLine = MMJumpLine;
  MMJump = -1;
  MMJumpLine = 0;
  // Past the order list is the end of the song, as when its last line has
  // played; a jump to an earlier position is the song starting over.
  const bool past = target < 0 || target > ActiveSongPatterns || target >= static_cast<int>(SongPattern.size());
  if (past) target = 0;
  // A forward jump inside the order list continues the pass. Looped, a jump back continues at its
  // target, and a jump past the end continues at position 0.
  if ((past || target < CurrentSongPattern) && PassEnds()) return;
  SetCurrentSequence(target);
  TrkMod_Pattern* p = PatternAt(CurrentSongPattern);
  CurrentLine = p && toLine < p->LineCount ? toLine : 0;
  PatternLoopStart = PatternLoopEnd = 0;
  PatternLoopCount = -1;
  loopReach_ = 0;
  // A jump to a line already played (the same position, or a later one the
  // song has been to) starts the song over too.
  if (Played(CurrentSongPattern, CurrentLine)) PassEnds();
}

void TrkMod_Mixer::CalcSize() {
  // STREAM_LOOP is forced to 0 so that one pass ends, and restored afterwards. Because of the
  // closing Reset, a call while playing rewinds the song and stops it.
  const int loop = STREAM_LOOP;
  Reset();
  PlayStatus = 1;
  STREAM_LOOP = 0;
  int64_t frames = 0;
  measuring_ = true;
  while (PlayStatus != 0 && frames < MaxSongFrames) {
    lastTick_ = 0;
    Do_Player();
    frames += lastTick_;  // the song's last tick too, though the end has reset the song
  }
  measuring_ = false;
  if (frames >= MaxSongFrames) {
    MusicLog("a tracker song longer than " + std::to_string(MaxSongFrames / SAMPLE_RATE) + " seconds: measured as that long");
    frames = MaxSongFrames;
  }
  // frames never exceeds MaxSongFrames, an int, so the cast cannot overflow.
  STREAM_SIZE = static_cast<int>(frames);
  STREAM_LOOP = loop;
  Reset();
}

void TrkMod_Mixer::FillBuffer(uint8_t* address, int count) {
  // count is in bytes, 4 per frame (two int16 values).
  const int frames = count / 4;
  int16_t* out = reinterpret_cast<int16_t*>(address);
  int done = 0;
  // Chunks of at most 4096 frames; small requests keep small buffers.
  const size_t chunk = static_cast<size_t>(std::clamp(frames, 1, 4096));
  if (accL_.size() < chunk) {
    accL_.resize(chunk);
    accR_.resize(chunk);
  }
  filling_ = true;
  while (done < frames && PlayStatus != 0) {
    // A new tick runs when the current one's frames are used up; false from Do_Player means the
    // end.
    if (BytesUntilTick < 1 && !Do_Player()) break;
    // Each chunk stays within one tick and within the accumulators, so channel state is steady
    // across it.
    const int n = std::min({frames - done, BytesUntilTick, static_cast<int>(accL_.size())});
    std::memset(accL_.data(), 0, static_cast<size_t>(n) * sizeof(int32_t));
    std::memset(accR_.data(), 0, static_cast<size_t>(n) * sizeof(int32_t));
    // TLAV and TRAV sum every channel's level times MixLevel and divide by ActiveChannels. They
    // are recomputed per chunk, so the last chunk's values remain.
    TLAV = TRAV = 0;
    for (const Ref<TrkMod_Channel>& c : MMC_Channel) {
      c->Mix(accL_.data(), accR_.data(), n);
      TLAV += c->LevelL * MixLevel;
      TRAV += c->LevelR * MixLevel;
    }
    if (ActiveChannels > 0) {
      TLAV /= ActiveChannels;
      TRAV /= ActiveChannels;
    }
    // MixLevel scales the summed channels: two channels at 30000 with the level at 0.5 give 30000.
    MixToStereo16(accL_.data(), accR_.data(), out + 2 * done, n, MixLevel);
    BytesUntilTick -= n;
    done += n;
    STREAM_POS += n;
  }
  filling_ = false;
  // After the end: silence for the rest of the request.
  std::memset(out + 2 * done, 0, static_cast<size_t>(count - 4 * done));
  if (!lineEvents_.empty()) {
    // Sent once the request is whole: a hook may jump or stop the song.
    const std::vector<int> lines = std::move(lineEvents_);
    // clear leaves lineEvents_ empty whatever the move left in it. filling_ is already false, so
    // hooks that emit again send at once.
    lineEvents_.clear();
    for (int line : lines) {
      TEvent e = TickEvent;
      e.data = line;
      EmitMusicEvent(e);
    }
  }
}

void TrkMod_Mixer::EnableScopes(int size) {
  for (const Ref<TrkMod_Channel>& c : MMC_Channel) c->EnableScope(size);
}

void TrkMod_Mixer::UpdateScopes() {
  // The next request's mixing overwrites each scope from its start.
  for (const Ref<TrkMod_Channel>& c : MMC_Channel) c->ScopeFillPos = 0;
}

int TrkMod_Mixer::Setf(int index, float value) {
  switch (index) {
    case TRK_STEREO_SEPARATION:
      StereoSeperation = value;
      // Each channel's SetPan goes back to 1, its starting value, after the separation changes.
      for (const Ref<TrkMod_Channel>& c : MMC_Channel) c->SetPan = 1;
      return 1;
    case TRK_MIX_LEVEL: MixLevel = value; return 1;
    default: return TMusic::Setf(index, value);
  }
}

float TrkMod_Mixer::Getf(int index) {
  switch (index) {
    case TRK_STEREO_SEPARATION: return StereoSeperation;
    case TRK_MIX_LEVEL: return MixLevel;
    default: return TMusic::Getf(index);
  }
}

int TrkMod_Mixer::Seti(int index, int value) {
  switch (index) {
    case PROP_STREAM_FORMAT: return value == FORMAT_16_STEREO ? 1 : 0;  // the mixer makes only this
    case PROP_SAMPLE_RATE:
      // The song's length in frames depends on the rate through FramesPerTick, so it is measured
      // again (which rewinds the song).
      if (value < 1000 || value > 400000) return 0;
      SAMPLE_RATE = value;
      CalcSize();
      return 1;
    // Tempo and Speed are stored as given; FramesPerTick and Do_Player clamp them when used.
    case TRK_TEMPO: Tempo = value; return 1;
    case TRK_SPEED: Speed = value; return 1;
    case TRK_INTERPOLATE: Interpolate = value; return 1;
    case TRK_SONG_POSITION:
      if (value < 0 || value > ActiveSongPatterns || value >= static_cast<int>(SongPattern.size())) return 0;
      CurrentSongPattern = value;
      CurrentPattern = SongPattern[static_cast<size_t>(value)];
      CurrentLine = 0;
      MMTick = 0;
      // Notes from the old position stop at once, and the played map is cleared so the new place
      // starts a fresh pass.
      for (const Ref<TrkMod_Channel>& c : MMC_Channel) c->Silence();
      played_.clear();  // the song is taken elsewhere: a new pass
      return 1;
    case TRK_EMIT_TICK: EmitTick = value; return 1;
    case TRK_SCOPES: EnableScopes(value); return 1;
    default: return TMusic::Seti(index, value);
  }
}

int TrkMod_Mixer::Geti(int index) {
  switch (index) {
    // Each query measures the song again, which also rewinds it and leaves PlayStatus 0.
    case PROP_STREAM_SIZE: CalcSize(); return STREAM_SIZE;
    case TRK_TEMPO: return Tempo;
    case TRK_SPEED: return Speed;
    case TRK_INTERPOLATE: return Interpolate;
    case TRK_LINE: return CurrentLine;
    case TRK_SONG_POSITION: return CurrentSongPattern;
    case TRK_PATTERN: return CurrentPattern;
    case TRK_TICK: return MMTick;
    case TRK_EMIT_TICK: return EmitTick;
    default: return TMusic::Geti(index);
  }
}

std::string TrkMod_Mixer::GetS(int index) { return index == TRK_SONG_NAME ? SongName : TMusic::GetS(index); }

}  // namespace kelp
