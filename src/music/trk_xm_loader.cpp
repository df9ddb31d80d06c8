// Extended Module (XM) files: header, order list, packed patterns,
// instruments with volume envelopes, delta-coded 8- and 16-bit samples.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "music/music_log.h"
#include "music/trk_loaders.h"

namespace kelp {

namespace {

// LoadXm refuses any file beyond these limits: more than 64 channels, more than 256 patterns, or a
// version other than 0x0104.
constexpr int kMaxXmChannels = 64;
constexpr int kMaxXmPatterns = 256;
constexpr int kXmVersion = 0x0104;

// "1.04" for 0x0104: the major version, then the minor as two hex digits.
std::string XmVersionText(int v) {
  const char* hex = "0123456789abcdef";
  return std::to_string(v >> 8) + "." + hex[(v >> 4) & 15] + hex[v & 15];
}

// The stored note: XM notes count from 1 (C-0), the song's from 0, and 97
// (key-off) becomes 96. Byte 0 and anything past key-off are no note.
int XmNote(int b) {
  // For example, byte 49 becomes note 48.
  if (b >= 1 && b <= 96) return b - 1;
  return b == 97 ? kTrkKeyOff : 0;
}

// Unpacks the cells stored between the stream position and `end` into a new pattern of channels by
// rows; cells the data does not reach keep what Create gave them.
Ref<TrkMod_Pattern> ReadPattern(platform::Stream& s, int channels, int rows, int64_t end) {
  auto pat = TrkMod_Pattern::Create(channels, rows);
  // The packed cells (at most 65535 bytes) are read at once and unpacked from memory.
  std::vector<uint8_t> packed(static_cast<size_t>(std::max<int64_t>(0, std::min(end, s.Size()) - s.Pos())));
  // A short read shrinks the buffer to the bytes that arrived, so unpacking stops at the real end
  // of the data.
  if (!packed.empty()) packed.resize(s.Read(packed.data(), packed.size()));
  size_t at = 0;
  // Past the data, next yields 0, so a cell cut short reads its missing columns as zero.
  auto next = [&]() -> int { return at < packed.size() ? packed[at++] : 0; };
  for (int r = 0; r < rows && at < packed.size(); ++r) {
    for (int c = 0; c < channels && at < packed.size(); ++c) {
      TrkMod_Track& t = *pat->Track[static_cast<size_t>(c)];
      const size_t i = static_cast<size_t>(r);
      const int first = next();
      int cols[5] = {0, 0, 0, 0, 0};
      // With the high bit set, the low five bits say which of note, instrument, volume, effect and
      // effect value follow; for example, 0x83 brings only a note and an instrument.
      if (first & 0x80) {
        for (int k = 0; k < 5; ++k)
          if (first & (1 << k)) cols[k] = next();
      } else {
        // Otherwise the first byte is itself the note, and all four other columns follow it.
        cols[0] = first;
        for (int k = 1; k < 5; ++k) cols[k] = next();
      }
      t.Note[i] = XmNote(cols[0]);
      t.Inst[i] = cols[1];
      t.Vol[i] = cols[2];
      // For example, a break value of 0x25 is stored as 25.
      t.FX[i] = cols[3];
      // The break's line is written in decimal, as in MOD files.
      t.FXV[i] = cols[3] == 13 ? (cols[4] >> 4) * 10 + (cols[4] & 15) : cols[4];
    }
  }
  return pat;
}

// One instrument's header and samples; false when the file cannot go on.
bool ReadInstrument(platform::Stream& s, TrkMod_Instrument& in, std::string& why) {
  // The start is kept so the header can be skipped by its stored size, whatever fields this code
  // reads.
  const int64_t start = s.Pos();
  const int64_t size = static_cast<uint32_t>(s.ReadInt());
  in.Name = TrkTrim(s.ReadBytes(22));
  in.InstrumentType = s.ReadByte();
  const int count = static_cast<uint16_t>(s.ReadShort());
  // A larger count fails the whole load (LoadXm returns null); `bytes` below also holds only
  // kMaxSamples sizes.
  if (count > TrkMod_Instrument::kMaxSamples) {
    why = "an instrument with " + std::to_string(count) + " samples";
    return false;
  }
  in.SampleCount = count;
  if (count == 0) {
    // Without samples the rest of the header is skipped; a stored size below 29 (4+22+1+2, the
    // fields read so far) counts as 29.
    s.Seek(std::min(s.Size(), start + std::max<int64_t>(size, 29)));
    return true;
  }
  s.ReadInt();  // sample header size: always 40
  for (int k = 0; k < 96; ++k) {
    const int v = s.ReadByte();
    // An entry naming a sample past the count maps to sample 0.
    in.NoteSample[static_cast<size_t>(k)] = v < count ? v : 0;
  }
  // The twelve points come before the count of points in use, so all twelve are held until that
  // count is read.
  int ticks[12], values[12];
  for (int k = 0; k < 12; ++k) {
    ticks[k] = static_cast<uint16_t>(s.ReadShort());
    values[k] = static_cast<uint16_t>(s.ReadShort());
  }
  // The 48 bytes of panning envelope points are kept raw, from index 1.
  for (int k = 1; k <= 48; ++k) in.PanEnvelope[static_cast<size_t>(k)] = s.ReadByte();
  in.VolPoints = s.ReadByte();
  in.PanPoints = s.ReadByte();
  // Only the points in use: the unused ones are zeros that would cut the note.
  for (int k = 0; k < std::min(in.VolPoints, 12); ++k) in.AddVolumeEnvelopePoint(ticks[k], std::min(values[k], 64));
  // The file counts points from 0.
  in.SetVolSustainPoint(s.ReadByte() + 1);
  const int loopStart = s.ReadByte();
  const int loopEnd = s.ReadByte();
  // The loop points are made 1-based like the sustain point: stored 2 and 5 become 3 and 6.
  in.SetVolLoopPoints(loopStart + 1, loopEnd + 1);
  in.PanSustain = s.ReadByte();
  in.PanLoopStart = s.ReadByte();
  in.PanLoopEnd = s.ReadByte();
  in.VolType = s.ReadByte();
  in.PanType = s.ReadByte();
  in.VibType = s.ReadByte();
  in.VibSweep = s.ReadByte();
  in.VibDepth = s.ReadByte();
  in.VibRate = s.ReadByte();
  in.VolFadeout = static_cast<uint16_t>(s.ReadShort());
  in.Reserved = static_cast<uint16_t>(s.ReadShort());
  // The sample headers start at start + size; a size below 29 leaves the stream where the fields
  // ended.
  if (size >= 29) s.Seek(std::min(s.Size(), start + size));

  // All sample headers come before any sample data, so each data size is kept until the second
  // loop.
  int64_t bytes[TrkMod_Instrument::kMaxSamples] = {};
  in.Sample.resize(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    auto smp = New<TrkMod_Sample>();
    bytes[k] = static_cast<uint32_t>(s.ReadInt());
    // Values above INT32_MAX are clamped so the cast to int cannot turn negative.
    smp->LoopStart = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(s.ReadInt()), INT32_MAX));
    smp->LoopLength = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(s.ReadInt()), INT32_MAX));
    // For example, a stored volume of 32 becomes 0.5, and anything above 64 becomes 1.
    smp->Volume = std::min<int>(s.ReadByte(), 64) / 64.0f;
    // The signed byte -128..127 becomes -1 up to just below 1.
    smp->FineTune = static_cast<int8_t>(s.ReadByte()) / 128.0;
    smp->Flag = s.ReadByte();
    // The stored pan of 0..255 becomes -128..127.
    smp->Pan = s.ReadByte() - 128;
    smp->RelativeNote = static_cast<int8_t>(s.ReadByte());
    s.ReadByte();
    smp->Name = TrkTrim(s.ReadBytes(22));
    // Flag bit 0 gives 1; otherwise Loop takes bit 1's value, 2 or 0.
    smp->Loop = (smp->Flag & 1) ? 1 : (smp->Flag & 2);
    in.Sample[static_cast<size_t>(k)] = smp;
  }
  for (int k = 0; k < count; ++k) {
    TrkMod_Sample& smp = *in.Sample[static_cast<size_t>(k)];
    // A size running past the stream is cut to what remains; a short read leaves the bank's tail
    // zero.
    const int64_t n = std::min(bytes[k], std::max<int64_t>(0, s.Remaining()));
    std::vector<uint8_t> bank(static_cast<size_t>(n));
    if (!bank.empty()) s.Read(bank.data(), bank.size());
    // Flag bit 4 marks 16-bit little-endian data, each value the difference from the one before.
    if (smp.Flag & 16) {
      int16_t acc = 0;
      for (size_t i = 0; i + 1 < bank.size(); i += 2) {
        // The sum wraps at 16 bits: deltas 100 then -30 give 100 then 70. An odd last byte is left
        // as it is.
        acc = static_cast<int16_t>(acc + static_cast<int16_t>(bank[i] | (bank[i + 1] << 8)));
        bank[i] = static_cast<uint8_t>(acc & 0xFF);
        bank[i + 1] = static_cast<uint8_t>((acc >> 8) & 0xFF);
      }
      // The loop was given in bytes; halving it gives positions in 16-bit samples.
      smp.LoopStart /= 2;
      smp.LoopLength /= 2;
      smp.ConvertSampleFromBank(bank, 2);
    } else {
      uint8_t acc = 0;
      // The running sum wraps at 256: deltas 5 and 250 give 5 and 255.
      for (uint8_t& b : bank) b = acc = static_cast<uint8_t>(acc + b);
      smp.ConvertSampleFromBank(bank, 1);
    }
  }
  return true;
}

}  // namespace

