/*
 * Loads sounds into interleaved 16-bit stereo Sound objects from a file or a stream. LoadSound
 * reads the whole input, bounded in size, and picks a decoder by its leading tag: RIFF/WAVE goes
 * through SDL's WAV loader, OggS through vorbisfile reading from memory, and anything else is
 * offered in turn to the loaders registered with AddSampleLoader. Every path checks rate, channel
 * count and length against the same limits, reports a failure on stderr through Fail and returns
 * null. The loader list is one shared vector behind one mutex.
 */
#include "platform/sound_load.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// Sample rates, in frames a second, accepted from every decoder, from registered loaders and by
// CreateAudioSample; outside them a sound is refused.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 400000;
// Bounds on what one sound may take, so a hostile file cannot exhaust memory.
constexpr int64_t kMaxFileBytes = 256 << 20;
// 44100 × 600 = 26,460,000 frames, which is 600 seconds at 44100 frames a second, whatever the
// sound's own rate.
constexpr int64_t kMaxFrames = int64_t{44100} * 600;

// Every failure is reported here as "LoadSound: <name>: <why>"; callers then return null.
void Fail(const std::string& name, const std::string& why) {
  std::fprintf(stderr, "LoadSound: %s: %s\n", name.c_str(), why.c_str());
}

// Only the WAV decoder uses it, hence the messages; zero frames fails as well as too many.
bool FrameCountFits(const std::string& name, int64_t frames) {
  if (frames == 0) {
    Fail(name, "WAV holds no sample data");
    return false;
  }
  if (frames > kMaxFrames) {
    Fail(name, "WAV too long");
    return false;
  }
  return true;
}

bool StartsWith(const Bytes& bytes, size_t at, const char* tag) {
  size_t n = std::strlen(tag);
  // The size is checked first, so memcmp never reads past the end; a buffer shorter than `at` plus
  // the tag never matches.
  return bytes.size() >= at + n && std::memcmp(bytes.data() + at, tag, n) == 0;
}

// ---- WAV ------------------------------------------------------------------

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Every chunk up to the samples must fit in the file: SDL allocates what a
// chunk claims before it reads, so a claimed 4 GB would be asked of memory.
bool WavChunksFit(const Bytes& d) {
  // Chunks begin after the 12-byte RIFF header ("RIFF", a size, "WAVE").
  size_t p = 12;
  while (p + 8 <= d.size()) {
    uint64_t size = Le32(d.data() + p + 4);
    // The loop condition keeps p + 8 within the file, so this subtraction cannot wrap; a chunk
    // claiming more than what follows its 8-byte header fails.
    if (size > d.size() - p - 8) return false;
    if (std::memcmp(d.data() + p, "data", 4) == 0) return true;
    // Chunks are padded to an even length: a chunk at 12 with size 17 puts the next at 12 + 8 + 17
    // + 1 = 38.
    p += 8 + size + (size & 1);
  }
  // Running out of file before a "data" chunk counts as not fitting.
  return false;
}

SoundRef DecodeWav(const Bytes& bytes, bool loop, const std::string& name) {
  if (!WavChunksFit(bytes)) {
    Fail(name, "WAV file is truncated");
    return nullptr;
  }
  // The hint is set once per process, before the first WAV load reads with it.
  static std::once_flag strict;
  // A chunk cut short is an error rather than a shorter sound.
  std::call_once(strict, [] { SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict"); });

  // LoadSound refuses inputs over 256 MB before calling here, so the size fits in an int.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    Fail(name, SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec wav_format{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // With freesrc 1, SDL closes `rw` on success and on failure alike.
  if (!SDL_LoadWAV_RW(rw, 1, &wav_format, &buf, &len)) {
    Fail(name, std::string("bad WAV: ") + SDL_GetError());
    return nullptr;
  }
  // From here every return frees SDL's sample buffer through this guard.
  std::unique_ptr<Uint8, decltype(&SDL_free)> raw(buf, &SDL_free);
  if (len == 0 || !buf) {
    Fail(name, "WAV holds no sample data");
    return nullptr;
  }
  if (wav_format.freq < kMinRate || wav_format.freq > kMaxRate || wav_format.channels == 0) {
    Fail(name, "unsupported WAV rate or channel count");
    return nullptr;
  }

  // The game's own sounds are 16-bit mono or stereo: copied straight into
  // the sound's buffer, not through SDL's converter and two more copies.
  if (wav_format.format == AUDIO_S16SYS && (wav_format.channels == 1 || wav_format.channels == 2)) {
    // A trailing partial frame is dropped: 1001 bytes of stereo give 1001 / 4 = 250 frames.
    const int64_t frames = int64_t{len} / (2 * wav_format.channels);
    if (!FrameCountFits(name, frames)) return nullptr;
    // Filled as made: no pass of zeros over a buffer every sample overwrites.
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * 2);
    const auto* in = reinterpret_cast<const uint8_t*>(raw.get());
    for (int64_t f = 0; f < frames; ++f) {
      int16_t v[2];
      // Copies the frame's 2 or 4 bytes; for mono v[1] is never written and the next lines store
      // v[0] as both left and right.
      std::memcpy(v, in + f * 2 * wav_format.channels, 2 * wav_format.channels);
      samples.push_back(v[0]);
      samples.push_back(wav_format.channels == 2 ? v[1] : v[0]);
    }
    return std::make_shared<Sound>(std::move(samples), wav_format.freq, loop);
  }

  SDL_AudioCVT cvt;
  // Anything else is converted to 16-bit stereo in system byte order at its own rate; a result of
  // 0 means no conversion is needed.
  int need = SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq, AUDIO_S16SYS, 2, wav_format.freq);
  if (need < 0) {
    Fail(name, std::string("unsupported WAV format: ") + SDL_GetError());
    return nullptr;
  }
  // SDL converts in place and may need len × len_mult bytes; the max keeps the buffer at least
  // len.
  std::vector<uint8_t> pcm(static_cast<size_t>(len) * std::max(1, cvt.len_mult));
  std::memcpy(pcm.data(), raw.get(), len);
  size_t outBytes = len;
  if (need > 0) {
    cvt.buf = pcm.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) < 0) {
      Fail(name, std::string("WAV conversion failed: ") + SDL_GetError());
      return nullptr;
    }
    outBytes = static_cast<size_t>(cvt.len_cvt);
  }
  // After conversion each stereo frame takes four bytes.
  int64_t frames = static_cast<int64_t>(outBytes / 4);
  if (!FrameCountFits(name, frames)) return nullptr;
  auto sound = std::make_shared<Sound>(static_cast<int>(frames), wav_format.freq, loop);
  std::memcpy(sound->Data(), pcm.data(), static_cast<size_t>(frames) * 4);
  return sound;
}

