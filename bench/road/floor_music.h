#pragma once
// The music floor's player: an Ogg Vorbis file looping through the audio
// device with the game's own way of playing music, so that a still screen
// with music can be set against a bare program doing the same work. The
// device is opened at 44.1 kHz, 16-bit stereo, 2048 frames a callback; the
// callback mixes from a 0.75 s ring buffer through float sums to clipped
// 16-bit samples; the main thread decodes with libvorbisfile into the ring
// once an eighth of it (94 ms) has been played. No game code: SDL2 and
// libvorbisfile only.
#include <memory>
#include <string>

namespace road {

class FloorMusic {
 public:
  FloorMusic();
  ~FloorMusic();
  FloorMusic(const FloorMusic&) = delete;
  FloorMusic& operator=(const FloorMusic&) = delete;

  // Opens the file and the device, fills the whole buffer and starts
  // playing. False, with the reason in `why`, for a file that is not 44.1 kHz
  // stereo Ogg Vorbis (the game would convert it: not this floor's work) or
  // when there is no device.
  bool Start(const std::string& path, std::string& why);
  // Once a frame tick, after the events: decodes what the device has played
  // once an eighth of the buffer is free.
  void Refill();
  // Frames the device has taken from the buffer so far.
  long long Played() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace road
