#pragma once
// The tracker's three music loaders, registered in their places between WAV
// and OGG: MOD, XM and the tracker's own module file. Each gives null for
// another format, so the registry goes on to the next loader. Also the
// whole-file sample loader that lets a sound effect be a tracker module.
#include "music/loader_registry.h"
#include "platform/sound_load.h"

namespace kelp {

Ref<TMusic> LoadModMusic(const MusicSource& source);
Ref<TMusic> LoadXmMusic(const MusicSource& source);
// The module file, ready to play at the tempo and speed it holds; its
// length is measured when asked for (Geti of the size).
Ref<TMusic> LoadTrkModMusic(const MusicSource& source);

// A tracker song (whatever the registry makes of the file, when that is a
// tracker song) rendered once through as one sound, 16-bit stereo at the
// song's rate. Null for anything else, for a song of no length and for one
// longer than kMaxModSampleSeconds (with a log line).
constexpr int kMaxModSampleSeconds = 600;
platform::SoundRef LoadModSample(platform::Stream& stream);

}  // namespace kelp
