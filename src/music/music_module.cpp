/*
 * Runs the back ends' one-time inits, each guarded by its name in a space-separated ready list, so
 * a second call of the same init does nothing. Each init adds its music loaders through
 * TrkModLoader::Create in the order of the calls. The tracker and MP3 inits also add platform
 * sound loaders and keep their ids. Reset empties the loader registry, removes those two sound
 * loaders by id and clears the ready list, so every init may run again.
 */
#include "music/music_module.h"

#include "music/audio_stream.h"
#include "music/loader_registry.h"
#include "music/mp3_stream.h"
#include "music/music_log.h"
#include "music/ogg_stream.h"
#include "music/stream_timer.h"
#include "music/tracker_loaders.h"
#include "music/wav_stream.h"

namespace kelp {

namespace {

std::string g_ready;
int g_mp3SampleLoader = 0;  // the id of the MP3 sound loader once added
int g_modSampleLoader = 0;  // the id of the tracker sound loader once added

// True the first time for each name: every init runs once.
bool MarkReady(const char* name) {
  // Padding both sides with spaces matches whole names only: with "stream tracker" ready, a query
  // for "track" fails because " track " does not occur.
  if ((" " + g_ready + " ").find(std::string(" ") + name + " ") != std::string::npos) return false;
  if (!g_ready.empty()) g_ready += ' ';
  g_ready += name;
  return true;
}

}  // namespace

void InitAudioStreamModule() {
  if (!MarkReady("stream")) return;
  // Whatever the registry held is dropped here, before any loader of this module is added.
  MusicLoaders.clear();
  StartStreamTimer();
  TrkModLoader::Create(LoadWavMusic, "Microsoft Wave \".wav\"", "wav");
}

void InitTrackerModule() {
  if (!MarkReady("tracker")) return;
  TrkModLoader::Create(LoadModMusic, "Protracker \".mod\"", "mod");
  TrkModLoader::Create(LoadXmMusic, "Fasttracker \".xm\"", "xm");
  TrkModLoader::Create(LoadTrkModMusic, "TrkMod Module \".tkm\"", "tkm");
  // The id is kept so that ResetMusicModules removes exactly this sound loader and no other.
  g_modSampleLoader = platform::AddSampleLoader(LoadModSample);
}

void InitOggStreamModule() {
  if (!MarkReady("ogg")) return;
  TrkModLoader::Create(LoadOggMusic, "Ogg Vorbis \".ogg\"", "ogg");
}

void InitMp3StreamModule() {
  if (!MarkReady("mp3")) return;
  TrkModLoader::Create(LoadMp3Music, "ISO/MPEG Layer3 \".mp3\"", "mp3");
  g_mp3SampleLoader = platform::AddSampleLoader(LoadMp3Sample);
}

platform::ChannelRef CreateAudioStream(const std::string& file, int loop, int paused) {
  Ref<TAudioStream> stream = TAudioStream::Create(file, loop, paused);
  if (stream) MusicLog("playing \"" + file + "\"" + (loop ? ", looped" : ""), LOG_MESSAGE);
  return stream;
}

const std::string& MusicModulesReady() { return g_ready; }

void ResetMusicModules() {
  MusicLoaders.clear();
  // An id of 0 means that init never ran, so nothing is removed for it.
  if (g_mp3SampleLoader) platform::RemoveSampleLoader(g_mp3SampleLoader);
  if (g_modSampleLoader) platform::RemoveSampleLoader(g_modSampleLoader);
  g_mp3SampleLoader = g_modSampleLoader = 0;
  g_ready.clear();
}

}  // namespace kelp
