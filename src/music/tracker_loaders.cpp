/*
 * Adapts the tracker loaders to the registry's source form, giving null when the source has no
 * stream. It also renders a whole tracker song into one platform sound: the song is loaded through
 * the registry from a borrowed stream, measured, and then filled into the sound's data in a single
 * call.
 */
#include "music/tracker_loaders.h"

#include "music/music_log.h"
#include "music/trk_loaders.h"

namespace kelp {

Ref<TMusic> LoadModMusic(const MusicSource& source) {
  return source.stream ? LoadMod(*source.stream) : nullptr;
}

Ref<TMusic> LoadXmMusic(const MusicSource& source) {
  return source.stream ? LoadXm(*source.stream) : nullptr;
}

Ref<TMusic> LoadTrkModMusic(const MusicSource& source) {
  return source.stream ? TrkMod_Mixer::Load(*source.stream) : nullptr;
}

platform::SoundRef LoadModSample(platform::Stream& stream) {
  // Borrowed for this call only.
  platform::StreamRef borrowed(&stream, [](platform::Stream*) {});
  Ref<TrkMod_Mixer> song = As<TrkMod_Mixer>(LoadMusic(borrowed));
  if (!song) return nullptr;
  const int frames = song->Geti(PROP_STREAM_SIZE);
  if (frames <= 0) return nullptr;
  // At 44100 Hz, for example, the limit is 600 × 44100 = 26460000 frames.
  if (frames > kMaxModSampleSeconds * song->SAMPLE_RATE) {
    MusicLog("a tracker song of " + std::to_string(frames / song->SAMPLE_RATE) + " s is too long for a sound");
    return nullptr;
  }
  platform::SoundRef sound = platform::CreateAudioSample(frames, song->SAMPLE_RATE);
  if (!sound) return nullptr;
  song->PlayStatus = 1;
  // Four bytes per frame, since the sound is 16-bit stereo.
  song->FillBuffer(reinterpret_cast<uint8_t*>(sound->Data()), frames * 4);
  return sound;
}

}  // namespace kelp
