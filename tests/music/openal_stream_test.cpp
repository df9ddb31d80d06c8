// The stream channel's other back ends: OpenAL, rendered on OpenAL Soft's
// loopback device (no sound card), against the software path, and the
// silent software-mixer stand-in. Which one a stream gets is the driver's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "music/audio_stream.h"
#include "music/stream_timer.h"
#include "music_test_util.h"
#include "reset_rooms.h"

using namespace kelp;
using namespace musictest;

namespace {

// A loopback device rendering stereo at 44100 Hz, its context current. It
// renders floats, which OpenAL Soft leaves undithered (its 16-bit output
// carries a step of noise), and they are rounded to 16 bits here.
class Loopback {
 public:
  Loopback() {
    device_ = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device_) return;
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, 44100, 0};
    context_ = alcCreateContext(device_, attrs);
    if (context_) alcMakeContextCurrent(context_);
  }
  ~Loopback() {
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
  }
  bool Ready() const { return context_ != nullptr; }
  // Frames of output in slices of one stream tick, the tick answered after each.
  std::vector<int16_t> Run(int frames, const std::function<void()>& eachTick = nullptr) {
    std::vector<float> f(static_cast<size_t>(frames) * 2);
    for (int done = 0; done < frames;) {
      const int n = std::min(Rig::kTick, frames - done);
      alcRenderSamplesSOFT(device_, f.data() + 2 * static_cast<size_t>(done), n);
      done += n;
      TickStreams();
      if (eachTick) eachTick();
    }
    std::vector<int16_t> out;
    for (float v : f) out.push_back(static_cast<int16_t>(std::lrint(std::clamp(v * 32768.0f, -32768.0f, 32767.0f))));
    return out;
  }

 private:
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
};

}  // namespace

class StreamBackEnds : public testing::Test {
 protected:
  void SetUp() override { testsupport::ResetMusicRooms(); }
  void TearDown() override { testsupport::ResetMusicRooms(); }
};

TEST_F(StreamBackEnds, TheDriverPicksTheBackEnd) {
  EXPECT_EQ(StreamDriver(), "DirectSound") << "the game's";
  EXPECT_FALSE(SetStreamDriver("Wavetable"));
  EXPECT_EQ(StreamDriver(), "DirectSound");
  EXPECT_TRUE(SetStreamDriver("softmix"));
  EXPECT_EQ(StreamDriver(), "Softmix");
  Rig rig;
  EXPECT_TRUE(As<TSoftmixAudioStream>(TAudioStream::Create(New<CountingMusic>(100), 0, 0)));
  Loopback al;
  ASSERT_TRUE(al.Ready());
  EXPECT_TRUE(SetStreamDriver("OpenAL"));
  EXPECT_TRUE(As<TOpenALAudioStream>(TAudioStream::Create(New<CountingMusic>(100), 0, 0)));
  EXPECT_TRUE(SetStreamDriver("DirectSound"));
  EXPECT_TRUE(As<TDirectSoundAudioStream>(TAudioStream::Create(New<CountingMusic>(100), 0, 0)));
}

// The same piece through OpenAL and through the software path: the same
// samples, the whole piece once, then silence and the channel stops itself.
TEST_F(StreamBackEnds, OpenALPlaysWhatTheSoftwarePathPlays) {
  constexpr int kFrames = 40000;  // past the 16 queued chunks (32768 frames)
  constexpr int kRun = kFrames + 40000;
  std::vector<int16_t> soft;
  {
    Rig rig;
    auto music = New<CountingMusic>(kFrames);
    auto ch = TAudioStream::Create(music, 0, 0);
    ASSERT_TRUE(ch);
    soft = rig.Run(kRun);
    ch->Stop();
  }
  Loopback al;
  ASSERT_TRUE(al.Ready());
  ASSERT_TRUE(SetStreamDriver("OpenAL"));
  auto music = New<CountingMusic>(kFrames);
  auto ch = As<TOpenALAudioStream>(TAudioStream::Create(music, 0, 0));
  ASSERT_TRUE(ch);
  EXPECT_EQ(ch->_bufferbank.size(), static_cast<size_t>(StreamChunkBytes));
  EXPECT_TRUE(ch->Playing());
  int stoppedAt = -1, done = 0;
  const std::vector<int16_t> out = al.Run(kRun, [&] {
    done += Rig::kTick;
    if (stoppedAt < 0 && !ch->Playing()) stoppedAt = done;
  });
  // Frame for frame the same: the piece once, then silence.
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], soft[i]) << "value " << i;
  EXPECT_EQ(Left(out, 0), CountingMusic::Value(0));
  EXPECT_EQ(Left(out, kFrames - 1), CountingMusic::Value(kFrames - 1));
  EXPECT_EQ(Left(out, kFrames), 0);
  EXPECT_GT(stoppedAt, kFrames) << "heard to its end";
  EXPECT_LT(stoppedAt, kFrames + 2 * StreamChunkBytes / 4) << "then stopped";
  EXPECT_FALSE(ch->_source) << "stopped for good";
  EXPECT_EQ(music->frees, 0) << "the caller's music is not freed";
}

// Under the software mixer's driver a stream is made, never sounds, never
// ends by itself, and goes only when stopped.
TEST_F(StreamBackEnds, TheSoftwareMixersStreamsAreSilent) {
  Rig rig;
  ASSERT_TRUE(SetStreamDriver("Softmix"));
  auto music = New<CountingMusic>(500);
  const int hooks = StreamHookCount();
  auto ch = As<TSoftmixAudioStream>(TAudioStream::Create(music, 0, 0));
  ASSERT_TRUE(ch);
  EXPECT_EQ(StreamHookCount(), hooks + 1);
  ch->SetVolume(1);
  ch->SetPaused(false);
  const std::vector<int16_t> out = rig.Run(20000);
  EXPECT_EQ(out, std::vector<int16_t>(out.size(), 0));
  EXPECT_EQ(music->delivered, 0) << "nothing is pulled from the music";
  EXPECT_FALSE(ch->Playing());
  EXPECT_EQ(StreamHookCount(), hooks + 1) << "still there";
  ch->Stop();
  EXPECT_EQ(StreamHookCount(), hooks);
  EXPECT_FALSE(ch->Music);
  EXPECT_EQ(music->frees, 0) << "the caller's music";
}
