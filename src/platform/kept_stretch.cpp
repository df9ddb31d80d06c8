#include "platform/kept_stretch.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/held_draws.h"
#include "platform/sdl_internal.h"

namespace platform::internal {

namespace {

// A stretch not drawn for this many frames goes (two seconds at 55 Hz), and
// the oldest go while all kept hold more pixels than the most (32 MiB).
constexpr uint64_t kIdleFrames = 110;
constexpr size_t kMostPixels = size_t(8) << 20;
// Larger ones (a whole screen's backdrop zoomed) are stretched as they come.
constexpr size_t kLargestPixels = size_t(1) << 20;
// A size is kept once its draws have stretched twice the pixels it holds:
// a comic page growing by a pixel every few frames, drawn whole each frame,
// would make its whole stretch for a frame or two of use.
constexpr size_t kStretchedBeforeKept = 2;

struct Key {
  SDL_Texture* texture;
  SDL_Rect from;
  int w, h;
  bool linear;
  bool operator==(const Key& o) const {
    return texture == o.texture && SDL_RectEquals(&from, &o.from) && w == o.w && h == o.h && linear == o.linear;
  }
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t x = reinterpret_cast<uintptr_t>(k.texture);
    for (int v : {k.from.x, k.from.y, k.from.w, k.from.h, k.w, k.h, int(k.linear)})
      x = (x ^ uint64_t(uint32_t(v))) * 0x100000001B3ull;
    return size_t(x ^ (x >> 29));
  }
};

struct Kept {
  // Its stretch, when made: not cleared first, since the stretch writes every pixel.
  std::unique_ptr<uint32_t[]> pixels;
  RasterTexture picture;  // those pixels
  uint64_t made = 0;        // the texture changes counted when it was made
  uint64_t renderer = 0;
  uint64_t last_frame = 0;  // the frame it was last asked for in
  size_t stretched = 0;     // pixels its draws stretched while it was not kept
};

struct Store {
  std::unordered_map<Key, Kept, KeyHash> kept;
  size_t pixels = 0;  // held by all made
  uint64_t frame = 1;
};

// Made at first use and never destroyed, as the reuse state it reads.
Store& Kept_() {
  static auto* store = new Store();
  return *store;
}

// The texture has not changed (refreshed, destroyed) since the count `since`.
bool Unchanged(SDL_Texture* texture, uint64_t since) {
  const held::ReuseState& c = held::Reuse();
  if (since < c.forgotten) return false;
  const auto it = c.changed.find(texture);
  return it == c.changed.end() || it->second <= since;
}

size_t Held(const Kept& k) { return k.pixels ? size_t(k.picture.width) * size_t(k.picture.height) : 0; }

void Drop(Store& s, Kept& k) {
  s.pixels -= Held(k);
  k.pixels.reset();
}

}  // namespace

const RasterTexture* KeptStretch(SDL_Texture* texture, const RasterTexture& source, const SDL_Rect& from,
                                 const SDL_Rect& to, const SDL_Rect& clip, bool linear) {
  const int w = to.w, h = to.h;
  const size_t size = size_t(w) * size_t(h);
  SDL_Rect drawn;
  if (!texture || w <= 0 || h <= 0 || size > kLargestPixels || !SDL_IntersectRect(&to, &clip, &drawn)) return nullptr;
  Store& s = Kept_();
  Kept& k = s.kept[Key{texture, from, w, h, linear}];
  k.last_frame = s.frame;
  if (k.pixels) {
    if (k.renderer == RendererGeneration() && Unchanged(texture, k.made)) return &k.picture;
    // Its texture changed: met afresh.
    Drop(s, k);
    k.stretched = 0;
  }
  if (k.stretched < kStretchedBeforeKept * size) {
    k.stretched += size_t(drawn.w) * size_t(drawn.h);
    return nullptr;
  }
  k.pixels.reset(new uint32_t[size]);
  k.picture = RasterTexture{k.pixels.get(), w, h, w};
  s.pixels += size;
  RasterTarget target;
  target.pixels = k.pixels.get();
  target.pitch = w;
  target.alpha = true;
  target.clip = SDL_Rect{0, 0, w, h};
  // Copied unblended, a stretch writes the rows it would blend.
  if (!RasterStretch(target, source, SDL_Rect{0, 0, w, h}, from, linear, SDL_BLENDMODE_NONE,
                     SDL_Color{255, 255, 255, 255})) {
    Drop(s, k);
    return nullptr;
  }
  k.made = held::Reuse().changes;
  k.renderer = RendererGeneration();
  return &k.picture;
}

void KeptStretchesFrameEnded() {
  Store& s = Kept_();
  ++s.frame;
  std::erase_if(s.kept, [&](auto& entry) {
    if (entry.second.last_frame + kIdleFrames >= s.frame) return false;
    s.pixels -= Held(entry.second);
    return true;
  });
  while (s.pixels > kMostPixels) {
    auto oldest = s.kept.end();
    for (auto it = s.kept.begin(); it != s.kept.end(); ++it)
      if (it->second.pixels && (oldest == s.kept.end() || it->second.last_frame < oldest->second.last_frame))
        oldest = it;
    if (oldest == s.kept.end()) break;
    s.pixels -= Held(oldest->second);
    s.kept.erase(oldest);
  }
}

}  // namespace platform::internal