// ---- OGG Vorbis -----------------------------------------------------------

struct MemorySource {
  const Bytes* bytes;
  size_t pos;
};

// Returns whole items only, as fread does: with size 4 and 6 bytes left it copies one item and
// advances pos by 4.
size_t MemRead(void* ptr, size_t size, size_t nmemb, void* src) {
  auto* m = static_cast<MemorySource*>(src);
  // Guards the division below.
  if (size == 0) return 0;
  size_t left = m->bytes->size() - m->pos;
  size_t items = std::min(nmemb, left / size);
  std::memcpy(ptr, m->bytes->data() + m->pos, items * size);
  m->pos += items * size;
  return items;
}

int MemSeek(void* src, ogg_int64_t offset, int whence) {
  auto* m = static_cast<MemorySource*>(src);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m->pos)
                                                             : static_cast<int64_t>(m->bytes->size());
  int64_t to = base + offset;
  // A target outside [0, size] fails with -1 and leaves the position unchanged.
  if (to < 0 || to > static_cast<int64_t>(m->bytes->size())) return -1;
  m->pos = static_cast<size_t>(to);
  return 0;
}

long MemTell(void* src) { return static_cast<long>(static_cast<MemorySource*>(src)->pos); }

// A file cut inside a page: vorbisfile would quietly play the part before
// the cut, so it is caught here.
bool OggTruncated(const Bytes& d) {
  // Walks the pages from the start of the file.
  size_t p = 0;
  while (p < d.size()) {
    size_t left = d.size() - p;
    // A position not starting with "OggS" ends the walk as not truncated; with under four bytes
    // left only those are compared, so a cut-off tag goes on to the length checks and counts as
    // truncated.
    if (std::memcmp(d.data() + p, "OggS", std::min<size_t>(4, left)) != 0) return false;
    if (left < 27) return true;
    // A page is a 27-byte header whose byte 26 counts the segment-table bytes, each the length of
    // one body segment: segments 255 and 10 make a page of 27 + 2 + 265 = 294 bytes.
    size_t segments = d[p + 26];
    if (left < 27 + segments) return true;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += d[p + 27 + i];
    if (left < 27 + segments + body) return true;
    p += 27 + segments + body;
  }
  return false;
}

