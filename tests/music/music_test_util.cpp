/*
 * Test helpers: fixture reading, reference decodes (OGG from memory through libvorbisfile, MP3
 * through libmpg123 in feed mode), a scripted ramp source and a rig that drives the stream mixer.
 * OggReference reads through the Mem callbacks, which keep one read position over a borrowed
 * string. Rig's constructor runs the module inits and points the stream mixer at Rig::mixer, and
 * its destructor unhooks it, so streams made while a Rig lives render there. Run alternates mixing
 * one tick of frames with TickStreams.
 */
#include "music_test_util.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "music/music_module.h"
#include "music/stream_timer.h"

namespace musictest {

std::string ReadFixture(const std::string& name) {
  // If the file cannot be opened, nothing is copied and the result is an empty string.
  std::ifstream f(std::string(KELP_MUSIC_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

namespace {

// A cursor over bytes it does not own; the string must outlive every decoder reading through it.
struct Mem {
  const std::string* bytes;
  size_t pos;
};

// Copies at most what remains and advances pos; at the end it returns 0, which vorbisfile reads as
// end of file.
size_t MemRead(void* p, size_t size, size_t n, void* ds) {
  auto* m = static_cast<Mem*>(ds);
  const size_t want = std::min(size * n, m->bytes->size() - m->pos);
  std::memcpy(p, m->bytes->data() + m->pos, want);
  m->pos += want;
  return want / size;
}

int MemSeek(void* ds, ogg_int64_t off, int whence) {
  auto* m = static_cast<Mem*>(ds);
  // SEEK_SET counts from 0, SEEK_CUR from pos, anything else from the end: size 100, SEEK_END, off
  // -10 gives 90. A target outside 0..size returns -1 and leaves pos alone.
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m->pos)
                                                                   : static_cast<int64_t>(m->bytes->size());
  const int64_t to = base + off;
  if (to < 0 || to > static_cast<int64_t>(m->bytes->size())) return -1;
  m->pos = static_cast<size_t>(to);
  return 0;
}

long MemTell(void* ds) { return static_cast<long>(static_cast<Mem*>(ds)->pos); }

}  // namespace

std::vector<int16_t> OggReference(const std::string& bytes) {
  Mem m{&bytes, 0};
  OggVorbis_File vf;
  std::vector<int16_t> out;
  // No close callback, as the bytes belong to the caller. A stream that fails to open yields an
  // empty vector.
  if (ov_open_callbacks(&m, &vf, nullptr, 0, ov_callbacks{MemRead, MemSeek, nullptr, MemTell}) != 0) return out;
  const int channels = ov_info(&vf, -1)->channels;
  char buf[8192];
  int link = 0;
  // Asks for little-endian, 2-byte, signed samples; the loop ends at end of stream (0) or on an
  // error (negative).
  for (long got; (got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &link)) > 0;) {
    const auto* s = reinterpret_cast<const int16_t*>(buf);
    // got counts bytes, so got / 2 is samples; a mono sample is written to both sides.
    for (long i = 0; i < got / 2; i += channels) {
      out.push_back(s[i]);
      out.push_back(channels == 2 ? s[i + 1] : s[i]);
    }
  }
  ov_clear(&vf);
  return out;
}

std::vector<int16_t> Mp3Reference(const std::string& path) {
  // libmpg123 decodes at the file's own rate; frame j of the 44100 Hz output
  // lies at input position j * rate / 44100, between two decoded frames.
  std::vector<int16_t> in;
  long rate = 0;
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  // Forced stereo keeps `in` interleaved in pairs, which the indexing 2 * i + c below depends on.
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0);
  // Fed the whole file, as the game feeds it (the decoder trims alike).
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (mpg123_open_feed(mh) == MPG123_OK &&
      mpg123_feed(mh, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == MPG123_OK) {
    unsigned char buf[16384];
    size_t done = 0;
    // Also keeps a last buffer that arrived with another code, then leaves at the break below.
    for (int r; (r = mpg123_read(mh, buf, sizeof buf, &done)) == MPG123_OK || r == MPG123_NEW_FORMAT || done > 0;) {
      if (r == MPG123_NEW_FORMAT) {
        int channels = 0, encoding = 0;
        mpg123_getformat(mh, &rate, &channels, &encoding);
      }
      const auto* s = reinterpret_cast<const int16_t*>(buf);
      in.insert(in.end(), s, s + done / 2);
      if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
    }
    mpg123_close(mh);
  }
  mpg123_delete(mh);
  // No reported format leaves rate at 0, and the decode is returned as it came.
  if (rate == 44100 || rate <= 0) return in;
  std::vector<int16_t> out;
  const int64_t frames = static_cast<int64_t>(in.size() / 2);
  for (int64_t j = 0;; ++j) {
    // At 48000 Hz, j = 1 gives pos 48000, i = 1 and f = 3900 / 44100, about 0.088. Output stops
    // once frame i + 1 would be past the input.
    const int64_t pos = j * rate;
    const int64_t i = pos / 44100;
    if (i + 1 >= frames) break;
    const double f = static_cast<double>(pos % 44100) / 44100;
    for (int c = 0; c < 2; ++c) {
      const double a = in[2 * i + c], b = in[2 * (i + 1) + c];
      out.push_back(static_cast<int16_t>(std::clamp(std::lrint(a + (b - a) * f), -32768L, 32767L)));
    }
  }
  return out;
}

void CountingMusic::FillBuffer(uint8_t* address, int count) {
  // count is in bytes, 4 per stereo 16-bit frame.
  int frames = count / 4;
  while (frames > 0) {
    if (STREAM_POS >= STREAM_SIZE) {
      // Rewinding only when there is something to play keeps an empty looped source from spinning
      // forever.
      if (STREAM_LOOP == 1 && STREAM_SIZE > 0) {
        STREAM_POS = 0;
        continue;
      }
      PlayStatus = 0;
      STREAM_POS = 0;
      break;
    }
    const int16_t v = Value(STREAM_POS);
    // The right side is the negated left, so a swap of channels shows.
    const int16_t lr[2] = {v, static_cast<int16_t>(-v)};
    std::memcpy(address, lr, 4);
    address += 4;
    --frames;
    ++STREAM_POS;
    ++delivered;
  }
  // Frames left after the end are zeroed; a filled buffer leaves frames at 0.
  std::memset(address, 0, static_cast<size_t>(frames) * 4);
}

Rig::Rig() {
  kelp::InitAudioStreamModule();
  kelp::InitTrackerModule();
  kelp::InitOggStreamModule();
  kelp::InitMp3StreamModule();
  kelp::UseStreamMixer(&mixer);
}
Rig::~Rig() { kelp::UseStreamMixer(nullptr); }

std::vector<int16_t> Rig::Run(int frames, const std::function<void()>& eachTick) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  for (int done = 0; done < frames;) {
    // 1000 frames go as 367, 367 and 266.
    const int n = std::min(kTick, frames - done);
    mixer.Mix(out.data() + 2 * static_cast<size_t>(done), n);
    done += n;
    kelp::TickStreams();
    if (eachTick) eachTick();
  }
  return out;
}

int16_t Left(const std::vector<int16_t>& out, size_t frame) { return out[2 * frame]; }
int16_t Right(const std::vector<int16_t>& out, size_t frame) { return out[2 * frame + 1]; }

int MaxStep(const std::vector<int16_t>& out, size_t from, size_t to) {
  int step = 0;
  // Starting at frame 1 or later keeps i - 1 valid, and the range is cut to the frames present;
  // from 5 to 6 compares only frames 4 and 5, and an empty range gives 0.
  for (size_t i = std::max<size_t>(from, 1); i < to && i < out.size() / 2; ++i)
    for (size_t c = 0; c < 2; ++c) step = std::max(step, std::abs(out[2 * i + c] - out[2 * (i - 1) + c]));
  return step;
}

}  // namespace musictest
