/*
 * Makes music streams for the selected driver and keeps the buffer-backed one refilled. Make sends
 * music that is not already 16-bit stereo at 44100 Hz through a TFormatConverter, then picks the
 * back end by g_driver, which only SetStreamDriver changes. KeepMusic records whether the caller
 * owns the music, so failures and Stop free only music loaded from a file. TDirectSoundAudioStream
 * fills its whole buffer in Build; each Update refills what the play cursor has passed since
 * writepos, notes where the source ended in finpos, and stops once the cursor has played past that
 * point.
 */
#include "music/audio_stream.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "music/format_convert.h"
#include "music/loader_registry.h"
#include "music/music_log.h"
#include "music/stream_timer.h"
#include "platform/audio.h"

namespace kelp {

namespace {

// Null unless UseStreamMixer set it; while set, NewBuffer makes stream channels on this mixer
// instead of asking the device.
platform::Mixer* g_mixer = nullptr;

// A refill waits until an eighth of the buffer (94 ms) has been played: the
// decoder then runs a few times a second on a long stretch instead of on
// every tick's 8 ms, which costs a screen standing still more than the
// decoding itself. The buffer still holds 0.66 s or more ahead of the cursor.
int RefillStep(int size) { return size / 8 / 4 * 4; }
std::string g_driver = "DirectSound";

std::unique_ptr<platform::StreamChannel> NewBuffer() {
  if (g_mixer) return std::make_unique<platform::StreamChannel>(*g_mixer);
  return platform::AllocStreamChannel();
}

// keep tells whether the caller owns music: on every failure path the music is freed only when
// keep is false.
Ref<TAudioStream> Make(Ref<TMusic> music, bool keep, int loop, int paused) {
  music->Seti(PROP_STREAM_LOOP, loop);
  if (!TFormatConverter::IsDeviceFormat(*music)) {
    Ref<TMusic> converted = TFormatConverter::Create(music);
    if (!converted) {
      if (!keep) music->Free();
      return nullptr;
    }
    MusicLog("converting " + std::to_string(music->SAMPLE_RATE) + " Hz, format " +
                 std::to_string(music->STREAM_FORMAT) + " to 44100 Hz 16-bit stereo",
             LOG_MESSAGE);
    music = converted;
  }
  Ref<TAudioStream> stream;
  if (g_driver == "OpenAL") {
    stream = TOpenALAudioStream::Build(music, paused);
  } else if (g_driver == "Softmix") {
    stream = New<TSoftmixAudioStream>();
    stream->Music = music;
  } else if (std::unique_ptr<platform::StreamChannel> buffer = NewBuffer()) {
    stream = TDirectSoundAudioStream::Build(std::move(buffer), music, paused);
  }
  if (!stream) {
    if (!keep) music->Free();
    return nullptr;
  }
  stream->KeepMusic = keep ? 1 : 0;
  return stream;
}

}  // namespace

void UseStreamMixer(platform::Mixer* mixer) { g_mixer = mixer; }

// Matches in any letter case but stores the spelling from the list, so Make's exact comparisons
// still hold: "openal" selects "OpenAL".
bool SetStreamDriver(const std::string& name) {
  for (const char* d : {"DirectSound", "OpenAL", "Softmix"}) {
    if (strcasecmp(name.c_str(), d) != 0) continue;
    if (std::string(d) == "OpenAL" && !OpenALContextReady()) {
      MusicLog("no OpenAL device: the music driver stays " + g_driver);
      return false;
    }
    g_driver = d;
    return true;
  }
  MusicLog("unknown music driver \"" + name + "\"");
  return false;
}

const std::string& StreamDriver() { return g_driver; }

// Traced: 0.1 gives log10 = -1, so -3321.93 truncated to -3321; 0.0001 gives -13287.7, clamped to
// -10000; NaN counts as silence.
int VolumeToMilliBel(float v) {
  if (std::isnan(v) || v <= 0.0f) return -10000;
  if (v >= 1.0f) return 0;
  const double mB = std::trunc(3321.927978515625 * std::log10(static_cast<double>(v)));
  return mB < -10000 ? -10000 : static_cast<int>(mB);
}

int PanToDevice(float p) {
  if (std::isnan(p)) return 0;
  return static_cast<int>(std::trunc(std::fmax(-1.0f, std::fmin(1.0f, p)) * 10000.0f));
}

// ---- TAudioStream -----------------------------------------------------------

TAudioStream::TAudioStream() { AddStreamHook(this); }

TAudioStream::~TAudioStream() { RemoveStreamHook(this); }

Ref<TAudioStream> TAudioStream::Create(const std::string& file, int loop, int paused) {
  Ref<TMusic> music = LoadMusic(file);
  if (!music) return nullptr;
  return Make(music, false, loop, paused);
}

Ref<TAudioStream> TAudioStream::Create(const Ref<TMusic>& music, int loop, int paused) {
  if (!music) return nullptr;
  return Make(music, true, loop, paused);
}

// ---- TDirectSoundAudioStream ------------------------------------------------

Ref<TDirectSoundAudioStream> TDirectSoundAudioStream::Build(std::unique_ptr<platform::StreamChannel> buffer,
                                                            const Ref<TMusic>& music, int paused) {
  auto s = New<TDirectSoundAudioStream>();
  s->pDSB = std::move(buffer);
  s->Music = music;
  // The converter's FillBuffer writes only silence while PlayStatus is 0, so it is raised before
  // the prefill.
  music->PlayStatus = 1;
  platform::StreamRegions r;
  if (s->pDSB->Lock(0, s->pDSB->Size(), r)) {
    music->FillBuffer(r.ptr1, r.len1);
    if (r.len2) music->FillBuffer(r.ptr2, r.len2);
    s->pDSB->Unlock();
  }
  if (music->PlayStatus == 0) {
    // A piece shorter than the buffer: its end is noted now, before a resume
    // could set PlayStatus again and restart it.
    s->finpos = 0;
    // With finpos 0 and finloop 1, Update waits for the cursor to wrap once, then stops at offset
    // 0: one full lap of the buffer plays.
    s->finstart = 0;
    s->finloop = 1;
  }
  s->SetPaused(paused != 0);
  return s;
}

void TDirectSoundAudioStream::Update() {
  if (!pDSB) return;
  const int size = pDSB->Size();
  const int cursor = pDSB->GetCurrentPosition();
  if (finpos >= 0) {
    // The cursor moves less than one lap between ticks: it waits for data.
    if (cursor < lastcursor) {
      if (!finloop) {  // it passed the end on its way round
        Stop();
        return;
      }
      finloop = 0;
    }
    if (!finloop && cursor >= finpos) {
      Stop();
      return;
    }
  }
  lastcursor = cursor;

  // Bytes the cursor has passed since the last refill; adding size keeps the modulo non-negative.
  // Traced with a 132300-byte buffer: writepos 100000 and cursor 20000 give 52300.
  const int bytes = (cursor - writepos + size) % size;
  // Before the end, refills wait for RefillStep (16536 bytes for that buffer); after it, every
  // tick refills, with silence.
  if (finpos < 0 && bytes < RefillStep(size)) return;
  platform::StreamRegions r;
  if (!pDSB->Lock(writepos, bytes, r)) return;  // the next tick retries
  // Once the end is noted, or the music is gone or stopped, the passed span is zeroed so its old
  // bytes do not play again.
  const bool data = finpos < 0 && Music && Music->Geti(PROP_PLAY_STATUS) != 0;
  for (auto [ptr, len] : {std::pair{r.ptr1, r.len1}, std::pair{r.ptr2, r.len2}}) {
    if (len == 0) continue;
    if (data) {
      Music->FillBuffer(ptr, len);
    } else {
      std::memset(ptr, 0, static_cast<size_t>(len));
    }
  }
  pDSB->Unlock();
  writepos = (writepos + bytes) % size;

  // The refill ends at the cursor, so writepos equals it here: finloop becomes 1 and finpos the
  // cursor, and the stream stops after one more lap, once everything written ahead has played.
  if (finpos < 0 && Music && Music->Geti(PROP_PLAY_STATUS) == 0) {
    finloop = writepos <= cursor ? 1 : 0;
    finpos = writepos;
    finstart = cursor;
  }
}

void TDirectSoundAudioStream::Stop() {
  if (!pDSB) return;
  // Unhooked first so no later tick refills it; resetting pDSB last marks the stream stopped, and
  // every other method then does nothing.
  RemoveStreamHook(this);
  pDSB->Stop();
  if (!KeepMusic && Music) Music->Free();
  Music = nullptr;
  pDSB.reset();
}

void TDirectSoundAudioStream::SetPaused(bool flag) {
  if (!pDSB) return;
  if (flag) {
    paused = 1;
    pDSB->Stop();
    return;
  }
  // Skipped once the end is noted, so resuming a finished stream does not restart its source.
  if (finpos < 0 && Music) Music->PlayStatus = 1;
  pDSB->Play();
}

void TDirectSoundAudioStream::SetVolume(float v) {
  if (pDSB) pDSB->SetVolume(VolumeToMilliBel(v));
}

void TDirectSoundAudioStream::SetPan(float p) {
  if (pDSB) pDSB->SetPan(PanToDevice(p));
}

void TDirectSoundAudioStream::SetRate(float r) {
  if (!pDSB || std::isnan(r)) return;
  const double hz = std::trunc(static_cast<double>(r) * samplerate);
  pDSB->SetFrequency(hz < 1 ? 1 : hz > 1e6 ? 1000000 : static_cast<int>(hz));
}

bool TDirectSoundAudioStream::Playing() { return pDSB && pDSB->Playing(); }

// ---- TSoftmixAudioStream ----------------------------------------------------

void TSoftmixAudioStream::Stop() {
  // Without a buffer there is no stopped flag; clearing Music makes a second Stop free nothing.
  RemoveStreamHook(this);
  if (!KeepMusic && Music) Music->Free();
  Music = nullptr;
}

}  // namespace kelp