SoundRef DecodeOgg(const Bytes& bytes, bool loop, const std::string& name) {
  if (OggTruncated(bytes)) {
    Fail(name, "OGG file is truncated");
    return nullptr;
  }
  MemorySource src{&bytes, 0};
  OggVorbis_File vf;
  // No close callback: the source lives on this stack frame and the bytes belong to the caller.
  ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(&src, &vf, nullptr, 0, cb) != 0) {
    Fail(name, "bad OGG Vorbis header");
    return nullptr;
  }
  // Once the open has succeeded, ov_clear frees the decoder state on every return below.
  std::unique_ptr<OggVorbis_File, decltype(&ov_clear)> guard(&vf, &ov_clear);
  vorbis_info* info = ov_info(&vf, -1);
  if (!info || info->rate < kMinRate || info->rate > kMaxRate || info->channels <= 0) {
    Fail(name, "unsupported OGG rate or channel count");
    return nullptr;
  }
  const int rate = static_cast<int>(info->rate);

  std::vector<int16_t> out;
  // 32768 samples; ov_read takes the buffer length in bytes, hence the × 2.
  std::vector<int16_t> chunk(4096 * 8);
  // Asks for signed 16-bit words in native byte order, so the bytes land as ready int16_t values.
  const int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
  for (;;) {
    int link = 0;
    long got = ov_read(&vf, reinterpret_cast<char*>(chunk.data()), static_cast<int>(chunk.size() * 2),
                       bigEndian, 2, 1, &link);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the data: decoding carries on after it
    if (got < 0) {
      Fail(name, "corrupt OGG Vorbis data");
      return nullptr;
    }
    // Each chunk reports its link, and a chained stream's links may differ in channel count, so it
    // is looked up per chunk.
    vorbis_info* li = ov_info(&vf, link);
    int ch = li && li->channels > 0 ? li->channels : 1;
    size_t frames = static_cast<size_t>(got) / 2 / static_cast<size_t>(ch);
    // Vorbis orders three or more channels left, centre, right, ...
    int right = ch == 1 ? 0 : (ch == 3 || ch >= 5) ? 2 : 1;
    for (size_t f = 0; f < frames; ++f) {
      const int16_t* s = chunk.data() + f * static_cast<size_t>(ch);
      out.push_back(s[0]);
      out.push_back(s[right]);
    }
    // Checked after each chunk, so a long file fails without being decoded to its end.
    if (static_cast<int64_t>(out.size() / 2) > kMaxFrames) {
      Fail(name, "OGG too long");
      return nullptr;
    }
  }
  // Reached when the first read already reports the end of the stream.
  if (out.empty()) {
    Fail(name, "OGG holds no sample data");
    return nullptr;
  }
  return std::make_shared<Sound>(std::move(out), rate, loop);
}

// ---- sample loaders -------------------------------------------------------

struct LoaderEntry {
  int id;
  SampleLoader fn;
};

std::mutex& LoadersMutex() {
  static std::mutex m;
  return m;
}
std::vector<LoaderEntry>& Loaders() {
  static std::vector<LoaderEntry> list;
  return list;
}

}  // namespace

Sound::Sound(int frames, int rate, bool loop)
    : data_(static_cast<size_t>(std::max(frames, 0)) * 2, 0), rate_(rate), loop_(loop) {}

Sound::Sound(std::vector<int16_t> samples, int rate, bool loop) : data_(std::move(samples)), rate_(rate), loop_(loop) {
  // An odd sample count loses its last sample: 7 samples become 6, three frames.
  data_.resize(data_.size() & ~size_t{1});  // whole frames only
}

SoundRef CreateAudioSample(int frames, int rate) {
  // The same limits the decoders apply, so a sound made empty passes them too.
  if (frames <= 0 || rate < kMinRate || rate > kMaxRate || frames > kMaxFrames) return nullptr;
  return std::make_shared<Sound>(frames, rate);
}

SoundRef LoadSound(const std::string& path, bool loop) {
  StreamRef s = OpenFileRead(path);
  if (!s) {
    Fail(path, "cannot open the file");
    return nullptr;
  }
  return LoadSound(*s, loop, path);
}

SoundRef LoadSound(Stream& stream, bool loop, const std::string& name) {
  if (stream.Remaining() > kMaxFileBytes) {
    Fail(name, "file too large for a sound");
    return nullptr;
  }
  Bytes bytes = stream.ReadAll();
  // The tags alone pick these decoders: a file that fails here is never offered to the registered
  // loaders.
  if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) return DecodeWav(bytes, loop, name);
  if (StartsWith(bytes, 0, "OggS")) return DecodeOgg(bytes, loop, name);

  // The list is copied under the lock and the loaders run outside it, so a loader may itself add
  // or remove loaders (std::mutex is not recursive) and registration never waits on a decode.
  std::vector<LoaderEntry> loaders;
  {
    std::lock_guard<std::mutex> lock(LoadersMutex());
    loaders = Loaders();
  }
  auto file = OpenMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  for (const LoaderEntry& l : loaders) {
    // Each loader starts from the beginning, wherever the previous one left the position.
    file->Seek(0);
    if (SoundRef s = l.fn(*file)) {
      // A result with no frames or a rate out of range is passed over and the next loader, in
      // registration order, is tried.
      if (s->Frames() <= 0 || s->Rate() < kMinRate || s->Rate() > kMaxRate) continue;
      s->SetLoop(loop);
      return s;
    }
  }
  Fail(name, "not a sound file this game can read");
  return nullptr;
}

int AddSampleLoader(SampleLoader loader) {
  // Ids start at 1 and are taken under the mutex, so concurrent registrations get distinct ids.
  static int next = 1;
  std::lock_guard<std::mutex> lock(LoadersMutex());
  int id = next++;
  Loaders().push_back({id, std::move(loader)});
  return id;
}

void RemoveSampleLoader(int id) {
  std::lock_guard<std::mutex> lock(LoadersMutex());
  auto& list = Loaders();
  // An id not in the list leaves it unchanged.
  list.erase(std::remove_if(list.begin(), list.end(), [id](const LoaderEntry& e) { return e.id == id; }),
             list.end());
}

}  // namespace platform
