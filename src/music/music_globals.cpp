/*
 * Resets each music global in turn: the module inits, the test mixer, the stream driver, the event
 * hooks and the radio's two timeouts in milliseconds.
 */
#include "music/music_globals.h"

#include "music/audio_stream.h"
#include "music/music_events.h"
#include "music/music_module.h"
#include "music/ogg_stream.h"

namespace kelp {

void ResetMusicGlobals() {
  ResetMusicModules();
  UseStreamMixer(nullptr);
  SetStreamDriver("DirectSound");
  RemoveAllMusicEventHooks();
  TOGGStream::NetworkTimeoutMs = 3000;
  TOGGStream::StallTimeoutMs = 5000;
}

}  // namespace kelp