// Reads a whole XM stream into a mixer, or returns null; every failure after the signature check
// is logged with its reason.
Ref<TrkMod_Mixer> LoadXm(platform::Stream& s) {
  // A stream without the signature returns null without any log.
  if (TrkTrim(s.ReadBytes(17)) != "Extended Module:") return nullptr;
  // The fixed fields before the header size take 60 bytes (17+20+1+20+2), and the header size
  // counts from there.
  if (s.Size() < 60) {
    MusicLog("an XM file cut short in its header");
    return nullptr;
  }
  auto m = New<TrkMod_Mixer>();
  m->SongName = TrkTrim(s.ReadBytes(20));
  s.ReadByte();
  m->TrackerName = TrkTrim(s.ReadBytes(20));
  // Versions before 1.04 lay out their headers and patterns otherwise: read
  // as 1.04 they are garbage that plays as minutes of silence.
  const int version = static_cast<uint16_t>(s.ReadShort());
  if (version != kXmVersion) {
    MusicLog("an XM file of version " + XmVersionText(version) + " cannot be read (only " +
             XmVersionText(kXmVersion) + ")");
    return nullptr;
  }
  const int64_t headerSize = static_cast<uint32_t>(s.ReadInt());
  // For example, a stored length of 0 becomes 1, and 300 becomes 256.
  const int songLength = std::clamp<int>(static_cast<uint16_t>(s.ReadShort()), 1, 256);
  s.ReadShort();  // restart position
  const int channels = static_cast<uint16_t>(s.ReadShort());
  const int patterns = static_cast<uint16_t>(s.ReadShort());
  const int instruments = static_cast<uint16_t>(s.ReadShort());
  m->PeriodMode = static_cast<uint16_t>(s.ReadShort());
  m->DefaultSpeed = m->Speed = static_cast<uint16_t>(s.ReadShort());
  m->DefaultTempo = m->Tempo = static_cast<uint16_t>(s.ReadShort());
  // Instruments fill slots 1 to `instruments`, so their count must stay below MaxInstruments.
  if (channels < 1 || channels > kMaxXmChannels || patterns > kMaxXmPatterns || instruments >= m->MaxInstruments) {
    MusicLog("an XM file with " + std::to_string(channels) + " channels, " + std::to_string(patterns) + " patterns, " +
             std::to_string(instruments) + " instruments cannot play");
    return nullptr;
  }
  m->ActiveSamples = instruments;
  m->Init(channels);

  // Starting at patterns - 1 keeps a slot for every stored pattern, even one that no order entry
  // names.
  int highest = patterns - 1;
  // All 256 entries are read, but only the first songLength are kept.
  for (int i = 0; i < 256; ++i) {
    const int p = s.ReadByte();
    if (i < songLength) {
      m->SongPattern[static_cast<size_t>(i)] = p;
      highest = std::max(highest, p);
    }
  }
  m->ActiveSongPatterns = songLength - 1;
  m->ActiveSequences = patterns;
  m->CurrentPattern = m->SongPattern[0];
  // Order entries past the pattern count name empty patterns of 64 lines.
  m->Pattern.assign(static_cast<size_t>(highest + 1), nullptr);
  if (highest >= patterns) {
    // The blank pattern is built and rendered once; each extra slot gets its tracks through
    // SameTracks and shares its text.
    const Ref<TrkMod_Pattern> blank = TrkMod_Pattern::Create(channels, 64);
    blank->UpdateText();
    for (int p = patterns; p <= highest; ++p) {
      m->Pattern[static_cast<size_t>(p)] = TrkMod_Pattern::SameTracks(*blank);
      m->Pattern[static_cast<size_t>(p)]->LineText = blank->LineText;
    }
  }

  s.Seek(std::min(s.Size(), 60 + headerSize));
  for (int i = 0; i < patterns; ++i) {
    // The instruments follow the patterns: a file that ends before a
    // pattern holds no sound (refused below).
    if (s.Eof()) break;
    const int64_t start = s.Pos();
    const int64_t hlen = static_cast<uint32_t>(s.ReadInt());
    const int packing = s.ReadByte();
    int rows = static_cast<uint16_t>(s.ReadShort());
    const int64_t dataSize = static_cast<uint16_t>(s.ReadShort());
    // A row count outside 1..256 becomes 64.
    if (rows < 1 || rows > 256) rows = 64;
    // A pattern header length below 9 (4+1+2+2, the fields just read) is taken as 9.
    const int64_t dataStart = std::min(s.Size(), start + std::max<int64_t>(hlen, 9));
    s.Seek(dataStart);
    if (packing != 0) m->WriteBug("Pattern " + std::to_string(i) + ": unknown packing, left empty\n");
    // A nonzero packing or an empty data size gives an empty pattern of `rows` lines.
    auto pat = packing == 0 && dataSize > 0 ? ReadPattern(s, channels, rows, dataStart + dataSize)
                                            : TrkMod_Pattern::Create(channels, rows);
    pat->Title = "Pattern " + std::to_string(i);
    pat->UpdateText();
    m->Pattern[static_cast<size_t>(i)] = pat;
    // The next pattern starts at the stored data end, however much ReadPattern consumed.
    s.Seek(std::min(s.Size(), dataStart + dataSize));
  }

  for (int i = 1; i <= instruments; ++i) {
    // Instruments read before the file ends are kept; CanSound below decides whether the song
    // still plays.
    if (s.Eof()) {
      m->WriteBug("The file ends before instrument " + std::to_string(i) + "\n");
      break;
    }
    auto in = New<TrkMod_Instrument>();
    std::string why;
    if (!ReadInstrument(s, *in, why)) {
      MusicLog("an XM file that cannot play: " + why);
      return nullptr;
    }
    m->Instrument[static_cast<size_t>(i)] = in;
  }
  m->WriteBug("Load complete.\n");
  if (!m->CanSound()) {
    MusicLog("an XM file with nothing to play: the patterns of its order list hold no note of an instrument with sound");
    return nullptr;
  }
  m->CalcSize();
  m->MixLevel = 0.25f;
  return m;
}

}  // namespace kelp
