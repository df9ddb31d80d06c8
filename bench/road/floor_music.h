#pragma once
// The music floor's player: an Ogg Vorbis file looping through the game's
// own audio device and mixer (platform/audio.h, platform/mixer.h), in a
// stream channel of the game's size (0.75 s), refilled on the game's 120 Hz
// stream tick (which the frame timer's waits serve) once an eighth of it
// (94 ms) has been played, decoded with libvorbisfile as the game decodes
// Ogg Vorbis. What the game's music does beyond that (its volume and pause
// set every frame, its stream list) counts against the game.
#include <memory>
#include <string>

namespace road {

class FloorMusic {
 public:
  FloorMusic();
  ~FloorMusic();
  FloorMusic(const FloorMusic&) = delete;
  FloorMusic& operator=(const FloorMusic&) = delete;

  // Opens the file, fills the whole buffer and starts playing on the audio
  // device, which must be open. False, with the reason in `why`, for a file
  // that is not 44.1 kHz stereo Ogg Vorbis (the game would convert it: not
  // this floor's work) or when there is no device.
  bool Start(const std::string& path, std::string& why);
  // Frames the device has played so far, as the stream ticks saw them.
  long long Played() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace road
