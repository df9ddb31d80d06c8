#include "floor_music.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/audio.h"
#include "platform/frame_timer.h"
#include "platform/mixer.h"

namespace road {

namespace {

constexpr int kStreamTickHz = 120;  // the game's stream tick

}  // namespace

struct FloorMusic::State {
  OggVorbis_File vf{};
  bool file_open = false;
  std::unique_ptr<platform::StreamChannel> channel;
  int last_cursor = 0;
  long long played_bytes = 0;

  // Decodes into `len` bytes, looping at the file's end.
  void Decode(uint8_t* at, int len) {
    int holes = 0;
    while (len > 0) {
      int link = 0;
      const long got = ov_read(&vf, reinterpret_cast<char*>(at), len, 0, 2, 1, &link);
      if (got == OV_HOLE && ++holes < 64) continue;  // a gap in the data: decoding goes on after it
      if (got <= 0) {
        // The end: from the start again; a file that cannot is silent from here.
        if (got == 0 && ov_pcm_seek(&vf, 0) == 0) continue;
        std::memset(at, 0, size_t(len));
        return;
      }
      at += got;
      len -= int(got);
    }
  }

  // Writes `bytes` from the write position.
  void Fill(int bytes) {
    platform::StreamRegions r;
    if (!channel->Lock(channel->GetWritePosition(), bytes, r)) return;
    Decode(r.ptr1, r.len1);
    if (r.len2) Decode(r.ptr2, r.len2);
    channel->Unlock();
  }

  // The stream tick: what the cursor passed since the last one is counted,
  // and refilled once it is an eighth of the buffer.
  void Tick() {
    const int size = channel->Size();
    const int cursor = channel->GetCurrentPosition();
    played_bytes += (cursor - last_cursor + size) % size;
    last_cursor = cursor;
    const int free = channel->FreeBytes();
    if (free >= size / 8 / 4 * 4) Fill(free);
  }
};

FloorMusic::FloorMusic() : state_(std::make_unique<State>()) {}

FloorMusic::~FloorMusic() {
  platform::SetStreamTick(0, nullptr);
  state_->channel.reset();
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
  if (!info || info->rate != platform::kMixRate || info->channels != 2) {
    why = path + ": not 44100 Hz stereo";
    return false;
  }
  s.channel = platform::AllocStreamChannel();
  if (!s.channel) {
    why = "no audio device";
    return false;
  }
  s.Fill(s.channel->Size());
  s.channel->Play();
  platform::SetStreamTick(kStreamTickHz, [&s] { s.Tick(); });
  return true;
}

long long FloorMusic::Played() const { return state_->played_bytes / 4; }

}  // namespace road
