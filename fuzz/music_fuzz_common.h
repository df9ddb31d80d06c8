#pragma once
// Shared by the music loader targets: a loaded source must fill every request
// exactly, looping or not, converted to the device format or not, and
// ending never hangs (each run is bounded).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "music/format_convert.h"
#include "music/music.h"

namespace musicfuzz {

// Mixing and resampling cost per frame under the sanitizers, so an input
// gets about a thousand frames: requests of odd sizes looped and not, then,
// as the stream channel plays a source in another format than the device's,
// a few through the converter (a pull or two of the source).
// Playing a song on at length is the tracker render target's job.
inline void Exercise(const kelp::Ref<kelp::TMusic>& music) {
  if (!music) return;
  if (kelp::BytesPerFrame(music->STREAM_FORMAT) == 0) std::abort();
  std::vector<uint8_t> buf(512 + 16);
  for (int loop : {1, 0}) {
    music->Seti(kelp::PROP_STREAM_LOOP, loop);
    music->PlayStatus = 1;
    for (int i = 0; i < 3 && music->PlayStatus; ++i) {
      const int count = 512 - i * 4;
      buf[static_cast<size_t>(count)] = 0xA5;
      music->FillBuffer(buf.data(), count);
      if (buf[static_cast<size_t>(count)] != 0xA5) std::abort();  // wrote past the request
    }
  }
  if (!kelp::TFormatConverter::IsDeviceFormat(*music)) {
    if (auto converted = kelp::TFormatConverter::Create(music)) {
      converted->Seti(kelp::PROP_STREAM_LOOP, 1);
      converted->PlayStatus = 1;
      for (int i = 0; i < 3; ++i) converted->FillBuffer(buf.data(), 512);
    }
  }
  music->Free();
}

}  // namespace musicfuzz
