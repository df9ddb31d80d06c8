/*
 * Tints a source's first frame, or a band of its rows, into a separate pixmap using per-channel
 * lookup ramps, remembering the source, band and colour. Get rebuilds the pixmap only when the
 * source or band changes, and re-tints it in place when only the colour changes. PrepareStep
 * splits the first make and the texture upload into two calls. DrawTinted reads the current colour
 * and draws the tinted copy at white, putting the colour back afterwards.
 */
#include "village/tinted_picture.h"

#include <algorithm>
#include <cstdint>

#include "platform/draw.h"
#include "platform/graphics_state.h"

namespace kelp {

namespace {

// Channel c times m / 255, truncated, for every c: the renderer's modulation.
struct Ramp {
  uint32_t v[256];
  explicit Ramp(int m) {
    // Example m = 128: c = 255 gives 128 and c = 100 gives 12800 / 255 = 50.
    for (uint32_t c = 0; c < 256; ++c) v[c] = c * static_cast<uint32_t>(m) / 255u;
  }
};

}  // namespace

bool NearWhite(int r, int g, int b) { return r >= 254 && g >= 254 && b >= 254; }

const platform::ImageRef& TintedPicture::Get(const platform::ImageRef& source, int r, int g, int b, int top,
                                             int rows) {
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
  // A colour the renderer leaves untinted is treated as white, so it reuses one copy.
  if (NearWhite(r, g, b)) r = g = b = 255;
  if (source != source_ || top != top_ || rows != rows_) {
    source_ = source;
    top_ = top;
    rows_ = rows;
    pixels_ = source ? source->Frame(0) : nullptr;
    tinted_ = nullptr;
    tinted_pixels_ = nullptr;
    if (pixels_ && pixels_->Width() > 0 && pixels_->Height() > 0) {
      // Example height 100, top 80: rows 30 gives n = min(30, 20) = 20, and rows -1 gives 20 too.
      // A top of 120 clamps to 100, so n = 0 and there is no image.
      from_ = std::clamp(top, 0, pixels_->Height());
      const int n = rows < 0 ? pixels_->Height() - from_ : std::min(rows, pixels_->Height() - from_);
      if (n > 0) {
        // Filled by the tint below: no copy of the source first.
        tinted_pixels_ = std::make_shared<platform::Pixmap>(pixels_->Width(), n);
        tinted_ = platform::ImageFromPixmap(tinted_pixels_, source->Flags());
        // The handle moves up by the skipped rows, so the band lands where those rows would in the
        // whole picture.
        tinted_->SetHandle(source->HandleX(), source->HandleY() - static_cast<float>(from_));
      }
    }
    // -1 never matches a clamped channel, so the first Get tints.
    r_ = g_ = b_ = -1;
    uploaded_ = false;
  }
  if (!tinted_ || (r == r_ && g == g_ && b == b_)) return tinted_;
  r_ = r;
  g_ = g;
  b_ = b;
  const Ramp rr(r), rg(g), rb(b);
  const size_t w = static_cast<size_t>(pixels_->Width());
  const uint32_t* from = static_cast<const platform::Pixmap&>(*pixels_).Pixels() + static_cast<size_t>(from_) * w;
  uint32_t* to = tinted_pixels_->Pixels();  // counts as a write: the texture follows
  const size_t n = w * static_cast<size_t>(tinted_pixels_->Height());
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = from[i];
    // Alpha is kept as it is; each colour channel goes through its ramp.
    to[i] = (p & 0xFF000000u) | (rr.v[(p >> 16) & 0xFF] << 16) | (rg.v[(p >> 8) & 0xFF] << 8) | rb.v[p & 0xFF];
  }
  return tinted_;
}

bool TintedPicture::PrepareStep(const platform::ImageRef& source, int r, int g, int b, int top, int rows) {
  if (!source) return false;
  if (source != source_ || top != top_ || rows != rows_) {
    Get(source, r, g, b, top, rows);
    return true;
  }
  // The first step makes the copy; the next uploads it once; after that the function returns
  // false.
  if (uploaded_ || !tinted_) return false;
  UploadAhead(tinted_);
  uploaded_ = true;
  return true;
}

void TintedPicture::Forget() { *this = TintedPicture(); }

void UploadAhead(const platform::ImageRef& image) {
  int x = 0, y = 0, w = 0, h = 0;
  // Only the texture the call builds matters; the bounds are discarded.
  if (image) platform::SeeThroughBounds(image, 0, x, y, w, h);
}

void DrawTinted(TintedPicture& lit, const platform::ImageRef& image, float x, float y) {
  if (!image) return;
  int r = 255, g = 255, b = 255;
  platform::GetColor(r, g, b);
  // A near-white colour draws the source itself, with no copy.
  if (NearWhite(r, g, b)) {
    platform::DrawImage(image, x, y);
    return;
  }
  const platform::ImageRef& tinted = lit.Get(image, r, g, b);
  platform::SetColor(255, 255, 255);
  platform::DrawImage(tinted, x, y);
  // Puts the caller's colour back after drawing at white.
  platform::SetColor(r, g, b);
}

}  // namespace kelp
