/*
 * Makes CPU-resized copies of sprite frames, keeps them in a most-recently-used cache, and draws
 * sprites through them. Get looks up the key (image pointer, frame, size) in index_ and, on a hit,
 * moves the entry to the front of entries_. On a miss it resamples the frame using per-column and
 * per-row taps from TapsFor, blending pixels with Mix. It then pushes the copy to the front and
 * drops entries from the back while the count or pixel budget is exceeded. DrawSized turns the
 * drawing state's scale into a size in canvas pixels, asks Get for a copy, and draws it at the
 * inverse canvas scale so it lands 1:1; when no copy is made it falls back to DrawImage.
 */
#include "village/sprite_sizes.h"

#include <algorithm>
#include <cmath>

#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "platform/window.h"

namespace kelp {

namespace {

// One source coordinate per target pixel: the two neighbours and the weight
// of the second in 256ths, pixel centres aligned (the nearest alone when not
// filtered).
struct Taps {
  int a, b;
  uint32_t t;
};
std::vector<Taps> TapsFor(int from, int to, bool filtered) {
  std::vector<Taps> taps(static_cast<size_t>(to));
  const float step = static_cast<float>(from) / static_cast<float>(to);
  for (int i = 0; i < to; ++i) {
    // Centre of target pixel i in source coordinates. Example for from 4 and to 2 (step 2): i = 0
    // gives f = 1.0 and i = 1 gives f = 3.0.
    const float f = (static_cast<float>(i) + 0.5f) * step;
    if (!filtered) {
      // Nearest pixel, kept inside the picture. In the example, pixels 1 and 3.
      const int n = std::min(from - 1, static_cast<int>(f));
      taps[static_cast<size_t>(i)] = {n, n, 0};
      continue;
    }
    // Shifted by half a pixel so that a == f's left neighbour's centre. In the example c = 0.5 and
    // 2.5, giving a = 0, 2 with t = 128: an even mix of pixels 0 and 1, then 2 and 3. Clamping at
    // the edges repeats the edge pixel.
    const float c = std::clamp(f - 0.5f, 0.0f, static_cast<float>(from - 1));
    const int a = static_cast<int>(c);
    const auto t = static_cast<uint32_t>(std::lround((c - static_cast<float>(a)) * 256.0f));
    taps[static_cast<size_t>(i)] = {a, std::min(a + 1, from - 1), t};
  }
  return taps;
}

// p + (q - p) * t / 256 for each of the four channels at once, two at a time.
uint32_t Mix(uint32_t p, uint32_t q, uint32_t t) {
  const uint32_t u = 256 - t;
  // Masking leaves each channel a 16-bit lane. 255 * 256 + 128 still fits in 16 bits, so no lane
  // carries into the next. The + 0x80 rounds. Example: p = 0, q = 255, t = 128 gives (32640 + 128)
  // >> 8 = 128.
  const uint32_t rb = ((p & 0x00FF00FFu) * u + (q & 0x00FF00FFu) * t + 0x00800080u) >> 8 & 0x00FF00FFu;
  // The sum lands in the high byte of each lane, which is already where alpha and green belong, so
  // masking replaces the shift back.
  const uint32_t ag = (((p >> 8) & 0x00FF00FFu) * u + ((q >> 8) & 0x00FF00FFu) * t + 0x00800080u) & 0xFF00FF00u;
  return rb | ag;
}

}  // namespace

size_t SpriteSizes::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<const void*>()(k.image);
  for (const uint64_t v : {uint64_t(k.frame), uint64_t(k.w), uint64_t(k.h)})
    h = h * 1000003u ^ std::hash<uint64_t>()(v);
  return h;
}

