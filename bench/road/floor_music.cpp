#include "floor_music.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace road {

namespace {

constexpr int kRate = 44100;
constexpr int kDeviceFrames = 2048;
constexpr int64_t kBufferFrames = kRate * 3 / 4;      // 0.75 s
constexpr int64_t kRefillFrames = kBufferFrames / 8;  // 94 ms
constexpr int kChunk = 512;                           // frames summed at a time
constexpr float kGain = 0.5f;                         // any gain below 1: the sums are scaled

// The sum as a 16-bit sample, rounded and clipped without a branch.
int16_t ToSample(float v) {
  constexpr float kRound = 12582912.0f;
  int r = static_cast<int>((v + kRound) - kRound);
  r = r < -32768 ? -32768 : r;
  r = r > 32767 ? 32767 : r;
  return static_cast<int16_t>(r);
}

}  // namespace

struct FloorMusic::State {
  OggVorbis_File vf{};
  bool file_open = false;
  SDL_AudioDeviceID device = 0;
  std::vector<int16_t> ring = std::vector<int16_t>(2 * kBufferFrames);
  std::atomic<int64_t> written{0}, played{0};  // frames, counted from the start

  // Decodes `frames` frames into the ring from the write position, looping
  // at the file's end.
  void Decode(int64_t frames) {
    const int64_t at0 = written.load(std::memory_order_relaxed);
    int64_t done = 0;
    int holes = 0;
    while (done < frames) {
      const int64_t at = (at0 + done) % kBufferFrames;
      const int64_t run = std::min(frames - done, kBufferFrames - at);
      int link = 0;
      const long got = ov_read(&vf, reinterpret_cast<char*>(&ring[2 * at]), static_cast<int>(run * 4), 0, 2, 1, &link);
      if (got == OV_HOLE && ++holes < 64) continue;  // a gap in the data: decoding goes on after it
      if (got <= 0) {
        // The end: from the start again; a file that cannot is silent from here.
        if (got == 0 && ov_pcm_seek(&vf, 0) == 0) continue;
        std::fill(ring.begin() + 2 * at, ring.begin() + 2 * (at + run), int16_t(0));
        done += run;
        continue;
      }
      done += got / 4;
    }
    // Release: the device sees the frames before it sees that they are there.
    written.store(at0 + frames, std::memory_order_release);
  }

  // The device's callback: the ring's frames summed into floats in whole
  // runs up to its end, then clipped to samples in blocks of 8 (which the
  // compiler turns into vector instructions), a chunk at a time.
  void Mix(int16_t* out, int frames) {
    float acc[2 * kChunk];
    while (frames > 0) {
      const int n = std::min(frames, kChunk);
      std::fill(acc, acc + 2 * n, 0.0f);
      const int64_t have = written.load(std::memory_order_acquire);
      int64_t at = played.load(std::memory_order_relaxed);
      for (int i = 0; i < n && at < have;) {
        const int64_t pos = at % kBufferFrames;
        const int run = static_cast<int>(std::min({int64_t(n - i), have - at, kBufferFrames - pos}));
        const int16_t* f = &ring[2 * pos];
        float* a = acc + 2 * i;
        for (int k = 0; k < 2 * run; ++k) a[k] += static_cast<float>(f[k]) * kGain;
        i += run;
        at += run;
      }
      played.store(at, std::memory_order_release);
      int i = 0;
      for (; i + 8 <= 2 * n; i += 8)
        for (int k = 0; k < 8; ++k) out[i + k] = ToSample(acc[i + k]);
      for (; i < 2 * n; ++i) out[i] = ToSample(acc[i]);
      out += 2 * n;
      frames -= n;
    }
  }
};

namespace {

void SDLCALL Fill(void* state, Uint8* stream, int len) {
  static_cast<FloorMusic::State*>(state)->Mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

}  // namespace

FloorMusic::FloorMusic() : state_(std::make_unique<State>()) {}

FloorMusic::~FloorMusic() {
  // SDL_Quit closes the device when it comes first.
  if (state_->device && SDL_WasInit(SDL_INIT_AUDIO)) SDL_CloseAudioDevice(state_->device);
  if (state_->file_open) ov_clear(&state_->vf);
}

bool FloorMusic::Start(const std::string& path, std::string& why) {
  State& s = *state_;
  if (ov_fopen(path.c_str(), &s.vf) != 0) {
    why = path + ": not a readable Ogg Vorbis file";
    return false;
  }
  s.file_open = true;
  const vorbis_info* info = ov_info(&s.vf, -1);
  if (!info || info->rate != kRate || info->channels != 2) {
    why = path + ": not 44100 Hz stereo";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = Fill;
  want.userdata = &s;
  SDL_AudioSpec have{};
  s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!s.device) {
    why = SDL_GetError();
    return false;
  }
  s.Decode(kBufferFrames);
  SDL_PauseAudioDevice(s.device, 0);
  return true;
}

void FloorMusic::Refill() {
  State& s = *state_;
  const int64_t free =
      kBufferFrames - (s.written.load(std::memory_order_relaxed) - s.played.load(std::memory_order_acquire));
  if (free >= kRefillFrames) s.Decode(free);
}

long long FloorMusic::Played() const { return state_->played.load(std::memory_order_acquire); }

}  // namespace road
