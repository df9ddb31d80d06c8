/*
 * Tests for platform's Mixer, the EffectChannel handles it returns for cued sounds, and
 * StreamChannel ring buffers that mix alongside them. Effect tests cue sounds, which start paused,
 * unpause them, call Mix to fill interleaved 16-bit stereo, and check samples and channel state.
 * Stream tests lock a region at the write position, fill it, unlock and Play; each Mix then
 * advances the play cursor, which frees bytes for the next lock. One test mixes on a second thread
 * while the main thread refills, and the last one checks the mixer sample by sample against a
 * plain per-frame reference loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/mixer.h"

using namespace platform;

namespace {

// A sound whose frame i holds (left(i), right(i)).
SoundRef MakeSound(int frames, int rate, bool loop, const std::function<int(int)>& left,
                   const std::function<int(int)>& right) {
  auto s = std::make_shared<Sound>(frames, rate, loop);
  for (int i = 0; i < frames; ++i) {
    // Data() is interleaved stereo: frame i's left sample sits at 2i and its right at 2i + 1.
    s->Data()[2 * i] = static_cast<int16_t>(left(i));
    s->Data()[2 * i + 1] = static_cast<int16_t>(right(i));
  }
  return s;
}

// Looping by default at kMixRate, so at full volume and centre pan every output frame is (value,
// value) for as long as the channel keeps playing.
SoundRef Constant(int value, int frames = 1000, bool loop = true) {
  return MakeSound(frames, kMixRate, loop, [=](int) { return value; }, [=](int) { return value; });
}

std::vector<int16_t> MixFrames(Mixer& m, int frames) {
  // The output is prefilled with 12345 so a sample that Mix leaves unwritten cannot pass for
  // silence; silent tests expect Mix to write zeros.
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
  m.Mix(out.data(), frames);
  return out;
}

// CueSound hands back a paused channel, so Start unpauses it to make it audible at once.
std::shared_ptr<EffectChannel> Start(Mixer& m, const SoundRef& s) {
  auto ch = m.CueSound(s);
  ch->SetPaused(false);
  return ch;
}

int16_t L(const std::vector<int16_t>& out, int frame) { return out[2 * static_cast<size_t>(frame)]; }
int16_t R(const std::vector<int16_t>& out, int frame) { return out[2 * static_cast<size_t>(frame) + 1]; }

}  // namespace

TEST(Mixer, TwoChannelsSumWithVolumePanAndRate) {
  Mixer m;
  auto a = m.CueSound(Constant(10000));
  a->SetVolume(0.5f);
  a->SetPan(-1);
  a->SetPaused(false);
  // ramp: frame i is (10 i, -10 i); at rate 2 every second frame is heard
  auto b = Start(m, MakeSound(200, kMixRate, false, [](int i) { return 10 * i; }, [](int i) { return -10 * i; }));
  b->SetRate(2);
  auto out = MixFrames(m, 64);
  for (int i = 0; i < 64; ++i) {
    ASSERT_EQ(L(out, i), 5000 + 20 * i) << i;
    ASSERT_EQ(R(out, i), -20 * i) << i;
  }
  // 200 frames at rate 2 last 100 output frames
  MixFrames(m, 35);
  EXPECT_TRUE(b->Playing());
  MixFrames(m, 1);
  EXPECT_FALSE(b->Playing());
  EXPECT_TRUE(a->Playing());
}

TEST(Mixer, PanAndVolumeTable) {
  // The side away from the pan is scaled by 1 - |pan| and both sides by volume; for example pan
  // -0.25 at volume 0.8 gives left 0.8 * 10000 = 8000 and right 0.75 * 0.8 * 10000 = 6000. Pan is
  // held to [-1, 1] and volume to [0, 1].
  struct Case {
    float pan, volume;
    int left, right;
  } cases[] = {
      {0, 1, 10000, 10000},   {-1, 0.5f, 5000, 0},  {1, 1, 0, 10000},
      {0.5f, 1, 5000, 10000}, {-0.25f, 0.8f, 8000, 6000},
      {-3, 2, 10000, 0},  // both clamped
      {0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    Mixer m;
    auto ch = m.CueSound(Constant(10000));
    ch->SetPan(c.pan);
    ch->SetVolume(c.volume);
    ch->SetPaused(false);
    auto out = MixFrames(m, 4);
    EXPECT_EQ(L(out, 3), c.left) << c.pan << " " << c.volume;
    EXPECT_EQ(R(out, 3), c.right) << c.pan << " " << c.volume;
  }
}

TEST(Mixer, ResamplesLinearlyFromTheSoundsOwnRate) {
  Mixer m;
  // a 22050 Hz ramp plays every frame twice as long: halfway values between
  Start(m, MakeSound(100, 22050, false, [](int i) { return 100 * i; }, [](int) { return 7; }));
  // Output frame i lands at source position i / 2, so odd frames are interpolated halfway: frame 3
  // lies between 100 and 200 and gives 150 = 50 * 3.
  auto out = MixFrames(m, 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(L(out, i), 50 * i) << i;
    EXPECT_EQ(R(out, i), 7) << i;
  }
}

TEST(Mixer, SumsAreClippedTo16Bits) {
  Mixer m;
  Start(m, MakeSound(10, kMixRate, true, [](int) { return 30000; }, [](int) { return -30000; }));
  Start(m, MakeSound(10, kMixRate, true, [](int) { return 30000; }, [](int) { return -30000; }));
  // Each side sums to plus or minus 60000, which is saturated to the int16 limits instead of
  // wrapping.
  auto out = MixFrames(m, 3);
  EXPECT_EQ(L(out, 2), 32767);
  EXPECT_EQ(R(out, 2), -32768);
}

TEST(Mixer, OneShotEndsAndLoopWraps) {
  auto ramp = [](int i) { return 100 + i; };
  for (bool loop : {false, true}) {
    Mixer m;
    auto ch = Start(m, MakeSound(10, kMixRate, loop, ramp, ramp));
    auto out = MixFrames(m, 25);
    for (int i = 0; i < 25; ++i) {
      // The 10-frame ramp holds 100..109; a one-shot falls silent from frame 10, while a loop
      // repeats it as 100 + i % 10.
      int expected = loop ? 100 + i % 10 : i < 10 ? 100 + i : 0;
      ASSERT_EQ(L(out, i), expected) << "loop " << loop << " frame " << i;
    }
    EXPECT_EQ(ch->Playing(), loop);
    ch->SetPaused(false);  // a finished one-shot does not come back
    EXPECT_EQ(ch->Playing(), loop);
  }
}

TEST(Mixer, PauseKeepsThePlaceAndStopEnds) {
  Mixer m;
  auto ramp = [](int i) { return 1 + i; };
  auto ch = m.CueSound(MakeSound(100, kMixRate, false, ramp, ramp));
  EXPECT_FALSE(ch->Playing());  // cued paused
  // A cued channel is paused, so it adds nothing and does not advance.
  EXPECT_EQ(L(MixFrames(m, 2), 1), 0);
  ch->SetPaused(false);
  EXPECT_TRUE(ch->Playing());
  MixFrames(m, 4);
  ch->SetPaused(true);
  EXPECT_FALSE(ch->Playing());
  // Four frames (values 1..4) were played before pausing; while paused the output is silent and
  // the cursor stays at frame 4, so resuming gives 5 and 6.
  EXPECT_EQ(L(MixFrames(m, 4), 3), 0);
  ch->SetPaused(false);
  auto out = MixFrames(m, 2);
  EXPECT_EQ(L(out, 0), 5);
  EXPECT_EQ(L(out, 1), 6);
  ch->Stop();
  EXPECT_FALSE(ch->Playing());
  // Stop is final: unpausing afterwards does not revive the channel.
  ch->SetPaused(false);
  EXPECT_FALSE(ch->Playing());
  EXPECT_EQ(L(MixFrames(m, 2), 1), 0);
  ch->Stop();  // twice is harmless
}

TEST(Mixer, ChannelsGoToFreeOnesThenTheOldest) {
  Mixer m;
  std::vector<std::shared_ptr<EffectChannel>> held;
  for (int i = 0; i < kEffectChannels; ++i) held.push_back(Start(m, Constant(1)));
  // a 17th sound takes the channel cued first
  auto extra = Start(m, Constant(1000));
  EXPECT_FALSE(held[0]->Playing());
  // held[0]'s handle is detached from the channel it lost, so setting its volume cannot silence
  // the sound that took that channel.
  held[0]->SetVolume(0);  // no longer its channel: no effect on the new sound
  for (int i = 1; i < kEffectChannels; ++i) EXPECT_TRUE(held[i]->Playing()) << i;
  // The surviving kEffectChannels - 1 sounds each add 1 and the new sound adds 1000.
  EXPECT_EQ(L(MixFrames(m, 1), 0), 15 + 1000);

  // once a channel is free it is used before the oldest
  held[7]->Stop();
  // The free channel left by held[7] is taken, so held[1], now the oldest, keeps playing.
  auto next = Start(m, Constant(1));
  EXPECT_TRUE(held[1]->Playing());
  EXPECT_TRUE(extra->Playing());
  EXPECT_TRUE(next->Playing());

  // with every channel busy an allocation takes the oldest, but holds nothing
  // back: further allocations and the next sound reuse that same channel
  for (int i = 0; i < 3; ++i) m.AllocChannel();
  auto after = Start(m, Constant(1));
  EXPECT_FALSE(held[1]->Playing());
  EXPECT_TRUE(after->Playing());
  EXPECT_TRUE(next->Playing());
  EXPECT_TRUE(held[2]->Playing());

  // channels left over when their mixer is gone do nothing
  std::shared_ptr<EffectChannel> orphan;
  {
    Mixer gone;
    // Once the mixer is destroyed, its handles accept calls but never report playing.
    orphan = gone.CueSound(Constant(1));
  }
  orphan->SetPaused(false);
  EXPECT_FALSE(orphan->Playing());
  EXPECT_FALSE(m.CueSound(nullptr)->Playing());
  // A sound with a negative rate, like a null sound, yields a handle that never plays.
  auto badRate = m.CueSound(std::make_shared<Sound>(10, -44100));
  badRate->SetPaused(false);
  EXPECT_FALSE(badRate->Playing());
}

TEST(Mixer, PauseAllResumesOnlyWhatItPaused) {
  Mixer m;
  auto playing = Start(m, Constant(100));
  auto paused = m.CueSound(Constant(10));
  StreamChannel stream(m, 400);
  StreamRegions r;
  ASSERT_TRUE(stream.Lock(0, 400, r));
  for (int i = 0; i < 200; ++i) std::memcpy(r.ptr1 + 2 * i, "\x01\x00", 2);  // every sample 1
  stream.Unlock();
  stream.Play();

  // PauseAll(false) pauses effect channels only, so the stream's sample of 1 is all that is heard.
  m.PauseAll(false);
  EXPECT_FALSE(playing->Playing());
  EXPECT_TRUE(stream.Playing());
  EXPECT_EQ(L(MixFrames(m, 1), 0), 1);
  // ResumeAll restores only the channels PauseAll paused; the channel cued paused stays paused.
  // The mix is 100 from the effect plus 1 from the stream.
  m.ResumeAll(false);
  EXPECT_TRUE(playing->Playing());
  EXPECT_FALSE(paused->Playing());
  EXPECT_EQ(L(MixFrames(m, 1), 0), 101);

  // With true, streams are paused as well and the output is silent until ResumeAll(true).
  m.PauseAll(true);
  EXPECT_FALSE(stream.Playing());
  EXPECT_EQ(L(MixFrames(m, 1), 0), 0);
  m.ResumeAll(true);
  EXPECT_TRUE(stream.Playing());
  EXPECT_EQ(L(MixFrames(m, 1), 0), 101);
}

namespace {

// Writes frames base, base+1, ... (left) and their negatives (right) at the write position.
void WriteCount(StreamChannel& s, int bytes, int base) {
  StreamRegions r;
  // The lock starts at the write position; a span that wraps comes back as two regions, and the
  // frame count carries from the first into the second so numbering stays continuous.
  ASSERT_TRUE(s.Lock(s.GetWritePosition(), bytes, r));
  int frame = 0;
  for (auto [p, n] : {std::pair{r.ptr1, r.len1}, std::pair{r.ptr2, r.len2}}) {
    // Each frame is four bytes (two int16 samples); a tail shorter than a frame is skipped.
    for (int i = 0; i + 4 <= n; i += 4, ++frame) {
      int16_t lr[2] = {static_cast<int16_t>(base + frame), static_cast<int16_t>(-(base + frame))};
      std::memcpy(p + i, lr, 4);
    }
  }
  s.Unlock();
}

}  // namespace

TEST(StreamChannel, LocksOnlyWhatTheCursorHasPlayed) {
  Mixer m;
  // A lock must start at the write position, be a whole number of frames, and not exceed the free
  // bytes. Failed locks report zero lengths.
  StreamChannel s(m, 400);  // 100 frames
  ASSERT_EQ(s.Size(), 400);
  EXPECT_EQ(s.FreeBytes(), 400);
  struct Case {
    int offset, bytes;
    bool ok;
    int len1, len2;
  };
  auto check = [&](const char* when, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      StreamRegions r;
      ASSERT_EQ(s.Lock(c.offset, c.bytes, r), c.ok) << when << " " << c.offset << "+" << c.bytes;
      EXPECT_EQ(r.len1, c.len1) << when << " " << c.offset << "+" << c.bytes;
      EXPECT_EQ(r.len2, c.len2) << when << " " << c.offset << "+" << c.bytes;
      if (c.len2) {
        // When a lock wraps, the second region starts at the buffer's start, exactly 400 bytes
        // before the end of the first region.
        EXPECT_EQ(r.ptr2 + 400, r.ptr1 + r.len1);
      }
      if (!c.ok) continue;
      StreamRegions again;
      // While one lock is held, even a zero-byte lock at the write position is refused.
      EXPECT_FALSE(s.Lock(s.GetWritePosition(), 0, again)) << "one lock at a time";
      s.Unlock();
    }
  };
  // new: all of it free, from 0
  check("new", {{4, 4, false, 0, 0}, {0, 401, false, 0, 0}, {0, 6, false, 0, 0}, {0, -4, false, 0, 0},
                {-4, 4, false, 0, 0}, {0, 0, true, 0, 0}});
  check("fill", {{0, 400, true, 400, 0}});
  EXPECT_EQ(s.FreeBytes(), 0);
  check("full", {{0, 4, false, 0, 0}, {0, 0, true, 0, 0}});
  s.Play();
  MixFrames(m, 60);
  // 60 frames of 4 bytes moved the cursor 240 bytes, and that played span is what becomes free
  // again.
  EXPECT_EQ(s.GetCurrentPosition(), 240);
  EXPECT_EQ(s.FreeBytes(), 240);
  check("played 60", {{0, 244, false, 0, 0}, {4, 4, false, 0, 0}, {0, 160, true, 160, 0}});
  MixFrames(m, 60);  // cursor at frame 20 after the wrap; written up to frame 40
  EXPECT_EQ(s.GetCurrentPosition(), 80);
  EXPECT_EQ(s.GetWritePosition(), 160);
  // Written 400 + 160 = 560 bytes and played 480, so 80 are pending and 320 are free; from offset
  // 160 that is 240 bytes to the end plus 80 from the start.
  check("wrapped", {{160, 324, false, 0, 0}, {160, 320, true, 240, 80}});
  s.Unlock();  // without a lock: nothing
}

TEST(StreamChannel, PlaysWhatWasWrittenAcrossTheWrap) {
  Mixer m;
  StreamChannel s(m, 400);  // 100 frames
  WriteCount(s, 400, 1000);
  s.Play();
  auto out = MixFrames(m, 60);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(L(out, i), 1000 + i) << i;
  EXPECT_EQ(s.GetCurrentPosition(), 240);

  // the 60 frames played are refilled; the next 60 play the old end, then the new start
  WriteCount(s, 240, 5000);
  out = MixFrames(m, 60);
  for (int i = 0; i < 60; ++i) {
    const int frame = 60 + i;
    const int expected = frame < 100 ? 1000 + frame : 5000 + frame - 100;
    ASSERT_EQ(L(out, i), expected) << i;
    ASSERT_EQ(R(out, i), -expected) << i;
  }
  // 120 frames played are 480 bytes, which wraps to 80.
  EXPECT_EQ(s.GetCurrentPosition(), 80);
}

TEST(StreamChannel, AnUnderrunIsSilentAndLosesNothing) {
  Mixer m;
  StreamChannel s(m, 400);
  WriteCount(s, 40, 1);  // frames 1..10
  s.Play();
  auto out = MixFrames(m, 20);
  // The last frame written waits for the one after it.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(L(out, i), i < 9 ? 1 + i : 0) << i;
  EXPECT_EQ(s.GetCurrentPosition(), 36);
  EXPECT_EQ(s.FreeBytes(), 396);
  WriteCount(s, 20, 11);  // frames 11..15
  out = MixFrames(m, 20);
  // The new frames release the held value 10; then 10..14 play and 15 waits in turn. An underrun
  // leaves the stream playing rather than stopping it.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(L(out, i), i < 5 ? 10 + i : 0) << i;
  EXPECT_TRUE(s.Playing());
}

// The device thread mixes while the owner refills: every frame is heard
// once, in order, whatever the timing.
TEST(StreamChannel, TheDeviceThreadReadsWhileTheOwnerWrites) {
  Mixer m;
  StreamChannel s(m, 4000);
  int next = 1;
  auto refill = [&] {
    // Refill takes every free byte rounded down to whole frames.
    const int bytes = s.FreeBytes() / 4 * 4;
    if (bytes == 0) return;
    WriteCount(s, bytes, next);
    next += bytes / 4;
  };
  refill();
  s.Play();
  constexpr int kFrames = 30000;
  std::vector<int16_t> heard;
  std::atomic<bool> done{false};
  std::thread device([&] {
    std::vector<int16_t> out(2 * 64);
    while (!done) {
      // Silence during underruns is dropped, so only written frames are recorded. The values
      // written stay well below 32767, so no written frame is 0 and a zero always means silence.
      m.Mix(out.data(), 64);
      for (int i = 0; i < 64; ++i)
        if (out[2 * i] != 0) heard.push_back(out[2 * i]);
    }
  });
  while (next < kFrames) {
    refill();
    std::this_thread::yield();
  }
  while (s.FreeBytes() < s.Size() - 8) std::this_thread::yield();  // played all but the last
  done = true;
  device.join();
  ASSERT_GE(heard.size(), 1u);
  for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], static_cast<int16_t>(1 + i)) << i;
  EXPECT_GE(static_cast<int>(heard.size()), kFrames - 2);
}

TEST(StreamChannel, StopKeepsThePosition) {
  Mixer m;
  StreamChannel s(m, 400);
  StreamRegions r;
  ASSERT_TRUE(s.Lock(0, 400, r));
  for (int i = 0; i < 100; ++i) {
    int16_t lr[2] = {static_cast<int16_t>(i), static_cast<int16_t>(i)};
    std::memcpy(r.ptr1 + 4 * i, lr, 4);
  }
  s.Unlock();
  EXPECT_FALSE(s.Playing());
  EXPECT_EQ(L(MixFrames(m, 5), 4), 0);  // not started: silent and still
  s.Play();
  MixFrames(m, 30);
  s.Stop();
  EXPECT_FALSE(s.Playing());
  // 30 frames played put the cursor at 120 bytes; while stopped, mixing neither outputs nor
  // advances, so Play resumes with frame 30.
  EXPECT_EQ(s.GetCurrentPosition(), 120);
  EXPECT_EQ(L(MixFrames(m, 10), 9), 0);
  EXPECT_EQ(s.GetCurrentPosition(), 120);
  s.Play();
  EXPECT_EQ(L(MixFrames(m, 1), 0), 30);
}

TEST(StreamChannel, MilliBelGainTable) {
  struct Case {
    int mB;
    float gain;
  } cases[] = {{0, 1.0f},       {500, 1.0f},         {-2000, 0.1f}, {-4000, 0.01f},
               {-1000, 0.316228f}, {-6000, 0.001f}, {-10000, 0.0f}, {-20000, 0.0f}};
  // Gain is 10^(mB / 2000), so -2000 is 0.1 and -1000 is about 0.316; positive values give 1, and
  // -10000 or below gives exactly 0.
  for (const Case& c : cases) EXPECT_NEAR(MilliBelGain(c.mB), c.gain, 1e-6f) << c.mB;
}

TEST(StreamChannel, VolumePanAndFrequency) {
  struct Case {
    int volume, pan, frequency;
    int left1, right1;  // output frame 1 for a buffer whose frame i is (1000 + 10 i)
  } cases[] = {
      {0, 0, 44100, 1010, 1010},       {-2000, 0, 44100, 101, 101},  {0, -2000, 44100, 1010, 101},
      {0, 2000, 44100, 101, 1010},     {0, 10000, 44100, 0, 1010},   {-10000, 0, 44100, 0, 0},
      {-2000, -2000, 44100, 101, 10},  {0, 0, 88200, 1020, 1020},    {0, 0, 22050, 1005, 1005},
      {0, 0, 0, 1010, 1010},
  };
  // Output frame 1 reads source frame 1 (1010) at the device rate, frame 2 (1020) at 88200 and the
  // midpoint 1005 at 22050. Frequency 0 plays as the device rate. Volume scales both sides and pan
  // scales only the far side, so -2000 with -2000 gives 0.1 * 1010 = 101 on the left and 0.01 *
  // 1010 = 10 on the right.
  for (const Case& c : cases) {
    Mixer m;
    StreamChannel s(m, 400);
    StreamRegions r;
    ASSERT_TRUE(s.Lock(0, 400, r));
    for (int i = 0; i < 100; ++i) {
      int16_t lr[2] = {static_cast<int16_t>(1000 + 10 * i), static_cast<int16_t>(1000 + 10 * i)};
      std::memcpy(r.ptr1 + 4 * i, lr, 4);
    }
    s.Unlock();
    s.SetVolume(c.volume);
    s.SetPan(c.pan);
    s.SetFrequency(c.frequency);
    s.Play();
    auto out = MixFrames(m, 2);
    EXPECT_EQ(L(out, 1), c.left1) << c.volume << " " << c.pan << " " << c.frequency;
    EXPECT_EQ(R(out, 1), c.right1) << c.volume << " " << c.pan << " " << c.frequency;
  }
}

TEST(StreamChannel, MixesWithEffectsAndLeavesTheMixerWhenDestroyed) {
  Mixer m;
  Start(m, Constant(300));
  {
    StreamChannel s(m, 400);
    StreamRegions r;
    ASSERT_TRUE(s.Lock(0, 400, r));
    for (int i = 0; i < 200; ++i) std::memcpy(r.ptr1 + 2 * i, "\x20\x00", 2);  // 32
    s.Unlock();
    s.Play();
    // The stream's samples of 32 add to the effect's 300.
    EXPECT_EQ(L(MixFrames(m, 1), 0), 332);
  }
  // Destroying the stream removes it from the mixer, leaving only the effect.
  EXPECT_EQ(L(MixFrames(m, 1), 0), 300);
  // a stream outliving its mixer stays safe
  auto* gone = new Mixer;
  StreamChannel orphan(*gone, 400);
  delete gone;
  orphan.Play();
  EXPECT_TRUE(orphan.Playing());
}

namespace {

// The stream mix as a frame-by-frame loop with the library's rounding: what
// the mixer's output must equal to the sample, however it gets there.
struct ReferenceStream {
  // Holds a 400-frame ring mirroring the stream's buffer. played and written are absolute frame
  // counts, reduced modulo the ring size only when indexed.
  std::vector<int16_t> frames;  // interleaved, as written round the buffer
  int64_t played = 0, written = 0;
  double frac = 0;
  double step = 1;
  float gl = 1, gr = 1;

  void Mix(float* acc, int count) {
    const int64_t n = static_cast<int64_t>(frames.size() / 2);
    // Mixing needs frame played + 1 to interpolate toward, matching the stream's underrun rule.
    for (int i = 0; i < count && played + 1 < written; ++i) {
      const int64_t a = played % n, b = (played + 1) % n;
      const float l0 = frames[2 * a], r0 = frames[2 * a + 1];
      // frac is kept in double but cast to float for the interpolation, and the result is scaled
      // by the side's gain.
      acc[2 * i] += (l0 + (frames[2 * b] - l0) * static_cast<float>(frac)) * gl;
      acc[2 * i + 1] += (r0 + (frames[2 * b + 1] - r0) * static_cast<float>(frac)) * gr;
      frac += step;
      const int64_t whole = static_cast<int64_t>(frac);
      frac -= static_cast<double>(whole);
      // The cursor never passes the last written frame; a fast stream that runs out stops there
      // while keeping its fraction.
      played = std::min(played + whole, written - 1);
    }
  }
};

// lrint rounds to nearest with ties to even under the default rounding mode, and the result is
// saturated to int16.
int16_t ReferenceSample(float v) { return static_cast<int16_t>(std::clamp(std::lrint(v), -32768L, 32767L)); }

}  // namespace

// The mix in runs and without a rounding call per sample: every sample as the
// per-frame loop with lrint gives it, at the device's rate and others, across
// the buffer's wrap, short of the written data, with ties and clipping.
TEST(StreamChannel, MixMatchesTheFrameByFrameLoopToTheSample) {
  struct Case {
    const char* what;
    int hz, volume, pan;
    int bytesWritten;   // of the 400-frame buffer, in the first write
    int secondWrite;    // frames written after the first mix
    int amplitude;      // the ramp's scale
    int mixFrames;
  };
  // 1600 bytes fill all 400 frames and 400 bytes give 100. Amplitude 1 at half rate makes every
  // odd output an exact .5 tie; amplitude 32767 saturates the wave itself, and the two streams'
  // sum goes beyond 16 bits.
  const Case cases[] = {
      {"device rate, full gain", 44100, 0, 0, 1600, 0, 97, 300},
      {"device rate, across the wrap", 44100, 0, 0, 1600, 250, 131, 350},
      {"device rate, short of the written data", 44100, -600, 2500, 400, 0, 55, 300},
      {"half rate: midpoints round half to even", 22050, 0, 0, 1600, 0, 1, 500},
      {"half rate, negative ties", 22050, 0, 0, 1600, 0, -1, 500},
      {"faster than the device", 48000, -1200, -4000, 1600, 300, 77, 600},
      {"an odd rate", 31234, -300, 700, 1600, 300, 203, 600},
      {"clipped at both ends", 44100, 0, 0, 1600, 0, 32767, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer m;
    // Two streams of the same ramp: their sum goes past 16 bits when loud.
    std::vector<std::unique_ptr<StreamChannel>> streams;
    std::vector<ReferenceStream> refs(2);
    for (int k = 0; k < 2; ++k) {
      streams.push_back(std::make_unique<StreamChannel>(m, 1600));
      StreamChannel& s = *streams.back();
      s.SetFrequency(c.hz);
      s.SetVolume(c.volume);
      s.SetPan(c.pan);
      refs[k].frames.assign(800, 0);
      // The step comes from the channel's stored Frequency(), so the reference uses the rate the
      // channel actually applies.
      refs[k].step = static_cast<double>(s.Frequency()) / kMixRate;
      // Positive pan attenuates the left side by MilliBelGain(-pan), and negative pan attenuates
      // the right by MilliBelGain(pan), as in VolumePanAndFrequency.
      refs[k].gl = MilliBelGain(c.volume) * (c.pan > 0 ? MilliBelGain(-c.pan) : 1.0f);
      refs[k].gr = MilliBelGain(c.volume) * (c.pan < 0 ? MilliBelGain(c.pan) : 1.0f);
    }
    int next = 0;  // the ramp's next frame
    auto write = [&](int bytes) {
      for (int k = 0; k < 2; ++k) {
        StreamChannel& s = *streams[static_cast<size_t>(k)];
        StreamRegions r;
        ASSERT_TRUE(s.Lock(s.GetWritePosition(), bytes, r));
        int frame = next;
        for (auto [ptr, len] : {std::pair{r.ptr1, r.len1}, std::pair{r.ptr2, r.len2}}) {
          for (int at = 0; at < len; at += 4, ++frame) {
            // Sawtooths of period 37 (left) and 23 (right) around zero, saturated to int16 before
            // they are stored.
            const int16_t l = static_cast<int16_t>(std::clamp(c.amplitude * (frame % 37 - 18), -32768, 32767));
            const int16_t rr = static_cast<int16_t>(std::clamp(-c.amplitude * (frame % 23 - 11), -32768, 32767));
            std::memcpy(ptr + at, &l, 2);
            std::memcpy(ptr + at + 2, &rr, 2);
            // The reference slot wraps at 400 frames, exactly as the stream's write position wraps
            // at 1600 bytes.
            const int64_t slot = refs[k].written % 400;
            refs[k].frames[2 * slot] = l;
            refs[k].frames[2 * slot + 1] = rr;
            ++refs[k].written;
          }
        }
        s.Unlock();
      }
      next += bytes / 4;
    };
    write(c.bytesWritten);
    for (auto& s : streams) s->Play();
    auto reference = [&](int frames) {
      std::vector<int16_t> out;
      for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, 512);
        std::vector<float> acc(2 * static_cast<size_t>(n), 0.0f);
        // Both streams are summed in float before rounding, so clipping and ties apply to the
        // total rather than to each stream.
        for (ReferenceStream& r : refs) r.Mix(acc.data(), n);
        for (float v : acc) out.push_back(ReferenceSample(v));
        done += n;
      }
      return out;
    };
    for (int round = 0; round < 2; ++round) {
      const std::vector<int16_t> want = reference(c.mixFrames);
      const std::vector<int16_t> got = MixFrames(m, c.mixFrames);
      for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "round " << round << " sample " << i;
      // After the first round, the second write goes in past the cursor and across the wrap. It is
      // capped by the stream's free bytes; both streams have the same free bytes, since they
      // receive identical writes and mixes.
      if (round == 0 && c.secondWrite > 0) write(std::min(c.secondWrite * 4, streams[0]->FreeBytes()));
    }
    // The stream reports its cursor in bytes: the reference frame position modulo 400, times 4.
    EXPECT_EQ(streams[0]->GetCurrentPosition(), static_cast<int>(refs[0].played % 400) * 4);
  }
}