platform::ImageRef SpriteSizes::Get(const platform::ImageRef& image, int frame, int w, int h) {
  if (!image || frame < 0 || frame >= image->Frames() || w <= 0 || h <= 0) return nullptr;
  const Key key{image.get(), frame, w, h};
  if (const auto found = index_.find(key); found != index_.end()) {
    // splice moves the node without invalidating iterators, so the iterator stored in index_ stays
    // valid.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->sized;
  }
  const platform::PixmapRef pixels = image->Frame(frame);
  if (!pixels || pixels->Width() <= 0 || pixels->Height() <= 0) return nullptr;
  const int sw = pixels->Width(), shh = pixels->Height();
  const bool filtered = (image->Flags() & platform::FILTEREDIMAGE) != 0;
  const std::vector<Taps> xs = TapsFor(sw, w, filtered), ys = TapsFor(shh, h, filtered);
  auto out = std::make_shared<platform::Pixmap>(w, h);
  // Read through a const reference; only `out` is written.
  const uint32_t* src = static_cast<const platform::Pixmap&>(*pixels).Pixels();
  uint32_t* dst = out->Pixels();
  for (int y = 0; y < h; ++y) {
    const Taps& ty = ys[static_cast<size_t>(y)];
    const uint32_t* row0 = src + static_cast<size_t>(ty.a) * static_cast<size_t>(sw);
    const uint32_t* row1 = src + static_cast<size_t>(ty.b) * static_cast<size_t>(sw);
    for (int x = 0; x < w; ++x) {
      const Taps& tx = xs[static_cast<size_t>(x)];
      // Two horizontal mixes on the two source rows, then one vertical mix between them. For an
      // unfiltered picture every t is 0 and a == b, so this copies the nearest pixel.
      dst[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          Mix(Mix(row0[tx.a], row0[tx.b], tx.t), Mix(row1[tx.a], row1[tx.b], tx.t), ty.t);
    }
  }
  platform::ImageRef sized = platform::ImageFromPixmap(out, image->Flags());
  entries_.push_front(Entry{key, image, sized});
  index_[key] = entries_.begin();
  pixels_ += size_t(w) * size_t(h);
  // The size() > 1 test keeps the copy just made even when it alone is over max_pixels_. With the
  // default 1 << 20, a 1024 x 1024 copy evicts every other entry.
  while (entries_.size() > 1 && (entries_.size() > capacity_ || pixels_ > max_pixels_)) {
    pixels_ -= size_t(entries_.back().key.w) * size_t(entries_.back().key.h);
    index_.erase(entries_.back().key);
    entries_.pop_back();
  }
  return sized;
}

void SpriteSizes::Clear() {
  index_.clear();
  entries_.clear();
  pixels_ = 0;
}

void DrawSized(SpriteSizes& sizes, const platform::ImageRef& image, float x, float y, int frame, int step) {
  if (!image || frame < 0 || frame >= image->Frames()) return;
  const platform::DrawState& s = platform::State();
  // The copies are made in canvas pixels, so that the renderer draws them 1:1.
  const int vw = platform::VirtualResolutionWidth(), vh = platform::VirtualResolutionHeight();
  // Window pixels per virtual pixel; 1 when no window is open or there is no virtual size.
  const float cx = platform::GraphicsOpen() && vw > 0 ? static_cast<float>(platform::GraphicsWidth()) / vw : 1.0f;
  const float cy = platform::GraphicsOpen() && vh > 0 ? static_cast<float>(platform::GraphicsHeight()) / vh : 1.0f;
  step = std::max(1, step);
  // Rounds to the nearest multiple of step. Example: step 4 and exact 37.6 give lround(9.4) = 9,
  // so 36. An exact size under step / 2 becomes 0, which Get refuses, so the sprite is drawn
  // unresized.
  const auto size = [step](float exact) { return step * static_cast<int>(std::lround(exact / static_cast<float>(step))); };
  const int w = size(s.ix * static_cast<float>(image->Width()) * cx);
  const int h = size(s.jy * static_cast<float>(image->Height()) * cy);
  // Colour and alpha are left to the renderer: a shadow fading in or the
  // day's light moving would otherwise take a new copy every step.
  const platform::ImageRef sized =
      s.iy == 0.0f && s.jx == 0.0f && s.ix > 0.0f && s.jy > 0.0f ? sizes.Get(image, frame, w, h) : nullptr;
  if (!sized) {
    platform::DrawImage(image, x, y, frame);
    return;
  }
  // The top left corner on the canvas pixel where the renderer would put it.
  const float left = std::round((x + s.origin_x - image->HandleX() * s.ix) * cx) / cx - s.origin_x;
  const float top = std::round((y + s.origin_y - image->HandleY() * s.jy) * cy) / cy - s.origin_y;
  const float sx = s.ix, sy = s.jy;
  platform::SetScale(1.0f / cx, 1.0f / cy);
  platform::DrawImage(sized, left, top);
  // Only the scale was changed, and it is put back.
  platform::SetScale(sx, sy);
}

}  // namespace kelp
