// The OpenAL back end of the stream channel: 16 chunks of the music queued on
// one source of the current context, each refilled once it has played.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "music/audio_stream.h"
#include "music/music_log.h"
#include "music/stream_timer.h"

namespace kelp {

bool OpenALContextReady() {
  // A context that is already current is used as it is; only without one is the default device
  // opened.
  if (alcGetCurrentContext()) return true;
  // Opened for the process and kept: the driver is chosen once.
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return false;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    // On failure the context and the device are released, so a later call starts afresh.
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  return true;
}

Ref<TOpenALAudioStream> TOpenALAudioStream::Build(const Ref<TMusic>& music, int paused) {
  // Build does not create a context itself; OpenALContextReady must have succeeded beforehand.
  if (!alcGetCurrentContext()) return nullptr;
  auto s = New<TOpenALAudioStream>();
  s->_bufferbank.assign(StreamChunkBytes, 0);
  // Clears any pending error, so the checks below see only the errors of these calls.
  alGetError();
  alGenBuffers(s->_buffercount, s->_buffers.data());
  if (alGetError() != AL_NO_ERROR) {
    // Zeroing the names leaves the discarded stream with no buffers to delete.
    s->_buffers.fill(0);
    MusicLog("OpenAL gives no buffers");
    return nullptr;
  }
  alGenSources(1, &s->_source);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(s->_buffercount, s->_buffers.data());
    s->_buffers.fill(0);
    s->_source = 0;
    MusicLog("OpenAL gives no source");
    return nullptr;
  }
  // Heard as it is, wherever the listener stands.
  alSource3f(s->_source, AL_POSITION, 0, 0, 0);
  alSource3f(s->_source, AL_VELOCITY, 0, 0, 0);
  alSource3f(s->_source, AL_DIRECTION, 0, 0, 0);
  alSourcef(s->_source, AL_ROLLOFF_FACTOR, 0);
  alSourcei(s->_source, AL_SOURCE_RELATIVE, AL_TRUE);

  s->Music = music;
  music->PlayStatus = 1;
  // Every chunk is filled and queued before play starts, so playback begins with the whole queue
  // ahead of it.
  for (unsigned b : s->_buffers) s->FillBuffer(b);
  alSourceQueueBuffers(s->_source, s->_buffercount, s->_buffers.data());
  // Cleared first, so that SetPaused(true) takes its pause branch and pauses the source.
  s->paused = 0;
  if (paused) {
    s->SetPaused(true);
  } else {
    alSourcePlay(s->_source);
  }
  return s;
}

TOpenALAudioStream::~TOpenALAudioStream() {
  if (_source) Stop();
}

void TOpenALAudioStream::FillBuffer(unsigned buffer) {
  // Each chunk is exactly StreamChunkBytes of 16-bit stereo at samplerate, and the music must fill
  // all of it.
  Music->FillBuffer(_bufferbank.data(), StreamChunkBytes);
  alBufferData(buffer, AL_FORMAT_STEREO16, _bufferbank.data(), StreamChunkBytes, samplerate);
}

bool TOpenALAudioStream::Playing() {
  if (!_source) return false;
  ALint state = 0;
  alGetSourcei(_source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void TOpenALAudioStream::Update() {
  if (!_source || !Music) return;
  // The stream stops only when the music has ended and the queued chunks have all played out, so
  // the tail is still heard.
  if (Music->Geti(PROP_PLAY_STATUS) == 0 && !Playing()) {
    Stop();
    return;
  }
  ALint processed = 0;
  alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint b = 0;
    alSourceUnqueueBuffers(_source, 1, &b);
    // After the end a played chunk is unqueued but not refilled, so the queue shrinks until the
    // source runs dry.
    if (Music->Geti(PROP_PLAY_STATUS) != 0) {
      FillBuffer(b);
      alSourceQueueBuffers(_source, 1, &b);
    }
  }
  // A source that ran dry while the main thread was held up plays on.
  if (!Playing() && paused == 0) alSourcePlay(_source);
}

void TOpenALAudioStream::SetPaused(bool flag) {
  if (!_source) return;
  if (flag && !paused) {
    paused = 1;
    alSourcePause(_source);
  } else if (!flag && paused) {
    paused = 0;
    // Resuming sets PlayStatus back to 1, so Update refills chunks again even after the music had
    // reported its end.
    if (Music) Music->PlayStatus = 1;
    alSourcePlay(_source);
  }
}

void TOpenALAudioStream::SetVolume(float v) {
  if (_source) alSourcef(_source, AL_GAIN, v);
}

void TOpenALAudioStream::SetRate(float r) {
  if (_source) alSourcef(_source, AL_PITCH, r);
}

void TOpenALAudioStream::SetPan(float p) {
  if (!_source || std::isnan(p)) return;
  // Pan −1..1 becomes an angle of ±90° on a unit circle around the listener, since the source is
  // relative. Pan 0 puts it at (0, 0, −1), straight ahead; pan 1 at (1, 0, 0), full right; pan −1
  // full left.
  const float a = std::clamp(p, -1.0f, 1.0f) * static_cast<float>(M_PI / 2);
  alSource3f(_source, AL_POSITION, std::sin(a), 0, -std::cos(a));
}

void TOpenALAudioStream::Stop() {
  if (!_source) return;
  alSourceStop(_source);
  // Unhooked before anything is deleted, so no timer tick updates this stream any more.
  RemoveStreamHook(this);
  alDeleteSources(1, &_source);
  alDeleteBuffers(_buffercount, _buffers.data());
  // With KeepMusic set the music is only let go, not freed.
  if (!KeepMusic && Music) Music->Free();
  Music = nullptr;
  _buffers.fill(0);
  _bufferbank.clear();
  // A zero _source marks the stream as stopped: every other method and the destructor then do
  // nothing.
  _source = 0;
}

}  // namespace kelp
